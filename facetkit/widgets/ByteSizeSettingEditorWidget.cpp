/*
 * Ties a ByteSizeEditor to a setting that holds a decimal byte count. Reading trims the text and
 * takes anything that is no whole number as 0, which setBytes then moves into the editor's range;
 * writing stores the clamped bytes().
 */
#include "facetkit/widgets/ByteSizeSettingEditorWidget.h"

#include "basalkit/xml/Settings.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ByteSizeEditor.h"

#include <QtWidgets/QLayout>

ByteSizeSettingEditorWidget::ByteSizeSettingEditorWidget(QString const& key, QWidget* parent)
    : SettingEditorWidget(key, parent)
{
    editor = new ByteSizeEditor();
    setLayout(LayoutUtil::wrapWidget(editor));
    connect(editor, &ByteSizeEditor::valueChanged, this, &SettingEditorWidget::valueChanged);
}

void ByteSizeSettingEditorWidget::readSetting()
{
    bool isNumber = false;
    qint64 const bytes = Settings::stringValue(key(), 0).trimmed().toLongLong(&isNumber);
    editor->setBytes(isNumber ? bytes : 0);
}

void ByteSizeSettingEditorWidget::writeSetting() const
{
    Settings::setValue(key(), QString::number(editor->bytes()), 0);
}
