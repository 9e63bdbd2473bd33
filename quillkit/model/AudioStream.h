#pragma once

#include "basalkit/io/FileIdentity.h"
#include "quillkit/containers/free/FreeStreamTagManager.h"
#include "quillkit/model/AudioAttributes.h"
#include "quillkit/model/AudioStreamFolder.h"
#include "quillkit/model/AudioStreamReadKeep.h"
#include "quillkit/model/AudioStreamType.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/IAudioStreamIo.h"
#include "quillkit/model/WrittenTagType.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

class ICodecIo;
class IoStream;

// The container input and output objects the stream type registry refers to. Each container
// registers its singleton under its kind with AudioStream::registerStreamIo.
enum class AudioStreamIoKind : int {
    Free = 0, // tag blocks before and after raw audio data
    Ogg = 1,
    Flac = 2,
    Speex = 3,
    Asf = 4,
    Mp4 = 5,
    Riff = 6,
    Aiff = 7,
};

// The raw codec header readers the registry refers to, registered with
// AudioStream::registerCodecIo.
enum class AudioCodecIoKind : int {
    Mpeg = 0,
    MonkeysAudio = 1,
    MusePack = 2,
    WavPack = 3,
    OptimFrog = 4,
    Tak = 5,
    TrueAudio = 6,
};

// One audio file as the tag library sees it: every tag block of the file read through the
// container objects of its stream type, the combined tag of all of them (key All) with the cover
// files of its folder, saving the combined tag in the configured formats, and the file's audio
// attributes. Owns its stream and its stored tags. Used by one thread at a time.
class AudioStream : public QObject
{
public:
    // One record of the stream type registry.
    struct Description
    {
        AudioStreamType type = AudioStreamType::Other;
        QStringList suffixes; // lower case, without the dot
        QByteArray magic;     // leading bytes of files without a suffix
        QList<IAudioStreamIo*> streamIos;
        QList<WrittenTagType> writtenTagTypes;
        ICodecIo* codecIo = nullptr;
    };

    // Takes over the stream and finds its record from the file suffix.
    explicit AudioStream(IoStream* stream, QObject* parent = nullptr);
    // Uses the given record (which must outlive the object) in place of the registry's; null
    // stands for an unsupported file.
    AudioStream(IoStream* stream, Description const* description, QObject* parent);
    ~AudioStream() override;

    IoStream* stream() const { return _stream; }
    Description const* description() const { return _description; }
    AudioStreamType streamType() const;

    // Key All holds the combined tag, every other key the tag of that format as read.
    QMap<AudioTagType, AudioTag*> const& tags() const { return _tags; }
    // The stored tag of the key; null when there is none.
    AudioTag* tag(AudioTagType key) const { return _tags.value(key, nullptr); }

    AudioTaggingOptions const& options() const { return _options; }
    void setOptions(AudioTaggingOptions const& options) { _options = options; }

    // Reads all tags of the file, replacing every stored tag, and builds the combined tag. The
    // arguments are kept for the callers' form: every tag is read.
    void readTag_E(AudioTagType type = AudioTagType::All, bool = false);
    // As readTag_E, and takes the audio attributes from what the container parsed for the tags
    // while the file is still open, so that the next attributes_E() need not open it again. Where
    // that gives none, attributes_E() reads them as after readTag_E.
    void readTagAndAttributes_E();
    // Writes the combined tag in the written tag formats of the stream type and removes the
    // formats to remove. Tidies the stored combined tag in place and stamps its tagging date.
    // Fails with nothing written when the file is no longer the one whose tags were read (replaced,
    // changed in size or modification time), also when that happens while the save is built.
    void saveTag_E(AudioTagType type = AudioTagType::All) const;
    // The file as its tags were last read or saved; invalid before, or for a stream of no file.
    FileIdentity const& fileIdentity() const { return _identity; }
    // The audio attributes, read from the file on the first successful call only. A first call
    // after readTag_E takes what the container parsed there, unless the file's size has changed.
    AudioAttributes attributes_E() const;
    // Forgets the attributes read so far, and what a read of the tags kept for them, so that the
    // next attributes_E() reads the file again (after it was written).
    void resetAttributes();

    // Stores the tag under the key, deleting the one it replaces; a null tag deletes the tag of
    // the key, or every stored tag for key All.
    void setTag(AudioTag* tag, AudioTagType key);
    // Removes the tag of the key and hands it to the caller, without a parent; null when the key
    // holds none or the same object is stored under another key as well (it then stays).
    AudioTag* takeTag(AudioTagType key);

    // Order by file path, as the locale sorts texts.
    bool operator<(AudioStream const& other) const;

    // The stream type registry.
    static QList<Description> const& streamDescriptions();
    // The first record of the type; null when there is none.
    static Description const* streamDescription(AudioStreamType type);
    // The record of a file by its suffix in any letter case, else by its leading bytes; null when
    // nothing matches.
    static Description const* streamDescription(IoStream* stream);
    static QList<WrittenTagType> writtenTagTypes(AudioStreamType type);
    static QList<AudioTagType> supportedTagTypes(AudioStreamType type);

    // Makes a container or codec singleton known to the registry, in place of an earlier one; the
    // records that name the kind refer to it from then on, the others skip it. Meant for start-up,
    // before other threads use the registry.
    static void registerStreamIo(AudioStreamIoKind kind, IAudioStreamIo* io);
    static void registerCodecIo(AudioCodecIoKind kind, ICodecIo* io);
    // The registered singleton of the kind; null when none is registered.
    static IAudioStreamIo* streamIo(AudioStreamIoKind kind);
    static ICodecIo* codecIo(AudioCodecIoKind kind);

private:
    AudioTag* createTag(AudioTagType type, QObject* parent);
    void addTag(AudioTag* tag, bool clean);
    void addFolderArtworkToAudioTag(AudioTag* tag) const;
    // Whether the free-block container runs beside the record's containers.
    IAudioStreamIo* separateFreeStreamIo() const;
    // The end of the last tag block before the audio data, or 0.
    static qint64 prependedTagsEnd(QList<AudioTag*> const& tags);
    // Where the container starts behind the free blocks before it: the end of their prepended tags,
    // read with freeIo from the stream position under parent and listed in tags when asked for;
    // none when the pass fails (the free blocks report no failure of their own, so the container is
    // then read from the start).
    std::optional<qint64> freeBlocksEnd(IAudioStreamIo const* freeIo, QObject* parent,
                                        QList<AudioTag*>* tags = nullptr,
                                        FreeStreamTagManager::Layout* layout = nullptr) const;

    IoStream* _stream = nullptr;
    Description const* _description = nullptr;
    QMap<AudioTagType, AudioTag*> _tags;
    mutable AudioAttributes _attributes;
    // Where the container starts behind the free blocks before it, once known; -1 before.
    mutable qint64 _containerStart = -1;
    mutable AudioStreamReadKeep _readKeep;
    AudioStreamFolder _fileFolder;
    AudioTaggingOptions _options;
    mutable FileIdentity _identity;
};

// Display name of a stream type; empty for 0, 15 and values outside the enumeration.
UiString toUiString(AudioStreamType type);
