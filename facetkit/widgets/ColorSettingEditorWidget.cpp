/*
 * Keeps a colour setting in the palette of the swatch label, with no separate field: setColor
 * writes it there, and color() reads it back for the dialog and for writeSetting. A valid colour
 * from readSetting or from an accepted dialog goes through setColor and so raises valueChanged.
 */
#include "facetkit/widgets/ColorSettingEditorWidget.h"

#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/util/ColorUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"

#include <QtWidgets/QColorDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

ColorSettingEditorWidget::ColorSettingEditorWidget(QString const& key, QWidget* parent)
    : SettingEditorWidget(key, parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    swatch = new QLabel();
    swatch->setBackgroundRole(QPalette::Window);
    // The label fills itself with its Window colour only with this on; without it the parent's
    // background would show through.
    swatch->setAutoFillBackground(true);
    swatch->setFrameStyle(QFrame::StyledPanel);
    layout->addWidget(swatch);
    changeButton = new QToolButton();
    changeButton->setIcon(IconProvider::icon("color"));
    changeButton->setIconSize(IconProvider::defaultIconSize());
    changeButton->setToolTip(UiString(changeColorId).toString(true));
    layout->addWidget(changeButton);
    layout->addStretch();
    swatch->setMinimumWidth(120);
    swatch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(changeButton, &QToolButton::clicked, this, &ColorSettingEditorWidget::onChangeColor);
}

QColor ColorSettingEditorWidget::color() const
{
    return swatch->palette().color(QPalette::Window);
}

void ColorSettingEditorWidget::setColor(QColor const& color)
{
    QPalette palette = swatch->palette();
    // Set for all colour groups, so that color() reads the same value whether the window is
    // active, inactive or disabled.
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(color));
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(ColorUtil::textColor(color)));
    swatch->setPalette(palette);
    emit valueChanged();
}

void ColorSettingEditorWidget::onChangeColor()
{
    QColorDialog dialog(color(), this);
    dialog.setWindowTitle(QString());
    if (IUserPrompt::instance()->exec(&dialog) != QDialog::Accepted)
        return;
    QColor const chosen = dialog.selectedColor();
    if (chosen.isValid())
        setColor(chosen);
}

void ColorSettingEditorWidget::readSetting()
{
    QColor stored;
    stored.setNamedColor(Settings::stringValue(key(), 0));
    // Empty or unreadable text gives an invalid colour and leaves the swatch as it was, without
    // valueChanged.
    if (stored.isValid())
        setColor(stored);
}

void ColorSettingEditorWidget::writeSetting() const
{
    // name() gives "#rrggbb", so an alpha part is not stored.
    Settings::setValue(key(), color().name(), 0);
}
