#pragma once

#include <QtCore/QString>
#include <QtGui/QBrush>
#include <QtGui/QColor>

// The colours of the file table's highlights: a background and a text colour for every
// combination of the three kinds (bit 0 search result, bit 1 modified, bit 2 selection), the
// first two from the settings, the selection's from the palette. GUI thread only.
class AudioFileHighlightColors
{
public:
    AudioFileHighlightColors() { read(); }

    // Reads the colours from the settings and the palette again.
    void read();
    // No brush (Qt::NoBrush) and an invalid colour for a cell without a highlight (mask 0).
    QBrush const& background(int mask) const { return _backgrounds[mask & 7]; }
    QColor const& textColor(int mask) const { return _textColors[mask & 7]; }

private:
    QBrush _backgrounds[8];
    QColor _textColors[8];
};
