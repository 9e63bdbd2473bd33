#include "quillkit/model/ArtworkTagItem.h"

#include "basalkit/common/Static.h"
#include "basalkit/image/ImageUtil.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QBitmap>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

void registerArtworkTagItems()
{
    TagItem::Prototype<ArtworkTagItem>{};
}

namespace {

unsigned int const refusedLinkWarning = 0xdd18f44f;
unsigned int const refusedLinkWriteError = 0x14c0f8e1;

// The display names of the picture types 0 to 20, by value.
unsigned int const artworkTypeNameIds[] = {
    0xad43614c, 0xda2caceb, 0x1f0a33f1, 0xe3ab0ec6, 0x6e3d88c1, 0xac62c69b, 0x2d82a924,
    0x7165f434, 0x187da055, 0xa199a257, 0x08e615b4, 0x1cb457b1, 0xdf849bc2, 0x919dda15,
    0x51ab50af, 0x328757ef, 0x2c782f2e, 0x017dc67b, 0x88ab2719, 0xe7867562, 0x873965b6,
};

int const artworkTypeCount = int(sizeof(artworkTypeNameIds) / sizeof(artworkTypeNameIds[0]));

// Whether the path lies strictly below the folder, both cleaned and absolute.
bool isBelow(QString const& path, QString const& folder)
{
    QString const prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.size() > prefix.size() && path.startsWith(prefix, FileSystem::caseSensitivity());
}

// Whether the deepest existing part of the target (itself, or the folder below the given folder
// it would be made in) resolves, through any symbolic links, to a place below that folder.
bool staysBelowThroughLinks(QString const& target, QString const& folder)
{
    for (QString probe = target; isBelow(probe, folder); probe = FileSystem::parentDirPath(probe)) {
        QFileInfo const info(probe);
        if (!info.exists() && !info.isSymLink())
            continue;
        // A name right in the folder that is no link resolves to the folder's own place.
        if (!info.isSymLink() && FileSystem::parentDirPath(probe) == folder)
            return true;
        QString const canonical = info.canonicalFilePath();
        QString const canonicalFolder = QFileInfo(folder).canonicalFilePath();
        return !canonical.isEmpty() && !canonicalFolder.isEmpty() && isBelow(canonical, canonicalFolder);
    }
    return true;
}

enum class LinkResolution {
    Resolved,
    NoFolder, // no base path to resolve against
    Refused,  // the name leaves the folder
};

// A linked picture is an image file: a link to anything else (the audio file itself, a text
// file) is neither read nor overwritten with image bytes.
bool hasImageSuffix(QString const& path)
{
    QString const suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return false;
    // An ASCII suffix is looked up without loading every image plug-in; any other one is compared
    // with the whole list, as case folding may turn a letter beyond ASCII into an ASCII one.
    bool ascii = true;
    for (QChar const c : suffix)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return ImageUtil::isReadFormat(suffix);
    for (QString const& format : ImageUtil::supportedReadFormats()) {
        if (suffix.compare(format, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

LinkResolution resolveLink(QString const& basePath, QString const& fileName, QString* path)
{
    path->clear();
    if (basePath.isEmpty())
        return LinkResolution::NoFolder;
    QString folder = FileSystem::absolutePath(basePath);
    if (!FileSystem::isDir(folder))
        folder = FileSystem::parentDirPath(folder);
    if (folder.isEmpty())
        return LinkResolution::NoFolder;
    folder = FileSystem::cleanPath(folder);

    // A ".." step, also one written with blanks around it (" .. ", which other programs trim), is
    // refused rather than resolved, as the file system would resolve it after a symbolic link,
    // not before.
    for (QString const& component : fileName.split(QLatin1Char('/'))) {
        if (component.trimmed() == QLatin1String(".."))
            return LinkResolution::Refused;
    }
    bool const absolute = FileSystem::isAbsolute(fileName);
    QString const target = FileSystem::cleanPath(absolute ? fileName : FileSystem::joinPath(folder, fileName));
    if (!isBelow(target, folder) || !staysBelowThroughLinks(target, folder) || !hasImageSuffix(target))
        return LinkResolution::Refused;
    *path = absolute ? fileName : target;
    return LinkResolution::Resolved;
}

} // namespace

UiString toUiString(ArtworkTagType type)
{
    int const value = static_cast<int>(type);
    if (value < 0 || value >= artworkTypeCount)
        return UiString();
    return UiString(artworkTypeNameIds[value]);
}

ArtworkTagItem::ArtworkTagItem(QObject* parent)
    : TagItem(parent)
{
}

ArtworkTagItem::ArtworkTagItem(CodedImage const& image, ArtworkTagType type, QString const& description,
                               QObject* parent)
    : TagItem(parent)
    , image(image)
    , artworkType(type)
    , description(description)
{
}

ArtworkTagItem::ArtworkTagItem(QString const& basePath, QString const& fileName, ArtworkTagType type,
                               QString const& description, QObject* parent)
    : TagItem(parent)
    , artworkType(type)
    , description(description)
    , basePath(basePath)
    , fileName(fileName)
{
    QString path;
    switch (resolveLink(basePath, fileName, &path)) {
    case LinkResolution::Resolved: {
        // Only a regular file of a picture's size is read: a FIFO would block, a huge file
        // would be held in memory whole.
        QFileInfo const info(path);
        if (info.exists() && (!info.isFile() || info.size() > maxLinkedImageSize)) {
            Logger::logWarning(refusedLinkWarning,
                               {QDir::toNativeSeparators(fileName), QDir::toNativeSeparators(basePath)});
            break;
        }
        image = CodedImage(path);
        break;
    }
    case LinkResolution::Refused:
        Logger::logWarning(refusedLinkWarning,
                           {QDir::toNativeSeparators(fileName), QDir::toNativeSeparators(basePath)});
        break;
    case LinkResolution::NoFolder:
        break;
    }
}

TagItem* ArtworkTagItem::clone(QObject* parent) const
{
    auto* item = new ArtworkTagItem(image, artworkType, description, parent);
    item->basePath = basePath;
    item->fileName = fileName;
    item->modified = modified;
    return item;
}

bool ArtworkTagItem::isEqual(TagItem const* other) const
{
    auto const* artwork = sameKind<ArtworkTagItem>(other);
    if (!artwork)
        return false;
    QByteArray const& bytes = image.data();
    QByteArray const& otherBytes = artwork->image.data();
    // Equal encodings usually share one buffer, so the contents rarely need comparing.
    bool const sameBytes = bytes.size() == otherBytes.size()
        && (bytes.constData() == otherBytes.constData() || bytes == otherBytes);
    return sameBytes && artworkType == artwork->artworkType && description == artwork->description
        && fileName == artwork->fileName;
}

bool ArtworkTagItem::isEmpty() const
{
    return image.data().isEmpty();
}

bool ArtworkTagItem::hasVariantRepresentation() const
{
    return true;
}

QVariant ArtworkTagItem::toVariant() const
{
    return QVariant::fromValue(image);
}

bool ArtworkTagItem::setValue(QVariant const& value)
{
    int const type = value.userType();
    if (type == qMetaTypeId<CodedImage>()) {
        setValue(value.value<CodedImage>());
        return true;
    }
    switch (type) {
    case QMetaType::QImage:
        setValue(value.value<QImage>());
        return true;
    case QMetaType::QPixmap:
        setValue(value.value<QPixmap>().toImage());
        return true;
    case QMetaType::QBitmap:
        setValue(value.value<QBitmap>().toImage());
        return true;
    case QMetaType::QIcon: {
        QIcon const icon = value.value<QIcon>();
        QList<QSize> const sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
        if (sizes.isEmpty())
            return false;
        setValue(icon.pixmap(sizes.last(), QIcon::Normal, QIcon::Off).toImage());
        return true;
    }
    case QMetaType::QUrl: {
        QString const localPath = value.toUrl().toLocalFile();
        if (!QFileInfo(FileSystem::cleanPath(localPath)).isFile())
            return false;
        CodedImage const file(localPath);
        if (file.data().isEmpty() || file.image().isNull())
            return false;
        setValue(file);
        return true;
    }
    default:
        return false;
    }
}

TagItemType ArtworkTagItem::type() const
{
    return TagItemType::Artwork;
}

TagItemDataType ArtworkTagItem::dataType() const
{
    return TagItemDataType::Artwork;
}

void ArtworkTagItem::setValue(CodedImage const& newImage)
{
    if (!modified && newImage.data() != image.data())
        modified = true;
    image = newImage;
}

void ArtworkTagItem::setValue(QImage const& picture)
{
    CodedImage encoded;
    encoded.setFormat(QStringLiteral("JPEG"));
    encoded.setQuality(-1);
    encoded.setImage(picture);
    setValue(encoded);
}

void ArtworkTagItem::updateLinkedArtwork_E(QString const& newBasePath) const
{
    // An empty image is what a failed read leaves; writing it would wipe the file.
    if (fileName.isEmpty() || image.data().isEmpty())
        return;
    QString newPath;
    if (resolveLink(newBasePath, fileName, &newPath) != LinkResolution::Resolved) {
        throw Exception(refusedLinkWriteError,
                        {QDir::toNativeSeparators(fileName), QDir::toNativeSeparators(newBasePath)});
    }
    // The file's size is not compared: a file changed by another program since it was read is
    // newer than this picture.
    if (!modified && newPath == imageFilePath(basePath, fileName) && FileSystem::exists(newPath))
        return;
    FileStream::writeFile_E(newPath, image.data());
    modified = false;
}

QString ArtworkTagItem::imageFilePath(QString const& basePath, QString const& fileName)
{
    QString path;
    resolveLink(basePath, fileName, &path);
    return path;
}

QList<ArtworkTagType> const& ArtworkTagItem::sortedArtworkTagTypes()
{
    return Static::constant([] {
        QList<ArtworkTagType> types;
        for (int value = 3; value <= 20; ++value)
            types.append(static_cast<ArtworkTagType>(value));
        types << ArtworkTagType::FileIcon << ArtworkTagType::Icon << ArtworkTagType::Other;
        return types;
    });
}

QStringList const& ArtworkTagItem::fileNameFilters()
{
    return Static::constant([] {
        QStringList filters;
        for (QString const& format : ImageUtil::supportedReadFormats())
            filters.append(QStringLiteral("*.%1").arg(format.toLower()));
        return filters;
    });
}
