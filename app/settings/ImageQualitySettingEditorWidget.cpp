/*
 * Edits a picture quality with two radio buttons and a slider that is shown only when a quality is
 * forced. The buttons hold the mode and the selector holds the number; writeSetting joins them
 * into one value, and readSetting splits that value again. updateGui sets the slider's visibility
 * from the buttons.
 */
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
    keepButton = new QRadioButton(UiString(anyQualityId).toString(true), this);
    keepButton->setChecked(true);
    layout->addWidget(keepButton);
    forceButton = new QRadioButton(UiString(convertToQualityId).toString(true), this);
    layout->addWidget(forceButton);
    selector = new SliderSelector(this);
    selector->setRange(0, 100);
    selector->setLowerEndText(UiString(worstId).toString(true));
    selector->setUpperEndText(UiString(bestId).toString(true));
    selector->setContentsMargins(LayoutUtil::radioButtonMargins());
    layout->addWidget(selector);

    for (QRadioButton* button : {keepButton, forceButton}) {
        // updateGui is connected first, so the slider is already shown or hidden when valueChanged
        // goes out.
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
        // The selector keeps its number, which is there again when the user switches to the other
        // button.
        keepButton->setChecked(true);
    } else {
        forceButton->setChecked(true);
        // Numbers outside the range are limited: 130 becomes 100, and -5 becomes 0. Only exactly
        // -1 means keep.
        selector->setValue(qBound(0, quality, 100));
    }
    // setChecked does not emit clicked, so the slider's visibility has to be updated here.
    updateGui();
}

void ImageQualitySettingEditorWidget::writeSetting() const
{
    // While the keep button is checked the selector's number is not stored.
    Settings::setValue(key(), keepButton->isChecked() ? -1 : selector->numberField->value());
}

void ImageQualitySettingEditorWidget::updateGui()
{
    selector->setVisible(forceButton->isChecked());
}
