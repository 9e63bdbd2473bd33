#pragma once

#include "basalkit/common/PartialDateTime.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"

#include <QtCore/QString>

class AudioTag;
class AudioTaggingOptions;
class IoStream;

// The state of one read of an ID3v2 block, shared by the frame handlers of the reader.
struct Id3v2ReadContext
{
    Id3v2TagIo const* io = nullptr;
    AudioTaggingOptions const* options = nullptr;
    // The input stream's name for messages.
    QString identifier;
    // The path of the audio file, against which linked pictures are resolved; may be empty.
    QString relatedFilePath;
    Id3v2Version version = Id3v2Version::V23;
    // Values are split at "/" and "; " only when the configured write version is 2.2 or 2.3.
    bool splitValues = false;

    // Filled by TYER, TDAT and TIME; emitted as one release date after the last frame.
    PartialDateTime releaseDate;
    // Filled by TORY and the user-defined text "originalyear".
    PartialDateTime originalReleaseDate;
    // Filled by the volume frames and the ReplayGain texts; 0 means not set.
    double trackGain = 0.0;
    double trackPeak = 0.0;
    double albumGain = 0.0;
    double albumPeak = 0.0;

    // The tag being read, which the frames put their items into (made with newItemParent()).
    // The items of a frame that fails half-way are deleted again and the frame is kept as an
    // unknown frame.
    AudioTag* tag = nullptr;
};

// The handlers of the text frames, the user-defined text and link frames, the link frames, the
// people lists and the grouping and movement frames. Each reads the whole frame from the stream
// and puts its items into the context's tag; an Exception that leaves one makes the
// reader keep the frame as an unknown frame.
namespace Id3v2TextFrames {

void readTextFrame_E(Id3v2ReadContext& context, QString const& id, IoStream* frame);
void readUserDefinedTextFrame_E(Id3v2ReadContext& context, IoStream* frame);
void readUserDefinedLinkFrame_E(Id3v2ReadContext& context, IoStream* frame);
void readLinkFrame_E(Id3v2ReadContext& context, QString const& id, IoStream* frame);
void readPeopleListFrame_E(Id3v2ReadContext& context, bool musicians, IoStream* frame);
// GRP1, MVNM and MVIN.
void readPlainTextFrame_E(Id3v2ReadContext& context, QString const& id, IoStream* frame);

// One zero-terminated string in the codec (null: guessed from the bytes); a missing terminator
// ends it at the end of the frame.
QString readString_E(IoStream* frame, TextCodec const* codec);
// The values of a frame: strings while bytes remain.
QStringList readValues_E(IoStream* frame, TextCodec const* codec);

} // namespace Id3v2TextFrames
