/*
 * Finds icons by name and hands them out as a QIcon or as an image source for rich text. A lookup
 * tries the cache, then the root folders, then the fallback function, and the outcome is stored,
 * null and empty results included. Folder icons are built on an engine that holds only file paths
 * until pixels are needed. iconUrl() turns to icon() when the folder has no file of the requested
 * size, so one call can fill both caches.
 */
#include "facetkit/util/IconProvider.h"

#include "basalkit/common/ByteArrayUtil.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>

static bool pathExists(QString const& path)
{
    return QFileInfo::exists(FileSystem::cleanPath(path));
}

namespace {

// An icon of the image files of its folder, read only when the icon is first drawn or measured:
// most icons of the commands (in menus, on ribbon tabs not shown) are never drawn in a run, and
// reading them all cost a large part of the start-up. Read, it is the icon QIcon::addFile makes
// of the files. The sizes the icon offers come from the file names ("16.png": 16 x 16) where every
// name is one, so that asking for them reads nothing.
class FolderIconEngine final : public QIconEngine
{
public:
    explicit FolderIconEngine(QStringList files)
        : _files(std::move(files))
    {
        // For ":/icons/save/16.png" the part after the last slash is "16.png", which without its
        // last four characters is "16" and gives 16 x 16.
        for (QString const& file : qAsConst(_files)) {
            bool ok = false;
            int const extent = file.endsWith(QLatin1String(".png"))
                                   ? file.midRef(file.lastIndexOf(QLatin1Char('/')) + 1).chopped(4).toInt(&ok)
                                   : 0;
            // One name that is no positive number discards the whole list, since a partial one
            // would hide sizes; the sizes then come from the read icon.
            if (!ok || extent <= 0) {
                _namedSizes.clear();
                _sizesFromNames = false;
                break;
            }
            _namedSizes.append(QSize(extent, extent));
        }
    }

    // The copy takes over _read and _icon too, so a clone of a read icon does not read the files
    // again.
    QIconEngine* clone() const override { return new FolderIconEngine(*this); }

    void paint(QPainter* painter, QRect const& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(QSize const& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QSize actualSize(QSize const& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    void addPixmap(QPixmap const& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addPixmap(pixmap, mode, state);
        _sizesFromNames = false;
    }

    void addFile(QString const& fileName, QSize const& size, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addFile(fileName, size, mode, state);
        _sizesFromNames = false;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        // icon() adds the files for Normal and Off only, so another mode or state has no sizes,
        // just as after reading.
        if (_sizesFromNames && !_read)
            return mode == QIcon::Normal && state == QIcon::Off ? _namedSizes : QList<QSize>();
        return icon().availableSizes(mode, state);
    }

    // The null question is answered from the file list until the files are read, so the isNull()
    // tests in IconProvider::icon() load no image of a folder icon.
    void virtual_hook(int id, void* data) override
    {
        if (id == QIconEngine::AvailableSizesHook) {
            auto& argument = *static_cast<QIconEngine::AvailableSizesArgument*>(data);
            argument.sizes = availableSizes(argument.mode, argument.state);
        } else if (id == QIconEngine::IsNullHook) {
            *static_cast<bool*>(data) = _read ? _icon.isNull() : _files.isEmpty();
        } else {
            QIconEngine::virtual_hook(id, data);
        }
    }

private:
    FolderIconEngine(FolderIconEngine const&) = default;

    // Drawing and measuring come through here, and the first such call loads the files. It is
    // const because size queries may trigger the load, hence the mutable fields.
    QIcon& icon() const
    {
        if (!_read) {
            _read = true;
            for (QString const& file : qAsConst(_files))
                _icon.addFile(file, QSize(), QIcon::Normal, QIcon::Off);
        }
        return _icon;
    }

    QStringList _files;
    QList<QSize> _namedSizes;
    bool _sizesFromNames = true;
    mutable bool _read = false;
    mutable QIcon _icon;
};

} // namespace

QString IconProvider::iconFolderPath(QString const& name)
{
    // The first root that has the folder wins, even if the folder turns out empty. With root
    // ":/icons" and name "save" the answer is ":/icons/save/win" if that exists, else
    // ":/icons/save".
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
            QStringList files = FileSystem::entryList_E(folder, FileSystem::allFilesFilter, QDir::Unsorted, false, false);
            for (QString& file : files)
                file = FileSystem::joinPath(folder, file);
            // QIcon takes ownership of the engine. An empty folder leaves the result null, so the
            // fallback gets its turn.
            if (!files.isEmpty())
                result = QIcon(new FolderIconEngine(std::move(files)));
        } catch (Exception const&) {
            // A folder that cannot be listed gives no icon.
        }
    }
    if (result.isNull() && _fallbackIcon)
        result = _fallbackIcon(key);
    if (result.isNull())
        Logger::logWarning(iconNotFoundId, {key});
    // Nulls are stored as well, so the fallback must be in place before a name is first asked for;
    // one set later is not consulted for it.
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
    // Both sides must exceed their limit: 2560 x 1440 gives 32, but 2560 x 1080 and 1920 x 1080
    // give 24, as does an invalid size.
    return screenSize.isValid() && screenSize.width() > 1920 && screenSize.height() > 1080 ? 32 : 24;
}

int const& IconProvider::defaultIconExtent()
{
    return Static::constant([] {
        // Without a screen the invalid QSize() is passed on, which yields 24.
        QScreen const* screen = QGuiApplication::primaryScreen();
        return iconExtentForScreen(screen ? screen->geometry().size() : QSize());
    });
}

QSize const& IconProvider::defaultIconSize()
{
    return Static::constant([] { return QSize(defaultIconExtent(), defaultIconExtent()); });
}
