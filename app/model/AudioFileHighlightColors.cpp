/*
 * Fills two tables of eight entries, a background brush and a text colour, where the bits of an
 * entry's index say which highlight colours are mixed into it. A painted cell then needs only a
 * lookup.
 */
#include "app/model/AudioFileHighlightColors.h"

#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/util/ColorUtil.h"

#include <QtCore/QList>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

namespace {

// The mix of the colours: their components weighted by their alpha, fully opaque.
QBrush mixedHighlightColors(QList<QColor> const& colors)
{
    if (colors.isEmpty())
        return QBrush();
    // A single colour keeps its own alpha; mixing two or more gives an opaque result.
    if (colors.size() == 1)
        return QBrush(colors.first());
    double red = 0, green = 0, blue = 0, weight = 0;
    for (QColor const& color : colors) {
        double const a = color.alphaF();
        red += color.redF() * a;
        green += color.greenF() * a;
        blue += color.blueF() * a;
        weight += a;
    }
    if (weight <= 0)
        return QBrush(QColor());
    QColor color;
    // Opaque red with blue at alpha 0.5 has the weight 1.5, so red becomes 1 / 1.5 = 0.67 and blue
    // 0.5 / 1.5 = 0.33. The bounds catch rounding just outside 0 to 1.
    color.setRgbF(qBound(0.0, red / weight, 1.0), qBound(0.0, green / weight, 1.0), qBound(0.0, blue / weight, 1.0), 1.0);
    return QBrush(color);
}

} // namespace

void AudioFileHighlightColors::read()
{
    QColor const search(Settings::stringValue(BrindletuneAppSettings::searchResultColorSetting));
    QColor const modified(Settings::stringValue(BrindletuneAppSettings::modifiedColorSetting));
    QColor const selection = QGuiApplication::palette().brush(QPalette::Current, QPalette::Highlight).color().lighter(220);
    for (int mask = 0; mask < 8; ++mask) {
        QList<QColor> colors;
        if (mask & 1)
            colors.append(search);
        if (mask & 2)
            colors.append(modified);
        if (mask & 4)
            colors.append(selection);
        _backgrounds[mask] = mixedHighlightColors(colors);
        _textColors[mask] = colors.isEmpty() ? QColor() : ColorUtil::textColor(_backgrounds[mask].color());
    }
}
