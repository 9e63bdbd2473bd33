/*
 * Answers 0 for both shift metrics of a pressed button and passes the other metrics to the
 * underlying style.
 */
#include "facetkit/ribbon/RibbonButtonStyle.h"

RibbonButtonStyle::RibbonButtonStyle() = default;

int RibbonButtonStyle::pixelMetric(PixelMetric metric, QStyleOption const* option, QWidget const* widget) const
{
    if (metric == PM_ButtonShiftHorizontal || metric == PM_ButtonShiftVertical)
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
