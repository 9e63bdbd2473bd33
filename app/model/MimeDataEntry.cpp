/*
 * Answers clipboard formats by recursion over a tree of cells, makes tag items from the collected
 * values, and writes cover pictures to a temporary folder. In the text helpers the depth tells the
 * whole table (0) from the inside of a cell (above 0). toTagItems_E() asks formatsHelper() for the
 * formats and tries convert() on the accepted ones in turn, which draws its values from
 * dataListHelper(). Apart from the tree, imageToUrl() checks the folder through coverFolder_E()
 * and remembers in a static table which picture it last wrote to which path.
 */
#include "app/model/MimeDataEntry.h"

#include "app/model/ExtMimeData.h"
#include "app/model/ImageHandler.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/image/CodedImage.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QHash>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// The pictures last written to each temporary cover file.
QHash<QString, CodedImage>& writtenImages()
{
    static QHash<QString, CodedImage> images;
    return images;
}

// A tag item a value of the private tag-item format points at; null when it points at none.
TagItem const* tagItemOf(QVariant const& value)
{
    if (!value.canConvert<QObject*>())
        return nullptr;
    return dynamic_cast<TagItem const*>(value.value<QObject*>());
}

// Makes the items of one format, or nothing when the format cannot give them all.
bool convert(MimeDataEntry const& entry, QString const& format, TagItemType type, QObject* parent,
             QList<TagItem*>& result)
{
    // All or nothing: the new items stay in unique pointers until the last value has converted.
    // Returning early therefore deletes them and leaves result and parent untouched, so the caller
    // can try the next format with a clean list. Having no usable value still counts as success,
    // with nothing added.
    QList<QVariant> values;
    entry.dataListHelper(values, format);
    std::vector<std::unique_ptr<TagItem>> made;
    for (QVariant const& value : values) {
        if (format == ExtMimeData::tagItemMimeType) {
            TagItem const* item = tagItemOf(value);
            // A value without a tag item is skipped, while an item of another type rejects the
            // whole format, so that text, for example, gets its turn.
            if (!item)
                continue;
            if (item->type() != type)
                return false;
            if (item->isEmpty())
                continue;
            // The copied item stays with its owner; the clone is taken as it is, without the
            // artwork processing further down.
            made.emplace_back(item->clone(nullptr));
            continue;
        }
        std::unique_ptr<TagItem> item(TagItem::create(type, nullptr));
        if (!item || !item->setValue(value))
            return false;
        if (item->isEmpty())
            continue;
        if (type == TagItemType::Artwork && Settings::boolValue(ImageHandler::reprocessFileArtworkSetting)) {
            auto* artwork = static_cast<ArtworkTagItem*>(item.get());
            artwork->setValue(ImageHandler::processArtworkImage(artwork->image));
            if (artwork->isEmpty())
                continue; // a picture that cannot be decoded
        }
        made.push_back(std::move(item));
    }
    for (auto& item : made) {
        item->setParent(parent);
        result.append(item.release());
    }
    return true;
}

} // namespace

MimeDataEntry::MimeDataEntry(int rows, int columns, QObject* parent)
    : QObject(parent)
{
    // The product is computed in 64 bits because two large ints could overflow. 4096 x 4096 is
    // exactly the limit and is accepted; 4096 x 4097 is refused and leaves an entry with no rows,
    // columns or slots.
    if (rows > 0 && columns > 0 && qint64(rows) * columns <= 1 << 24) {
        _rows = rows;
        _columns = columns;
        _children.reserve(rows * columns);
        for (int i = 0; i < rows * columns; ++i)
            _children.append(nullptr);
    }
}

void MimeDataEntry::setChild(int index, MimeDataEntry* child)
{
    // Putting the same child in again must end here, or the delete below would destroy the child
    // that is being stored.
    if (index < 0 || index >= _children.size() || _children[index] == child)
        return;
    delete _children[index];
    if (child)
        child->setParent(this);
    _children[index] = child;
}

QString MimeDataEntry::cellText(MimeDataEntry const* child, int depth)
{
    if (!child)
        return QString();
    QString text = child->dataHelper(ExtMimeData::textMimeType, depth).toString();
    // A tab or line feed inside a value would otherwise be read as the start of a new column or
    // row.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QVariant MimeDataEntry::dataHelper(QString const& format, int depth) const
{
    if (_children.isEmpty())
        return QVariant();
    if (format != ExtMimeData::textMimeType) {
        // Depth first, in slot order: the search stops at the first valid value, so the other
        // cells do not contribute to this format.
        for (MimeDataEntry const* child : _children) {
            if (!child)
                continue;
            QVariant const value = child->dataHelper(format, depth + 1);
            if (value.isValid())
                return value;
        }
        return QVariant();
    }
    // An empty slot yields an empty text but keeps its place, so columns stay aligned: a 2 x 2
    // grid of A, B, nothing, D becomes "A<tab>B", then "<tab>D". In a grid of three columns, row
    // 1, column 2 is slot 1 * 3 + 2 = 5.
    if (depth == 0) {
        QStringList lines;
        for (int r = 0; r < _rows; ++r) {
            QStringList cells;
            for (int c = 0; c < _columns; ++c)
                cells.append(cellText(_children[r * _columns + c], 1));
            lines.append(cells.join(QLatin1Char('\t')));
        }
        return lines.join(QLatin1Char('\n'));
    }
    // Inside a cell: its first value that is not blank.
    for (MimeDataEntry const* child : _children) {
        QString const text = cellText(child, depth + 1);
        if (!text.trimmed().isEmpty())
            return text;
    }
    return QVariant();
}

void MimeDataEntry::dataListHelper(QList<QVariant>& values, QString const& format) const
{
    for (MimeDataEntry const* child : _children) {
        if (child)
            child->dataListHelper(values, format);
    }
}

QStringList MimeDataEntry::formatsHelper(int depth) const
{
    QStringList formats;
    for (MimeDataEntry const* child : _children) {
        if (!child)
            continue;
        for (QString const& format : child->formatsHelper(depth + 1)) {
            // The order matters beyond display: toTagItems_E() tries the formats in it, so what
            // the first cells offer first is preferred.
            if (!formats.contains(format))
                formats.append(format);
        }
    }
    return formats;
}

QList<TagItem*> MimeDataEntry::toTagItems_E(TagItemType type, QObject* parent) const
{
    QStringList accepted{ExtMimeData::tagItemMimeType, ExtMimeData::textMimeType};
    // For string types the data format is left out, so they are made from tag items or text.
    if (TagItem::dataType(type) != TagItemDataType::String)
        accepted.append(ExtMimeData::dataMimeType);
    for (QString const& format : formatsHelper(0)) {
        if (!accepted.contains(format))
            continue;
        QList<TagItem*> result;
        if (convert(*this, format, type, parent, result))
            return result;
    }
    throw Exception(0, {}, false);
}

QString MimeDataEntry::coverFolderPath()
{
    return FileSystem::joinPath(QDir::tempPath(),
                                QStringLiteral("%1-%2").arg(QCoreApplication::applicationName()).arg(::getuid()));
}

QString MimeDataEntry::coverFolder_E()
{
    QString const folder = coverFolderPath();
    QByteArray const native = QFile::encodeName(folder);
    // An existing entry is no failure yet; the checks below decide whether it can be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(unsafeTemporaryFolderId, {QDir::toNativeSeparators(folder)});
    // Only a real folder of this user that no one else may enter: a link or a folder made by
    // someone else could lead the files elsewhere.
    struct stat status;
    // lstat() looks at a link itself instead of its target, so a link fails the directory test.
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        throw Exception(unsafeTemporaryFolderId, {QDir::toNativeSeparators(folder)});
    // The mask picks the rights of group and others: 0755 & 077 is 055, so the folder is narrowed
    // to 0700. This comes after the owner check, so it changes a folder of this user.
    if ((status.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        throw Exception(unsafeTemporaryFolderId, {QDir::toNativeSeparators(folder)});
    return folder;
}

QUrl MimeDataEntry::imageToUrl(CodedImage const& image)
{
    // There is one file per extension, so a later picture with the same extension replaces the
    // earlier one under the same URL.
    QString const path = FileSystem::joinPath(coverFolderPath(), QStringLiteral("folder.%1").arg(image.fileExtension()));
    try {
        coverFolder_E();
        QHash<QString, CodedImage>& written = writtenImages();
        auto const found = written.constFind(path);
        // The new bytes are compared with the remembered ones, not with the file's content.
        // Dropping the picture again costs no write as long as the file still exists.
        QByteArray const current = found == written.constEnd() ? QByteArray() : found.value().data();
        if (current != image.data() || !FileSystem::exists(path)) {
            if (image.data().isEmpty())
                return QUrl();
            // Written beside the file and renamed over it: a link at the path is replaced, never
            // followed.
            FileStream::writeFile_E(path, image.data());
            // Recorded after the write: if that throws, the old entry stays and the next call
            // tries again.
            written.insert(path, image);
        }
        return QUrl::fromLocalFile(path);
    } catch (Exception const&) {
        Logger::logWarning(temporaryCoverWriteFailedId, {QDir::toNativeSeparators(path)});
        return QUrl();
    }
}
