#pragma once

#include <QtWidgets/QProxyStyle>

// The style of a ribbon button over the application style: a pressed button does not shift its
// icon and text.
class RibbonButtonStyle : public QProxyStyle
{
    Q_OBJECT

public:
    RibbonButtonStyle();

    int pixelMetric(PixelMetric metric, QStyleOption const* option = nullptr,
                    QWidget const* widget = nullptr) const override;
};
