#pragma once

#include "basalkit/messages/UiString.h"
#include "quillkit/formats/id3v1/Id3v1TagIoOptions.h"
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/ITagIo.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class AudioTag;
class AudioTaggingOptions;
class IoStream;
class QObject;
class TagInfo;

// The codec of the text fields of a written ID3v1 block.
enum class Id3v1TextEncoding : int {
    Latin1 = 0,
    Utf8 = 1,
    // ISO 8859-1 when it encodes every character of the field's text, else UTF-8; per field.
    Latin1OrUtf8 = 2,
};

// The display name of the encoding; empty for a value outside the enumeration.
UiString toUiString(Id3v1TextEncoding encoding);

// The ID3v1 and ID3v1.1 tag block: 128 bytes after the audio data with title, artist, album,
// year, comment, track number (1.1 only) and a genre index. Stateless; also owns the genre table
// that the other formats resolve genre numbers through.
class Id3v1TagIo : public ITagIo
{
    // Declared before the genre table, whose initialiser calls it.
    static QHash<int, QString> makeGenreIndexHash();

public:
    using Options = Id3v1TagIoOptions;

    static constexpr int tagSize = 128;
    inline static QString const textEncodingSetting = QStringLiteral("textEncoding");

    static Id3v1TagIo const* instance();

    AudioTagType audioTagType() const override;
    bool isTagByDefaultPrepended() const override;
    // The block that ends at the stream position, or null; never prepended.
    TagInfo* locateTag_E(IoStream* stream, bool prepended, QObject* parent) const override;
    // Reads the block whose data offset the stream stands at. The tag takes info; when the read
    // fails, info is deleted with the partly read tag.
    AudioTag* readTag_E(IoStream* stream, TagInfo* info, AudioTaggingOptions const* options,
                        QObject* parent) const override;
    // Writes the 128 bytes of a block from the stream position.
    void writeTag_E(IoStream* stream, AudioTag const* tag, AudioTaggingOptions const* options,
                    TagWriteRequest const& request = {}) const override;
    // Album, artist, comment, genre, release date, title, track number.
    QList<TagItemType> supportedTags() const override;

    // Whether a text read from an ID3v1 field is a copy of the full text of another tag, as an
    // ID3v1 writer stores it: cut to the field (28 or 30 bytes), in UTF-8 or in Latin-1 with "?"
    // for each character Latin-1 lacks (letter or not: emoji, punctuation, spaces, combining
    // marks; one "?" per character or per UTF-16 unit, of the text composed or decomposed), white
    // space at either end aside, also where the other tag's reader trimmed white space Latin-1
    // lacks. Such a text is the same value, never a second one.
    static bool isFieldCopyOf(QString const& fieldText, QString const& full);

    // One field of size bytes at the stream position.
    void readTagItem_E(IoStream* stream, AudioTag* tag, TagItemType type, int size) const;
    void writeTagItem_E(IoStream* stream, AudioTag const* tag, TagItemType type, int size,
                        Options const* options) const;

    // The 148 genre names by index (0 to 147); value(n) is empty for any other number. Made during
    // static initialisation and only read afterwards.
    inline static QHash<int, QString> const _genreIndexHash = makeGenreIndexHash();
    // The index string of each genre name to its index.
    static QHash<QString, int> const& genreNameHash();
    // The genre names sorted by code unit (case-sensitive).
    static QStringList const& genreList();

    inline static constexpr unsigned int invalidTagInfoId = 0xb9174fe8;

private:
    Id3v1TagIo() = default;
};
