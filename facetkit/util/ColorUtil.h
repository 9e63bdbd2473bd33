#pragma once

#include <QtGui/QColor>

// Colours shared by the windows.
class ColorUtil
{
public:
    ColorUtil() = delete;

    // Black or white, whichever reads better on the background (white up to a weighted brightness
    // of 127.5 on the 0 to 255 scale).
    static QColor textColor(QColor const& background);

    // Backgrounds of warning and error rows of log tables.
    inline static QColor const warningColor{254, 243, 218};
    inline static QColor const errorColor{254, 231, 224};
};
