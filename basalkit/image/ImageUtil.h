#pragma once

#include <QtCore/QStringList>

// The image formats that the installed Qt image plug-ins handle, each list built once.
class ImageUtil
{
public:
    ImageUtil() = delete;

    // The names of QImageReader::supportedImageFormats(), in Qt's order.
    static QStringList const& supportedReadFormats();
    // Whether the format (a name such as a file suffix, in any letter case) is one of
    // supportedReadFormats(), compared in lower case. Loads only the plug-ins that name the format,
    // not every installed one as building the whole list does. Thread-safe.
    static bool isReadFormat(QString const& format);
    // The names of QImageWriter::supportedImageFormats(), in Qt's order.
    static QStringList const& supportedWriteFormats();
    // Those of "JPEG", "PNG", "TIFF", "GIF", "BMP" (in this order) that can be written.
    static QStringList const& supportedCommonWriteFormats();
};
