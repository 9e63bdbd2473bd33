/*
 * Holds the settings key, fixed for the editor's lifetime; subclasses do the loading and storing.
 */
#include "facetkit/widgets/SettingEditorWidget.h"

SettingEditorWidget::SettingEditorWidget(QString const& key, QWidget* parent)
    : QWidget(parent)
    , _key(key)
{
}
