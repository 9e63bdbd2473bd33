/*
 * Tests the pictures a tag links to by comparing path texts: the file path gives a cached folder,
 * each linked picture's cleaned path must begin with it, and the tag is rewritten without those
 * that fail.
 */
#include "quillkit/model/AudioStreamFolder.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Logger.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QList>

namespace {

bool isInsideStreamFolder(QString const& path, QString const& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // The closing slash keeps sibling folders out: without it "/music/ab/x.jpg" would count as
    // inside "/music/a".
    QString prefix = folder;
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    return path.length() > prefix.length() && path.startsWith(prefix, FileSystem::caseSensitivity());
}

} // namespace

QString AudioStreamFolder::path(QString const& filePath) const
{
    if (filePath.isEmpty())
        return QString();
    // Worked out once for a path that does not depend on the working folder.
    if (filePath != _folderOf || !FileSystem::isAbsolute(filePath)) {
        _folderOf = filePath;
        _folder = FileSystem::parentDirPath(FileSystem::absolutePath(filePath));
    }
    return _folder;
}

void AudioStreamFolder::dropUnsafeLinkedArtwork(AudioTag* tag, bool dropEmpty, IoStream const* stream) const
{
    if (!tag || !tag->contains(TagItemType::Artwork))
        return;
    // Empty when the stream has no file path; every linked picture then counts as outside.
    QString const folder = path(stream->relatedFilePath());
    QList<TagItem*> kept;
    bool dropped = false;
    for (TagItem* item : tag->tagItems(TagItemType::Artwork)) {
        auto const* artwork = static_cast<ArtworkTagItem const*>(item);
        if (!artwork->fileName.isEmpty()) {
            // Cleaned first, since "/music/a/../b/x.jpg" begins with "/music/a/" yet lies in
            // "/music/b".
            QString const picturePath =
                FileSystem::cleanPath(ArtworkTagItem::imageFilePath(artwork->basePath, artwork->fileName));
            if (!isInsideStreamFolder(picturePath, folder) || (dropEmpty && artwork->isEmpty())) {
                Logger::logWarning(0x6c1f0e5a, {artwork->fileName, stream->identifier()});
                dropped = true;
                continue;
            }
        }
        kept.append(item);
    }
    // setTagItems deletes the items not in kept and moves the others to the end of the tag, so a
    // tag that loses none keeps its order.
    if (dropped)
        tag->setTagItems(TagItemType::Artwork, kept);
}
