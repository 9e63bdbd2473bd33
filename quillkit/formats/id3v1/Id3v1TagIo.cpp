/*
 * Reads, finds and writes the fixed-size ID3v1 block that ends a stream, and judges whether the
 * text of such a block is a shortened or degraded copy of a fuller value. The fields carry no
 * offsets or lengths, so reading and writing depend on going through them in block order, each
 * step consuming its exact width. The last two comment bytes do double duty: a zero followed by a
 * nonzero byte is a track number, a rule that locating, reading and writing share. Genres are
 * stored as one byte and translated through a number-to-name table and its inverse. The object
 * keeps no state between calls; what passes from locating to reading is the TagInfo and the stream
 * position.
 */
#include "quillkit/formats/id3v1/Id3v1TagIo.h"

#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/io/WriteLineBreakScope.h"
#include "basalkit/text/StringIterator.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagItem.h"

#include <algorithm>
#include <memory>

namespace {

// With the three identifier bytes these widths make up the whole block: 3 + 3 * 30 (title, artist,
// album) + 4 + 30 + 1 = 128. The track number adds nothing, as its two bytes lie inside the
// comment.
constexpr int titleSize = 30;
constexpr int yearSize = 4;
constexpr int commentSize = 30;
constexpr int trackSize = 2;
constexpr int genreSize = 1;
constexpr unsigned char noGenre = 0xff;

// Splits the fields into those that go through a text codec and those with a form of their own;
// reading and writing both branch on it, so a kind added here changes both directions.
bool isTextField(TagItemType type)
{
    return type == TagItemType::Title || type == TagItemType::Artist || type == TagItemType::Album
           || type == TagItemType::Comment;
}

// A new item of the kind holding the value, appended to the tag; nothing when the kind has no
// prototype or refuses the value.
void appendItem(AudioTag* tag, TagItemType type, QVariant const& value)
{
    // The pointer owns the item until it is handed to the tag, so a refused value frees it.
    std::unique_ptr<TagItem> item(TagItem::create(type, nullptr));
    if (!item || !item->setValue(value))
        return;
    tag->appendTagItem(item.release());
}

// The track number of the tag's first track item when it fits the block (1 to 255), else 0.
int writableTrackNumber(AudioTag const* tag)
{
    TagItem const* item = tag ? tag->tagItem(TagItemType::TrackNumber, 0) : nullptr;
    if (!item)
        return 0;
    bool ok = false;
    qlonglong const value = item->toVariant().toLongLong(&ok);
    // Zero can serve as "no track" because a zero in the second byte means exactly that in the
    // block. A track of 256 or more counts as absent rather than being wrapped into a byte.
    return ok && value >= 1 && value <= 255 ? int(value) : 0;
}

// Moves the stream by two bytes in either case. Without a writable number the bytes are passed
// over and keep what they hold; writeTag_E calls this only when there is a number.
void writeTrackNumber_E(IoStream* stream, AudioTag const* tag)
{
    int const track = writableTrackNumber(tag);
    if (track == 0) {
        stream->seekRelative_E(trackSize);
        return;
    }
    stream->writeByte_E('\0');
    // Numbers above 127 become negative where char is signed, but the byte is the same: 200 is
    // stored as 0xc8, and readTagItem_E gets 200 back through unsigned char.
    stream->writeByte_E(char(track));
}

// The text with "?" for every character Latin-1 lacks, as ID3v1 writers store it, cut to size
// characters when size is not negative.
QString latin1Form(QString const& text, int size = -1)
{
    QString form;
    form.reserve(text.size());
    for (StringIterator it(text); it.hasNext() && (size < 0 || form.size() < size);) {
        // The iterator yields whole characters, so a surrogate pair gives one "?" and counts once
        // towards size.
        UnicodeChar const c = it.next();
        form += c.unicode() <= 0xff ? QChar(ushort(c.unicode())) : QLatin1Char('?');
    }
    return form;
}

// The text with "?" for every UTF-16 unit above U+00FF, as writers that work in UTF-16 units store
// it: two for a character beyond the Basic Multilingual Plane.
QString latin1UnitForm(QString const& text)
{
    QString form = text;
    for (QChar& c : form) {
        if (c.unicode() > 0xff)
            c = QLatin1Char('?');
    }
    return form;
}

// The result is a view into the argument's characters and is valid only as long as the string
// behind it.
QStringView leftTrimmed(QStringView text)
{
    while (!text.isEmpty() && text.front().isSpace())
        text = text.mid(1);
    return text;
}

QStringView rightTrimmed(QStringView text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// Whether the ID3v1 text (trimmed) is the Latin-1 form of a value as a field holds it: whole or
// cut to the field (28 or 30 characters), white space at the ends aside. A run of "?" at either
// end of the text may stand for white space Latin-1 lacks (a thin or an ideographic space) that
// the other tag's reader trimmed from the value. Only the field's width of a long value is copied.
bool isLatin1FieldOf(QString const& text, QString const& form)
{
    // Counts the "?" at one end of the text. For a text of nothing but "?" both runs cover all of
    // it, which is why the inner loop also bounds before + after by the text's length.
    auto const run = [&text](bool fromEnd) {
        int count = 0;
        while (count < text.size() && text.at(fromEnd ? text.size() - 1 - count : count) == QLatin1Char('?'))
            ++count;
        return count;
    };
    int const leading = run(false);
    int const trailing = run(true);
    // Thirty characters suffice for every cut form, since "?" put in front only push characters
    // out of the field.
    QStringView const head = QStringView(form).left(titleSize);
    // Tries each split of the outer "?" into ones that belong to the value and ones that replaced
    // trimmed white space. For the text "?Love" and the form "Love", before = 1 and after = 0 give
    // 1 + 4 + 0 = 5 characters and a match.
    for (int before = 0; before <= leading; ++before) {
        for (int after = 0; after <= trailing && before + after <= text.size(); ++after) {
            // Whole: a "?" is no white space, so only an end without one is trimmed.
            QStringView middle(form);
            if (before == 0)
                middle = leftTrimmed(middle);
            if (after == 0)
                middle = rightTrimmed(middle);
            if (before + middle.size() + after == text.size() && QStringView(text).mid(before, middle.size()) == middle)
                return true;
            for (int size : {commentSize - trackSize, titleSize}) {
                // A padded value that fits the field was not cut, and the whole comparison above
                // has already dealt with it.
                if (before + form.size() + after <= size)
                    continue;
                // Rebuilds what the writer stored, and trims it afterwards because the text was
                // trimmed: if a value is cut at 28 characters and the 28th is a space, 27 are left
                // to compare.
                QString const written = (QString(before, QLatin1Char('?')) + head.toString() + QString(after, QLatin1Char('?'))).left(size);
                if (QStringView(written).trimmed() == text)
                    return true;
            }
        }
    }
    return false;
}

// The text as a UTF-8 field of size bytes holds it: cut before the first character that does not fit.
QString utf8Form(QString const& text, int size)
{
    QString form;
    int bytes = 0;
    for (StringIterator it(text); it.hasNext();) {
        UnicodeChar const c = it.next();
        uint const u = c.unicode();
        // The UTF-8 length follows from the code point. With size 28, 27 ASCII letters and an "é"
        // need 27 + 2 = 29 bytes, so the "é" is left out and the result has 27 characters.
        int const length = u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
        if (bytes + length > size)
            break;
        bytes += length;
        c.appendTo(form);
    }
    return form;
}

} // namespace

UiString toUiString(Id3v1TextEncoding encoding)
{
    switch (encoding) {
    case Id3v1TextEncoding::Latin1:
        return UiString(0x363c8f2e);
    case Id3v1TextEncoding::Utf8:
        return UiString(0xf709a3f5);
    case Id3v1TextEncoding::Latin1OrUtf8:
        return UiString(0x95253045);
    }
    return UiString();
}

Id3v1TagIo const* Id3v1TagIo::instance()
{
    // Built on the first call and shared by all callers, who must not delete it.
    static Id3v1TagIo const object;
    return &object;
}

AudioTagType Id3v1TagIo::audioTagType() const
{
    return AudioTagType::Id3v1;
}

// Agrees with locateTag_E, which finds no block in front of the audio.
bool Id3v1TagIo::isTagByDefaultPrepended() const
{
    return false;
}

QList<TagItemType> Id3v1TagIo::supportedTags() const
{
    return Static::constant([] {
        return QList<TagItemType>{TagItemType::Album,       TagItemType::Artist, TagItemType::Comment,
                                  TagItemType::Genre,       TagItemType::ReleaseDate, TagItemType::Title,
                                  TagItemType::TrackNumber};
    });
}

// The stream must stand where the block would end. When null is returned after a read, the
// position has moved, so a caller that goes on looking must seek again. The new description
// belongs to parent.
TagInfo* Id3v1TagIo::locateTag_E(IoStream* stream, bool prepended, QObject* parent) const
{
    if (prepended)
        return nullptr;
    qint64 const end = stream->device()->pos();
    // Fewer bytes than a block before the position would make start negative.
    if (end < tagSize)
        return nullptr;
    qint64 const start = end - tagSize;
    stream->seek_E(start);
    if (stream->read_E(3) != "TAG")
        return nullptr;
    // "TAG" three bytes into "APETAGEX" is the identifier of an APE block, not ours.
    if (start > 2) {
        stream->seek_E(start - 3);
        if (stream->read_E(8) == "APETAGEX")
            return nullptr;
    }
    // The last two comment bytes start at 3 + 3 * 30 + 4 + 28 = 125.
    stream->seek_E(start + 125);
    QByteArray const versionBytes = stream->read_E(2);
    // A comment that fills all 30 bytes has no zero at 125 and gives version 0; so does a short
    // one padded with zeros, because the second byte is zero too.
    int const version = versionBytes.at(0) == '\0' && versionBytes.at(1) != '\0' ? 1 : 0;

    // Reading the block last leaves the stream at its end, not at its data: a caller has to seek
    // to the data offset before readTag_E.
    stream->seek_E(start);
    QByteArray const block = stream->read_E(tagSize);

    auto* info = new TagInfo(parent);
    info->setTagType(AudioTagType::Id3v1);
    info->setBinaryData(block);
    info->setOffset(start);
    info->setSize(tagSize);
    info->setDataOffset(start + 3);
    info->setDataSize(tagSize - 3);
    info->setIsPrepended(false);
    info->setInfo(TagInfoType::Version, version);
    return info;
}

// The stream must stand just behind "TAG", at the data offset of info, since nothing here seeks
// there. The reads follow the block's order, and info is used up whether the read succeeds or
// throws.
AudioTag* Id3v1TagIo::readTag_E(IoStream* stream, TagInfo* info, AudioTaggingOptions const*, QObject* parent) const
{
    if (!info || info->tagType() != AudioTagType::Id3v1) {
        // The description goes with the failed read, as it would with a failure further on.
        delete info;
        throw Exception(invalidTagInfoId, {stream->identifier()});
    }

    std::unique_ptr<AudioTag> tag(new AudioTag());
    // Set before the first read, so that an exception from any field takes info down with the tag.
    tag->setInfo(info);
    readTagItem_E(stream, tag.get(), TagItemType::Title, titleSize);
    readTagItem_E(stream, tag.get(), TagItemType::Artist, titleSize);
    readTagItem_E(stream, tag.get(), TagItemType::Album, titleSize);
    readTagItem_E(stream, tag.get(), TagItemType::ReleaseDate, yearSize);
    readTagItem_E(stream, tag.get(), TagItemType::Comment, commentSize);
    // The comment read has consumed all 30 bytes, so the stream goes back from offset 127 to 125
    // to read the last two again as a track number. The track never shows up in the comment,
    // because the zero before it ends the text.
    stream->seekRelative_E(-trackSize);
    readTagItem_E(stream, tag.get(), TagItemType::TrackNumber, trackSize);
    readTagItem_E(stream, tag.get(), TagItemType::Genre, genreSize);

    // The parent is set only once all fields are read; until then the smart pointer is the sole
    // owner.
    tag->setParent(parent);
    return tag.release();
}

namespace {

// A full field of UTF-8 text that another program cut inside a character: the incomplete
// character is dropped, so that the rest reads as the UTF-8 it is rather than as Latin-1.
void dropCutUtf8Character(QByteArray& bytes)
{
    // Walks back over continuation bytes (10xxxxxx) to the byte that should begin the last
    // character, giving up after four. An empty field leaves lead at -1.
    int lead = bytes.size() - 1;
    while (lead >= 0 && bytes.size() - lead <= 4 && (static_cast<unsigned char>(bytes.at(lead)) & 0xc0) == 0x80)
        --lead;
    if (lead < 0)
        return;
    auto const first = static_cast<unsigned char>(bytes.at(lead));
    // For a field ending in E3 81, the lead byte E3 announces 3 bytes while only 2 are there, so
    // both are dropped if the rest passes the tests below. A stray continuation byte counts as
    // length 1 and leaves the field alone.
    int const length = first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : first >= 0xc0 ? 2 : 1;
    if (length == 1 || bytes.size() - lead >= length)
        return;
    QByteArray const kept = bytes.left(lead);
    // Only a field that holds UTF-8 elsewhere is taken for one: ASCII and one letter above it at
    // the end is Latin-1 ("Café" cut to the field).
    bool const wide = std::any_of(kept.begin(), kept.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
    if (wide && TextCodec::utf8->canDecodeString(kept))
        bytes = kept;
}

} // namespace

// Consumes exactly size bytes before looking at them, so an unusable value yields no item but the
// next field still starts in the right place.
void Id3v1TagIo::readTagItem_E(IoStream* stream, AudioTag* tag, TagItemType type, int size) const
{
    QByteArray bytes = stream->read_E(size);

    if (isTextField(type)) {
        // A zero ends the text and whatever follows it is ignored. Without one the field is full,
        // and only then can its last character have been cut.
        int const end = bytes.indexOf('\0');
        if (end >= 0)
            bytes.truncate(end);
        else
            dropCutUtf8Character(bytes);
        // The codec is guessed for each field by itself, so one block may mix Latin-1 and UTF-8
        // fields.
        QString const text = StringUtil::convertNewlines(
            TextCodec::likelyCodecOfData(bytes)->decode_E(bytes, -1, false, TextCodec::DropInvalid),
            stream->readLineBreakType());
        // White space alone counts as an empty field, but padding around a real text is kept in
        // the item; isFieldCopyOf trims it for that reason.
        if (!text.trimmed().isEmpty())
            appendItem(tag, type, text);
        return;
    }

    switch (type) {
    case TagItemType::ReleaseDate: {
        PartialDateTime const date(QString::fromLatin1(bytes), QStringLiteral("yyyy"));
        if (date.isValid())
            appendItem(tag, type, QVariant::fromValue(date));
        break;
    }
    case TagItemType::TrackNumber:
        // Without the zero in front, the last character of a 30-byte comment would be taken for a
        // track number.
        if (bytes.size() == 2 && bytes.at(0) == '\0' && bytes.at(1) != '\0')
            appendItem(tag, type, int(static_cast<unsigned char>(bytes.at(1))));
        break;
    case TagItemType::Genre: {
        // A number without a name, among them 0xff for no genre, looks up as an empty string and
        // adds no item.
        QString const name = bytes.isEmpty() ? QString()
                                             : _genreIndexHash.value(static_cast<unsigned char>(bytes.at(0)));
        if (!name.isEmpty())
            appendItem(tag, type, name);
        break;
    }
    default:
        break;
    }
}

// Writes a complete block at the stream position, which the caller has to set. A null tag gives a
// block with empty fields, and null options mean the defaults.
void Id3v1TagIo::writeTag_E(IoStream* stream, AudioTag const* tag, AudioTaggingOptions const* options,
                            TagWriteRequest const&) const
{
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    // Lives until the end of the call and so covers all the field writes below.
    WriteLineBreakScope const lineBreaks(stream, LineBreakType::CrLf);

    stream->write_E("TAG", 3);
    writeTagItem_E(stream, tag, TagItemType::Title, titleSize, &options->id3v1);
    writeTagItem_E(stream, tag, TagItemType::Artist, titleSize, &options->id3v1);
    writeTagItem_E(stream, tag, TagItemType::Album, titleSize, &options->id3v1);
    writeTagItem_E(stream, tag, TagItemType::ReleaseDate, yearSize, &options->id3v1);
    // With a track number the comment has 28 bytes. It is encoded into them rather than cut
    // afterwards, so that a UTF-8 character never loses its last bytes to the track number.
    if (writableTrackNumber(tag) != 0) {
        // Comment and track take 28 + 2 bytes, the other branch 30, so the genre byte follows at
        // offset 127 either way.
        writeTagItem_E(stream, tag, TagItemType::Comment, commentSize - trackSize, &options->id3v1);
        writeTrackNumber_E(stream, tag);
    } else {
        writeTagItem_E(stream, tag, TagItemType::Comment, commentSize, &options->id3v1);
    }
    writeTagItem_E(stream, tag, TagItemType::Genre, genreSize, &options->id3v1);
}

// Uses the first item of the kind only; further artists or genres are not stored. A missing item
// still has to fill its field, as a reader finds the following ones by position alone.
void Id3v1TagIo::writeTagItem_E(IoStream* stream, AudioTag const* tag, TagItemType type, int size,
                                Options const* options) const
{
    if (!options)
        options = &AudioTaggingOptions::defaultOptions().id3v1;
    TagItem const* item = tag ? tag->tagItem(type, 0) : nullptr;

    if (isTextField(type)) {
        QString const text = item ? item->toString(QString()) : QString();
        TextCodec const* codec = nullptr;
        QString written = text;
        // The setting is a plain integer, so it may match none of the encodings; codec then stays
        // null and the field is filled with zeros.
        switch (options->textEncoding) {
        case int(Id3v1TextEncoding::Latin1):
            codec = TextCodec::latin1;
            written = latin1Form(text);
            break;
        case int(Id3v1TextEncoding::Utf8):
            codec = TextCodec::utf8;
            break;
        case int(Id3v1TextEncoding::Latin1OrUtf8):
            // The whole text is tested, not just the part that fits: one character beyond Latin-1
            // at position 40 makes the field UTF-8 although that character is cut off.
            codec = TextCodec::latin1->canEncodeString(text) ? TextCodec::latin1 : TextCodec::utf8;
            break;
        default:
            break;
        }
        if (codec)
            stream->writeString_E(written, codec, NoSizeField, size, size, false, false);
        else
            stream->write_E('\0', size);
        return;
    }

    switch (type) {
    case TagItemType::ReleaseDate: {
        QString const year = item ? item->toString(QStringLiteral("yyyy")) : QString();
        // Anything but four ASCII digits, such as an empty year or one of five digits, is replaced
        // by zeros, which keeps the field at four bytes.
        bool const digits = year.size() == yearSize
                            && std::all_of(year.begin(), year.end(), [](QChar c) { return c >= '0' && c <= '9'; });
        if (digits)
            stream->write_E(year.toLatin1());
        else
            stream->write_E('\0', size);
        break;
    }
    case TagItemType::TrackNumber:
        writeTrackNumber_E(stream, tag);
        break;
    case TagItemType::Genre: {
        // A free-text genre that has no number is written as 0xff, so its name is lost in this
        // block.
        int const index =
            item ? genreNameHash().value(StringUtil::indexString(item->toString(QString())), noGenre) : noGenre;
        stream->writeByte_E(char(index));
        break;
    }
    default:
        stream->write_E('\0', size);
        break;
    }
}

// Compares from the cheapest form to the costliest: UTF-8 cuts, Latin-1 forms, then the Latin-1
// forms of the normalized value. A value that fits the field whole counts as a copy too, while an
// empty field is a copy of nothing.
bool Id3v1TagIo::isFieldCopyOf(QString const& fieldText, QString const& full)
{
    QString const read = fieldText.trimmed();
    if (read.isEmpty())
        return false;
    // Latin-1 bytes that happen to form UTF-8 ("\xc6\xa0" for "Æ" and a no-break space) were read
    // as UTF-8: their Latin-1 reading is compared as well.
    QString const asLatin1 = QString::fromLatin1(read.toUtf8()).trimmed();
    QString const texts[] = {read, asLatin1};
    // For ASCII both readings are equal and one comparison is enough. In the example above, C6 A0
    // was read as the single character U+01A0; its Latin-1 reading is "Æ" and a no-break space,
    // which trimming reduces to "Æ".
    int const textCount = asLatin1 == read ? 1 : 2;
    // White space at the front shifts the cut: with one leading space, a 30-byte field holds 29
    // bytes of the text behind it. Both starting points are therefore tried.
    QStringList wholes{full};
    if (full.trimmed() != full)
        wholes.append(full.trimmed());
    for (int i = 0; i < textCount; ++i) {
        for (QString const& whole : qAsConst(wholes)) {
            // The field text does not tell whether a track number shortened it, so both widths are
            // tried.
            for (int size : {commentSize - trackSize, titleSize}) {
                if (utf8Form(whole, size).trimmed() == texts[i])
                    return true;
            }
        }
    }
    // Latin-1 with "?" for what it lacks, per character or per UTF-16 unit; of the value as it
    // stands and, for a writer or reader that composed or decomposed accents, in either normal form.
    auto const isLatin1Copy = [&](QString const& whole) {
        QString const perCharacter = latin1Form(whole);
        QString const perUnit = latin1UnitForm(whole);
        for (int i = 0; i < textCount; ++i) {
            if (isLatin1FieldOf(texts[i], perCharacter) || (perUnit != perCharacter && isLatin1FieldOf(texts[i], perUnit)))
                return true;
        }
        return false;
    };
    if (std::any_of(wholes.begin(), wholes.end(), isLatin1Copy))
        return true;
    // ASCII is the same in either normal form, so normalizing could not add a match.
    if (std::all_of(full.begin(), full.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return false;
    // A decomposed "Café" is "Cafe" and a combining accent, which Latin-1 stores as "Cafe?"; only
    // form D of the value leads to that text.
    for (QString const& whole : {full.normalized(QString::NormalizationForm_C),
                                 full.normalized(QString::NormalizationForm_D)}) {
        if (!wholes.contains(whole) && isLatin1Copy(whole))
            return true;
    }
    return false;
}

// The inverse of the number table, keyed by index form so that spelling variants match: "hip hop"
// and "Hip-Hop" both lead to 7. Lookups must pass their text through StringUtil::indexString
// first, as writeTagItem_E does.
QHash<QString, int> const& Id3v1TagIo::genreNameHash()
{
    return Static::constant([] {
        QHash<QString, int> hash;
        for (auto it = _genreIndexHash.constBegin(); it != _genreIndexHash.constEnd(); ++it)
            hash.insert(StringUtil::indexString(it.value()), it.key());
        return hash;
    });
}

// Sorted by name, so a position in this list is not a genre number; use genreNameHash() to get
// one.
QStringList const& Id3v1TagIo::genreList()
{
    return Static::constant([] {
        QStringList names = _genreIndexHash.values();
        // The hash yields its values in no defined order.
        std::sort(names.begin(), names.end());
        return names;
    });
}

// The position in the list is the number stored in the file: "Blues" is 0, "Rock" 17 and
// "Synthpop" 147. Inserting, removing or reordering names would change the genre of existing tags,
// and correcting a spelling changes the text that readers of the tag receive. Numbers have to stay
// below 255, which marks a missing genre.
QHash<int, QString> Id3v1TagIo::makeGenreIndexHash()
{
    QStringList const list = {
    QStringLiteral("Blues"), QStringLiteral("Classic Rock"), QStringLiteral("Country"),
    QStringLiteral("Dance"), QStringLiteral("Disco"), QStringLiteral("Funk"), QStringLiteral("Grunge"),
    QStringLiteral("Hip-Hop"), QStringLiteral("Jazz"), QStringLiteral("Metal"), QStringLiteral("New Age"),
    QStringLiteral("Oldies"), QStringLiteral("Other"), QStringLiteral("Pop"), QStringLiteral("R&B"),
    QStringLiteral("Rap"), QStringLiteral("Reggae"), QStringLiteral("Rock"), QStringLiteral("Techno"),
    QStringLiteral("Industrial"), QStringLiteral("Alternative"), QStringLiteral("Ska"),
    QStringLiteral("Death Metal"), QStringLiteral("Pranks"), QStringLiteral("Soundtrack"),
    QStringLiteral("Euro-Techno"), QStringLiteral("Ambient"), QStringLiteral("Trip-Hop"),
    QStringLiteral("Vocal"), QStringLiteral("Jazz+Funk"), QStringLiteral("Fusion"), QStringLiteral("Trance"),
    QStringLiteral("Classical"), QStringLiteral("Instrumental"), QStringLiteral("Acid"),
    QStringLiteral("House"), QStringLiteral("Game"), QStringLiteral("Sound Clip"), QStringLiteral("Gospel"),
    QStringLiteral("Noise"), QStringLiteral("Alternative Rock"), QStringLiteral("Bass"),
    QStringLiteral("Soul"), QStringLiteral("Punk"), QStringLiteral("Space"), QStringLiteral("Meditative"),
    QStringLiteral("Instrumental Pop"), QStringLiteral("Instrumental Rock"), QStringLiteral("Ethnic"),
    QStringLiteral("Gothic"), QStringLiteral("Darkwave"), QStringLiteral("Techno-Industrial"),
    QStringLiteral("Electronic"), QStringLiteral("Pop-Folk"), QStringLiteral("Eurodance"),
    QStringLiteral("Dream"), QStringLiteral("Southern Rock"), QStringLiteral("Comedy"),
    QStringLiteral("Cult"), QStringLiteral("Gangsta"), QStringLiteral("Top 40"),
    QStringLiteral("Christian Rap"), QStringLiteral("Pop/Funk"), QStringLiteral("Jungle"),
    QStringLiteral("Native American"), QStringLiteral("Cabaret"), QStringLiteral("New Wave"),
    QStringLiteral("Psychadelic"), QStringLiteral("Rave"), QStringLiteral("Showtunes"),
    QStringLiteral("Trailer"), QStringLiteral("Lo-Fi"), QStringLiteral("Tribal"), QStringLiteral("Acid Punk"),
    QStringLiteral("Acid Jazz"), QStringLiteral("Polka"), QStringLiteral("Retro"), QStringLiteral("Musical"),
    QStringLiteral("Rock & Roll"), QStringLiteral("Hard Rock"), QStringLiteral("Folk"),
    QStringLiteral("Folk-Rock"), QStringLiteral("National Folk"), QStringLiteral("Swing"),
    QStringLiteral("Fast Fusion"), QStringLiteral("Bebop"), QStringLiteral("Latin"),
    QStringLiteral("Revival"), QStringLiteral("Celtic"), QStringLiteral("Bluegrass"),
    QStringLiteral("Avantgarde"), QStringLiteral("Gothic Rock"), QStringLiteral("Progressive Rock"),
    QStringLiteral("Psychedelic Rock"), QStringLiteral("Symphonic Rock"), QStringLiteral("Slow Rock"),
    QStringLiteral("Big Band"), QStringLiteral("Chorus"), QStringLiteral("Easy Listening"),
    QStringLiteral("Acoustic"), QStringLiteral("Humour"), QStringLiteral("Speech"), QStringLiteral("Chanson"),
    QStringLiteral("Opera"), QStringLiteral("Chamber Music"), QStringLiteral("Sonata"),
    QStringLiteral("Symphony"), QStringLiteral("Booty Bass"), QStringLiteral("Primus"),
    QStringLiteral("Porn Groove"), QStringLiteral("Satire"), QStringLiteral("Slow Jam"),
    QStringLiteral("Club"), QStringLiteral("Tango"), QStringLiteral("Samba"), QStringLiteral("Folklore"),
    QStringLiteral("Ballad"), QStringLiteral("Power Ballad"), QStringLiteral("Rhythmic Soul"),
    QStringLiteral("Freestyle"), QStringLiteral("Duet"), QStringLiteral("Punk Rock"),
    QStringLiteral("Drum Solo"), QStringLiteral("A capella"), QStringLiteral("Euro-House"),
    QStringLiteral("Dance Hall"), QStringLiteral("Goa"), QStringLiteral("Drum & Bass"),
    QStringLiteral("Club-House"), QStringLiteral("Hardcore"), QStringLiteral("Terror"),
    QStringLiteral("Indie"), QStringLiteral("BritPop"), QStringLiteral("Negerpunk"),
    QStringLiteral("Polsk Punk"), QStringLiteral("Beat"), QStringLiteral("Christian Gangsta Rap"),
    QStringLiteral("Heavy Metal"), QStringLiteral("Black Metal"), QStringLiteral("Crossover"),
    QStringLiteral("Contemporary Christian"), QStringLiteral("Christian Rock"), QStringLiteral("Merengue"),
    QStringLiteral("Salsa"), QStringLiteral("Thrash Metal"), QStringLiteral("Anime"), QStringLiteral("Jpop"),
    QStringLiteral("Synthpop"),
    };
    QHash<int, QString> hash;
    hash.reserve(list.size());
    for (int i = 0; i < list.size(); ++i)
        hash.insert(i, list.at(i));
    return hash;
}
