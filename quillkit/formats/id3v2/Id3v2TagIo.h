#pragma once

#include "basalkit/messages/UiString.h"
#include "quillkit/formats/id3v2/Id3v2FrameHeaderFlagData.h"
#include "quillkit/formats/id3v2/Id3v2FrameIdentifiers.h"
#include "quillkit/formats/id3v2/Id3v2TagIoOptions.h"
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/ITagIo.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class AudioTag;
class AudioTaggingOptions;
class IoStream;
class QObject;
class TagInfo;
class TagItem;
class TextCodec;

// The major version of an ID3v2 block.
enum class Id3v2Version : int {
    V22 = 2,
    V23 = 3,
    V24 = 4,
};

// "ID3 version 2.x"; empty for any other value.
UiString toUiString(Id3v2Version version);

// How the writer chooses the text codec of a frame from the texts the frame carries. The
// "if possible" choices take ISO 8859-1 when it encodes every text of the frame.
enum class Id3v2TextEncoding : int {
    Latin1 = 0,
    Utf8 = 1,
    Utf16Le = 2,
    Utf16Be = 3,
    Latin1OrUtf8 = 4,
    Latin1OrUtf16Le = 5,
    Latin1OrUtf16Be = 6,
};

// The display name; a value outside the enumeration gets the name of Latin1.
UiString toUiString(Id3v2TextEncoding encoding);

// The ID3v2 tag block of versions 2.2, 2.3 and 2.4: a 10-byte header ("ID3", version, flags and a
// sync-safe size), an optional extended header, frames, padding and, in 2.4 only, an optional
// footer ("3DI"). Stateless; the containers that carry ID3v2 blocks inside their own chunks and
// boxes (RIFF, AIFF, MP4) and the free-stream manager use it through instance().
//
// Reading is tolerant below the block: a frame whose content cannot be decoded is kept as an
// unknown frame and written back as it came; only a damaged block structure ends a read.
// Writing builds the whole block in memory and reaches the stream in two writes.
class Id3v2TagIo : public ITagIo
{
public:
    using Options = Id3v2TagIoOptions;
    using FrameIdentifier = Id3v2FrameIdentifiers::FrameIdentifier;

    // One pending user-defined text (TXXX) or link (WXXX) frame; the value is the URL of a link.
    struct UserDefinedItem
    {
        QString description;
        QString value;
    };

    // The keys of the ID3v2 block under the settings group of the tagging options.
    inline static QString const versionSetting = QStringLiteral("version");
    inline static QString const textEncodingSetting = QStringLiteral("textEncoding");
    inline static QString const useUnsynchronizationSetting = QStringLiteral("useUnsync");
    inline static QString const useIncompatibleItunesTagsSetting = QStringLiteral("iTunesTags");
    inline static QString const preferredPaddingSizeSetting = QStringLiteral("preferredPaddingSize");
    inline static QString const maximumPaddingSizeSetting = QStringLiteral("maximumPaddingSize");

    // The owner identifier of the unique file identifier frame that holds a MusicBrainz
    // recording id; the secure form is accepted on reading.
    inline static QString const musicBrainzOwner = QStringLiteral("http://musicbrainz.org");
    inline static QString const musicBrainzSecureOwner = QStringLiteral("https://musicbrainz.org");

    // A compressed frame that declares or inflates to more than this many bytes is kept as it
    // came: no real frame comes near it, and the limit keeps a crafted frame from claiming
    // memory without bound.
    static constexpr int maximumInflatedFrameSize = 64 * 1024 * 1024;

    // The frame identifier table in row order, built once on first use.
    inline static QList<FrameIdentifier> const& _frameIdentifiers = Id3v2FrameIdentifiers::rows();

    static Id3v2TagIo const* instance();

    // --- the format interface ---------------------------------------------------------------

    AudioTagType audioTagType() const override;
    bool isTagByDefaultPrepended() const override;
    // Prepended: a block whose header starts at the stream position; appended: a 2.4 block whose
    // footer ends there. Null for no block, a damaged header or footer, or a block that does not
    // fit the stream; stream errors pass through. The stream position is left where reading
    // stopped.
    TagInfo* locateTag_E(IoStream* stream, bool prepended, QObject* parent) const override;
    // A block whose header starts at the stream position, for the ID3 chunks and boxes of other
    // containers.
    TagInfo* locateTag_E(IoStream* stream, QObject* parent) const;
    // Reads the dataSize() bytes of the payload from the stream position. The tag takes info;
    // when the read fails, info is deleted with the partly read tag.
    AudioTag* readTag_E(IoStream* stream, TagInfo* info, AudioTaggingOptions const* options,
                        QObject* parent) const override;
    // Writes one complete block (header, frames, padding) at the stream position in two writes;
    // a failure before the first write leaves the stream untouched. The padding is paddingSize's
    // for the block the request replaces; a block for a chunk has none.
    void writeTag_E(IoStream* stream, AudioTag const* tag, AudioTaggingOptions const* options,
                    TagWriteRequest const& request = {}) const override;
    QList<TagItemType> supportedTags() const override;

    // --- block layout -----------------------------------------------------------------------

    // The padding of a new block of newSize bytes before padding (header and frames) that replaces
    // a block of oldSize bytes (0 for none): exactly what fills the old block when that takes no
    // more than the maximum padding, so that the block is written over the old one without moving
    // the audio; otherwise the preferred padding.
    static qint64 paddingSize(qint64 oldSize, qint64 newSize, Options const& options);

    // 3 characters for version 2.2, 4 for 2.3 and 2.4, each 'A' to 'Z', '0' to '9' or space.
    bool isValidFrameId(QString const& id, Id3v2Version version) const;
    // Turns every byte pair FF 00 back into FF.
    void deUnsynchronize(QByteArray& data) const;
    // Inserts 00 after every FF that is followed by 00 or a byte of E0 or more, or that ends the
    // data, but only when the data holds a false synchronisation (FF followed by E0 or more, or a
    // final FF); returns whether it changed the data.
    bool unsynchronize(QByteArray& data) const;
    // The 28-bit value of a sync-safe integer; a value with a top bit set in any byte is no
    // sync-safe integer and comes back unchanged.
    unsigned int fromSyncSafeInt(unsigned int value) const;
    // The sync-safe form of a value up to 0x0FFFFFFF; a larger one throws.
    unsigned int toSyncSafeInt_E(int value) const;
    // Whether the frame sizes of a 2.4 payload are sync-safe, by walking the frames from the
    // stream position; the position is restored.
    bool isSyncSafeVersion4Tag_E(IoStream* stream) const;

    // --- reading ------------------------------------------------------------------------------

    // The codec of a frame's encoding byte: 0 ISO 8859-1, 1 UTF-16 with byte-order mark, 2 UTF-16
    // big-endian, 3 UTF-8, any other ISO 8859-1.
    TextCodec const* encodingFromByte(char encoding) const;
    // Keeps a frame no handler could read as an unknown item, to be written back unchanged;
    // nothing for empty data.
    void addUnknownFrame(AudioTag* tag, QString const& id, Id3v2FrameHeaderFlagData flags,
                         QByteArray const& data) const;
    // The genre names of a genre frame value: numbers in parentheses or alone name ID3v1
    // genres, RX and CR stand for Remix and Cover, other text stands for itself.
    QStringList parseGenre(QString const& text) const;
    // The media type text of a media type code ("CD", "TT/33" ...); other values unchanged.
    QString parseMediaType(QString const& text) const;
    // The file type text of a file type code ("MPG/3" ...); other values unchanged.
    QString parseFileType(QString const& text) const;

    // --- writing ------------------------------------------------------------------------------

    // One frame (header, extra fields, data) at the stream position, in the options' version;
    // nothing when the identifier has no form in that version or a 2.2 frame would be too large.
    void writeFrame_E(IoStream* stream, QString const& id, QByteArray const& data, Options const* options,
                      Id3v2FrameHeaderFlagData const* flags) const;
    // One text frame of the values, each terminated; nothing for no values.
    void writeTextFrame_E(IoStream* stream, QString const& id, QStringList const& values,
                          Options const* options) const;
    void writeTextFrame_E(IoStream* stream, QString const& id, QList<TagItem*> const& items,
                          Options const* options) const;
    // One text frame of the date and time items that have a year, as yyyy-MM-ddThh:mm:ss cut
    // before the first unset field.
    void writeTimestampFrame_E(IoStream* stream, QString const& id, QList<TagItem*> const& items,
                               Options const* options) const;
    // One link frame of the item texts as URLs.
    void writeLinkFrame_E(IoStream* stream, QString const& id, QList<TagItem*> const& items,
                          Options const* options) const;
    // Entries of the description for the items whose text is not blank; joined, one entry of all
    // of them separated by U+0000.
    void addUserDefinedItem(QList<UserDefinedItem>& list, QString const& description, QList<TagItem*> const& items,
                            bool joined) const;
    // Credits of the role for the items whose text is not blank, with the trimmed text as name.
    void addInvolvedPerson(QList<InvolvedPeopleListTagItem::InvolvedPerson>& list, bool musician,
                           QString const& role, QList<TagItem*> const& items) const;
    // The format of an item's text in a frame: the code for language, country and script items,
    // the display form for every other kind.
    static QString textFormatForTagItem(TagItem const* item);
    // The codec the options' text encoding chooses for a frame carrying the texts; withBom tells
    // whether each text starts with a byte-order mark (UTF-16).
    TextCodec const* textEncoding_E(QStringList const& texts, bool& withBom, Options const* options) const;
    // The encoding byte of the codec; the stream only names the file in the message.
    char byteFromEncoding_E(IoStream const* stream, TextCodec const* codec) const;

private:
    Id3v2TagIo() = default;
};
