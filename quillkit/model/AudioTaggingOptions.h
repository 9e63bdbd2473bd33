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

    // The groups of the per-format options below the tagging prefix.
    inline static QString const id3v1Setting = QStringLiteral("id3v1");
    inline static QString const id3v2Setting = QStringLiteral("id3v2");
    inline static QString const vorbisSetting = QStringLiteral("vorbis");
    inline static QString const flacSetting = QStringLiteral("flac");
    inline static QString const speexSetting = QStringLiteral("speex");
    inline static QString const asfSetting = QStringLiteral("asf");
    inline static QString const mp4Setting = QStringLiteral("mp4");
    inline static QString const riffSetting = QStringLiteral("riff");
    inline static QString const aiffSetting = QStringLiteral("aiff");
    inline static QString const opusSetting = QStringLiteral("opus");
    inline static QString const vorbisCommentSetting = QStringLiteral("vorbisComment");
    // The flags and the written-tag list below the tagging prefix.
    inline static QString const updateModificationDateSetting = QStringLiteral("updateModificationDate");
    inline static QString const updateTaggingDateSetting = QStringLiteral("updateTaggingDate");
    inline static QString const updateWriteProtectedFilesSetting = QStringLiteral("updateWriteProtectedFiles");
    inline static QString const multipleArtistsInExtraFieldOnlySetting = QStringLiteral("multiArtistsInExtraField");
    inline static QString const writtenTagTypesSetting = QStringLiteral("writtenTagTypes");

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
    // ","; malformed entries and update types other than 0 to 2 are skipped, and no entry adds or
    // removes a tag format.
    static WrittenTagTypeMap readTagTypesFromSettings(QString const& key);
    // Stores the entries of the map that differ from the defaults under key, or removes the key
    // when there are none. Entries are ordered by stream type, then by tag type.
    static void writeTagTypesToSettings(WrittenTagTypeMap const& map, QString const& key);
};
