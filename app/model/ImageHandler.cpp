/*
 * Reshapes a decoded picture in two steps, squaring it and then shrinking it, and builds a new
 * coded image if the pixels, format or quality differ from the input. Squaring comes first, so the
 * size limit applies to the squared picture. Settings are read on each call, so a change takes
 * effect with the next picture.
 */
#include "app/model/ImageHandler.h"

#include "basalkit/image/CodedImage.h"
#include "basalkit/xml/Settings.h"

#include <QtGui/QImage>

#include <cstdlib>

CodedImage ImageHandler::processArtworkImage(CodedImage const& image)
{
    QImage picture = image.image();
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
        return CodedImage();

    bool changed = false;
    int const w = picture.width();
    int const h = picture.height();
    if (w != h && Settings::boolValue(forceSquareArtworkSizeSetting)) {
        int const side = qMax(w, h);
        // Integer arithmetic: 1000 x 960 has tolerance 50 and difference 40, so it is cropped from
        // x = 20 to 960 x 960, or stretched to 1000 x 1000.
        int const tolerance = side * 5 / 100;
        int const difference = std::abs(w - h);
        if (difference <= tolerance) {
            if (Settings::boolValue(distortArtworkSetting))
                picture = picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            else if (w >= h)
                picture = picture.copy(difference / 2, 0, h, h);
            else
                picture = picture.copy(0, difference / 2, w, w);
            changed = true;
        }
    }

    if (Settings::boolValue(forcePreferredArtworkSizeSetting)) {
        bool ok = false;
        int const preferred = Settings::stringValue(preferredArtworkSizeSetting).trimmed().toInt(&ok);
        if (ok && preferred > 0 && (picture.width() > preferred || picture.height() > preferred)) {
            picture = picture.scaled(preferred, preferred, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            changed = true;
        }
    }

    QString format = Settings::stringValue(forceArtworkFormatSetting);
    if (format.isEmpty())
        format = image.format();
    int quality = Settings::intValue(forceArtworkQualitySetting);
    // -1 means no forced quality.
    if (quality == -1)
        quality = image.quality();

    if (!changed && format == image.format() && quality == image.quality())
        return image;

    CodedImage result;
    result.setFormat(format);
    result.setQuality(quality);
    result.setImage(picture);
    return result;
}
