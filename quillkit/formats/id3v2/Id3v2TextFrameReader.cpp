/*
 * Turns the bytes of text-like ID3v2 frames into items of the tag held by the read context. Each
 * frame reader in Id3v2TextFrames takes the encoding byte where there is one, then the texts, and
 * gives each non-blank one a typed item or an item that keeps the raw text. Dates spread over
 * several frames and ReplayGain numbers become no item here but collect in the context. A value
 * that no typed item accepts is signalled by an exception. The Id3v2TagIo parsers at the end
 * translate genre, media and file type codes into names for the value handler.
 */
#include "quillkit/formats/id3v2/Id3v2ReadContext.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/LocaleUtil.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/formats/id3v1/Id3v1TagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// The frames whose values are texts: text frames (T...), user-defined texts and links (TXXX,
// WXXX), links (W...), people lists (IPLS, TMCL), and the grouping and movement frames.

namespace {

// The one pattern given to every PartialDateTime built here, for full timestamps as well as for
// the year frames TYER and TORY and the user-defined original year.
QString const dateFormat = QStringLiteral("yyyy-MM-ddThh:mm:ss:zzz");

// Takes the end of the device as the end of the frame, so the stream passed in must cover this
// frame alone. The loops that call it stop once the position reaches that end.
qint64 remainingFrameBytes(IoStream* stream)
{
    return stream->device()->size() - stream->device()->pos();
}

// Hands a value an item kind refuses to the caller's recovery, which keeps it as it was read.
[[noreturn]] void refuse()
{
    // Being [[noreturn]], this can stand as the last statement of a function that returns a value,
    // as in integerValue_E. readTextFrame_E and readLinkFrame_E catch the exception for each value
    // and store the text under its frame id instead.
    throw Exception(0, {}, false);
}

// Takes a raw pointer that the caller no longer keeps, so an item must be complete when it is
// passed in.
void appendItem(Id3v2ReadContext& context, TagItem* item)
{
    context.tag->appendTagItem(item);
}

// The common way to a typed item: creates it by type, sets the value and only then appends it, so
// an item that rejects its value never reaches the tag.
void appendValue_E(Id3v2ReadContext& context, TagItemType type, QVariant const& value)
{
    std::unique_ptr<TagItem> item(TagItem::create(type, context.tag->newItemParent()));
    // Covers both a type for which no item was created and a value the item rejects. The
    // unique_ptr still owns the item here, so the exception frees it.
    if (!item || !item->setValue(value))
        refuse();
    // The release comes last, after every step that can refuse the value; from here on the
    // unique_ptr no longer deletes the item.
    appendItem(context, item.release());
}

// A whole number. A decimal fraction ("120.5", written by some programs where the format asks
// for an integer) is rounded; any other text is refused, so that it is kept rather than turned
// into 0.
int integerValue_E(QString const& text)
{
    bool ok = false;
    // The integer parse goes first so that whole numbers up to the full int range pass exactly,
    // without the narrower limit that applies to fractions below.
    int const value = text.toInt(&ok, 10);
    if (ok)
        return value;
    double const number = text.toDouble(&ok);
    if (ok && std::isfinite(number) && number > -1e9 && number < 1e9)
        return qRound(number);
    refuse();
}

// A date in the frame's text form; a text that holds no valid date is refused, so that it is kept
// as it was read.
PartialDateTime dateValue_E(QString const& text)
{
    PartialDateTime const date(text, dateFormat);
    if (!date.isValid())
        refuse();
    return date;
}

// Every value cut at each "/" and each "; ".
QStringList splitValues(QStringList const& values)
{
    // A semicolon separates only with a blank after it: "a/b; c" gives "a", "b" and "c", but "a;b"
    // stays whole. Neighbouring separators, as in "a//b", leave an empty piece, which the readers
    // skip after trimming.
    static QRegularExpression const separator(QStringLiteral("/|; "));
    QStringList result;
    for (QString const& value : values)
        result += value.split(separator);
    return result;
}

// Text frames whose values hold one plain text of a kind.
QHash<QString, TagItemType> const& plainTextFrames()
{
    return Static::constant([] {
        return QHash<QString, TagItemType>{
            {QStringLiteral("TALB"), TagItemType::Album},
            {QStringLiteral("TCAT"), TagItemType::PodcastCategory},
            {QStringLiteral("TCOM"), TagItemType::Composer},
            {QStringLiteral("TCOP"), TagItemType::Copyright},
            {QStringLiteral("TDES"), TagItemType::Description},
            {QStringLiteral("TENC"), TagItemType::EncodedBy},
            {QStringLiteral("TEXT"), TagItemType::Lyricist},
            {QStringLiteral("TGID"), TagItemType::PodcastGuid},
            {QStringLiteral("TIT2"), TagItemType::Title},
            {QStringLiteral("TIT3"), TagItemType::Subtitle},
            {QStringLiteral("TKEY"), TagItemType::InitialKey},
            {QStringLiteral("TKWD"), TagItemType::PodcastKeywords},
            {QStringLiteral("TMOO"), TagItemType::Mood},
            {QStringLiteral("TOAL"), TagItemType::OriginalAlbum},
            {QStringLiteral("TOFN"), TagItemType::FileName},
            {QStringLiteral("TOLY"), TagItemType::OriginalLyricist},
            {QStringLiteral("TOPE"), TagItemType::OriginalArtist},
            {QStringLiteral("TOWN"), TagItemType::FileOwner},
            {QStringLiteral("TPE1"), TagItemType::Artist},
            {QStringLiteral("TPE2"), TagItemType::AlbumArtist},
            {QStringLiteral("TPE3"), TagItemType::Conductor},
            {QStringLiteral("TPE4"), TagItemType::Remixer},
            {QStringLiteral("TPRO"), TagItemType::PhonographicCopyright},
            {QStringLiteral("TPUB"), TagItemType::RecordLabel},
            {QStringLiteral("TRSN"), TagItemType::RadioStationName},
            {QStringLiteral("TRSO"), TagItemType::RadioStationOwner},
            {QStringLiteral("TSO2"), TagItemType::AlbumArtistSortName},
            {QStringLiteral("TSOA"), TagItemType::AlbumSortName},
            {QStringLiteral("XSOA"), TagItemType::AlbumSortName},
            {QStringLiteral("TSOC"), TagItemType::ComposerSortName},
            {QStringLiteral("TSOP"), TagItemType::ArtistSortName},
            {QStringLiteral("XSOP"), TagItemType::ArtistSortName},
            {QStringLiteral("TSOT"), TagItemType::TitleSortName},
            {QStringLiteral("XSOT"), TagItemType::TitleSortName},
            {QStringLiteral("TSRC"), TagItemType::Isrc},
            {QStringLiteral("TSSE"), TagItemType::Encoder},
            {QStringLiteral("TSST"), TagItemType::DiscSubtitle},
        };
    });
}

// Text frames whose values are whole numbers.
QHash<QString, TagItemType> const& integerFrames()
{
    return Static::constant([] {
        return QHash<QString, TagItemType>{
            {QStringLiteral("TBPM"), TagItemType::Bpm},
            {QStringLiteral("TDLY"), TagItemType::PlaybackDelay},
            {QStringLiteral("TLEN"), TagItemType::PlayDuration},
            {QStringLiteral("TSIZ"), TagItemType::FileSize},
        };
    });
}

// Text frames whose values are dates, each value one item.
QHash<QString, TagItemType> const& dateFrames()
{
    return Static::constant([] {
        return QHash<QString, TagItemType>{
            {QStringLiteral("TDEN"), TagItemType::EncodingDate},
            {QStringLiteral("TDOR"), TagItemType::OriginalReleaseDate},
            {QStringLiteral("TDRC"), TagItemType::ReleaseDate},
            {QStringLiteral("TDRL"), TagItemType::ReleaseDate},
            {QStringLiteral("XDOR"), TagItemType::ReleaseDate},
            {QStringLiteral("TDTG"), TagItemType::TaggingDate},
        };
    });
}

// The frames whose values are split at "/" and "; " when the write version is 2.2 or 2.3.
QSet<QString> const& splitTextFrames()
{
    return Static::constant([] {
        QSet<QString> ids;
        // Only ids whose values can lose a slash belong here. TALB, TIT2 and TPE1 are left out
        // because a slash may be part of a title or name, TRCK and TPOS because it divides number
        // from count, and TFLT and TMED because their codes contain it, as "MPG/3" does.
        for (char const* id : {"TBPM", "TCMP", "TDAT", "TDEN", "TDLY", "TDOR", "TDRC", "TDRL", "XDOR", "TDTG",
                               "TGID", "TIME", "TLAN", "TLEN", "TMOO", "TORY", "TSIZ", "TSRC", "TYER"})
            ids.insert(QString::fromLatin1(id));
        return ids;
    });
}

// Sends one trimmed, non-empty value to its place by frame id: first the three tables, then the
// ids that need their own treatment, and last an item that keeps id and text. Each branch returns,
// so a value is handled once. An exception from here makes readTextFrame_E keep the text.
void handleTextValue_E(Id3v2ReadContext& context, QString const& id, QString const& value)
{
    // The iterator comes from one call and constEnd from another, which works only because the
    // function returns a reference to the same hash each time. Returning the table by value would
    // break the comparison.
    if (auto const it = plainTextFrames().constFind(id); it != plainTextFrames().constEnd())
        return appendValue_E(context, it.value(), value);
    if (auto const it = integerFrames().constFind(id); it != integerFrames().constEnd())
        return appendValue_E(context, it.value(), integerValue_E(value));
    // PartialDateTime is not one of QVariant's built-in types, so it has to be wrapped with
    // fromValue.
    if (auto const it = dateFrames().constFind(id); it != dateFrames().constEnd())
        return appendValue_E(context, it.value(), QVariant::fromValue(dateValue_E(value)));

    if (id == QLatin1String("TCMP"))
        return appendValue_E(context, TagItemType::PartOfCompilation, value == QLatin1String("1"));
    if (id == QLatin1String("TCON")) {
        // One TCON value can name several genres, and each becomes its own item. A value that
        // holds nothing but an unknown genre number yields no item.
        for (QString const& genre : context.io->parseGenre(value))
            appendValue_E(context, TagItemType::Genre, genre);
        return;
    }
    // The text is day then month: "0312" sets day 3 and month 12. With TYER and TIME this builds
    // up one release date in the context, so no item is appended here.
    if (id == QLatin1String("TDAT")) {
        context.releaseDate.setMonth(value.mid(2, 2).toInt());
        context.releaseDate.setDay(value.mid(0, 2).toInt());
        return;
    }
    if (id == QLatin1String("TIME")) {
        int const hour = value.mid(0, 2).toInt();
        int const minute = value.mid(2, 2).toInt();
        // Hour and minute are checked apart, so one out of range does not discard the other:
        // "2530" leaves the hour as it was and sets minute 30.
        if (hour >= 0 && hour <= 23)
            context.releaseDate.hour = hour;
        if (minute >= 0 && minute <= 59)
            context.releaseDate.minute = minute;
        return;
    }
    // Merges the year into the date that TDAT and TIME also fill, rather than assigning a new
    // date, since these parts arrive in separate frames.
    if (id == QLatin1String("TYER"))
        return context.releaseDate.combine(PartialDateTime(value, dateFormat));
    if (id == QLatin1String("TORY"))
        return context.originalReleaseDate.combine(PartialDateTime(value, dateFormat));
    if (id == QLatin1String("TFLT"))
        return appendValue_E(context, TagItemType::FileType, context.io->parseFileType(value));
    if (id == QLatin1String("TMED"))
        return appendValue_E(context, TagItemType::MediaType, context.io->parseMediaType(value));
    // The option decides what TIT1 means, whereas GRP1 in readPlainTextFrame_E gives a Grouping
    // whatever the option says.
    if (id == QLatin1String("TIT1"))
        return appendValue_E(context,
                             context.options->id3v2.useIncompatibleItunesTags ? TagItemType::Work
                                                                               : TagItemType::Grouping,
                             value);
    if (id == QLatin1String("TLAN")) {
        // A code the language table does not know would leave an item without a code, which
        // writes nothing: keep the text instead.
        QLocale::Language const language = LocaleUtil::codeToLanguage(value);
        if (language == QLocale::AnyLanguage)
            refuse();
        return appendItem(context, new LanguageTagItem(language));
    }
    if (id == QLatin1String("TPOS"))
        return context.tag->appendNumberString(value, TagItemType::DiscNumber, TagItemType::DiscCount);
    if (id == QLatin1String("TRCK"))
        return context.tag->appendNumberString(value, TagItemType::TrackNumber, TagItemType::TrackCount);

    // Reached by every id without a rule above. The item carries the id with the text, so the
    // frame the value came from stays known.
    appendItem(context, new UnknownId3v2StringTagItem(id, value));
}

// A ReplayGain number: a gain with or without its unit "dB", or a peak; 0 when it is none.
double replayGainValue(QString text)
{
    // Trimmed once so that the unit is found at the very end and again for the blank before it: "
    // -6.5 dB " becomes "-6.5 dB", then "-6.5 ", then -6.5. A peak such as "0.98" has no unit and
    // goes straight to the conversion.
    text = text.trimmed();
    if (text.endsWith(QLatin1String("dB"), Qt::CaseInsensitive))
        text.chop(2);
    return text.trimmed().toDouble();
}

bool startsWithAny(QString const& key, std::initializer_list<char const*> prefixes)
{
    for (char const* prefix : prefixes) {
        if (key.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// User-defined texts of a known meaning whose values hold one plain text of a kind.
QHash<QString, TagItemType> const& plainUserDefinedTexts()
{
    return Static::constant([] {
        return QHash<QString, TagItemType>{
            {QStringLiteral("acoustidfingerprint"), TagItemType::Fingerprint},
            {QStringLiteral("acoustidid"), TagItemType::AcoustId},
            {QStringLiteral("albumartist"), TagItemType::AlbumArtist},
            {QStringLiteral("artists"), TagItemType::Artist},
            {QStringLiteral("asin"), TagItemType::AmazonAsin},
            {QStringLiteral("barcode"), TagItemType::Barcode},
            {QStringLiteral("catalognumber"), TagItemType::CatalogNumber},
            {QStringLiteral("license"), TagItemType::License},
            {QStringLiteral("mood"), TagItemType::Mood},
            {QStringLiteral("musicbrainzalbumartistid"), TagItemType::AlbumArtistMbid},
            {QStringLiteral("musicbrainzalbumid"), TagItemType::AlbumMbid},
            {QStringLiteral("musicbrainzalbumstatus"), TagItemType::ReleaseStatus},
            {QStringLiteral("musicbrainzalbumtype"), TagItemType::ReleaseType},
            {QStringLiteral("musicbrainzartistid"), TagItemType::ArtistMbid},
            {QStringLiteral("musicbrainzdiscid"), TagItemType::DiscIdMusicBrainz},
            {QStringLiteral("musicbrainzoriginalalbumid"), TagItemType::OriginalAlbumMbid},
            {QStringLiteral("musicbrainzoriginalartistid"), TagItemType::OriginalArtistMbid},
            {QStringLiteral("musicbrainzreleasegroupid"), TagItemType::ReleaseGroupMbid},
            {QStringLiteral("musicbrainzreleasetrackid"), TagItemType::TrackMbid},
            {QStringLiteral("musicbrainzworkid"), TagItemType::WorkMbid},
            {QStringLiteral("setsubtitle"), TagItemType::DiscSubtitle},
            {QStringLiteral("work"), TagItemType::Work},
            {QStringLiteral("writer"), TagItemType::Writer},
            {QStringLiteral("songwriter"), TagItemType::Writer},
        };
    });
}

// Does for user-defined texts what handleTextValue_E does for frame ids. The key is the index form
// of the description and serves only for matching; the description itself is passed along so that
// an unrecognised text keeps it as it was read.
void handleUserDefinedValue_E(Id3v2ReadContext& context, QString const& key, QString const& description,
                              QString const& value)
{
    // A prefix match, so longer keys such as "albumartistsortorder" count too. The table below
    // matches whole keys, which keeps its "albumartist" entry from taking these sort names.
    if (key.startsWith(QLatin1String("albumartistsort")))
        return appendValue_E(context, TagItemType::AlbumArtistSortName, value);
    if (key.startsWith(QLatin1String("composersort")))
        return appendValue_E(context, TagItemType::ComposerSortName, value);
    if (auto const it = plainUserDefinedTexts().constFind(key); it != plainUserDefinedTexts().constEnd())
        return appendValue_E(context, it.value(), value);
    // The lookup answers AnyCountry for a code it cannot place; such a value is refused rather
    // than stored as an item without a real country. The script branch follows the same rule with
    // AnyScript.
    if (key == QLatin1String("musicbrainzalbumreleasecountry") || key == QLatin1String("country")) {
        QLocale::Country const country = LocaleUtil::codeToCountry(value);
        if (country == QLocale::AnyCountry)
            refuse();
        return appendItem(context, new ReleaseCountryTagItem(country));
    }
    if (key == QLatin1String("script")) {
        QLocale::Script const script = LocaleUtil::codeToScript(value);
        if (script == QLocale::AnyScript)
            refuse();
        return appendItem(context, new ScriptTagItem(script));
    }
    if (key == QLatin1String("originalyear"))
        return context.originalReleaseDate.combine(PartialDateTime(value, dateFormat));
    // The four ReplayGain numbers arrive in separate frames and are gathered in the context
    // instead of being appended. If a frame holds several values, each overwrites the one before,
    // so the last one stays.
    if (key == QLatin1String("replaygaintrackgain")) {
        context.trackGain = replayGainValue(value);
        return;
    }
    if (key == QLatin1String("replaygaintrackpeak")) {
        context.trackPeak = replayGainValue(value);
        return;
    }
    if (key == QLatin1String("replaygainalbumgain")) {
        context.albumGain = replayGainValue(value);
        return;
    }
    if (key == QLatin1String("replaygainalbumpeak")) {
        context.albumPeak = replayGainValue(value);
        return;
    }
    if (key == QLatin1String("showmovement") || key == QLatin1String("isclassical"))
        return appendValue_E(context, TagItemType::IsClassicalMusic, value == QLatin1String("1"));
    if (key == QLatin1String("totaldiscs"))
        return appendValue_E(context, TagItemType::DiscCount, integerValue_E(value));
    if (key == QLatin1String("totaltracks"))
        return appendValue_E(context, TagItemType::TrackCount, integerValue_E(value));

    appendItem(context, new UserDefinedTextTagItem(value, description));
}

bool isSplitUserDefinedKey(QString const& key)
{
    static QSet<QString> const keys = {
        QStringLiteral("artists"),       QStringLiteral("asin"),   QStringLiteral("barcode"),
        QStringLiteral("catalognumber"), QStringLiteral("mood"),   QStringLiteral("originalyear"),
        QStringLiteral("script"),        QStringLiteral("totaldiscs"), QStringLiteral("totaltracks"),
    };
    // The three prefixes cover whole families of keys, including ones handleUserDefinedValue_E has
    // no rule for. Keys outside both tests, such as "work" or "albumartist", are not split, so a
    // slash in them survives.
    return startsWithAny(key, {"acoustid", "musicbrainz", "replaygain"}) || keys.contains(key);
}

} // namespace

namespace Id3v2TextFrames {

// Reads the next text and leaves the stream behind it, so calls in a row yield a description and
// then its value, or a role and then its name.
QString readString_E(IoStream* frame, TextCodec const* codec)
{
    return frame->readString_E(codec, NoSizeField, -1, -1, true);
}

// Consumes the frame to its end, so anything that stands before the values, such as the encoding
// byte or a description, must be read first. Empty texts are returned as well; the callers drop
// them.
QStringList readValues_E(IoStream* frame, TextCodec const* codec)
{
    // The rest of the frame in one read, cut where readString_E would cut it: at each zero code
    // unit, counted from the start of each text.
    QByteArray const rest = frame->readAll_E();
    // A null codec is measured as ASCII here, but is still handed on as null to readString below.
    int const unit = (codec ? codec : TextCodec::ascii)->codeUnitSize();
    int const size = rest.size();
    char const* const bytes = rest.constData();
    QStringList values;
    int position = 0;
    while (position < size) {
        int end = position;
        bool terminated = false;
        while (end < size) {
            // Zeros count only as a whole unit on a unit boundary. With two-byte units, 41 00 00
            // 00 42 00 ends the first text at offset 2, where a plain search for two zeros would
            // stop at offset 1 and cut a character in half. The size test comes first so that the
            // check never reads past the buffer.
            if (end + unit <= size && std::all_of(bytes + end, bytes + end + unit, [](char c) { return c == 0; })) {
                terminated = true;
                break;
            }
            // When the bytes left are fewer than a unit, the end is held at the buffer size, so a
            // stray last byte goes into the final text and the loop still ends.
            end = std::min(end + unit, size);
        }
        // fromRawData does not copy: the slice points into rest, which must stay alive and
        // unchanged during this call.
        values.append(frame->readString(codec, QByteArray::fromRawData(bytes + position, end - position)));
        // Steps over the terminator if there was one. In the example above the next text starts at
        // offset 4. A terminator at the very end makes position equal to size, so it adds no empty
        // value.
        position = terminated ? end + unit : size;
    }
    return values;
}

// Reads encoding byte, then values, splits them if the context and the id call for it, and handles
// each one alone. A failure while reading the frame goes on to the caller, since only the handling
// of a value is guarded.
void readTextFrame_E(Id3v2ReadContext& context, QString const& id, IoStream* frame)
{
    TextCodec const* codec = context.io->encodingFromByte(frame->readByte_E());
    QStringList values = readValues_E(frame, codec);
    if (context.splitValues && splitTextFrames().contains(id))
        values = splitValues(values);
    for (QString value : values) {
        value = value.trimmed();
        if (value.isEmpty())
            continue;
        // The guard sits inside the loop so that one refused value is kept as text while the
        // others still become typed items. For a TBPM frame with "120" and "fast", the first gives
        // a Bpm item and the second a text item under TBPM.
        try {
            handleTextValue_E(context, id, value);
        } catch (Exception const&) {
            appendItem(context, new UnknownId3v2StringTagItem(id, value));
        }
    }
}

void readUserDefinedTextFrame_E(Id3v2ReadContext& context, IoStream* frame)
{
    TextCodec const* codec = context.io->encodingFromByte(frame->readByte_E());
    // Must come before readValues_E, which takes everything left in the frame and would return the
    // description as the first value.
    QString const description = readString_E(frame, codec);
    QString const key = StringUtil::indexString(description);
    QStringList values = readValues_E(frame, codec);
    if (context.splitValues && isSplitUserDefinedKey(key))
        values = splitValues(values);
    for (QString value : values) {
        value = value.trimmed();
        if (!value.isEmpty())
            handleUserDefinedValue_E(context, key, description, value);
    }
}

// Known descriptions turn into typed link items, others into an item that holds link and
// description together. Each known kind is matched under two spellings of its key.
void readUserDefinedLinkFrame_E(Id3v2ReadContext& context, IoStream* frame)
{
    TextCodec const* codec = context.io->encodingFromByte(frame->readByte_E());
    QString const description = readString_E(frame, codec);
    QString const key = StringUtil::indexString(description);
    while (remainingFrameBytes(frame) > 0) {
        // The link is read with a null codec, whatever the encoding byte says: that byte applies
        // to the description alone.
        QString const url = readString_E(frame, nullptr).trimmed();
        if (url.isEmpty())
            continue;
        if (key == QLatin1String("officialrelease") || key == QLatin1String("urlofficialreleasesite"))
            appendValue_E(context, TagItemType::AlbumWebsiteUrl, url);
        else if (key == QLatin1String("wikipediaartist") || key == QLatin1String("urlwikipediaartistsite"))
            appendValue_E(context, TagItemType::ArtistWikipediaUrl, url);
        else if (key == QLatin1String("wikipediarelease") || key == QLatin1String("urlwikipediareleasesite"))
            appendValue_E(context, TagItemType::AlbumWikipediaUrl, url);
        else
            appendItem(context, new UserDefinedLinkTagItem(url, description));
    }
}

void readLinkFrame_E(Id3v2ReadContext& context, QString const& id, IoStream* frame)
{
    static QHash<QString, TagItemType> const kinds = {
        {QStringLiteral("WCOM"), TagItemType::CommercialWebsiteUrl},
        {QStringLiteral("WCOP"), TagItemType::Copyright},
        {QStringLiteral("WFED"), TagItemType::PodcastUrl},
        {QStringLiteral("WOAF"), TagItemType::SongWebsiteUrl},
        {QStringLiteral("WOAR"), TagItemType::ArtistWebsiteUrl},
        {QStringLiteral("WOAS"), TagItemType::AudioSourceWebsiteUrl},
        {QStringLiteral("WORS"), TagItemType::RadioStationWebsiteUrl},
        {QStringLiteral("WPAY"), TagItemType::PaymentWebsiteUrl},
        {QStringLiteral("WPUB"), TagItemType::RecordLabelWebsiteUrl},
    };
    // Only the podcast feed carries an encoding byte; the other links are plain texts.
    TextCodec const* codec =
        id == QLatin1String("WFED") ? context.io->encodingFromByte(frame->readByte_E()) : nullptr;
    // A frame may hold several links; each read moves the position on, and blank ones are skipped
    // without ending the loop.
    while (remainingFrameBytes(frame) > 0) {
        QString const url = readString_E(frame, codec).trimmed();
        if (url.isEmpty())
            continue;
        // Like readTextFrame_E, keeps a link its item kind refuses under the frame id and goes on
        // with the next one. Ids missing from the table take the same text form directly.
        try {
            auto const it = kinds.constFind(id);
            if (it == kinds.constEnd())
                appendItem(context, new UnknownId3v2StringTagItem(id, url));
            else
                appendValue_E(context, it.value(), url);
        } catch (Exception const&) {
            appendItem(context, new UnknownId3v2StringTagItem(id, url));
        }
    }
}

// Walks the frame as role and name pairs. A role in the table gives the person an item of that
// kind, whatever the musicians flag says; the rest are gathered in a single list item, where the
// flag is stored with each entry.
void readPeopleListFrame_E(Id3v2ReadContext& context, bool musicians, IoStream* frame)
{
    static QHash<QString, TagItemType> const roles = {
        {QStringLiteral("arranger"), TagItemType::Arranger},   {QStringLiteral("composer"), TagItemType::Composer},
        {QStringLiteral("conductor"), TagItemType::Conductor}, {QStringLiteral("director"), TagItemType::Conductor},
        {QStringLiteral("maestro"), TagItemType::Conductor},   {QStringLiteral("djmix"), TagItemType::MixDj},
        {QStringLiteral("mixdj"), TagItemType::MixDj},         {QStringLiteral("engineer"), TagItemType::Engineer},
        {QStringLiteral("lyricist"), TagItemType::Lyricist},   {QStringLiteral("lyrics"), TagItemType::Lyricist},
        {QStringLiteral("texter"), TagItemType::Lyricist},     {QStringLiteral("mix"), TagItemType::Mixer},
        {QStringLiteral("mixer"), TagItemType::Mixer},         {QStringLiteral("producer"), TagItemType::Producer},
        {QStringLiteral("remix"), TagItemType::Remixer},       {QStringLiteral("remixer"), TagItemType::Remixer},
        {QStringLiteral("writer"), TagItemType::Writer},       {QStringLiteral("songwriter"), TagItemType::Writer},
    };
    TextCodec const* codec = context.io->encodingFromByte(frame->readByte_E());
    // Held by a unique_ptr until it is appended, so the list is freed if a read or appendValue_E
    // throws halfway through the frame.
    auto list = std::make_unique<InvolvedPeopleListTagItem>();
    while (remainingFrameBytes(frame) > 0) {
        // Both halves of a pair are read before any test. Skipping a blank name before it was read
        // would shift all later pairs, so that names would be taken for roles.
        QString const role = readString_E(frame, codec);
        QString const name = readString_E(frame, codec);
        if (name.trimmed().isEmpty())
            continue;
        auto const it = roles.constFind(StringUtil::indexString(role));
        if (it != roles.constEnd())
            appendValue_E(context, it.value(), name);
        else
            list->people.append({musicians, name, role});
    }
    // When every person found a typed item, or the frame held none, the list is empty and is
    // deleted instead of being appended.
    if (!list->people.isEmpty())
        appendItem(context, list.release());
}

// Handles the grouping and movement frames. Any id other than GRP1 and MVNM is read as a movement
// number and count, so callers must pass no other kind of frame here.
void readPlainTextFrame_E(Id3v2ReadContext& context, QString const& id, IoStream* frame)
{
    TextCodec const* codec = context.io->encodingFromByte(frame->readByte_E());
    for (QString value : readValues_E(frame, codec)) {
        value = value.trimmed();
        if (value.isEmpty())
            continue;
        if (id == QLatin1String("GRP1"))
            appendValue_E(context, TagItemType::Grouping, value);
        else if (id == QLatin1String("MVNM"))
            appendValue_E(context, TagItemType::Movement, value);
        else
            context.tag->appendNumberString(value, TagItemType::MovementNumber, TagItemType::MovementCount);
    }
}

} // namespace Id3v2TextFrames

// Splits a genre text into names in two stages: a text without a leading parenthesis is tried as
// one bare reference, and everything else is scanned for references in parentheses. "(4)Eurodisco"
// gives the name listed under 4, then "Eurodisco". The result may be empty.
QStringList Id3v2TagIo::parseGenre(QString const& text) const
{
    // The name a genre reference stands for: an ID3v1 genre number, RX or CR; a null string for
    // what is no reference, an empty one for an unknown number.
    auto const referenceName = [](QString const& reference) {
        QString const index = StringUtil::indexString(reference);
        if (index == QLatin1String("rx"))
            return QStringLiteral("Remix");
        if (index == QLatin1String("cr"))
            return QStringLiteral("Cover");
        if (index.isEmpty() || !StringUtil::isNumeric(index))
            return QString();
        // A run of digits too long for an int leaves ok false and counts as an unknown number, not
        // as text.
        bool ok = false;
        int const number = index.toInt(&ok);
        QString const name = ok ? Id3v1TagIo::_genreIndexHash.value(number) : QString();
        // QHash::value returns a null string for a missing number, and null already means "no
        // reference" to the callers. The empty but non-null literal keeps the two cases apart.
        return name.isNull() ? QStringLiteral("") : name;
    };

    QStringList names;
    QString const whole = text.trimmed();
    if (!whole.startsWith(QLatin1Char('('))) {
        QString const name = referenceName(whole);
        if (!name.isNull()) {
            // An unknown number returns an empty list here, so the bare digits never become a
            // genre name. A text that is no reference at all falls through to the scan.
            if (!name.isEmpty())
                names.append(name);
            return names;
        }
    }

    // References in parentheses, "((" for a parenthesis of the text; any other parentheses are
    // part of the text ("Rock (live) mix" is one genre).
    QString piece;
    // Closes the free text gathered so far as one genre, trimmed, and clears it for the next.
    // Blank text between two references, as in "(17) (18)", adds nothing.
    auto const endPiece = [&] {
        QString const trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            names.append(trimmed);
        piece.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        QChar const c = text.at(i);
        // Tested before the single parenthesis, or the first of the two would be looked up as the
        // start of a reference. One "(" is kept and the second skipped: "((Foo)" gives "(Foo)".
        if (c == QLatin1Char('(') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('(')) {
            piece += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char('(')) {
            int const close = text.indexOf(QLatin1Char(')'), i + 1);
            // With "(17)" at i = 0, close is 3 and mid(1, 2) yields "17". An unclosed parenthesis
            // gives a null name, so it stays in the text like any other character.
            QString const name = close < 0 ? QString() : referenceName(text.mid(i + 1, close - i - 1));
            if (!name.isNull()) {
                // The text before the reference is stored first, which keeps the genres in the
                // order they were written.
                endPiece();
                if (!name.isEmpty())
                    names.append(name);
                // Set to the closing parenthesis, not past it, because the loop's own increment
                // takes the last step.
                i = close;
                continue;
            }
        }
        piece += c;
    }
    // Stores the text after the last reference, or the whole text when it held none.
    endPiece();
    return names;
}

QString Id3v2TagIo::parseMediaType(QString const& text) const
{
    static QList<QPair<QString, QString>> const codes = {
        {QStringLiteral("DIG"), QStringLiteral("Digital media")},
        {QStringLiteral("ANA"), QStringLiteral("Analog media")},
        {QStringLiteral("CD"), QStringLiteral("CD")},
        {QStringLiteral("LD"), QStringLiteral("Laserdisc")},
        {QStringLiteral("TT"), QStringLiteral("Vinyl")},
        {QStringLiteral("MD"), QStringLiteral("MiniDisc")},
        {QStringLiteral("DAT"), QStringLiteral("Digital Audio Tape")},
        {QStringLiteral("DCC"), QStringLiteral("Digital Compact Cassette")},
        {QStringLiteral("DVD"), QStringLiteral("DVD")},
        {QStringLiteral("TV"), QStringLiteral("Television")},
        {QStringLiteral("VID"), QStringLiteral("Video")},
        {QStringLiteral("RAD"), QStringLiteral("Radio")},
        {QStringLiteral("TEL"), QStringLiteral("Telephone")},
        {QStringLiteral("MC"), QStringLiteral("Cassette")},
        {QStringLiteral("REE"), QStringLiteral("Reel")},
    };
    for (auto const& code : codes) {
        // Matches the bare code or the code followed by a slash, and drops what comes after it:
        // "DIG/A" gives "Digital media". Asking for the slash keeps a longer word that merely
        // starts with a code, such as "CDX", unchanged.
        if (text == code.first || text.startsWith(code.first + QLatin1Char('/')))
            return code.second;
    }
    return text;
}

QString Id3v2TagIo::parseFileType(QString const& text) const
{
    static QHash<QString, QString> const types = {
        {QStringLiteral("MPG"), QStringLiteral("MPEG")},      {QStringLiteral("MPG/1"), QStringLiteral("MP1")},
        {QStringLiteral("MPG/2"), QStringLiteral("MP2")},     {QStringLiteral("MPG/3"), QStringLiteral("MP3")},
        {QStringLiteral("MPG/2.5"), QStringLiteral("MPEG-2.5")}, {QStringLiteral("AAC"), QStringLiteral("AAC")},
        {QStringLiteral("MPG/AAC"), QStringLiteral("AAC")},
    };
    // The whole text is looked up, including the part after the slash, so "MPG/3" gives "MP3" but
    // "MPG/9" comes back as it is rather than as "MPEG".
    return types.value(text, text);
}
