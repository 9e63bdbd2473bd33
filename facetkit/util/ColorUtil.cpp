/*
 * Weighs red, green and blue in thousandths to choose white or black text.
 */
#include "facetkit/util/ColorUtil.h"

QColor ColorUtil::textColor(QColor const& background)
{
    int const brightness = 299 * background.red() + 587 * background.green() + 114 * background.blue();
    return brightness <= 127500 ? QColor(Qt::white) : QColor(Qt::black);
}
