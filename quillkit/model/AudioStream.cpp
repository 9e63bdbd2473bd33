#include "quillkit/model/AudioStream.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/io/StagedFileCommit.h"
#include "basalkit/io/StagedStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/progress/ThreadUtil.h"
#include "quillkit/containers/BuiltInStreamIos.h"
#include "quillkit/containers/free/FreeStreamIo.h"
#include "quillkit/formats/id3v1/Id3v1TagIo.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/FolderArtworkCache.h"
#include "quillkit/model/IAudioStreamIo.h"
#include "quillkit/model/ICodecIo.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QVarLengthArray>

#include <sys/stat.h>

namespace {

// The fixed part of one registry record; the container and codec objects come from the
// registrations.
struct Row
{
    AudioStreamType type;
    QStringList suffixes;
    QList<AudioStreamIoKind> streamIos;
    QList<WrittenTagType> writtenTagTypes;
    int codecIo; // an AudioCodecIoKind, or -1
};

QList<Row> const& rows()
{
    return Static::constant([] {
        auto const w = [](AudioTagType type, WrittenTagUpdateType update) { return WrittenTagType{type, update}; };
        auto const save = WrittenTagUpdateType::Update;
        auto const remove = WrittenTagUpdateType::Remove;
        using S = AudioStreamType;
        using T = AudioTagType;
        using K = AudioStreamIoKind;
        using C = AudioCodecIoKind;
        auto const s = [](char const* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        auto const c = [](C kind) { return static_cast<int>(kind); };
        QList<WrittenTagType> const apeNotId3v1 = {w(T::Id3v1, remove), w(T::Ape, save)};
        return QList<Row>{
            {S::Mpeg, s("mp1 mp2 mp3"), {K::Free},
             {w(T::Id3v1, save), w(T::Id3v2, save), w(T::Lyrics3, remove), w(T::Ape, remove)}, c(C::Mpeg)},
            {S::Ogg, s("ogg oga opus"), {K::Ogg}, {w(T::VorbisComment, save)}, -1},
            {S::Flac, s("flac fla"), {K::Flac, K::Ogg}, {w(T::VorbisComment, save)}, -1},
            {S::Speex, s("spx"), {K::Ogg, K::Speex}, {w(T::VorbisComment, save)}, -1},
            {S::Asf, s("wma asf"), {K::Asf}, {w(T::Asf, save)}, -1},
            {S::Mp4, s("mp4 m4a m4b m4p f4a f4b"), {K::Mp4}, {w(T::Mp4, save)}, -1},
            {S::MonkeysAudio, s("ape"), {K::Free}, apeNotId3v1, c(C::MonkeysAudio)},
            {S::MusePack, s("mpc mpp mp+"), {K::Free}, apeNotId3v1, c(C::MusePack)},
            {S::WavPack, s("wv"), {K::Free}, apeNotId3v1, c(C::WavPack)},
            {S::OptimFrog, s("ofr ofs"), {K::Free}, apeNotId3v1, c(C::OptimFrog)},
            {S::Tak, s("tak"), {K::Free}, {w(T::Ape, save)}, c(C::Tak)},
            {S::TrueAudio, s("tta"), {K::Free}, {w(T::Id3v1, save), w(T::Id3v2, save), w(T::Ape, remove)},
             c(C::TrueAudio)},
            {S::Riff, s("wav wave rmi"), {K::Riff}, {w(T::Riff, save), w(T::Id3v2, save)}, -1},
            {S::Aiff, s("aiff aif aifc"), {K::Aiff}, {w(T::Aiff, save), w(T::Id3v2, save)}, -1},
            {S::RawAac, s("aac aacp"), {K::Free}, {w(T::Id3v1, save), w(T::Id3v2, save)}, -1},
            {S::Other, s("raw pcm mid kar shn ra amr ac3 dts au snd vqf"), {K::Free}, {}, -1},
        };
    });
}

constexpr int streamIoKindCount = 8;
constexpr int codecIoKindCount = 7;

struct Registry
{
    QMutex mutex;
    IAudioStreamIo* streamIos[streamIoKindCount] = {};
    ICodecIo* codecIos[codecIoKindCount] = {};
    QList<AudioStream::Description> descriptions;
    bool built = false;

    Registry()
    {
        for (int i = 0; i < streamIoKindCount; ++i)
            streamIos[i] = builtInStreamIo(static_cast<AudioStreamIoKind>(i));
        for (int i = 0; i < codecIoKindCount; ++i)
            codecIos[i] = builtInCodecIo(static_cast<AudioCodecIoKind>(i));
    }

    // Builds the records once and points them at the registered objects; the records keep their
    // addresses, so pointers to them stay valid.
    void refresh()
    {
        QList<Row> const& table = rows();
        if (!built) {
            for (Row const& row : table) {
                AudioStream::Description description;
                description.type = row.type;
                description.suffixes = row.suffixes;
                description.writtenTagTypes = row.writtenTagTypes;
                descriptions.append(description);
            }
            built = true;
        }
        for (int i = 0; i < table.size(); ++i) {
            AudioStream::Description& description = descriptions[i];
            description.streamIos.clear();
            for (AudioStreamIoKind kind : table[i].streamIos) {
                if (IAudioStreamIo* io = streamIos[static_cast<int>(kind)])
                    description.streamIos.append(io);
            }
            description.codecIo = table[i].codecIo < 0 ? nullptr : codecIos[table[i].codecIo];
        }
    }
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// The key under which a read tag is stored.
AudioTagType storageKey(AudioTag const* tag)
{
    return tag->info() ? tag->info()->tagType() : AudioTagType::Unknown;
}

} // namespace

AudioStream::AudioStream(IoStream* stream, QObject* parent)
    : AudioStream(stream, nullptr, parent)
{
    try {
        _description = streamDescription(stream);
    } catch (Exception const&) {
        _description = nullptr;
    }
    if (!_description)
        Logger::logWarning(0x01331007, {stream ? stream->identifier() : QString()});
}

AudioStream::AudioStream(IoStream* stream, Description const* description, QObject* parent)
    : QObject(parent)
    , _stream(stream)
    , _description(description)
{
    if (_stream)
        _stream->setParent(this);
}

AudioStream::~AudioStream() = default;

namespace {

// A FIFO, a device or a socket named like an audio file is no audio file: opening one could
// block for ever or read without end. Refused before anything opens it. Returns whether the path
// names anything.
bool refuseIrregularFile_E(QString const& path, QString const& id)
{
    if (path.isEmpty())
        return false;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    if (!S_ISREG(status.st_mode))
        throw Exception(0xda37c12d, {id});
    return true;
}

// Whether the item of an ID3v1 tag is a copy of an item of the same kind the tag holds.
bool isId3v1Copy(TagItem const* item, AudioTag const* tag)
{
    if (!item->hasStringRepresentation())
        return false;
    QString const text = item->toString(QString());
    for (TagItem const* other : tag->tagItems(item->type())) {
        if (other->hasStringRepresentation() && Id3v1TagIo::isFieldCopyOf(text, other->toString(QString())))
            return true;
    }
    return false;
}

// The identity of the stream's open file; invalid for a stream of no file.
FileIdentity openFileIdentity(IoStream* stream)
{
    if (auto const* fileStream = qobject_cast<FileStream const*>(stream))
        return fileStream->openFileIdentity();
    auto const* file = qobject_cast<QFileDevice const*>(stream->device());
    return file && !stream->relatedFilePath().isEmpty() ? FileIdentity::ofDescriptor(file->handle()) : FileIdentity();
}

// The bytes of a container's tag block are what its reader located; a loaded file need not hold
// them in memory (the free-standing blocks drop theirs as they are read), and saving reads the
// file again.
void dropBlockBytes(AudioTag* tag)
{
    if (TagInfo* info = tag->info())
        info->setInfo(TagInfoType::BinaryData, QVariant());
}

} // namespace

AudioStreamType AudioStream::streamType() const
{
    return _description ? _description->type : AudioStreamType::Other;
}

IAudioStreamIo* AudioStream::separateFreeStreamIo() const
{
    IAudioStreamIo* freeIo = streamIo(AudioStreamIoKind::Free);
    if (!freeIo || (_description && _description->streamIos.contains(freeIo)))
        return nullptr;
    return freeIo;
}

qint64 AudioStream::prependedTagsEnd(QList<AudioTag*> const& tags)
{
    qint64 end = 0;
    for (AudioTag const* tag : tags) {
        TagInfo const* info = tag->info();
        if (info && info->isPrepended())
            end = qMax(end, info->offset() + info->size());
    }
    return end;
}

std::optional<qint64> AudioStream::freeBlocksEnd(IAudioStreamIo const* freeIo, QObject* parent,
                                                QList<AudioTag*>* tags, FreeStreamTagManager::Layout* layout) const
{
    try {
        QList<AudioTag*> freeTags;
        std::unique_ptr<IAudioStreamIo::ReadState> kept;
        if (layout && dynamic_cast<FreeStreamIo const*>(freeIo)) {
            freeTags = freeIo->readTagsKeeping_E(_stream, {}, &_options, parent, kept);
            if (kept)
                *layout = FreeStreamIo::keptLayout(*kept);
        } else {
            freeTags = freeIo->readTags_E(_stream, {}, &_options, parent);
        }
        if (tags)
            *tags = freeTags;
        return prependedTagsEnd(freeTags);
    } catch (Exception const&) {
        return std::nullopt;
    }
}

void AudioStream::readTag_E(AudioTagType, bool)
{
    QObject temporary;
    QString const id = _stream->identifier();
    Logger::logInfo(0xf81d52d7, {id});

    setTag(nullptr, AudioTagType::All);
    _readKeep.clear();
    QList<AudioTagType> const allTypes;
    refuseIrregularFile_E(_stream->relatedFilePath(), id);
    _stream->open_E(QIODevice::ReadOnly);
    _identity = openFileIdentity(_stream);

    bool read = false;
    try {
        qint64 containerStart = 0;
        if (IAudioStreamIo* freeIo = separateFreeStreamIo()) {
            QList<AudioTag*> freeTags;
            FreeStreamTagManager::Layout layout;
            if (std::optional<qint64> const end = freeBlocksEnd(freeIo, &temporary, &freeTags, &layout)) {
                containerStart = *end;
                _containerStart = containerStart;
                _readKeep.freeLayout = layout;
                _readKeep.freeLayoutBy = freeIo;
                for (AudioTag* tag : freeTags)
                    addTag(tag, true);
            }
        }

        QList<IAudioStreamIo*> const ios = _description ? _description->streamIos : QList<IAudioStreamIo*>();
        for (IAudioStreamIo const* io : ios) {
            try {
                _stream->seek_E(containerStart);
                std::unique_ptr<IAudioStreamIo::ReadState> kept;
                QList<AudioTag*> const tags = io->readTagsKeeping_E(_stream, allTypes, &_options, &temporary, kept);
                for (AudioTag* tag : tags) {
                    dropBlockBytes(tag);
                    addTag(tag, true);
                }
                if (kept && dynamic_cast<FreeStreamIo const*>(io)) {
                    _readKeep.freeLayout = FreeStreamIo::keptLayout(*kept);
                    _readKeep.freeLayoutBy = io;
                }
                if (kept) {
                    _readKeep.kept = std::move(kept);
                    _readKeep.keptBy = io;
                    _readKeep.keptSize = _stream->device()->size();
                }
                read = true;
                if (_readKeep.withAttributes && _readKeep.kept && !_attributes.valid) {
                    Logger::logInfo(0xfe729857, {id});
                    try {
                        _stream->seek_E(containerStart);
                        _attributes = io->readKeptAudioAttributes_E(_stream, _description->codecIo, *_readKeep.kept);
                    } catch (Exception const&) {
                        _attributes = AudioAttributes();
                    }
                    // Taken or not, attributes_E() no longer needs what the container kept.
                    if (_attributes.valid)
                        _readKeep.dropKept();
                }
                break;
            } catch (Exception const&) {
                // the next container object is tried
            }
        }
    } catch (...) {
        _stream->device()->close();
        throw;
    }
    _stream->device()->close();
    if (!read)
        throw Exception(0x169241dc, {id});

    AudioTag* combined = createTag(AudioTagType::All, &temporary);
    addFolderArtworkToAudioTag(combined);
    if (!combined->tagItems().isEmpty()) {
        combined->setParent(this);
        _tags.insert(AudioTagType::All, combined);
    }
}

void AudioStream::addTag(AudioTag* tag, bool clean)
{
    if (!tag)
        return;
    AudioTagType const key = storageKey(tag);
    AudioTag* const displaced = _tags.value(key, nullptr);
    tag->setParent(this);
    _tags.insert(key, tag);
    if (displaced && displaced != tag)
        delete displaced;
    _fileFolder.dropUnsafeLinkedArtwork(tag, false, _stream);
    if (clean)
        tag->clean();
}

AudioTag* AudioStream::createTag(AudioTagType type, QObject* parent)
{
    auto* combined = new AudioTag(parent);
    auto* info = new TagInfo(combined);
    info->setTagType(type);
    combined->setInfo(info);

    // The order of the sources, as a list on the stack: the combined tag is made for every file read.
    QVarLengthArray<AudioTagType, 16> order = {AudioTagType::VorbisComment, AudioTagType::Id3v2, AudioTagType::Ape,
                                               AudioTagType::Lyrics3, AudioTagType::Id3v1};
    for (auto it = _tags.constBegin(); it != _tags.constEnd(); ++it) {
        if (it.key() != type && !order.contains(it.key()))
            order.append(it.key());
    }

    bool sizeSet = false;
    int sources = 0;
    bool stable = true;
    for (AudioTagType key : order) {
        AudioTag const* tag = _tags.value(key, nullptr);
        if (!tag || tag == combined || tag->tagItems().isEmpty())
            continue;
        for (TagItem const* item : tag->tagItems()) {
            // ID3v1 holds a copy of what the other tags hold, often cut or with letters lost: the
            // same value, not a second one.
            if (key == AudioTagType::Id3v1 && isId3v1Copy(item, combined))
                continue;
            combined->appendTagItem(item->clone(combined));
        }
        if (tag->info() && tag->info()->info(TagInfoType::Size).isValid()) {
            int const size = tag->info()->size();
            info->setSize(sizeSet ? info->size() + size : size);
            sizeSet = true;
        }
        ++sources;
        stable = stable && tag->isStableUnderClean();
    }
    // The stored tags are cleaned as they are stored: a copy of a single one is clean already.
    if (sources > 1 || !stable)
        combined->clean();
    return combined;
}

void AudioStream::addFolderArtworkToAudioTag(AudioTag* tag) const
{
    QString const folder = _fileFolder.path(_stream->relatedFilePath());
    if (folder.isEmpty())
        return;
    try {
        QList<FolderArtworkCache::Picture> const pictures = FolderArtworkCache::pictures_E(folder);
        if (pictures.isEmpty())
            return;
        QList<QByteArray> embedded;
        for (TagItem const* item : tag->tagItems(TagItemType::Artwork))
            embedded.append(static_cast<ArtworkTagItem const*>(item)->image.data());
        for (FolderArtworkCache::Picture const& picture : pictures) {
            if (embedded.contains(picture.image.data()))
                continue;
            auto* item = new ArtworkTagItem(picture.image, picture.type, QString(), nullptr);
            item->basePath = folder;
            item->fileName = picture.fileName;
            tag->appendTagItem(item);
        }
    } catch (Exception const&) {
        // no covers from a folder that cannot be listed
    }
}

void AudioStream::saveTag_E(AudioTagType) const
{
    QString const id = _stream->identifier();
    QString const path = _stream->relatedFilePath();
    Logger::logInfo(0xa1146178, {id});
    if (!refuseIrregularFile_E(path, id) && !path.isEmpty())
        throw Exception(0x378c0c4b, {id});
    // Every save in a folder clears what killed saves left there.
    if (!path.isEmpty())
        StagedFileCommit::tidyFolder(_fileFolder.path(_stream->relatedFilePath()));

    // What a read of the tags kept for the attributes no longer tells the file, nor does where
    // the container started: a save may remove the blocks before it.
    _readKeep.dropKept();
    _containerStart = -1;
    // Where the read found the free blocks holds for this save only, and only for the bytes read.
    FreeStreamTagManager::Layout const readLayout = std::move(_readKeep.freeLayout);
    IAudioStreamIo const* const readLayoutBy = _readKeep.freeLayoutBy;
    _readKeep.freeLayout.clear();
    _readKeep.freeLayoutBy = nullptr;

    QDateTime modified;
    if (!_options.updateModificationDate && !path.isEmpty()) {
        try {
            modified = FileSystem::dateTime_E(path, QFileDevice::FileModificationTime);
        } catch (Exception const&) {
            modified = QDateTime();
        }
    }

    QList<WrittenTagType> const written = _options.writtenTagTypes.value(streamType());
    QList<AudioTagType> saveList;
    QList<AudioTagType> removeList;
    // The writers get a tidied copy; the tag this stream holds stays as its owner left it.
    std::unique_ptr<AudioTag> copy;
    AudioTag* combined = tag(AudioTagType::All);
    if (combined && !combined->tagItems().isEmpty()) {
        copy.reset(combined->clone(nullptr));
        combined = copy.get();
        // An empty value removes its field rather than being written as an empty one. (A linked
        // picture has no bytes of its own: the artwork check below decides on it.)
        QMap<TagItemType, QList<TagItem*>> const groups = combined->tagItemGroups();
        for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
            QList<TagItem*> kept;
            for (TagItem* item : group.value()) {
                bool const linked = group.key() == TagItemType::Artwork
                                    && !static_cast<ArtworkTagItem const*>(item)->fileName.isEmpty();
                if (linked || !item->isEmpty())
                    kept.append(item);
            }
            if (kept.size() != group.value().size())
                combined->setTagItems(group.key(), kept);
        }
    }
    if (combined && !combined->tagItems().isEmpty()) {
        combined->removeDuplicateTagItems();
        QList<TagItem*> artists = combined->tagItems(TagItemType::Artist);
        if (AudioTag::reorderMultipleArtistTagItems(artists))
            combined->setTagItems(TagItemType::Artist, artists);
        if (_options.updateTaggingDate)
            combined->setTagItem(new TaggingDateTagItem(PartialDateTime(QDateTime::currentDateTime()), nullptr), 0);
        // The writers store linked pictures back into their files; those outside the folder, and
        // those whose file could not be read, are left out rather than written.
        _fileFolder.dropUnsafeLinkedArtwork(combined, true, _stream);
        // The linked pictures are stored here, once, into the save's own copy: the writers then
        // find them up to date and leave every item of the tag they are given as it is. One that
        // cannot be stored is left to the writers, which fail or keep the link as their format
        // does.
        for (TagItem* item : path.isEmpty() ? QList<TagItem*>() : combined->tagItems(TagItemType::Artwork)) {
            try {
                static_cast<ArtworkTagItem*>(item)->updateLinkedArtwork_E(path);
            } catch (Exception const&) {
                // met again by the writers
            }
        }
        for (WrittenTagType const& type : written) {
            if (type.updateType == WrittenTagUpdateType::Update)
                saveList.append(type.type);
            else if (type.updateType == WrittenTagUpdateType::Remove)
                removeList.append(type.type);
        }
    } else {
        combined = nullptr;
        for (WrittenTagType const& type : written) {
            if (type.updateType != WrittenTagUpdateType::Keep)
                removeList.append(type.type);
        }
    }

    QIODevice* device = _stream->device();
    // A file that cannot be opened for writing may be made writable first.
    if (device->isOpen() || !device->open(QIODevice::ReadWrite)) {
        if (_options.updateWriteProtectedFiles && !path.isEmpty()) {
            QFileDevice::Permissions const readWrite = QFileDevice::ReadUser | QFileDevice::WriteUser;
            if (!FileSystem::permission_E(path, readWrite)) {
                Logger::logInfo(0xf3062e9a, {id});
                FileSystem::setPermissions_E(path, QFileInfo(path).permissions() | readWrite
                                                       | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            }
        }
        _stream->open_E(QIODevice::ReadWrite);
    }
    bool saved = false;
    FileIdentity savedIdentity;
    try {
        // The file must be the one whose tags were read: nothing read from another file, or from
        // this one before another program changed it, is written into it. The open file is checked
        // here, what the path names by the commit before it writes.
        bool sameBytes = false;
        if (qobject_cast<QFileDevice const*>(device) && !path.isEmpty()) {
            FileIdentity const open = openFileIdentity(_stream);
            if (open.valid && _identity.valid && open != _identity)
                throw Exception(FileIdentity::changedOnDiskId, {id});
            sameBytes = _identity.valid;
        }
        auto const layoutOf = [&](IAudioStreamIo const* io) {
            return sameBytes && readLayoutBy == io ? &readLayout : nullptr;
        };
        // Every writer works on a staged copy of the stream; the file changes only once the whole
        // save is built, in one commit. A container object that fails leaves nothing behind, so the
        // next one starts from the file as it is.
        // The free blocks glued around a container (an ID3v2 tag before a wave file, say) go with
        // the container's new tag: they are found once and cut from each attempt's copy before
        // the container writes, which then starts at 0 and ends where the file does.
        IAudioStreamIo const* const freeIo = _description ? separateFreeStreamIo() : nullptr;
        QList<IAudioStreamIo::BlockRange> freeBlocks;
        if (FreeStreamTagManager::Layout const* layout = freeIo ? layoutOf(freeIo) : nullptr)
            freeBlocks = FreeStreamIo::blockRanges(*layout);
        else if (freeIo)
            freeBlocks = freeIo->locateBlocks(_stream);
        std::unique_ptr<StagedStream> staged;
        StagedFileCommit::Blocks blocks = StagedFileCommit::Blocks::Linked;
        QList<IAudioStreamIo*> const ios = _description ? _description->streamIos : QList<IAudioStreamIo*>();
        for (IAudioStreamIo const* io : ios) {
            staged = std::make_unique<StagedStream>(_stream);
            try {
                for (int i = freeBlocks.size() - 1; i >= 0; --i) {
                    staged->seek_E(freeBlocks.at(i).offset);
                    staged->remove_E(freeBlocks.at(i).size);
                }
                staged->seek_E(0);
                if (auto const* free = dynamic_cast<FreeStreamIo const*>(io)) {
                    // The blocks of a free stream are found once for both steps. Each tag is a
                    // block of its own before or after the audio, which no other byte refers to.
                    free->saveTags_E(staged.get(), combined, saveList, removeList, &_options, layoutOf(io));
                    if (freeBlocks.isEmpty())
                        blocks = StagedFileCommit::Blocks::SelfContained;
                } else {
                    if (combined && !saveList.isEmpty())
                        io->writeTags_E(staged.get(), combined, saveList, &_options);
                    if (!removeList.isEmpty()) {
                        staged->seek_E(0);
                        io->deleteTags_E(staged.get(), removeList, &_options);
                    }
                }
                saved = true;
                break;
            } catch (Exception const&) {
                // the next container object is tried
            }
        }
        if (saved)
            StagedFileCommit::commit_E(staged.get(), blocks, _identity, &savedIdentity);
    } catch (...) {
        device->close();
        throw;
    }
    device->close();

    if (modified.isValid()) {
        try {
            FileSystem::setDateTime_E(path, QFileDevice::FileModificationTime, modified);
        } catch (Exception const&) {
            // logged with its exception; the save itself succeeded
        }
        savedIdentity = FileIdentity();
    }
    if (!saved)
        throw Exception(0x510e203a, {id});
    // What the commit left is the file as saved; the system is asked where it did not tell.
    _identity = savedIdentity.valid ? savedIdentity : FileIdentity::ofPath(path);
}

void AudioStream::readTagAndAttributes_E()
{
    struct WithAttributes
    {
        explicit WithAttributes(AudioStreamReadKeep& keep) : keep(keep) { keep.withAttributes = true; }
        ~WithAttributes() { keep.withAttributes = false; }
        AudioStreamReadKeep& keep;
    } const scope(_readKeep);
    readTag_E();
}

AudioAttributes AudioStream::attributes_E() const
{
    if (_attributes.valid)
        return _attributes;

    QString const id = _stream->identifier();
    Logger::logInfo(0xfe729857, {id});
    QList<IAudioStreamIo*> const ios = _description ? _description->streamIos : QList<IAudioStreamIo*>();
    // Whatever this call gives, the next one reads the file.
    std::unique_ptr<IAudioStreamIo::ReadState> const kept = std::move(_readKeep.kept);
    IAudioStreamIo const* const keptBy = _readKeep.keptBy;
    _readKeep.keptBy = nullptr;
    if (!ios.isEmpty()) {
        refuseIrregularFile_E(_stream->relatedFilePath(), id);
        _stream->open_E(QIODevice::ReadOnly);
        // A container behind free blocks (an ID3v2 tag before a wave or MP4 file) starts where
        // they end, as for reading its tags.
        if (_containerStart < 0) {
            _containerStart = 0;
            if (IAudioStreamIo* freeIo = separateFreeStreamIo()) {
                QObject temporary;
                _containerStart = freeBlocksEnd(freeIo, &temporary).value_or(0);
            }
        }
        bool const keptHolds = kept && _stream->device()->size() == _readKeep.keptSize;
        for (IAudioStreamIo const* io : ios) {
            try {
                _stream->seek_E(_containerStart);
                if (keptHolds && io == keptBy)
                    _attributes = io->readKeptAudioAttributes_E(_stream, _description->codecIo, *kept);
                else
                    _attributes = io->readAudioAttributes_E(_stream, _description->codecIo);
            } catch (Exception const&) {
                // the cache keeps what it held
            }
            if (_attributes.valid)
                break;
        }
        _stream->device()->close();
    }
    if (!_attributes.valid)
        throw Exception(0xbf81483d, {id});
    return _attributes;
}

void AudioStream::resetAttributes()
{
    _attributes = AudioAttributes();
    _containerStart = -1;
    _readKeep.dropKept();
}

void AudioStream::setTag(AudioTag* tag, AudioTagType key)
{
    if (!tag && key == AudioTagType::All) {
        QList<AudioTag*> const stored = _tags.values();
        _tags.clear();
        for (AudioTag* old : stored)
            delete old;
        return;
    }
    AudioTag* const old = _tags.value(key, nullptr);
    if (old == tag && tag)
        return;
    _tags.remove(key);
    if (old && !_tags.values().contains(old))
        delete old;
    if (tag) {
        tag->setParent(this);
        _tags.insert(key, tag);
    }
}

AudioTag* AudioStream::takeTag(AudioTagType key)
{
    AudioTag* const tag = _tags.value(key, nullptr);
    if (!tag)
        return nullptr;
    for (auto it = _tags.constBegin(); it != _tags.constEnd(); ++it) {
        if (it.value() == tag && it.key() != key)
            return nullptr;
    }
    _tags.remove(key);
    tag->setParent(nullptr);
    return tag;
}

bool AudioStream::operator<(AudioStream const& other) const
{
    return QString::localeAwareCompare(_stream->relatedFilePath(), other._stream->relatedFilePath()) < 0;
}

QList<AudioStream::Description> const& AudioStream::streamDescriptions()
{
    Registry& r = registry();
    QMutexLocker locker(&r.mutex);
    if (!r.built)
        r.refresh();
    return r.descriptions;
}

AudioStream::Description const* AudioStream::streamDescription(AudioStreamType type)
{
    for (Description const& description : streamDescriptions()) {
        if (description.type == type)
            return &description;
    }
    return nullptr;
}

AudioStream::Description const* AudioStream::streamDescription(IoStream* stream)
{
    if (!stream)
        return nullptr;
    QString const suffix = FileSystem::fileSuffix(stream->relatedFilePath());
    QList<Description> const& descriptions = streamDescriptions();
    if (!suffix.isEmpty()) {
        for (Description const& description : descriptions) {
            if (description.suffixes.contains(suffix, Qt::CaseInsensitive))
                return &description;
        }
        return nullptr;
    }

    QList<Description const*> withMagic;
    for (Description const& description : descriptions) {
        if (!description.magic.isEmpty())
            withMagic.append(&description);
    }
    // Nothing to compare: the stream is left alone.
    if (withMagic.isEmpty())
        return nullptr;

    QIODevice* device = stream->device();
    bool const opened = !device->isOpen();
    if (opened)
        stream->open_E(QIODevice::ReadOnly);
    Description const* found = nullptr;
    try {
        for (Description const* description : withMagic) {
            stream->seek_E(0);
            if (stream->read_E(description->magic.size()) == description->magic) {
                found = description;
                break;
            }
        }
    } catch (...) {
        if (opened)
            device->close();
        throw;
    }
    if (opened)
        device->close();
    return found;
}

QList<WrittenTagType> AudioStream::writtenTagTypes(AudioStreamType type)
{
    Description const* description = streamDescription(type);
    return description ? description->writtenTagTypes : QList<WrittenTagType>();
}

QList<AudioTagType> AudioStream::supportedTagTypes(AudioStreamType type)
{
    QList<AudioTagType> result;
    for (WrittenTagType const& written : writtenTagTypes(type))
        result.append(written.type);
    return result;
}

void AudioStream::registerStreamIo(AudioStreamIoKind kind, IAudioStreamIo* io)
{
    int const index = static_cast<int>(kind);
    if (index < 0 || index >= streamIoKindCount)
        return;
    Registry& r = registry();
    QMutexLocker locker(&r.mutex);
    r.streamIos[index] = io;
    r.refresh();
}

void AudioStream::registerCodecIo(AudioCodecIoKind kind, ICodecIo* io)
{
    int const index = static_cast<int>(kind);
    if (index < 0 || index >= codecIoKindCount)
        return;
    Registry& r = registry();
    QMutexLocker locker(&r.mutex);
    r.codecIos[index] = io;
    r.refresh();
}

IAudioStreamIo* AudioStream::streamIo(AudioStreamIoKind kind)
{
    int const index = static_cast<int>(kind);
    if (index < 0 || index >= streamIoKindCount)
        return nullptr;
    Registry& r = registry();
    QMutexLocker locker(&r.mutex);
    return r.streamIos[index];
}

ICodecIo* AudioStream::codecIo(AudioCodecIoKind kind)
{
    int const index = static_cast<int>(kind);
    if (index < 0 || index >= codecIoKindCount)
        return nullptr;
    Registry& r = registry();
    QMutexLocker locker(&r.mutex);
    return r.codecIos[index];
}

UiString toUiString(AudioStreamType type)
{
    switch (type) {
    case AudioStreamType::Mpeg: return UiString(0x34e5f699);
    case AudioStreamType::Ogg: return UiString(0x59a45b22);
    case AudioStreamType::Flac: return UiString(0xa5b22f63);
    case AudioStreamType::Speex: return UiString(0xf0c621c7);
    case AudioStreamType::Asf: return UiString(0x24bdbfae);
    case AudioStreamType::Mp4: return UiString(0x053f24f9);
    case AudioStreamType::MonkeysAudio: return UiString(0x361ae895);
    case AudioStreamType::MusePack: return UiString(0x3a1ecf3a);
    case AudioStreamType::WavPack: return UiString(0x6f5bc442);
    case AudioStreamType::OptimFrog: return UiString(0x56560a1b);
    case AudioStreamType::Tak: return UiString(0x06b82e1c);
    case AudioStreamType::TrueAudio: return UiString(0x0cad3cc5);
    case AudioStreamType::Riff: return UiString(0x942cc5fa);
    case AudioStreamType::Aiff: return UiString(0x8bed42d5);
    case AudioStreamType::RawAac: return UiString(0x943fca31);
    default: return UiString();
    }
}
