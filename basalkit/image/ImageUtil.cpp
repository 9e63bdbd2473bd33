#include "basalkit/image/ImageUtil.h"

#include "basalkit/common/Static.h"

#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

namespace {

QStringList toStrings(QList<QByteArray> const& names)
{
    QStringList result;
    result.reserve(names.size());
    for (QByteArray const& name : names)
        result.append(QString::fromLatin1(name));
    return result;
}

} // namespace

QStringList const& ImageUtil::supportedReadFormats()
{
    return Static::constant([] { return toStrings(QImageReader::supportedImageFormats()); });
}

QStringList const& ImageUtil::supportedWriteFormats()
{
    return Static::constant([] { return toStrings(QImageWriter::supportedImageFormats()); });
}

QStringList const& ImageUtil::supportedCommonWriteFormats()
{
    return Static::constant([] {
        QStringList result;
        for (char const* name : {"JPEG", "PNG", "TIFF", "GIF", "BMP"}) {
            QString const format = QString::fromLatin1(name);
            if (supportedWriteFormats().contains(format, Qt::CaseInsensitive))
                result.append(format);
        }
        return result;
    });
}
