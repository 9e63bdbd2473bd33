#pragma once

#include "quillkit/containers/riff/AiffStreamIoOptions.h"
#include "quillkit/containers/asf/AsfStreamIoOptions.h"
#include "quillkit/containers/flac/FlacStreamIoOptions.h"
#include "quillkit/containers/mp4/Mp4StreamIoOptions.h"
#include "quillkit/containers/ogg/OpusStreamIoOptions.h"
#include "quillkit/containers/riff/RiffStreamIoOptions.h"
#include "quillkit/containers/ogg/SpeexStreamIoOptions.h"
#include "quillkit/containers/ogg/VorbisStreamIoOptions.h"
#include "quillkit/formats/id3v1/Id3v1TagIoOptions.h"
#include "quillkit/formats/id3v2/Id3v2TagIoOptions.h"
#include "quillkit/formats/vorbis/VorbisCommentTagIoOptions.h"
#include "quillkit/model/AudioStreamType.h"
#include "quillkit/model/WrittenTagType.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

// How tags are written: the tag formats each kind of audio file receives, what a save does to the
// file's dates and protection, and one block of options per container and tag format. A plain
// value; a null pointer to it given to a format or container means defaultOptions().
class AudioTaggingOptions
{
public:
    using WrittenTagTypeMap = QMap<AudioStreamType, QList<WrittenTagType>>;

    WrittenTagTypeMap writtenTagTypes = defaultWrittenTagTypes();
    bool updateModificationDate = true;
    bool updateTaggingDate = true;
    bool updateWriteProtectedFiles = false;
    bool multipleArtistsInExtraFieldOnly = false;
    AiffStreamIoOptions aiff;
    AsfStreamIoOptions asf;
    FlacStreamIoOptions flac;
    Mp4StreamIoOptions mp4;
    RiffStreamIoOptions riff;
    OpusStreamIoOptions opus;
    SpeexStreamIoOptions speex;
    VorbisStreamIoOptions vorbis;
    Id3v1TagIoOptions id3v1;
    Id3v2TagIoOptions id3v2;
    VorbisCommentTagIoOptions vorbisComment;

    // One default record, built on first use.
    static AudioTaggingOptions const& defaultOptions();
    // Per stream type the tag formats written by default, with their update types; stream types
    // without any have no entry.
    static WrittenTagTypeMap const& defaultWrittenTagTypes();

    // The record read from the settings under prefix ("tagging"), over the defaults document.
    static AudioTaggingOptions readFromSettings(QString const& prefix);

    // The written tag types of the setting key: the defaults with the update types the setting
    // changes. The setting holds entries "S:T:U" (stream type, tag type, update type) joined by
    // ","; malformed entries are skipped, and no entry adds or removes a tag format.
    static WrittenTagTypeMap readTagTypesFromSettings(QString const& key);
    // Stores the entries of the map that differ from the defaults under key, or removes the key
    // when there are none.
    static void writeTagTypesToSettings(WrittenTagTypeMap const& map, QString const& key);
};
