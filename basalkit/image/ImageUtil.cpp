#include "basalkit/image/ImageUtil.h"

#include "basalkit/common/Static.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/private/qfactoryloader_p.h>
#include <QtGui/QImageIOPlugin>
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

// The formats QImageReader reads without a plug-in.
bool isBuiltInReadFormat(QString const& format)
{
    for (char const* name : {"png", "bmp", "ppm", "pgm", "pbm", "xbm", "xpm"}) {
        if (format == QLatin1String(name))
            return true;
    }
    return false;
}

// The image plug-ins as QImageReader finds them; their keys come from the plug-ins' metadata,
// without loading them. Never destroyed: the plug-ins it loaded stay loaded until the end, as
// QImageReader's own do.
QFactoryLoader& imagePluginLoader()
{
    static QFactoryLoader* const loader =
        new QFactoryLoader(QImageIOHandlerFactoryInterface_iid, QStringLiteral("/imageformats"));
    return *loader;
}

// As QImageReader builds its list: a built-in format, or a plug-in key whose plug-in reads it.
bool isReadFormatUncached(QString const& lower)
{
    if (isBuiltInReadFormat(lower))
        return true;
    QFactoryLoader& loader = imagePluginLoader();
    QMultiMap<int, QString> const keys = loader.keyMap();
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
        if (it.value().toLower() != lower)
            continue;
        auto* plugin = qobject_cast<QImageIOPlugin*>(loader.instance(it.key()));
        if (plugin && (plugin->capabilities(nullptr, it.value().toLatin1()) & QImageIOPlugin::CanRead))
            return true;
    }
    return false;
}

} // namespace

bool ImageUtil::isReadFormat(QString const& format)
{
    static QMutex mutex;
    static QHash<QString, bool> known;
    QString const lower = format.toLower();
    QMutexLocker locker(&mutex);
    auto const found = known.constFind(lower);
    if (found != known.constEnd())
        return *found;
    bool const readable = !lower.isEmpty() && isReadFormatUncached(lower);
    // Bounded: the names asked for are suffixes of whatever files a folder holds.
    if (known.size() >= 256)
        known.clear();
    known.insert(lower, readable);
    return readable;
}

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
