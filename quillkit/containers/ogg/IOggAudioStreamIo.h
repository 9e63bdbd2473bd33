#pragma once

#include "quillkit/model/AudioAttributes.h"
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QtGlobal>

class AudioTag;
class AudioTaggingOptions;
class IoStream;
class OggPage;
class QObject;

// What one codec's mapping into Ogg (Opus, Vorbis, Speex, FLAC) knows: the identifier its first
// packet starts with, how far its header pages reach, and how its header packets carry the tag
// and the audio attributes. The Ogg stream input and output finds the stream, collects the
// header packets and writes the pages; the mapping only reads and rewrites packets.
// Implementations are stateless singletons. The stream argument is the Ogg file's stream, used
// for its path in messages and for linked pictures only. An empty type list stands for every tag
// type; null options mean AudioTaggingOptions::defaultOptions().
class IOggAudioStreamIo
{
public:
    // The comment of the header packets as one tag under parent, or an empty list.
    virtual QList<AudioTag*> readOggTags_E(IoStream const* stream, QList<QByteArray> const& packets,
                                           QList<AudioTagType> const& types, AudioTaggingOptions const* options,
                                           QObject* parent) const = 0;
    // Replaces the packets that carry the tag; a null tag writes an empty comment. The list is
    // changed only when the call succeeds.
    virtual void writeOggTags_E(IoStream const* stream, QList<QByteArray>& packets, AudioTag const* tag,
                                QList<AudioTagType> const& types, AudioTaggingOptions const* options) const = 0;
    virtual void deleteOggTags_E(IoStream const* stream, QList<QByteArray>& packets,
                                 QList<AudioTagType> const& types, AudioTaggingOptions const* options) const = 0;
    // The attributes of the identification header; a duration of 0 lets the caller count it from
    // the granule positions.
    virtual AudioAttributes readOggAudioAttributes_E(QList<QByteArray> const& packets, qint64 fileSize,
                                                     qint64 audioDataSize) const = 0;
    virtual QList<TagItemType> supportedOggTags() const = 0;
    // The first bytes of the stream's first packet.
    virtual QByteArray oggStreamIdentifier() const = 0;
    // Whether the page still carries header packets, completedPackets being the number of the
    // stream's packets completed on the header pages before it.
    virtual bool isOggHeaderPage(int completedPackets, OggPage const* page) const = 0;

protected:
    IOggAudioStreamIo() = default;
    ~IOggAudioStreamIo() = default;
};

// The logical stream of an Ogg file that carries the audio: its mapping and serial number.
struct OggAudioStreamId
{
    IOggAudioStreamIo const* oggStreamIo = nullptr;
    quint32 serialNumber = 0;
};
