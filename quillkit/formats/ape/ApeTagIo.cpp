/*
 * Finds, reads and writes APE tags in a stream. locateTag_E recognises the 32-byte record at one
 * end of a tag and works out where the items lie; readTag_E walks those items, decodes each by its
 * type and key, and turns what cannot be converted into user-defined or raw items. Values that
 * depend on other items gather in an ApeReadState and become tag items in finishRead, once the
 * walk is over. writeTag_E goes the other way: it encodes the items in memory, sorts them by size,
 * then writes header, items and footer, since the header already states the total size and item
 * count.
 */
#include "quillkit/formats/ape/ApeTagIo.h"

#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/LocaleUtil.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/formats/ape/ApeKeyTable.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QSet>
#include <QtCore/QtMath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

using ApeKeyTable::ReadKey;
using ApeKeyTable::ReadRule;

// The smallest item: value size, flags and the zero byte of an empty key.
constexpr qint64 minItemSize = 9;

// Reads four bytes as a little-endian number whatever the byte order of the machine. The caller
// must make sure that offset + 4 does not exceed the size, as there is no check here.
quint32 uint32At(QByteArray const& bytes, int offset)
{
    // The bytes are taken as unsigned: a plain char may be signed, and a byte such as 0xff would
    // then be extended to a negative number and spoil the higher bits.
    auto const* b = reinterpret_cast<unsigned char const*>(bytes.constData() + offset);
    return quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
}

// The counterpart of uint32At, lowest byte first: 300, which is 0x12c, is appended as 2c 01 00 00.
void appendUInt32(QByteArray& bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

// A conversion that failed; the value is kept as a user-defined item instead.
[[noreturn]] void throwUnconvertible()
{
    throw Exception(0, {}, false);
}

// Everything one read collects besides the items it appends at once.
struct ApeReadState
{
    // Owned by the scratch object in readTag_E while the read is running, not by this state.
    AudioTag* tag = nullptr;
    IoStream* stream = nullptr;
    // Credits from all performer items gather here, because they end up as one list item rather
    // than one item per credit.
    QList<InvolvedPeopleListTagItem::InvolvedPerson> performers;
    // For these four numbers 0 stands for "not set". When a key occurs again, the later value
    // replaces the earlier one.
    double trackGain = 0.0;
    double trackPeak = 0.0;
    double albumGain = 0.0;
    double albumPeak = 0.0;
    // Values of the second artist and country fields, which the writer fills with the values of
    // the first; only those the first did not hold become items.
    QStringList extraArtists;
    // Already converted to country values, so a code that cannot be read fails in readValue_E and
    // is kept as text, and finishRead has only to compare.
    QList<QLocale::Country> extraCountries;
};

// Creates an item of the kind and lets it parse the value itself. The item joins the tag only
// after setValue has succeeded, so a value that fails leaves the tag as it was.
void appendValue_E(AudioTag* tag, TagItemType type, QVariant const& value)
{
    // Held in a unique_ptr so that the item is deleted when the value is refused and the exception
    // leaves the function.
    std::unique_ptr<TagItem> item(TagItem::create(type, tag->newItemParent()));
    if (!item || !item->setValue(value))
        throwUnconvertible();
    // release() ends the ownership of the unique_ptr; without it the item would be deleted here
    // while the tag still refers to it.
    tag->appendTagItem(item.release());
}

// A number of a replay-gain field; a gain may end in " dB". 0 when it is none.
double replayGainValue(QString const& value, bool isGain)
{
    // "-6.50 dB" loses its last two characters and then the space before them, leaving "-6.50",
    // which reads as -6.5. Without the second trim the result would still carry that space.
    QString text = value.trimmed();
    if (isGain && text.endsWith(QLatin1String("dB"), Qt::CaseInsensitive))
        text = text.left(text.size() - 2).trimmed();
    bool ok = false;
    double const number = text.toDouble(&ok);
    // A text that is no number does not throw as other rules do; its 0 counts as "not set" in
    // finishRead, so it makes no item by itself.
    return ok ? number : 0.0;
}

// The items one value of a text or link item makes, by the reading of its key; throws when the
// value cannot be converted (the caller keeps it as a user-defined item then).
void readValue_E(ApeReadState& state, ReadKey const& reading, QString const& value)
{
    AudioTag* tag = state.tag;
    switch (reading.rule) {
    case ReadRule::Plain:
        appendValue_E(tag, reading.type, value);
        break;
    case ReadRule::Artists:
        // Held back because the "Artists" item may come before the "Artist" item in the tag, and
        // only after all items are read is it known which names are new.
        state.extraArtists.append(value);
        break;
    case ReadRule::Bpm: {
        QString const text = value.trimmed();
        bool ok = false;
        // The plain integer is tried first; the decimal path below is taken only when this fails,
        // which includes whole numbers too large for an int.
        int number = text.toInt(&ok, 10);
        if (!ok) {
            // "120.5" is a tempo too; only what is no number at all is kept as text.
            double const real = text.toDouble(&ok);
            // The range is checked before rounding, since converting a double outside the range of
            // int is undefined. "120.5" passes and becomes 121, while "3000000000" fails toInt,
            // exceeds INT_MAX here and is kept as text.
            if (!ok || !std::isfinite(real) || real < 0 || real > INT_MAX)
                throwUnconvertible();
            number = qRound(real);
        }
        appendValue_E(tag, reading.type, number);
        break;
    }
    case ReadRule::Comment:
        tag->appendTagItem(new CommentTagItem(value, QString(), QLocale::English));
        break;
    case ReadRule::Lyrics:
        tag->appendTagItem(new LyricsTagItem(value, QString(), QLocale::English));
        break;
    case ReadRule::Compilation: {
        QString const text = value.trimmed();
        // "1" as the writers write it; the other words of a truth value as a person types them.
        PartOfCompilationTagItem flag;
        // "1" and "0" are decided without the parser. Other text counts as true only if the item
        // accepts it and its value is true, so an unknown word gives false instead of an
        // exception.
        bool const isTrue = text == QLatin1String("1") || (text != QLatin1String("0") && flag.setValue(text) && flag.value());
        tag->appendTagItem(new PartOfCompilationTagItem(isTrue));
        break;
    }
    case ReadRule::DiscNumber:
    case ReadRule::TrackNumber: {
        bool const disc = reading.rule == ReadRule::DiscNumber;
        TagItemType const numberType = disc ? TagItemType::DiscNumber : TagItemType::TrackNumber;
        TagItemType const countType = disc ? TagItemType::DiscCount : TagItemType::TrackCount;
        // The number of items is compared before and after, because the call itself is not asked
        // for a result. If nothing was added, the text held no usable number and goes to the
        // user-defined fallback.
        int const before = tag->tagItems().size();
        tag->appendNumberString(value, numberType, countType);
        if (tag->tagItems().size() == before)
            throwUnconvertible();
        break;
    }
    case ReadRule::Language: {
        QLocale::Language const language = LocaleUtil::codeToLanguage(value.trimmed());
        // AnyLanguage is what an unknown code comes back as. It is turned into a failure so that
        // the original text survives as a user-defined item.
        if (language == QLocale::AnyLanguage)
            throwUnconvertible();
        tag->appendTagItem(new LanguageTagItem(language));
        break;
    }
    case ReadRule::ReleaseCountry:
    case ReadRule::Country: {
        QLocale::Country const country = LocaleUtil::codeToCountry(value.trimmed());
        if (country == QLocale::AnyCountry)
            throwUnconvertible();
        // The writer puts the same countries into both fields, so appending these at once would
        // double them. They wait for finishRead to compare them with the first field.
        if (reading.rule == ReadRule::Country)
            state.extraCountries.append(country);
        else
            tag->appendTagItem(new ReleaseCountryTagItem(country));
        break;
    }
    case ReadRule::Script: {
        QLocale::Script const script = LocaleUtil::codeToScript(value.trimmed());
        if (script == QLocale::AnyScript)
            throwUnconvertible();
        tag->appendTagItem(new ScriptTagItem(script));
        break;
    }
    case ReadRule::Date: {
        // Fixed positions; the separators are not compared, so "2004-05-06 07:08:09" reads in full.
        PartialDateTime const date(value.trimmed(), QStringLiteral("yyyy-MM-ddThh:mm:ss:zzz"));
        if (!date.isValid())
            throwUnconvertible();
        appendValue_E(tag, reading.type, QVariant::fromValue(date));
        break;
    }
    case ReadRule::Performer:
        state.performers.append(InvolvedPeopleListTagItem::parsePerformer(value));
        break;
    case ReadRule::Picture:
        // The value names a file and carries no picture type, so the front cover is assumed. The
        // stream's related path goes along with the name, and the slashes are unified first, since
        // the name may have been written on another platform.
        tag->appendTagItem(new ArtworkTagItem(state.stream->relatedFilePath(), FileSystem::toSlashSeparators(value),
                                              ArtworkTagType::FrontCover, QString()));
        break;
    case ReadRule::TrackGain:
        state.trackGain = replayGainValue(value, true);
        break;
    case ReadRule::TrackPeak:
        state.trackPeak = replayGainValue(value, false);
        break;
    case ReadRule::AlbumGain:
        state.albumGain = replayGainValue(value, true);
        break;
    case ReadRule::AlbumPeak:
        state.albumPeak = replayGainValue(value, false);
        break;
    }
}

// The key of the item at the stream position, up to its zero byte, which must come before the end
// of the items: a key that runs on is damaged structure, not a long key.
QString readKey_E(IoStream* stream, qint64 end)
{
    // Remembered because the chunks below usually run past the key into the value, and the stream
    // must be set back relative to this point.
    qint64 const start = stream->device()->pos();
    // Keys are short: the bytes are read a little at a time rather than all up to the end, which
    // for every item would read the values of all the items after it.
    QByteArray key;
    int terminator = -1;
    while (terminator < 0) {
        // The bytes still unread before the end of the items. A chunk is limited to this, so the
        // search for the zero byte cannot leave the tag.
        qint64 const left = end - start - key.size();
        if (left <= 0)
            throw Exception(ApeTagIo::invalidItemKeyId, {stream->identifier(), start});
        int const from = key.size();
        key += stream->read_E(std::min<qint64>(left, 256));
        // Searches only the new chunk, as the bytes before it are known to hold no zero. With a
        // key of 300 bytes the first pass covers 0 to 255 and the second starts at 256.
        terminator = key.indexOf('\0', from);
    }
    // Puts the stream on the first byte of the value. For the key "Album" starting at 100, the
    // zero byte is at index 5 and the stream goes to 106, however much was read.
    stream->seek_E(start + terminator + 1);
    key.truncate(terminator);
    return TextCodec::latin1->decode_E(key, -1, false, TextCodec::DropInvalid);
}

// Reads the values of one text or link item, which ends at itemEnd.
void readTextItem_E(ApeReadState& state, QString const& key, QString const& normalizedKey, bool isLink, qint64 itemEnd)
{
    IoStream* stream = state.stream;
    // Looked up once for the whole item, as all its values share the key. Null means the key is
    // unknown, and each value then becomes a user-defined item.
    ReadKey const* reading = ApeKeyTable::readKey(normalizedKey);
    while (stream->device()->pos() < itemEnd) {
        // The bytes left in this item, passed as a limit so that the last value, which need not
        // end in a zero byte, does not run into the next item. The loop depends on each read
        // moving the stream forward.
        int const budget = int(itemEnd - stream->device()->pos());
        QString const value = stream->readString_E(nullptr, NoSizeField, -1, budget, true);
        // Blank values make no item at all, not even a user-defined one.
        if (value.trimmed().isEmpty())
            continue;
        // The exception is caught for each value, not for the item, so one bad value does not cost
        // the others. A "BPM" item with the values "120" and "fast" gives a tempo of 120 and a
        // user-defined text "fast" named "BPM".
        try {
            // Throws on purpose to reach the handler below, so that unknown keys and failed
            // conversions share one fallback.
            if (!reading)
                throwUnconvertible();
            readValue_E(state, *reading, value);
        } catch (Exception const&) {
            if (isLink)
                state.tag->appendTagItem(new UserDefinedLinkTagItem(value, key));
            else
                state.tag->appendTagItem(new UserDefinedTextTagItem(value, key));
        }
    }
}

// Handles pictures, the disc table of contents and unknown data. An exception that leaves this
// function makes readTag_E keep the whole value as raw data under its key, so nothing is lost when
// decoding fails.
void readBinaryItem_E(ApeReadState& state, QString const& key, QString const& normalizedKey, qint64 itemEnd)
{
    IoStream* stream = state.stream;
    if (normalizedKey.startsWith(ApeKeyTable::coverArtPrefix)) {
        // A file name or description, then the encoded picture.
        int const budget = int(itemEnd - stream->device()->pos());
        // Called only to move the stream past the name and its zero byte; the result is not
        // needed. In "cover.jpg", zero byte, image, the read after this begins at the first byte
        // of the image.
        stream->readString_E(nullptr, NoSizeField, -1, budget, true);
        QByteArray const image = stream->read_E(itemEnd - stream->device()->pos());
        // Happens when the value consists of the name alone. No picture item is made from nothing;
        // the warning is logged and the raw value is kept by the caller.
        if (image.isEmpty()) {
            Logger::logWarning(ApeTagIo::coverDecodeWarningId, {stream->identifier()});
            throw Exception(0, {}, false);
        }
        state.tag->appendTagItem(
            new ArtworkTagItem(CodedImage(image), ApeKeyTable::coverArtType(normalizedKey), QString()));
        return;
    }
    QByteArray const bytes = stream->read_E(itemEnd - stream->device()->pos());
    if (normalizedKey == ApeKeyTable::discTocKey) {
        try {
            state.tag->appendTagItem(DiscTocTagItem::fromBytes_E(bytes, nullptr));
        } catch (Exception const&) {
            Logger::logWarning(ApeTagIo::discTocDecodeWarningId, {stream->identifier()});
            // Rethrown after the warning, so that the bytes are still kept as raw data.
            throw;
        }
        return;
    }
    // Stores the key as it was spelled, not its index form, so that writing the tag again gives
    // the same key.
    state.tag->appendTagItem(new UnknownApeDataTagItem(key, bytes));
}

// Appends what the read collected besides the items made at once.
void finishRead(ApeReadState& state)
{
    AudioTag* tag = state.tag;
    // Starts with the names from the "Artist" items and grows with each one added, so repeats
    // within the extra field are dropped too. With "A" in the first field and "A", "B", "B" in the
    // second, one item "B" is added.
    QSet<QString> artists;
    for (TagItem const* item : tag->tagItems(TagItemType::Artist))
        artists.insert(item->toString(QString()));
    for (QString const& artist : state.extraArtists) {
        if (!artists.contains(artist)) {
            artists.insert(artist);
            tag->appendTagItem(new ArtistTagItem(artist));
        }
    }
    QSet<int> countries;
    // Works like the artist step above, but compares the numeric country values, so "DE" in both
    // fields gives one item.
    for (TagItem const* item : tag->tagItems(TagItemType::ReleaseCountry))
        countries.insert(int(static_cast<ReleaseCountryTagItem const*>(item)->country));
    for (QLocale::Country country : state.extraCountries) {
        if (!countries.contains(int(country))) {
            countries.insert(int(country));
            tag->appendTagItem(new ReleaseCountryTagItem(country));
        }
    }

    if (!state.performers.isEmpty()) {
        auto* people = new InvolvedPeopleListTagItem();
        people->people = state.performers;
        tag->appendTagItem(people);
    }
    // NaN counts as set: it is not 0.
    auto const isSet = [](double value) { return !(value == 0.0); };
    // One value that is set is enough to create the item; the others stay 0 in it. A tag with only
    // a track gain thus gives a volume adjustment whose peaks and album gain are unset.
    if (isSet(state.trackGain) || isSet(state.trackPeak) || isSet(state.albumGain) || isSet(state.albumPeak)) {
        auto* volume = new VolumeAdjustmentTagItem();
        volume->trackGain = state.trackGain;
        volume->trackPeak = state.trackPeak;
        volume->albumGain = state.albumGain;
        volume->albumPeak = state.albumPeak;
        tag->appendTagItem(volume);
    }
}

// Whether other readers take the key: 2 to 255 printable ASCII characters, and none of the words
// that mark the start of another block. Readers refuse a whole tag, or the items after it, for a
// key that is not.
bool isValidKey(QString const& key)
{
    if (key.size() < 2 || key.size() > 255)
        return false;
    for (QChar const c : key) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    // The whole key is compared without regard to case: "Tag" is refused, while a longer key that
    // merely begins with one of these words, such as "Tagger", is accepted.
    for (char const* reserved : {"ID3", "TAG", "OggS", "MP+"}) {
        if (key.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

// Replay-gain values of 0 mean "not set" (and NaN means nothing): neither is written, as players
// would apply them.
bool isWrittenReplayGain(double value)
{
    return std::isfinite(value) && value != 0.0;
}

} // namespace

// Gives out one shared const object, created on the first call. It has static lifetime, so callers
// must not delete it.
ApeTagIo const* ApeTagIo::instance()
{
    static ApeTagIo const object;
    return &object;
}

AudioTagType ApeTagIo::audioTagType() const
{
    return AudioTagType::Ape;
}

bool ApeTagIo::isTagByDefaultPrepended() const
{
    return false;
}

QList<TagItemType> ApeTagIo::supportedTags() const
{
    // The pairs are inclusive ranges of the numeric values of TagItemType: {18, 21} gives 18, 19,
    // 20 and 21. They depend on the numbering of that enumeration, so inserting or moving a kind
    // there means adjusting them here.
    return Static::constant([] {
        static int const ranges[][2] = {{0, 16},   {18, 21},  {23, 26},  {28, 32},   {34, 36},  {38, 38},
                                        {42, 42},  {46, 46},  {48, 51},  {54, 62},   {66, 72},  {74, 74},
                                        {83, 83},  {88, 91},  {93, 99},  {101, 101}, {104, 109}, {120, 125}};
        QList<TagItemType> kinds;
        for (auto const& range : ranges) {
            for (int kind = range[0]; kind <= range[1]; ++kind)
                kinds.append(TagItemType(kind));
        }
        return kinds;
    });
}

// Looks for a record at the stream position when prepended, or directly before it otherwise, and
// derives the extent of the tag from it. A record that does not fit or is not recognised gives
// null, while failing stream calls throw. The stream position is not restored, so callers must
// seek again afterwards.
TagInfo* ApeTagIo::locateTag_E(IoStream* stream, bool prepended, QObject* parent) const
{
    QIODevice* device = stream->device();
    qint64 const p = device->pos();
    if (prepended) {
        if (p + recordSize > device->size())
            return nullptr;
    } else {
        // A stream position closer to the start than one record leaves no room for a footer; the
        // seek below would go to a negative offset.
        if (p < recordSize)
            return nullptr;
        stream->seek_E(p - recordSize);
    }

    QByteArray const record = stream->read_E(recordSize);
    if (!record.startsWith("APETAGEX"))
        return nullptr;
    // The record holds the 8-byte marker, then the version at 8, the size at 12, the item count at
    // 16 and the flags at 20, followed by 8 more bytes.
    quint32 const versionField = uint32At(record, 8);
    int version = 0;
    if (versionField == version1)
        version = 1;
    else if (versionField == version2)
        version = 2;
    else
        return nullptr;
    qint64 const s = uint32At(record, 12);
    quint32 const flags = uint32At(record, 20);

    // The record just read is itself the header or the footer, so the side it was found on
    // outweighs what the flags say about it. The flags decide only about the record at the other
    // end.
    bool const hasHeader = (flags & hasHeaderFlag) || prepended;
    bool const hasFooter = !(flags & hasNoFooterFlag) || !prepended;
    qint64 const h = hasHeader ? recordSize : 0;
    qint64 d = 0;
    qint64 footerSize = recordSize;
    qint64 start = 0;

    // Without a footer the stored size is taken as the items alone, so nothing is subtracted from
    // it and the footer adds nothing to the total.
    if (prepended && (flags & hasNoFooterFlag)) {
        start = p;
        d = s;
        footerSize = 0;
    } else if (!prepended && (flags & hasNoFooterFlag)) {
        // The record at the end says there is no footer: it is taken as one whose tag size may or
        // may not count it. The first item's value size tells the two readings apart.
        if (s > p)
            return nullptr;
        // First reading: the size includes this record, so the items start at p - s. With p = 1000
        // and s = 132 that is 868, and the data is 100 bytes long.
        stream->seek_E(p - s);
        // A real first item cannot have a value larger than the tag, so a number above s shows
        // that this is not where an item starts.
        if (stream->readInt_E<quint32>(QSysInfo::LittleEndian) <= s) {
            if (s < recordSize)
                return nullptr;
            d = s - recordSize;
        } else {
            // Second reading: the size leaves out the record, so the items start a record earlier.
            // With p = 1000 and s = 132 that is 836, and the data is 132 bytes long. The same test
            // on the first number is repeated there, and if it fails too, no tag is reported.
            if (s + recordSize > p)
                return nullptr;
            stream->seek_E(p - recordSize - s);
            if (stream->readInt_E<quint32>(QSysInfo::LittleEndian) > s)
                return nullptr;
            d = s;
        }
        start = p - recordSize - d - h;
    } else {
        // In the ordinary layout the size covers the items and the footer but not the header. A
        // size below one record would make the data length negative.
        if (s < recordSize)
            return nullptr;
        d = s - recordSize;
        // An appended tag is measured back from its end: with p = 1000, s = 132 and a header of 32
        // bytes, it starts at 836, and the total of 32 + 100 + 32 reaches 1000 again.
        start = prepended ? p : p - s - h;
    }

    qint64 const total = h + d + footerSize;
    // Tested before the block is read, so a damaged size field cannot ask for a huge buffer. The
    // limit also comes before the sizes are narrowed to int below.
    if (total > maxBlockSize)
        return nullptr;

    stream->seek_E(start);
    QByteArray const block = stream->read_E(total);

    // Created only after the last call that reads the stream, so a read that throws leaves no
    // half-filled object behind.
    auto* info = new TagInfo(parent);
    info->setTagType(AudioTagType::Ape);
    info->setBinaryData(block);
    info->setOffset(start);
    info->setSize(int(total));
    // Differs from the offset by the header, if there is one, so it points at the first item,
    // while the offset and size describe the whole block.
    info->setDataOffset(start + h);
    info->setDataSize(int(d));
    info->setIsPrepended(prepended);
    info->setInfo(TagInfoType::Version, version);
    info->setInfo(TagInfoType::HasHeader, hasHeader);
    info->setInfo(TagInfoType::HasFooter, hasFooter);
    return info;
}

// Reads from the current stream position and uses info only for the end of the items, so the
// stream must stand on the first item when this is called. The options are not used.
AudioTag* ApeTagIo::readTag_E(IoStream* stream, TagInfo* info, AudioTaggingOptions const*, QObject* parent) const
{
    if (!info || info->tagType() != AudioTagType::Ape)
        throw Exception(invalidTagInfoId, {stream->identifier()});

    // Temporary parent of the tag. If a broken key or a failing stream throws out of this
    // function, its destructor deletes the tag with it; on success the tag is moved to the real
    // parent before this object goes.
    QObject scratch;
    auto* tag = new AudioTag(&scratch);
    tag->setInfo(info);

    ApeReadState state;
    state.tag = tag;
    state.stream = stream;

    QIODevice* device = stream->device();
    // Never past the stream: a writable stream would grow with zeros on a seek there.
    qint64 const end = std::min<qint64>(info->dataOffset() + info->dataSize(), device->size());
    while (device->pos() < end) {
        // Fewer bytes than the smallest item are no item.
        if (end - device->pos() < minItemSize)
            break;
        // Each item is laid out as value size, flags, key with its zero byte, then value, and must
        // be read in that order. encodeItem_E writes the same layout.
        qint64 const valueSize = stream->readInt_E<quint32>(QSysInfo::LittleEndian);
        quint32 const flags = stream->readInt_E<quint32>(QSysInfo::LittleEndian);
        // Bits 1 and 2 of the flags hold the type, so the value is shifted by one and masked with
        // 3; encodeItem_E shifts it back the other way.
        auto const type = ApeTagItemType((flags >> 1) & 3);
        QString const key = readKey_E(stream, end);
        // With no value bytes the stream already stands at the next item, so the loop can go on
        // without a seek.
        if (valueSize == 0)
            continue;
        qint64 const valueStart = device->pos();
        // The value claims to go beyond the items. Where a next item would start is then unknown,
        // so the walk ends, and what was read before is kept.
        if (valueStart + valueSize > end)
            break;
        qint64 const itemEnd = valueStart + valueSize;
        QString const normalizedKey = StringUtil::indexString(key);

        try {
            switch (type) {
            case ApeTagItemType::Text:
            case ApeTagItemType::ExternalLink:
                readTextItem_E(state, key, normalizedKey, type == ApeTagItemType::ExternalLink, itemEnd);
                break;
            case ApeTagItemType::Binary:
                readBinaryItem_E(state, key, normalizedKey, itemEnd);
                break;
            // No tag item is made for this type; the seek after the switch steps over its value.
            case ApeTagItemType::Reserved:
                break;
            }
        } catch (Exception const&) {
            // The item as a whole failed: keep its raw value; items made from earlier values stay.
            stream->seek_E(valueStart);
            tag->appendTagItem(new UnknownApeDataTagItem(key, stream->read_E(valueSize)));
        }
        // Sets the position from the item's own size, so the next item is found whatever the
        // handler has consumed.
        stream->seek_E(itemEnd);
    }

    // Must follow the loop, since it compares the extra fields with the artist and country items
    // of the complete tag.
    finishRead(state);
    // Takes the tag away from the scratch object, which would otherwise delete it on return.
    tag->setParent(parent);
    return tag;
}

// Gives the text that readValue_E can convert back. The three kinds with codes are chosen first,
// by kind; the rest go by data type, so a new kind of date or flag needs no case of its own.
QString ApeTagIo::itemText(TagItem const* item)
{
    switch (item->type()) {
    case TagItemType::Language:
        return item->toString(LanguageTagItem::iso639Part2T);
    case TagItemType::ReleaseCountry:
        return item->toString(ReleaseCountryTagItem::iso3166Part1Alpha2);
    case TagItemType::Script:
        return item->toString(ScriptTagItem::iso15924);
    default:
        break;
    }
    switch (item->dataType()) {
    case TagItemDataType::Artwork:
        // Only the file name is written, so this suits linked pictures. encodeArtwork_E sorts out
        // the embedded ones before it comes to this.
        return static_cast<ArtworkTagItem const*>(item)->fileName;
    case TagItemDataType::Boolean:
        return item->toString(TagItem::dataFormat);
    case TagItemDataType::DateTime:
        return item->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return item->toString(QString());
    }
}

// Builds one complete item and appends it to the list; nothing goes to the stream yet. A refused
// key is dropped here without a message, so callers that want to report it must check it
// themselves.
void ApeTagIo::encodeItem_E(QList<QByteArray>& items, QString const& key, QByteArray const& value,
                            ApeTagItemType type) const
{
    // A key other readers refuse would cost more than this item.
    if (!isValidKey(key))
        return;
    // Loses nothing, as isValidKey lets only printable ASCII through.
    QByteArray const keyBytes = key.toLatin1();
    QByteArray item;
    // The 9 bytes are the value size, the flags and the zero byte after the key. The key "Title"
    // with a 4-byte value makes an item of 18 bytes.
    item.reserve(9 + keyBytes.size() + value.size());
    appendUInt32(item, quint32(value.size()));
    appendUInt32(item, 0x80000000u | (quint32(type) << 1));
    item.append(keyBytes);
    item.append('\0');
    item.append(value);
    items.append(item);
}

// Joins several values into one item, because a tag has one item per key. The values are converted
// to UTF-8 and separated by zero bytes, and readTextItem_E takes them apart again.
void ApeTagIo::encodeStrings_E(QList<QByteArray>& items, QString const& key, QStringList const& values,
                               bool isLink) const
{
    // An empty list writes no item, which lets callers pass on what they have collected without
    // checking it.
    if (values.isEmpty())
        return;
    QByteArray value;
    for (int i = 0; i < values.size(); ++i) {
        // The zero byte goes between values and not after the last one: "A" and "B" become the
        // three bytes 41 00 42.
        if (i > 0)
            value.append('\0');
        QString const text = StringUtil::convertNewlines(values.at(i), LineBreakType::Cr);
        value.append(TextCodec::utf8->encode_E(text, -1, -1, false, false, TextCodec::DropInvalid));
    }
    encodeItem_E(items, key, value, isLink ? ApeTagItemType::ExternalLink : ApeTagItemType::Text);
}

void ApeTagIo::encodeString_E(QList<QByteArray>& items, QString const& key, QString const& value, bool isLink) const
{
    encodeStrings_E(items, key, QStringList{value}, isLink);
}

void ApeTagIo::encodeTagItems_E(QList<QByteArray>& items, QString const& key, QList<TagItem*> const& tagItems) const
{
    if (tagItems.isEmpty())
        return;
    QStringList texts;
    for (TagItem const* item : tagItems)
        texts.append(itemText(item));
    // The first item decides for all of them whether the value is a link, so a list passed in must
    // not mix link and text kinds.
    TagItemType const first = tagItems.first()->type();
    encodeStrings_E(items, key, texts, first == TagItemType::Artwork || first == TagItemType::UserDefinedLink);
}

// Splits the pictures into linked and embedded ones. Each embedded picture becomes a binary item
// under the key of its type, while the linked ones are gathered and written together as one
// "Picture" item at the end.
void ApeTagIo::encodeArtwork_E(QList<QByteArray>& items, QList<TagItem*> const& pictures, IoStream* stream) const
{
    QList<TagItem*> linked;
    QSet<QString> keys;
    bool dropped = false;
    for (TagItem* item : pictures) {
        auto const* picture = static_cast<ArtworkTagItem const*>(item);
        if (!picture->fileName.isEmpty()) {
            // Must come before encodeTagItems_E, which takes the file name from the picture as it
            // is at that time.
            picture->updateLinkedArtwork_E(stream->relatedFilePath());
            linked.append(item);
            continue;
        }
        // An APE tag holds one item per key, so one picture per picture type.
        QString const key = ApeKeyTable::coverArtKey(picture->artworkType);
        // The first picture of a type is kept. Types outside the name table share the key of the
        // "other" pictures, so two different unknown types also collide here.
        if (keys.contains(key)) {
            dropped = true;
            continue;
        }
        keys.insert(key);
        // The value begins with a made-up file name such as "image.png"; readBinaryItem_E expects
        // a name there and skips it before it takes the rest as the picture.
        QByteArray value = TextCodec::ascii->encode_E(QStringLiteral("image.") + picture->image.fileExtension(), -1, -1,
                                                      false, true, TextCodec::DropInvalid);
        value.append(picture->image.data());
        encodeItem_E(items, key, value, ApeTagItemType::Binary);
    }
    // Logged once after the loop, however many pictures were left out.
    if (dropped)
        Logger::logWarning(pictureNotWrittenWarningId, {stream->identifier()});
    encodeTagItems_E(items, QStringLiteral("Picture"), linked);
}

// Writes a complete tag with header and footer at the current stream position. Items are first
// collected by kind, then sorted, counted and written, so an exception during encoding leaves the
// stream without a partial tag.
void ApeTagIo::writeTag_E(IoStream* stream, AudioTag const* tag, AudioTaggingOptions const* options,
                          TagWriteRequest const&) const
{
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();

    QList<QByteArray> items;
    // Names of fields that cannot be APE keys; those fields are left out.
    QStringList refusedKeys;
    QMap<TagItemType, QList<TagItem*>> const groups = tag->tagItemGroups();
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        QList<TagItem*> const& list = it.value();
        switch (it.key()) {
        case TagItemType::Artist: {
            // With the option set and several artists, only the first goes into "Artist", and the
            // full set is left to the "Artists" field below. When such a tag is read, finishRead
            // adds the ones missing from the first field.
            bool const firstOnly = options->multipleArtistsInExtraFieldOnly && list.size() > 1;
            encodeTagItems_E(items, QStringLiteral("Artist"), firstOnly ? list.mid(0, 1) : list);
            encodeTagItems_E(items, QStringLiteral("Artists"), tag->singleArtistTagItems());
            break;
        }
        case TagItemType::ReleaseCountry:
            encodeTagItems_E(items, QStringLiteral("RELEASECOUNTRY"), list);
            // The same values go under a second key; finishRead drops them again when the tag is
            // read.
            encodeTagItems_E(items, QStringLiteral("COUNTRY"), list);
            break;
        case TagItemType::DiscNumber:
            encodeStrings_E(items, QStringLiteral("DISCNUMBER"),
                            tag->obtainNumberStrings(TagItemType::DiscNumber, TagItemType::DiscCount), false);
            break;
        case TagItemType::TrackNumber:
            encodeStrings_E(items, QStringLiteral("Track"),
                            tag->obtainNumberStrings(TagItemType::TrackNumber, TagItemType::TrackCount), false);
            break;
        case TagItemType::InvolvedPeopleList: {
            // All musician credits in one item: a key may occur only once in a tag.
            QStringList performers;
            for (TagItem const* item : list) {
                for (auto const& person : static_cast<InvolvedPeopleListTagItem const*>(item)->people) {
                    // Credits of people who are not musicians are passed over here. If none
                    // remain, the list is empty and encodeStrings_E writes no item.
                    if (person.musician)
                        performers.append(QStringLiteral("%1 (%2)").arg(person.name, person.role));
                }
            }
            encodeStrings_E(items, QStringLiteral("Performer"), performers, false);
            break;
        }
        case TagItemType::Artwork:
            encodeArtwork_E(items, list, stream);
            break;
        case TagItemType::DiscToc:
            for (TagItem const* item : list) {
                QByteArray const bytes = static_cast<DiscTocTagItem const*>(item)->toBytes();
                // The key written below has the index form "cdtoc", which is discTocKey, so
                // readBinaryItem_E recognises it in spite of the underscore.
                if (!bytes.isEmpty())
                    encodeItem_E(items, QStringLiteral("_cdtoc"), bytes, ApeTagItemType::Binary);
            }
            break;
        case TagItemType::UnknownApeData:
            for (TagItem const* item : list) {
                auto const* unknown = static_cast<UnknownApeDataTagItem const*>(item);
                // Only collects the name for the warning, once for each key. The call below leaves
                // such an item out by itself.
                if (!isValidKey(unknown->key) && !refusedKeys.contains(unknown->key))
                    refusedKeys.append(unknown->key);
                encodeItem_E(items, unknown->key, unknown->data, ApeTagItemType::Binary);
            }
            break;
        case TagItemType::UserDefinedText:
        case TagItemType::UserDefinedLink: {
            // One item per name, holding the values of every field of that name in tag order, as a
            // multi-valued field was read.
            bool const isLink = it.key() == TagItemType::UserDefinedLink;
            // Keeps the names in the order they first appear. The hash beside it has no fixed
            // order, so iterating over that instead could change the written bytes from run to
            // run.
            QStringList names;
            QHash<QString, QStringList> values;
            for (TagItem const* item : list) {
                QString const name = isLink ? static_cast<UserDefinedLinkTagItem const*>(item)->description
                                            : static_cast<UserDefinedTextTagItem const*>(item)->description;
                if (name.isEmpty())
                    continue;
                if (!isValidKey(name)) {
                    if (!refusedKeys.contains(name))
                        refusedKeys.append(name);
                    continue;
                }
                if (!values.contains(name))
                    names.append(name);
                // operator[] creates an empty list the first time a name appears. This is why the
                // test with contains has to come before it.
                values[name].append(item->toString(QString()));
            }
            for (QString const& name : names)
                encodeStrings_E(items, name, values.value(name), isLink);
            break;
        }
        case TagItemType::VolumeAdjustment: {
            // Each replay-gain key can occur once, so only the first adjustment of the group is
            // written.
            auto const* volume = static_cast<VolumeAdjustmentTagItem const*>(list.first());
            auto const gain = [](double value) { return QString::number(value, 'f', 2) + QStringLiteral(" dB"); };
            auto const peak = [](double value) { return QString::number(value, 'f', 6); };
            if (isWrittenReplayGain(volume->albumGain))
                encodeString_E(items, QStringLiteral("REPLAYGAIN_ALBUM_GAIN"), gain(volume->albumGain), false);
            if (isWrittenReplayGain(volume->albumPeak))
                encodeString_E(items, QStringLiteral("REPLAYGAIN_ALBUM_PEAK"), peak(volume->albumPeak), false);
            if (isWrittenReplayGain(volume->trackGain))
                encodeString_E(items, QStringLiteral("REPLAYGAIN_TRACK_GAIN"), gain(volume->trackGain), false);
            if (isWrittenReplayGain(volume->trackPeak))
                encodeString_E(items, QStringLiteral("REPLAYGAIN_TRACK_PEAK"), peak(volume->trackPeak), false);
            break;
        }
        default: {
            QString const key = ApeKeyTable::writtenKey(it.key());
            // A kind without a key in the table is left out without a warning.
            if (!key.isEmpty())
                encodeTagItems_E(items, key, list);
            break;
        }
        }
    }

    // One message names all the refused keys, after every group has been handled.
    if (!refusedKeys.isEmpty())
        Logger::logWarning(refusedKeysWarningId, {stream->identifier(), refusedKeys.join(QStringLiteral(", "))});

    // Smallest first; items of one size keep the order they were made in, so that an unchanged
    // tag is written with the same bytes again.
    std::stable_sort(items.begin(), items.end(),
                     [](QByteArray const& a, QByteArray const& b) { return a.size() < b.size(); });

    // Summed up from the finished items, so it includes their sizes, flags and keys as well as the
    // values.
    qint64 itemBytes = 0;
    for (QByteArray const& item : items)
        itemBytes += item.size();

    QByteArray record("APETAGEX");
    appendUInt32(record, version2);
    // Counts the items and the footer but not the header, as locateTag_E assumes when it subtracts
    // one record. Items of 100 bytes give a stored size of 132.
    appendUInt32(record, quint32(itemBytes + recordSize));
    appendUInt32(record, quint32(items.size()));
    appendUInt32(record, hasHeaderFlag | isHeaderFlag);
    // Fills the record to its full length: 8 bytes of marker, 16 of numbers and these 8 make 32.
    record.append(8, '\0');
    stream->write_E(record);
    for (QByteArray const& item : items)
        stream->write_E(item);
    QByteArray footerFlags;
    appendUInt32(footerFlags, hasHeaderFlag);
    // The footer repeats the header except for the flags, which start at 20, after the marker and
    // three numbers. Four bytes replace four, so the length stays the same, and the bit that marks
    // a header is now gone.
    record.replace(20, 4, footerFlags);
    stream->write_E(record);
}
