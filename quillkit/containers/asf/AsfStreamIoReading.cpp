// Reading of the ASF tag: the attribute objects, the Content Description and the Content
// Branding into one AudioTag.

#include "quillkit/containers/asf/AsfStreamIo.h"

#include "basalkit/common/ListUtil.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/Static.h"
#include "basalkit/image/CodedImage.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/LocaleUtil.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/containers/asf/AsfObject.h"
#include "quillkit/containers/asf/AsfTagDecoder.h"
#include "quillkit/containers/asf/AsfUuids.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TimedTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>

#include <algorithm>
#include <memory>

namespace {

// What a text attribute becomes beyond a plain text item.
enum class TextKind {
    Bpm,
    Comment,
    DiscCount,
    // One text that can carry two numbers; appendNumberString gets the item types for both,
    // whereas an integer attribute of the same name gives the number alone.
    DiscNumberAndCount,
    DiscToc,
    ExplicitContent,
    Genre,
    Language,
    Lyrics,
    OriginalReleaseDate,
    PlaybackDelay,
    ReleaseCountry,
    ReleaseDate,
    Script,
    TrackCount,
    // The stored number is one less than the item's: a stored 0 becomes track 1.
    ZeroBasedTrackNumber,
    TrackNumberAndCount,
};

// What a byte array attribute becomes. A name that bytesKeys does not map has no kind here and is
// kept as an unknown data item.
enum class BytesKind {
    BannerImage,
    SynchronizedLyrics,
    DiscToc,
    Picture,
    UserText,
    UserLink,
};

// What a BOOL, DWORD, QWORD or WORD attribute becomes. The four data types share these kinds,
// since decodeRecord_E widens each value to 64 bits before the kind is looked up.
enum class IntegerKind {
    PlayDuration,
    FileSize,
    DiscCount,
    EncodingDate,
    Compilation,
    DiscNumber,
    Rating,
    ZeroBasedTrackNumber,
    TrackNumber,
    TrackCount,
};

// Text attributes whose item holds the text as it stands, by key (the name's letters and digits
// in lower case).
QHash<QString, TagItemType> const& plainTextKeys()
{
    return Static::constant([] {
        using T = TagItemType;
        // The keys must be spelt as StringUtil::indexString returns them: WM/AlbumTitle is looked
        // up as wmalbumtitle, so a key written here with a slash or a capital would never match.
        QList<QPair<T, QStringList>> const rows = {
            {T::AcoustId, {"acoustidid"}},
            {T::Album, {"wmalbumtitle", "id3talb"}},
            {T::AlbumArtist, {"wmalbumartist", "id3tpe2"}},
            {T::AlbumArtistMbid, {"musicbrainzalbumartistid"}},
            {T::AlbumArtistSortName, {"wmalbumartistsortorder", "id3tso2"}},
            {T::AlbumMbid, {"musicbrainzalbumid"}},
            {T::AlbumSortName, {"wmalbumsortorder", "id3tsoa"}},
            {T::AlbumWebsiteUrl, {"wmofficialreleaseurl"}},
            {T::AlbumWikipediaUrl, {"wmwikipediareleaseurl"}},
            {T::AmazonAsin, {"asin", "wmasin"}},
            {T::Arranger, {"wmarranger"}},
            {T::Artist, {"author", "id3tpe1", "wmartists"}},
            {T::ArtistMbid, {"musicbrainzartistid"}},
            {T::ArtistSortName, {"wmartistsortorder", "id3tsop"}},
            {T::ArtistWebsiteUrl, {"wmauthorurl", "id3woar"}},
            {T::ArtistWikipediaUrl, {"wmwikipediaartisturl"}},
            {T::AudioSourceWebsiteUrl, {"wmaudiosourceurl", "id3woas"}},
            {T::Barcode, {"wmbarcode"}},
            {T::CatalogNumber, {"wmcatalogno"}},
            {T::CommercialWebsiteUrl, {"wmpromotionurl", "id3wcom"}},
            {T::Composer, {"wmcomposer", "id3tcom"}},
            {T::ComposerSortName, {"wmcomposersortorder", "id3tsoc"}},
            {T::Conductor, {"wmconductor", "id3tpe3"}},
            {T::Copyright, {"copyright", "id3tcop", "copyrighturl", "id3wcop"}},
            {T::DiscIdMusicBrainz, {"musicbrainzdiscid"}},
            {T::DiscSubtitle, {"wmsetsubtitle", "id3tsst"}},
            {T::EncodedBy, {"wmencodedby", "id3tenc"}},
            {T::Encoder, {"wmtoolname", "id3tsse"}},
            {T::EncoderSettings, {"wmencodingsettings"}},
            {T::Engineer, {"wmengineer"}},
            {T::FileName, {"wmoriginalfilename", "id3tofn"}},
            {T::Fingerprint, {"acoustidfingerprint"}},
            {T::Grouping, {"wmcontentgroupdescription", "id3tit1"}},
            {T::InitialKey, {"wminitialkey", "id3tkey"}},
            {T::Isrc, {"wmisrc", "id3tsrc"}},
            {T::License, {"license"}},
            {T::Lyricist, {"wmwriter", "id3text"}},
            {T::MediaType, {"wmmedia", "id3tmed"}},
            {T::MixDj, {"wmdjmixer"}},
            {T::Mixer, {"wmmixer"}},
            {T::Mood, {"wmmood", "id3tmoo"}},
            {T::OriginalAlbum, {"wmoriginalalbumtitle", "id3toal"}},
            {T::OriginalAlbumMbid, {"musicbrainzoriginalalbumid"}},
            {T::OriginalArtist, {"wmoriginalartist", "id3tope"}},
            {T::OriginalArtistMbid, {"musicbrainzoriginalartistid"}},
            {T::OriginalLyricist, {"wmoriginallyricist", "id3toly"}},
            {T::Producer, {"wmproducer", "id3tpro"}},
            {T::RadioStationName, {"wmradiostationname", "id3trsn"}},
            {T::RadioStationOwner, {"wmradiostationowner", "id3trso"}},
            {T::RecordingMbid, {"musicbrainztrackid"}},
            {T::RecordLabel, {"wmpublisher", "id3tpub"}},
            {T::ReleaseGroupMbid, {"musicbrainzreleasegroupid"}},
            {T::ReleaseStatus, {"musicbrainzalbumstatus"}},
            {T::ReleaseType, {"musicbrainzalbumtype"}},
            {T::Remixer, {"wmmodifiedby", "id3tpe4"}},
            {T::SongWebsiteUrl, {"wmaudiofileurl", "id3woaf"}},
            {T::Subtitle, {"wmsubtitle", "id3tit3"}},
            {T::Title, {"title", "id3tit2"}},
            {T::TitleSortName, {"wmtitlesortorder", "id3tsot"}},
            {T::TrackMbid, {"musicbrainzreleasetrackid"}},
            {T::Work, {"wmwork"}},
            {T::WorkMbid, {"musicbrainzworkid"}},
            {T::Writer, {"wmmusicwriter"}},
        };
        // The rows go from item type to names, but the lookup goes from name to item type, so the
        // table is turned round. A key listed in two rows would end with the type of the later
        // one, because QHash::insert replaces the earlier value.
        QHash<QString, TagItemType> keys;
        for (auto const& row : rows) {
            for (QString const& key : row.second)
                keys.insert(key, row.first);
        }
        return keys;
    });
}

// Text attributes that need parsing or a fixed language. decodeText_E looks here only after
// plainTextKeys has no match, so a key added to both tables would be treated as plain text. Some
// keys, such as wmmcdi and wmtrack, also stand in the tables for bytes or integers; the record's
// data type decides which table is asked.
QHash<QString, TextKind> const& convertedTextKeys()
{
    return Static::constant([] {
        using K = TextKind;
        QList<QPair<K, QStringList>> const rows = {
            {K::Bpm, {"wmbeatsperminute", "id3tbpm"}},
            {K::Comment, {"description", "wmcomments", "id3comm"}},
            {K::DiscCount, {"wmdisctotal"}},
            {K::DiscNumberAndCount, {"wmpartofset", "id3tpos"}},
            {K::DiscToc, {"wmmcdi"}},
            {K::ExplicitContent, {"wmparentalrating"}},
            {K::Genre, {"wmgenreid", "wmgenre", "id3tcon"}},
            {K::Language, {"wmlanguage", "id3tlan"}},
            {K::Lyrics, {"wmlyrics", "id3uslt"}},
            {K::OriginalReleaseDate, {"wmoriginalreleaseyear", "wmoriginalreleasetime", "id3tory"}},
            {K::PlaybackDelay, {"wmplaylistdelay", "id3tdly"}},
            {K::ReleaseCountry, {"musicbrainzalbumreleasecountry", "wmcountry"}},
            {K::ReleaseDate, {"wmyear", "id3tyer"}},
            {K::Script, {"wmscript"}},
            {K::TrackCount, {"wmtracktotal"}},
            {K::ZeroBasedTrackNumber, {"wmtrack"}},
            {K::TrackNumberAndCount, {"wmtracknumber", "id3trck"}},
        };
        QHash<QString, TextKind> keys;
        for (auto const& row : rows) {
            for (QString const& key : row.second)
                keys.insert(key, row.first);
        }
        return keys;
    });
}

// Asked only for records of the byte array type. The same name with a text value goes through the
// text tables instead: wmmcdi is a binary table of contents here and a textual one in
// convertedTextKeys.
QHash<QString, BytesKind> const& bytesKeys()
{
    return Static::constant([] {
        return QHash<QString, BytesKind>{
            {QStringLiteral("bannerimagedata"), BytesKind::BannerImage},
            {QStringLiteral("wmlyricssynchronised"), BytesKind::SynchronizedLyrics},
            {QStringLiteral("id3sylt"), BytesKind::SynchronizedLyrics},
            {QStringLiteral("wmmcdi"), BytesKind::DiscToc},
            {QStringLiteral("wmpicture"), BytesKind::Picture},
            {QStringLiteral("id3apic"), BytesKind::Picture},
            {QStringLiteral("wmtext"), BytesKind::UserText},
            {QStringLiteral("id3txxx"), BytesKind::UserText},
            {QStringLiteral("wmuserweburl"), BytesKind::UserLink},
            {QStringLiteral("id3wxxx"), BytesKind::UserLink},
        };
    });
}

// Asked for the four numeric data types alike. A name can mean less here than as text: wmpartofset
// as a number gives only the disc number, while as text it can give the disc count too.
QHash<QString, IntegerKind> const& integerKeys()
{
    return Static::constant([] {
        using K = IntegerKind;
        return QHash<QString, IntegerKind>{
            {QStringLiteral("duration"), K::PlayDuration},
            {QStringLiteral("id3tlen"), K::PlayDuration},
            {QStringLiteral("filesize"), K::FileSize},
            {QStringLiteral("id3tsiz"), K::FileSize},
            {QStringLiteral("wmdisctotal"), K::DiscCount},
            {QStringLiteral("wmencodingtime"), K::EncodingDate},
            {QStringLiteral("id3tden"), K::EncodingDate},
            {QStringLiteral("wmiscompilation"), K::Compilation},
            {QStringLiteral("id3tcmp"), K::Compilation},
            {QStringLiteral("wmpartofset"), K::DiscNumber},
            {QStringLiteral("id3tpos"), K::DiscNumber},
            {QStringLiteral("wmshareduserrating"), K::Rating},
            {QStringLiteral("wmtrack"), K::ZeroBasedTrackNumber},
            {QStringLiteral("wmtracknumber"), K::TrackNumber},
            {QStringLiteral("id3trck"), K::TrackNumber},
            {QStringLiteral("wmtracktotal"), K::TrackCount},
        };
    });
}

// The time stamps of ASF attributes count 100-nanosecond units from 1601-01-01 00:00 UTC.
QDateTime fileTimeBase()
{
    return QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
}

// A text up to its terminator (a zero code unit) or the end of the stream, at most maxBytes
// bytes (-1: no limit); line breaks come as line feeds.
QString readText_E(IoStream* stream, int maxBytes = -1)
{
    // Callers that read several texts in a row rely on the position being left behind the
    // terminator. Where a stored length rules instead, as in decodeContentDescription_E, the
    // caller seeks to the end of the field itself.
    return stream->readString_E(TextCodec::utf16Le, NoSizeField, -1, maxBytes, true);
}

// The text that readText_E reads from a stream over the bytes, without making the stream: UTF-16LE
// up to the first zero code unit.
QString textOf(IoStream const* file, QByteArray const& bytes)
{
    // Without a terminator the whole array is the text.
    int end = bytes.size();
    // The step of two keeps the test on code unit boundaries. In the bytes 41 00 00 01 the two
    // zeros in the middle belong to different units and do not end the text. The bound i + 1 keeps
    // an odd last byte from being tested as half a terminator.
    for (int i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes.at(i) == 0 && bytes.at(i + 1) == 0) {
            end = i;
            break;
        }
    }
    // fromRawData makes a view without copying, so bytes must stay alive and unchanged until
    // readString has returned; the reference parameter sees to that for the length of the call.
    return file->readString(TextCodec::utf16Le, QByteArray::fromRawData(bytes.constData(), end));
}

qint64 bytesLeft(IoStream const* stream)
{
    // Counted from the current position, so the result shrinks with each read. The decoders use it
    // to cut or reject stored lengths and to tell when a list without a stored count ends.
    QIODevice const* device = stream->device();
    return device->size() - device->pos();
}

// A read-only stream over an object's body or a value that names the file in messages.
std::unique_ptr<MemoryStream> bodyStream(IoStream const* file, QByteArray const& bytes)
{
    auto stream = std::make_unique<MemoryStream>(bytes, QIODevice::ReadOnly);
    stream->setRelatedFilePath(file->relatedFilePath());
    return stream;
}

// Keeps the raw bytes with their data type, language and stream, so that the attribute can be
// written back in its old form. The item comes without a parent; the callers hand it straight to
// appendTagItem.
UnknownAsfDataTagItem* unknownData(AsfStreamIo::Record const& record)
{
    auto* item = new UnknownAsfDataTagItem(record.name, record.data);
    item->asfDataType = record.dataType;
    item->languageIndex = record.languageIndex;
    item->streamNumber = record.streamNumber;
    return item;
}

// The counterpart of unknownData for text. It needs no data type, because it is made only for
// records of the Unicode type, but it takes the decoded text separately, since the record holds
// only bytes.
UnknownAsfStringTagItem* unknownString(AsfStreamIo::Record const& record, QString const& text)
{
    auto* item = new UnknownAsfStringTagItem(record.name, text);
    item->languageIndex = record.languageIndex;
    item->streamNumber = record.streamNumber;
    return item;
}

} // namespace

// The state kept for reading the audio attributes is dropped with the local pointer when this
// returns. A caller that wants the attributes as well saves a second pass over the file with
// readTagsKeeping_E.
QList<AudioTag*> AsfStreamIo::readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                         AudioTaggingOptions const* options, QObject* parent) const
{
    std::unique_ptr<ReadState> kept;
    return readTagsKeeping_E(stream, types, options, parent, kept);
}

// Reads the tree, decodes the attribute objects into one tag and describes where they lay. Items
// join the tag in the order of the loops below: Metadata, Metadata Library, Extended Content
// Description, Content Description, Branding. When the types rule out Asf, it returns before
// touching the stream and leaves kept as it was.
QList<AudioTag*> AsfStreamIo::readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                                AudioTaggingOptions const*, QObject* parent,
                                                std::unique_ptr<ReadState>& kept) const
{
    if (!types.isEmpty() && !types.contains(AudioTagType::Asf))
        return {};

    // Owns the object tree and, until the end, the tag. An early return or an exception therefore
    // frees both, and the nodes must not be used once this function is left.
    QObject owner;
    auto* tag = new AudioTag(&owner);
    QIODevice* device = stream->device();
    // Only the bytes from the current position to the end are read, so the caller has to place the
    // stream at the start of the ASF data.
    QList<AsfObject*> const objects = readObjectTree_E(stream, device->size() - device->pos(), 0, &owner);
    // Runs before kept is filled and before anything is decoded, so a stream that does not begin
    // with a Header throws and leaves kept unchanged.
    verifyStream_E(stream, objects);
    // Filled even when the tag turns out to be empty: an untagged file still has audio attributes
    // to read.
    kept = keptObjects(objects);

    // The objects decoded so far, in decoding order, which need not be their order in the file.
    // They supply the offset, size and bytes of the tag info below.
    QList<AsfObject*> handled;
    for (QUuid const& id : {AsfUuids::uuidMetadata, AsfUuids::uuidMetadataLibrary}) {
        for (AsfObject* object : findObjects(objects, id)) {
            AsfTagDecoder::decodeLibraryObject_E(stream, object, tag);
            handled.append(object);
        }
    }
    for (AsfObject* object : findObjects(objects, AsfUuids::uuidExtendedContentDescription)) {
        AsfTagDecoder::decodeContentDescriptors_E(stream, object, tag);
        handled.append(object);
    }
    for (AsfObject* object : findObjects(objects, AsfUuids::uuidContentDescription)) {
        AsfTagDecoder::decodeContentDescription_E(stream, object, tag);
        handled.append(object);
    }
    for (AsfObject* object : findObjects(objects, AsfUuids::uuidBranding)) {
        AsfTagDecoder::decodeBranding_E(stream, object, tag);
        handled.append(object);
    }

    // The objects may be present and still yield no item, for example when all their texts are
    // blank. The file then counts as untagged, and owner deletes the empty tag.
    if (tag->tagItems().isEmpty())
        return {};

    auto* info = new TagInfo();
    info->setTagType(AudioTagType::Asf);
    if (!handled.isEmpty()) {
        // The info covers objects that can lie apart: the offset is the lowest one and the size is
        // the sum. Objects at 100 with size 50 and at 400 with size 80 give offset 100 and size
        // 130, so offset plus size is not the end of the last object.
        qint64 offset = handled.first()->offset;
        qint64 size = 0;
        QByteArray binary;
        for (AsfObject const* object : qAsConst(handled)) {
            offset = std::min(offset, object->offset);
            size += object->size;
            binary += object->data;
        }
        info->setOffset(offset);
        info->setSize(int(size));
        info->setBinaryData(binary);
        // The tag counts as prepended when its lowest object lies before the first Data object.
        // Without a Data object there is nothing to compare with, and the flag keeps its default.
        QList<AsfObject*> const data = findObjects(objects, AsfUuids::uuidData);
        if (!data.isEmpty())
            info->setIsPrepended(offset < data.first()->offset);
    }
    tag->setInfo(info);
    // Moves the tag from owner to the caller's parent. Without this step it would be deleted with
    // owner on return.
    tag->setParent(parent);
    return {tag};
}

// Serves both the Metadata and the Metadata Library object, whose records share one layout: twelve
// bytes of fixed fields, then the name, then the value. An exception from the reads here ends the
// whole tag reading, whereas a value that does not decode is dealt with in decodeRecord_E and the
// loop goes on.
void AsfTagDecoder::decodeLibraryObject_E(IoStream const* stream, AsfObject const* object, AudioTag* tag)
{
    auto body = bodyStream(stream, object->data);
    int const count = body->readInt_E<quint16>(QSysInfo::LittleEndian);
    for (int i = 0; i < count; ++i) {
        AsfStreamIo::Record record;
        record.languageIndex = body->readInt_E<quint16>(QSysInfo::LittleEndian);
        record.streamNumber = body->readInt_E<quint16>(QSysInfo::LittleEndian);
        int const nameLength = body->readInt_E<quint16>(QSysInfo::LittleEndian);
        record.dataType = body->readInt_E<quint16>(QSysInfo::LittleEndian);
        quint32 const dataLength = body->readInt_E<quint32>(QSysInfo::LittleEndian);
        // The name is taken at its full stored length before textOf cuts it at the terminator, so
        // the value starts at the right place whatever the name holds. WM/Year with its terminator
        // takes 16 bytes.
        QByteArray const name = body->read_E(nameLength);
        record.name = textOf(stream, name);
        record.data = body->read_E(dataLength);
        AsfStreamIo::instance()->decodeRecord_E(stream, record, tag);
    }
}

// Differs from a library record in the order and width of its fields: the data type follows the
// name, and the value's length has 16 bits, which limits a value to 65535 bytes. Language index
// and stream number keep their default of 0.
void AsfTagDecoder::decodeContentDescriptors_E(IoStream const* stream, AsfObject const* object, AudioTag* tag)
{
    auto body = bodyStream(stream, object->data);
    int const count = body->readInt_E<quint16>(QSysInfo::LittleEndian);
    for (int i = 0; i < count; ++i) {
        AsfStreamIo::Record record;
        int const nameLength = body->readInt_E<quint16>(QSysInfo::LittleEndian);
        QByteArray const name = body->read_E(nameLength);
        record.name = textOf(stream, name);
        record.dataType = body->readInt_E<quint16>(QSysInfo::LittleEndian);
        int const dataLength = body->readInt_E<quint16>(QSysInfo::LittleEndian);
        record.data = body->read_E(dataLength);
        AsfStreamIo::instance()->decodeRecord_E(stream, record, tag);
    }
}

// The five lengths come first and the texts follow in the same order, so all lengths must be read
// before the first text. The fifth text is stepped over and gives no item.
void AsfTagDecoder::decodeContentDescription_E(IoStream const* stream, AsfObject const* object, AudioTag* tag)
{
    auto body = bodyStream(stream, object->data);
    int lengths[5];
    for (int& length : lengths)
        length = body->readInt_E<quint16>(QSysInfo::LittleEndian);
    // A text whose length runs past the body is cut at its end; the texts after it are empty.
    QString texts[5];
    for (int i = 0; i < 5; ++i) {
        // With 10 bytes left and a stored length of 20, this text gets 10 bytes and the next one
        // finds 0 left.
        int const length = int(std::min<qint64>(lengths[i], bytesLeft(body.get())));
        qint64 const start = body->device()->pos();
        texts[i] = readText_E(body.get(), length);
        // readText_E may stop at a terminator before the stored length is used up. Seeking to the
        // computed end keeps the next text aligned with its own length.
        body->seek_E(start + length);
    }
    // Trimming serves only the test for blank text; the item keeps the text with its spaces.
    if (!texts[0].trimmed().isEmpty())
        tag->appendTagItem(new TitleTagItem(texts[0]));
    if (!texts[1].trimmed().isEmpty())
        tag->appendTagItem(new ArtistTagItem(texts[1]));
    if (!texts[2].trimmed().isEmpty())
        tag->appendTagItem(new CopyrightTagItem(texts[2]));
    // This text comes without a language or a description, so the comment gets English and an
    // empty description, as the comments of decodeText_E do.
    if (!texts[3].trimmed().isEmpty())
        tag->appendTagItem(new CommentTagItem(texts[3], QString(), QLocale::English));
}

void AsfTagDecoder::decodeBranding_E(IoStream const* stream, AsfObject const* object, AudioTag* tag)
{
    auto body = bodyStream(stream, object->data);
    // Every length is checked against the body before anything is skipped or read, so that no
    // stored length moves the position past the body.
    auto const checkLength_E = [&](quint32 length) {
        if (length > bytesLeft(body.get()))
            throw Exception(AsfStreamIo::lengthPastObjectId, {stream->identifier(), length, object->offset + AsfObject::headerSize
                                                                                   + body->device()->pos()});
    };

    body->read_E(4); // banner image type
    quint32 const bannerLength = body->readInt_E<quint32>(QSysInfo::LittleEndian);
    checkLength_E(bannerLength);
    // A length of 0 stands for no banner, so no artwork item without image bytes is made.
    if (bannerLength != 0)
        tag->appendTagItem(new ArtworkTagItem(CodedImage(body->read_E(bannerLength)), ArtworkTagType::Media, QString()));
    quint32 const urlLength = body->readInt_E<quint32>(QSysInfo::LittleEndian);
    checkLength_E(urlLength);
    body->seekRelative_E(urlLength); // the banner's URL
    quint32 const copyrightLength = body->readInt_E<quint32>(QSysInfo::LittleEndian);
    // The last length is cut to what is left instead of being rejected, since no later field
    // depends on where this one ends.
    QByteArray const bytes = body->read_E(std::min<qint64>(copyrightLength, bytesLeft(body.get())));
    // The text has no stored encoding, so the codec is picked from the bytes themselves.
    QString const url = TextCodec::likelyCodecOfData(bytes)->decode_E(bytes, -1, true, TextCodec::DropInvalid);
    tag->appendTagItem(new CopyrightTagItem(url));
}

// The data type chooses the decoder and the normalised name chooses the item. Exceptions of the
// type Exception stay inside this method, so one odd attribute does not stop the others; it is
// kept in unknown form instead. Blank text and empty byte arrays leave nothing in the tag, not
// even an unknown item.
void AsfStreamIo::decodeRecord_E(IoStream const* stream, Record const& record, AudioTag* tag) const
{
    QString const key = StringUtil::indexString(record.name);
    // The items go into the tag as they are made; an attribute that does not decode as a whole
    // leaves only its unknown form.
    int const recordStart = tag->tagItems().size();
    try {
        switch (record.dataType) {
        case UnicodeType: {
            QString const text = textOf(stream, record.data);
            if (text.trimmed().isEmpty())
                return;
            // This inner handler keeps a failed text attribute as text. Left to the outer one, it
            // would be stored as a raw data item.
            try {
                AsfTagDecoder::decodeText_E(stream, record, key, text, tag);
            } catch (Exception const&) {
                // A decoder can have appended some items before it throws. Those go first, or the
                // attribute would stand in the tag twice, once in part and once as unknown.
                tag->deleteTagItemsFrom(recordStart);
                tag->appendTagItem(unknownString(record, text));
            }
            break;
        }
        case ByteArrayType:
            if (record.data.isEmpty())
                return;
            AsfTagDecoder::decodeBytes_E(stream, record, key, tag);
            break;
        case BoolType:
        case DWordType:
        case QWordType:
        case WordType: {
            // The bytes are little-endian, so the loop starts at the last one, the most
            // significant: 2C 01 gives 0x01, then 0x012C, which is 300.
            int const size = record.data.size();
            quint64 value = 0;
            for (int i = size - 1; i >= 0; --i)
                value = (value << 8) | quint8(record.data.at(i));
            // The size that counts is the number of bytes held, not the one the data type implies.
            // With an odd size such as 3 the test stops before decodeInteger, so no
            // half-understood number enters the tag.
            if ((size != 2 && size != 4 && size != 8) || !AsfTagDecoder::decodeInteger(key, value, tag))
                tag->appendTagItem(unknownData(record));
            break;
        }
        // GUID values and data types outside the enum are kept as raw bytes with their type
        // number.
        default:
            tag->appendTagItem(unknownData(record));
            break;
        }
    } catch (Exception const&) {
        // Reached mainly from decodeBytes_E, which throws for values it cannot take apart.
        tag->deleteTagItemsFrom(recordStart);
        tag->appendTagItem(unknownData(record));
    }
}

// Tries the plain table, then the converted one, and keeps a name found in neither as an unknown
// text. A throw from here tells decodeRecord_E to discard this record's items and keep the text.
void AsfTagDecoder::decodeText_E(IoStream const* stream, AsfStreamIo::Record const& record, QString const& key,
                                 QString const& text, AudioTag* tag)
{
    auto const plain = plainTextKeys().constFind(key);
    if (plain != plainTextKeys().cend()) {
        // The unique_ptr frees the item when setValue refuses the text; release passes it on only
        // once it holds a value.
        std::unique_ptr<TagItem> item(TagItem::create(plain.value(), tag->newItemParent()));
        if (!item || !item->setValue(text))
            throw Exception(0, {}, false);
        tag->appendTagItem(item.release());
        return;
    }
    auto const converted = convertedTextKeys().constFind(key);
    if (converted == convertedTextKeys().cend()) {
        tag->appendTagItem(unknownString(record, text));
        return;
    }
    QString const dateFormat = DateTimeTagItem::dataDateFormat;
    switch (converted.value()) {
    case TextKind::Bpm:
        // QString::toInt returns 0 for text that is not a whole number, so such a text gives an
        // item with 0 and not an unknown item. The other toInt conversions below behave the same
        // way.
        tag->appendTagItem(new BpmTagItem(text.toInt()));
        break;
    case TextKind::Comment:
        tag->appendTagItem(new CommentTagItem(text, QString(), QLocale::English));
        break;
    case TextKind::DiscCount:
        tag->appendTagItem(new DiscCountTagItem(text.toInt()));
        break;
    case TextKind::DiscNumberAndCount:
        tag->appendNumberString(text, TagItemType::DiscNumber, TagItemType::DiscCount);
        break;
    case TextKind::DiscToc:
        // The parser's exception is logged here, where the kind of attribute is known, and
        // replaced by a bare one that makes decodeRecord_E keep the text.
        try {
            tag->appendTagItem(DiscTocTagItem::fromTocString_E(text, nullptr));
        } catch (Exception const&) {
            Logger::logWarning(AsfStreamIo::invalidTextDiscTocId, {stream->identifier()});
            throw Exception(0, {}, false);
        }
        break;
    case TextKind::ExplicitContent:
        // An item is made either way: Explicit Content normalises to explicitcontent and gives
        // true, while a text without that word gives false.
        tag->appendTagItem(
            new ExplicitContentTagItem(StringUtil::indexString(text).contains(QLatin1String("explicit"))));
        break;
    case TextKind::Genre:
        // One attribute can name several genres, and each becomes an item of its own.
        for (QString const& genre : Id3v2TagIo::instance()->parseGenre(text))
            tag->appendTagItem(new GenreTagItem(genre));
        break;
    case TextKind::Language:
        tag->appendTagItem(new LanguageTagItem(LocaleUtil::codeToLanguage(text)));
        break;
    case TextKind::Lyrics:
        tag->appendTagItem(new LyricsTagItem(text, QString(), QLocale::English));
        break;
    case TextKind::OriginalReleaseDate:
        tag->appendTagItem(new OriginalReleaseDateTagItem(PartialDateTime(text, dateFormat)));
        break;
    case TextKind::PlaybackDelay:
        tag->appendTagItem(new PlaybackDelayTagItem(text.toInt()));
        break;
    case TextKind::ReleaseCountry:
        tag->appendTagItem(new ReleaseCountryTagItem(LocaleUtil::codeToCountry(text)));
        break;
    case TextKind::ReleaseDate:
        tag->appendTagItem(new ReleaseDateTagItem(PartialDateTime(text, dateFormat)));
        break;
    case TextKind::Script:
        tag->appendTagItem(new ScriptTagItem(LocaleUtil::codeToScript(text)));
        break;
    case TextKind::TrackCount:
        tag->appendTagItem(new TrackCountTagItem(text.toInt()));
        break;
    case TextKind::ZeroBasedTrackNumber:
        // The addition is done unsigned because adding 1 to the largest int would be undefined
        // behaviour. The text 4 gives track 5.
        tag->appendTagItem(new TrackNumberTagItem(int(uint(text.toInt()) + 1u)));
        break;
    case TextKind::TrackNumberAndCount:
        tag->appendNumberString(text, TagItemType::TrackNumber, TagItemType::TrackCount);
        break;
    }
}

// Takes the layout apart by name, since the data type says only that the value is bytes. A throw
// makes decodeRecord_E keep the whole value as an unknown data item.
void AsfTagDecoder::decodeBytes_E(IoStream const* stream, AsfStreamIo::Record const& record, QString const& key,
                                  AudioTag* tag)
{
    auto const kind = bytesKeys().constFind(key);
    if (kind == bytesKeys().cend()) {
        tag->appendTagItem(unknownData(record));
        return;
    }
    // Carries the position from field to field for the structured kinds; the banner image and the
    // binary table of contents use the record's bytes directly.
    auto value = bodyStream(stream, record.data);
    switch (kind.value()) {
    case BytesKind::BannerImage:
        // Gives the same kind of item as the banner in decodeBranding_E.
        tag->appendTagItem(new ArtworkTagItem(CodedImage(record.data), ArtworkTagType::Media, QString()));
        break;
    case BytesKind::SynchronizedLyrics: {
        // Held by a unique_ptr because the reads below can throw in the middle of the phrases;
        // only a completely read item reaches the tag.
        std::unique_ptr<SynchronizedLyricsTagItem> item(new SynchronizedLyricsTagItem());
        value->readByte_E(); // time stamp format
        item->contentType = quint8(value->readByte_E());
        value->read_E(4);
        item->description = readText_E(value.get());
        // No phrase count is read, so the list runs to the end of the value. Each phrase is a
        // terminated text followed by a four-byte time stamp: the text Hi takes 6 bytes, and 10
        // with its stamp.
        while (bytesLeft(value.get()) > 0) {
            SynchronizedLyricsTextPhrase phrase;
            phrase.text = readText_E(value.get());
            phrase.timeStamp = int(value->readInt_E<quint32>(QSysInfo::LittleEndian));
            item->phrases.append(phrase);
        }
        // The stored order is not relied on; the phrases are sorted once all of them are there.
        ListUtil::sort(item->phrases);
        tag->appendTagItem(item.release());
        break;
    }
    case BytesKind::DiscToc:
        try {
            tag->appendTagItem(DiscTocTagItem::fromBytes_E(record.data, nullptr));
        } catch (Exception const&) {
            Logger::logWarning(AsfStreamIo::invalidBinaryDiscTocId, {stream->identifier()});
            throw Exception(0, {}, false);
        }
        break;
    case BytesKind::Picture: {
        // Going through quint8 keeps codes from 128 upwards positive. The code is not compared
        // with the enum's values.
        auto const type = static_cast<ArtworkTagType>(quint8(value->readByte_E()));
        value->read_E(4); // the picture's length; the picture is the rest of the value
        // The result is dropped, but the read is needed to bring the position to the description.
        readText_E(value.get()); // MIME type: the bytes tell the format
        QString const description = readText_E(value.get());
        QByteArray const picture = value->readAll_E();
        // A picture attribute without image bytes is logged and kept as unknown data, so no empty
        // artwork appears in the tag.
        if (picture.isEmpty()) {
            Logger::logWarning(AsfStreamIo::invalidPictureId, {stream->identifier()});
            throw Exception(0, {}, false);
        }
        tag->appendTagItem(new ArtworkTagItem(CodedImage(picture), type, description));
        break;
    }
    case BytesKind::UserText: {
        // The description is stored first but passed second. It is read into a variable of its own
        // because C++ does not fix the order in which arguments are evaluated, and two reads
        // inside the call could swap the texts.
        QString const description = readText_E(value.get());
        tag->appendTagItem(new UserDefinedTextTagItem(readText_E(value.get()), description));
        break;
    }
    case BytesKind::UserLink: {
        // Same layout as the user text, so the description again has to be read before the call.
        QString const description = readText_E(value.get());
        tag->appendTagItem(new UserDefinedLinkTagItem(readText_E(value.get()), description));
        break;
    }
    }
}

// Returns false only when nothing was appended, either because the name is not mapped or because a
// date is out of range; decodeRecord_E then stores the raw bytes. True means the value is dealt
// with, which for an unrated file includes adding no item.
bool AsfTagDecoder::decodeInteger(QString const& key, quint64 value, AudioTag* tag)
{
    auto const kind = integerKeys().constFind(key);
    if (kind == integerKeys().cend())
        return false;
    // The low 32 bits, reinterpreted as a signed int, for the kinds whose items take an int as it
    // stands.
    int const low = int(quint32(value));
    switch (kind.value()) {
    case IntegerKind::PlayDuration:
        // 10000 units of 100 nanoseconds make a millisecond: 1800000000 gives 180000, which is
        // three minutes.
        tag->appendTagItem(new PlayDurationTagItem(int(quint32(qint64(value) / 10000))));
        break;
    case IntegerKind::FileSize:
        tag->appendTagItem(new FileSizeTagItem(low));
        break;
    case IntegerKind::DiscCount:
        tag->appendTagItem(new DiscCountTagItem(low));
        break;
    case IntegerKind::EncodingDate: {
        // The same division, counted from the 1601 base: 864000000000 gives 86400000 milliseconds,
        // which is 1601-01-02. Fractions of a millisecond are lost.
        QDateTime const dateTime = fileTimeBase().addMSecs(qint64(value) / 10000);
        // A date that Qt cannot represent is reported as not decoded, so the original number
        // survives as unknown data.
        if (!dateTime.isValid())
            return false;
        tag->appendTagItem(new EncodingDateTagItem(PartialDateTime(dateTime)));
        break;
    }
    case IntegerKind::Compilation:
        tag->appendTagItem(new PartOfCompilationTagItem(value != 0));
        break;
    case IntegerKind::DiscNumber:
        tag->appendTagItem(new DiscNumberTagItem(low));
        break;
    // Maps 1 to 99 onto 0.0 to 1.0: 1 gives 0.0, 50 gives 49 / 98 = 0.5, and 99 and anything above
    // give 1.0. The signed test also leaves out values with the top bit set. Without a rating item
    // the method still returns true, so a stored 0 does not come back as unknown data.
    case IntegerKind::Rating:
        // 0 says that the file is not rated.
        if (qint64(value) > 0)
            tag->appendTagItem(new RatingTagItem((double(std::min<quint64>(value, 99)) - 1.0) / 98.0));
        break;
    case IntegerKind::ZeroBasedTrackNumber:
        // Unsigned addition again, so that the largest 32-bit value wraps to 0 without signed
        // overflow.
        tag->appendTagItem(new TrackNumberTagItem(int(quint32(value) + 1u)));
        break;
    case IntegerKind::TrackNumber:
        tag->appendTagItem(new TrackNumberTagItem(low));
        break;
    case IntegerKind::TrackCount:
        tag->appendTagItem(new TrackCountTagItem(low));
        break;
    }
    return true;
}
