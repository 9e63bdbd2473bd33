/*
 * Edits a picture size through three preset buttons and a fourth that opens a spin box for other
 * sizes. The checked button decides which number counts: value() maps the presets to fixed sizes
 * and reads the spin box only for the fourth. readSetting does the reverse, and updateGui enables
 * the spin box to match.
 */
#include "app/settings/ImageSizeSettingEditorWidget.h"

#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtSpinBox.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QRadioButton>

ImageSizeSettingEditorWidget::ImageSizeSettingEditorWidget(QString const& key, QWidget* parent)
    : SettingEditorWidget(key, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The buttons share this widget as parent, so Qt lets only one of them be checked at a time.
    auto const addButton = [this, layout](unsigned int id) {
        auto* button = new QRadioButton(UiString(id).toString(true), this);
        layout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, &ImageSizeSettingEditorWidget::updateGui);
        connect(button, &QRadioButton::clicked, this, &SettingEditorWidget::valueChanged);
        return button;
    };
    smallButton = addButton(smallId);
    mediumButton = addButton(mediumId);
    largeButton = addButton(largeId);
    otherButton = addButton(otherSizeId);
    // Agrees with the 500 set in the spin box below, so both start with the same size.
    mediumButton->setChecked(true);

    auto* indented = new QWidget(this);
    indented->setContentsMargins(LayoutUtil::radioButtonMargins());
    spinBox = new ExtSpinBox(indented);
    spinBox->setRange(16, 2048);
    spinBox->setValue(500);
    spinBox->setSuffix(QLatin1Char(' ') + UiString(pixelsId).toString(false));
    indented->setLayout(LayoutUtil::wrapWidget(spinBox));
    layout->addWidget(indented);
    connect(spinBox, qOverload<int>(&QSpinBox::valueChanged), this, &SettingEditorWidget::valueChanged);
    updateGui();
}

void ImageSizeSettingEditorWidget::readSetting()
{
    int const size = Settings::stringValue(key()).toInt();
    if (size == 250)
        smallButton->setChecked(true);
    else if (size == 500)
        mediumButton->setChecked(true);
    else if (size == 1000)
        largeButton->setChecked(true);
    else
        otherButton->setChecked(true);
    // The box is set for presets too, so a change to the fourth button starts from the stored
    // size. It limits the number to its range: 3000 is shown as 2048.
    spinBox->setValue(size);
    updateGui();
}

// An other size equal to a preset is stored as the same number, so 500 typed in the box comes back
// with the medium button checked.
int ImageSizeSettingEditorWidget::value() const
{
    if (smallButton->isChecked())
        return 250;
    if (mediumButton->isChecked())
        return 500;
    if (largeButton->isChecked())
        return 1000;
    return spinBox->value();
}

void ImageSizeSettingEditorWidget::writeSetting() const
{
    Settings::setValue(key(), value());
}

void ImageSizeSettingEditorWidget::updateGui()
{
    spinBox->setEnabled(otherButton->isChecked());
}
