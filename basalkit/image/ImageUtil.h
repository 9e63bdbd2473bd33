#pragma once

#include <QtCore/QStringList>

// The image formats that the installed Qt image plug-ins handle, each list built once.
class ImageUtil
{
public:
    ImageUtil() = delete;

    // The names of QImageReader::supportedImageFormats(), in Qt's order.
    static QStringList const& supportedReadFormats();
    // The names of QImageWriter::supportedImageFormats(), in Qt's order.
    static QStringList const& supportedWriteFormats();
    // Those of "JPEG", "PNG", "TIFF", "GIF", "BMP" (in this order) that can be written.
    static QStringList const& supportedCommonWriteFormats();
};
