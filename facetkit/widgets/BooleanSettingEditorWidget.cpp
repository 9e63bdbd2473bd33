/*
 * Binds a check box to the setting named by key(): readSetting copies the stored value into the
 * box and writeSetting stores the box as text. A changed tick, whether from the user or from
 * readSetting, is passed on as valueChanged.
 */
#include "facetkit/widgets/BooleanSettingEditorWidget.h"

#include "basalkit/xml/Settings.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtCheckBox.h"

#include <QtWidgets/QLayout>

BooleanSettingEditorWidget::BooleanSettingEditorWidget(QString const& key, QString const& text, QWidget* parent)
    : SettingEditorWidget(key, parent)
{
    checkBox = new ExtCheckBox(text);
    setLayout(LayoutUtil::wrapWidget(checkBox));
    connect(checkBox, &QCheckBox::toggled, this, &SettingEditorWidget::valueChanged);
}

void BooleanSettingEditorWidget::readSetting()
{
    checkBox->setChecked(Settings::boolValue(key()));
}

void BooleanSettingEditorWidget::writeSetting() const
{
    Settings::setValue(key(), checkBox->isChecked() ? QStringLiteral("true") : QStringLiteral("false"), 0);
}
