#include "facetkit/util/IconProvider.h"

#include "basalkit/common/ByteArrayUtil.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>

static bool pathExists(QString const& path)
{
    return QFileInfo::exists(FileSystem::cleanPath(path));
}

QString IconProvider::iconFolderPath(QString const& name)
{
    for (QString const& root : _iconRootPaths) {
        QString const path = FileSystem::joinPath(root, name);
        if (!pathExists(path))
            continue;
        QString const variant = path + QStringLiteral("/win");
        return pathExists(variant) ? variant : path;
    }
    return QString();
}

QIcon IconProvider::icon(char const* name)
{
    QString const key = QString::fromUtf8(name);
    auto const cached = _iconCache.constFind(key);
    if (cached != _iconCache.constEnd())
        return *cached;

    QIcon result;
    QString const folder = iconFolderPath(key);
    if (!folder.isEmpty()) {
        try {
            QStringList const entries = FileSystem::entryList_E(folder, FileSystem::allFilesFilter, QDir::Unsorted,
                                                                false, false);
            for (QString const& entry : entries)
                result.addFile(FileSystem::joinPath(folder, entry), QSize(), QIcon::Normal, QIcon::Off);
        } catch (Exception const&) {
            // The icon keeps the sizes added so far.
        }
    }
    if (result.isNull() && _fallbackIcon)
        result = _fallbackIcon(key);
    if (result.isNull())
        Logger::logWarning(iconNotFoundId, {key});
    _iconCache.insert(key, result);
    return result;
}

QString IconProvider::iconUrl(char const* name, int size)
{
    QString const key = QString::fromUtf8(name);
    auto const cached = _iconUrlCache.constFind(key);
    if (cached != _iconUrlCache.constEnd())
        return *cached;

    QString url;
    QString const folder = iconFolderPath(key);
    if (!folder.isEmpty()) {
        QString const file = FileSystem::joinPath(folder, QString::number(size) + QStringLiteral(".png"));
        if (FileSystem::exists(file))
            url = file;
    }
    if (url.isEmpty()) {
        QPixmap const pixmap = icon(name).pixmap(QSize(size, size), QIcon::Normal, QIcon::Off);
        if (!pixmap.isNull()) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            pixmap.save(&buffer, "PNG");
            url = QStringLiteral("data:image/png;base64,%1").arg(ByteArrayUtil::toBase64(bytes));
        }
    }
    _iconUrlCache.insert(key, url);
    return url;
}

int IconProvider::iconExtentForScreen(QSize const& screenSize)
{
    return screenSize.isValid() && screenSize.width() > 1920 && screenSize.height() > 1080 ? 32 : 24;
}

int const& IconProvider::defaultIconExtent()
{
    return Static::constant([] {
        QScreen const* screen = QGuiApplication::primaryScreen();
        return iconExtentForScreen(screen ? screen->geometry().size() : QSize());
    });
}

QSize const& IconProvider::defaultIconSize()
{
    return Static::constant([] { return QSize(defaultIconExtent(), defaultIconExtent()); });
}
