#pragma once

#include <QtWidgets/QProxyStyle>

// The proxy style of ExtDockWidget over the application style: draws the dock's title with its
// icon and a sunken frame; everything else is left to the application style.
class ExtDockWidgetStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ExtDockWidgetStyle();

    void drawControl(ControlElement element, QStyleOption const* option, QPainter* painter,
                     QWidget const* widget = nullptr) const override;
};
