#include "app/settings/ImageQualitySettingEditorWidget.h"

#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtSpinBox.h"
#include "facetkit/widgets/SliderSelector.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QRadioButton>

ImageQualitySettingEditorWidget::ImageQualitySettingEditorWidget(QString const& key, QWidget* parent)
    : SettingEditorWidget(key, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    keepButton = new QRadioButton(UiString(0xbb5a991f).toString(true), this);
    keepButton->setChecked(true);
    layout->addWidget(keepButton);
    forceButton = new QRadioButton(UiString(0x73af1a1c).toString(true), this);
    layout->addWidget(forceButton);
    selector = new SliderSelector(this);
    selector->setRange(0, 100);
    selector->setLowerEndText(UiString(0x315b82ac).toString(true));
    selector->setUpperEndText(UiString(0xe3525f3e).toString(true));
    selector->setContentsMargins(LayoutUtil::radioButtonMargins());
    layout->addWidget(selector);

    for (QRadioButton* button : {keepButton, forceButton}) {
        connect(button, &QRadioButton::clicked, this, &ImageQualitySettingEditorWidget::updateGui);
        connect(button, &QRadioButton::clicked, this, &SettingEditorWidget::valueChanged);
    }
    connect(selector, &SliderSelector::valueChanged, this, &SettingEditorWidget::valueChanged);
    updateGui();
}

void ImageQualitySettingEditorWidget::readSetting()
{
    int const quality = Settings::stringValue(key()).toInt();
    if (quality == -1) {
        keepButton->setChecked(true);
    } else {
        forceButton->setChecked(true);
        selector->setValue(qBound(0, quality, 100));
    }
    updateGui();
}

void ImageQualitySettingEditorWidget::writeSetting() const
{
    Settings::setValue(key(), keepButton->isChecked() ? -1 : selector->numberField->value());
}

void ImageQualitySettingEditorWidget::updateGui()
{
    selector->setVisible(forceButton->isChecked());
}
