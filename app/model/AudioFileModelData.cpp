#include "app/model/AudioFileModelData.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileBrowsingNode.h"
#include "app/model/AudioFileGroup.h"
#include "app/model/ModelDataProvider.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/platform/PlatformMemory.h"
#include "basalkit/text/StringUtil.h"
#include "facetkit/util/IconProvider.h"

#include <QtCore/QThreadPool>

#include <algorithm>
#include <vector>

namespace {

quint64 cacheKey(ModelDataType const& type, int role)
{
    return (quint64(quint32(type.category)) << 48) | (quint64(quint32(type.type)) << 16) | quint64(quint16(role));
}

ModelDataType cacheKeyType(quint64 key)
{
    return ModelDataType(ModelDataTypeCategory(qint32(key >> 48)), qint32((key >> 16) & 0xffffffffu));
}

bool isCachedRole(int role)
{
    return role == Qt::DisplayRole || role == Qt::UserRole || role == Qt::UserRole + 1;
}

QString displayText(QString text)
{
    text.replace(QLatin1Char('\n'), QChar(0x23ce));
    int const maximum = AudioFileModelData::maximumDisplayLength;
    if (text.size() > maximum && StringUtil::unicodeSize(text) > maximum)
        text = text.left(StringUtil::codeUnitIndex(text, maximum)) + QStringLiteral("...");
    return text;
}

AudioFileBrowsingNode* childFor(AudioFileBrowsingNode* parent, QString const& name, QIcon const& icon,
                               QObject* temporaryOwner)
{
    auto* child = static_cast<AudioFileBrowsingNode*>(parent->childNode(name));
    if (!child) {
        child = new AudioFileBrowsingNode(name, name, icon, temporaryOwner);
        parent->addChildNode(child);
    }
    return child;
}

void addFiles(AudioFileBrowsingNode* node, QList<AudioFile const*> const& files)
{
    for (AudioFile const* file : files)
        node->audioFiles.insert(file);
}

} // namespace

AudioFileModelData::AudioFileModelData(QObject* parent)
    : QObject(parent)
    , _rootNode(new AudioFileBrowsingNode(pathPrefix, UiString(allFilesId).toString(true),
                                          IconProvider::icon("audioFile"), this))
    , _path{pathPrefix}
{
}

AudioFileModelData::~AudioFileModelData() = default;

QVariant AudioFileModelData::data(AudioFile const* file, ModelDataType const& type, int role) const
{
    if (!isCachedRole(role))
        return QVariant();
    CachedValues& values = _cache[file];
    quint64 const key = cacheKey(type, role);
    for (auto const& cached : qAsConst(values)) {
        if (cached.first == key)
            return cached.second;
    }
    QVariant value = ModelDataProvider::data(file, type, role);
    if (role == Qt::DisplayRole && value.userType() == QMetaType::QString)
        value = displayText(value.toString());
    values.append(qMakePair(key, value));
    return value;
}

void AudioFileModelData::dropCachedValues(QList<AudioFile const*> const& files, QSet<ModelDataType> const& types)
{
    for (AudioFile const* file : files) {
        auto it = _cache.find(file);
        if (it == _cache.end())
            continue;
        if (types.isEmpty()) {
            _cache.erase(it);
            continue;
        }
        CachedValues& values = it.value();
        values.erase(std::remove_if(values.begin(), values.end(),
                                    [&types](auto const& cached) { return types.contains(cacheKeyType(cached.first)); }),
                     values.end());
        if (values.isEmpty())
            _cache.erase(it);
    }
}

int AudioFileModelData::cachedValueCount() const
{
    int count = 0;
    for (auto const& values : qAsConst(_cache))
        count += values.size();
    return count;
}

QList<BrowsingNode const*> AudioFileModelData::rootNodes() const
{
    return {_rootNode};
}

bool AudioFileModelData::isValidPath(QStringList const& path) const
{
    if (path.isEmpty())
        return true;
    return path.first() == _rootNode->name() && _rootNode->childNode(path.mid(1));
}

bool AudioFileModelData::setPath(QStringList const& path)
{
    if (path == _path)
        return true;
    if (!isValidPath(path))
        return false;
    _path = path;
    adjustDisplayToPath();
    emit pathChanged(_path);
    return true;
}

void AudioFileModelData::adjustDisplayToPath()
{
    if (_path.isEmpty())
        return;
    QList<AudioFile const*> files;
    if (_path.first() == _rootNode->name()) {
        if (auto const* node = static_cast<AudioFileBrowsingNode const*>(_rootNode->childNode(_path.mid(1))))
            files = node->audioFiles.values();
    }
    setDisplayedFiles(files);
}

void AudioFileModelData::adjustPathToDisplay()
{
    QSet<AudioFile const*> const displayed(_displayedFiles.constBegin(), _displayedFiles.constEnd());
    AudioFileBrowsingNode const* node = browsingNode(_rootNode, displayed);
    QStringList const path = node ? node->path() : QStringList();
    if (path == _path)
        return;
    _path = path;
    emit pathChanged(_path);
}

AudioFileBrowsingNode* AudioFileModelData::browsingNode(AudioFileBrowsingNode const* node,
                                                        QSet<AudioFile const*> const& files) const
{
    if (!node)
        return nullptr;
    // A node holds the files of all its children, so no node below one with fewer files can match.
    if (node->audioFiles.size() < files.size())
        return nullptr;
    for (BrowsingNode const* child : node->childNodes()) {
        if (auto* found = browsingNode(static_cast<AudioFileBrowsingNode const*>(child), files))
            return found;
    }
    return node->audioFiles == files ? const_cast<AudioFileBrowsingNode*>(node) : nullptr;
}

void AudioFileModelData::updateBrowsingTree()
{
    _rootNode->clearChildNodes();
    _rootNode->audioFiles = _allFiles;

    QIcon const disc = IconProvider::icon("disc");
    QIcon const user = IconProvider::icon("user");
    QObject temporary;
    QList<AudioFile const*> const files(_allFiles.constBegin(), _allFiles.constEnd());
    QList<AudioFileGroup*> const groups = AudioFileGroup::createFromAudioFiles(files, &temporary);
    QList<AudioFileGroup const*> single, various, tracks;
    for (AudioFileGroup const* group : groups) {
        switch (group->type) {
        case AudioFileGroupType::SingleArtistAlbum:
            single.append(group);
            break;
        case AudioFileGroupType::VariousArtistsAlbum:
            various.append(group);
            break;
        case AudioFileGroupType::NonAlbumTracks:
            tracks.append(group);
            break;
        }
    }

    if (!single.isEmpty()) {
        auto* node = new AudioFileBrowsingNode(QStringLiteral("single"), UiString(singleArtistAlbumsId).toString(true),
                                               disc, &temporary);
        _rootNode->addChildNode(node);
        for (AudioFileGroup const* group : qAsConst(single)) {
            addFiles(node, group->audioFiles);
            AudioFileBrowsingNode* artist = childFor(node, group->artist, user, &temporary);
            addFiles(artist, group->audioFiles);
            addFiles(childFor(artist, group->album, disc, &temporary), group->audioFiles);
        }
    }
    if (!various.isEmpty()) {
        auto* node = new AudioFileBrowsingNode(QStringLiteral("various"),
                                               UiString(variousArtistAlbumsId).toString(true),
                                               IconProvider::icon("multiUser"), &temporary);
        _rootNode->addChildNode(node);
        for (AudioFileGroup const* group : qAsConst(various)) {
            addFiles(node, group->audioFiles);
            addFiles(childFor(node, group->album, disc, &temporary), group->audioFiles);
        }
    }
    if (!tracks.isEmpty()) {
        auto* node = new AudioFileBrowsingNode(QStringLiteral("tracks"), UiString(singleTracksId).toString(true),
                                               IconProvider::icon("music"), &temporary);
        _rootNode->addChildNode(node);
        for (AudioFileGroup const* group : qAsConst(tracks)) {
            addFiles(node, group->audioFiles);
            if (!group->artist.isEmpty())
                addFiles(childFor(node, group->artist, user, &temporary), group->audioFiles);
        }
    }
    for (BrowsingNode* child : _rootNode->childNodes())
        child->sortChildNodes();
}

void AudioFileModelData::insert(QList<AudioFile*> const& files)
{
    if (files.isEmpty())
        return;
    for (AudioFile* file : files) {
        file->setParent(this);
        if (!_ownedFiles.contains(file)) {
            _ownedFiles.insert(file);
            emit audioFileLoaded(file);
        }
        _allFiles.insert(file);
    }
    updateBrowsingTree();
    emit dataChanged();
    QStringList const root{pathPrefix};
    if (_path == root)
        adjustDisplayToPath();
    else
        setPath(root);
}

void AudioFileModelData::remove(QList<AudioFile*> const& files)
{
    if (files.isEmpty())
        return;
    // One sorted array, not a set of a node per file (a whole table's files at an undo of its load).
    std::vector<AudioFile const*> removed(files.constBegin(), files.constEnd());
    std::sort(removed.begin(), removed.end());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    auto const isRemoved = [&removed](AudioFile const* file) {
        return std::binary_search(removed.cbegin(), removed.cend(), file);
    };
    QList<AudioFile const*> displayed;
    displayed.reserve(_displayedFiles.size());
    for (AudioFile const* file : qAsConst(_displayedFiles)) {
        if (!isRemoved(file))
            displayed.append(file);
    }
    setDisplayedFiles(displayed);
    if (removed.size() * 2 > size_t(_cache.size())) {
        // Most of the cache goes: the rest is kept in a new one, the old one freed whole.
        QHash<AudioFile const*, CachedValues> kept;
        for (auto it = _cache.constBegin(); it != _cache.constEnd(); ++it) {
            if (!isRemoved(it.key()))
                kept.insert(it.key(), it.value());
        }
        _cache.swap(kept);
    } else {
        for (AudioFile const* file : removed)
            _cache.remove(file);
    }
    // The root node's copy of the files goes with the tree below; the set then changes without
    // being copied first.
    _rootNode->audioFiles.clear();
    if (removed.size() >= size_t(_allFiles.size()) && std::all_of(_allFiles.cbegin(), _allFiles.cend(), isRemoved)) {
        _allFiles.clear();
    } else {
        for (AudioFile const* file : removed)
            _allFiles.remove(file);
    }
    updateBrowsingTree();
    emit dataChanged();
    adjustPathToDisplay();
}

int AudioFileModelData::deleteUnreferencedAudioFiles(QSet<AudioFile const*> const& referenced)
{
    std::vector<AudioFile*> files;
    for (AudioFile* file : qAsConst(_ownedFiles)) {
        if (!_allFiles.contains(file) && !referenced.contains(file))
            files.push_back(file);
    }
    if (files.empty())
        return 0;
    std::vector<QObject const*> unreferenced(files.cbegin(), files.cend());
    std::sort(unreferenced.begin(), unreferenced.end());
    auto const isUnreferenced = [&unreferenced](QObject const* object) {
        return std::binary_search(unreferenced.cbegin(), unreferenced.cend(), object);
    };
    // A child leaves its parent's list of children after a linear search of it: deleted in the
    // order of that list, each file is found behind the children kept so far. When those add up
    // to far more than the list (many kept files before many unreferenced ones), every kept child
    // goes to the end of the list in turn, in its order, so that each child is found first.
    QObjectList const children = this->children();
    qint64 searched = 0;
    qint64 kept = 0;
    for (QObject const* child : children) {
        if (isUnreferenced(child))
            searched += kept;
        else
            ++kept;
    }
    bool const rotate = searched > 64 * qint64(children.size());
    auto const deleteFile = [this](AudioFile* file) {
        emit audioFileAboutToBeDeleted(file);
        _ownedFiles.remove(file);
        _cache.remove(file);
        delete file;
    };
    for (QObject* child : children) {
        if (isUnreferenced(child)) {
            deleteFile(static_cast<AudioFile*>(child));
        } else if (rotate) {
            child->setParent(nullptr);
            child->setParent(this);
        }
    }
    // An owned file that another object took as its child meanwhile.
    for (AudioFile* file : files) {
        if (_ownedFiles.contains(file))
            deleteFile(file);
    }
    // The many small blocks of the files (read in several threads, so spread over the allocator's
    // arenas) go back to the system, not only to the allocator. The idle threads of the global
    // pool (image conversions and scaling of the covers ran there) end first, so that their
    // arenas are no longer in use and can be given back too; the pool starts threads again when
    // it is next given work. A pool still at work is left as it is.
    if (files.size() >= 100) {
        QThreadPool::globalInstance()->waitForDone(0);
        PlatformMemory::returnFreedMemory();
    }
    return int(files.size());
}

void AudioFileModelData::setDisplayedFiles(QList<AudioFile const*> const& files)
{
    emit displayedFilesAboutToBeChanged();
    _displayedFiles = files;
    emit displayedFilesChanged();
}
