/*
 * Turns one file group into a request element and applies the service's answer to new tags. The
 * group must be set before writing or reading, and collectLocalArtwork must have run before
 * lookupLocalArtwork can find a picture. fileValues serves both directions: it supplies what
 * writeFileGroupElement_E sends, and readAnswer_E asks it again to learn which fields the request
 * covered. The group's file order, identification results, fingerprints and tags therefore have to
 * stay the same between the two calls. Files and answer elements are paired by position alone.
 */
#include "app/identification/AutoLookupApiCall.h"

#include "app/identification/IdArtistName.h"
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdAudioFileGroup.h"
#include "app/identification/IdSegment.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/server/DbAlbumImage.h"
#include "app/server/ServerApi.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QObject>

#include <array>

namespace {

// Entry i is the remainder of byte i, worked out from the highest bit down. For i = 1 the bit
// moves up seven times to 0x80000000, and the eighth step shifts it out and leaves 0x04C11DB7. The
// table is built on the first call and shared afterwards.
std::array<quint32, 256> const& crcTable()
{
    static std::array<quint32, 256> const table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 value = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
            entries[i] = value;
        }
        return entries;
    }();
    return table;
}

// Picture types without a case of their own are announced as Other.
DbAlbumImageType imageTypeOf(ArtworkTagType type)
{
    switch (type) {
    case ArtworkTagType::FrontCover:
        return DbAlbumImageType::FrontCover;
    case ArtworkTagType::BackCover:
        return DbAlbumImageType::BackCover;
    case ArtworkTagType::LeafletPage:
        return DbAlbumImageType::LeafletPage;
    case ArtworkTagType::Media:
        return DbAlbumImageType::Media;
    default:
        return DbAlbumImageType::Other;
    }
}

// Whether a file's element of the answer holds values of its own or inherited ones.
bool holdsValues(QDomNode const& element)
{
    // Only direct children count, and text nodes such as white space between elements are passed
    // over.
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement() && (child.nodeName() == QLatin1String("m") || child.nodeName() == QLatin1String("x")))
            return true;
    }
    return false;
}

} // namespace

AutoLookupApiCall::AutoLookupApiCall(QObject* parent)
    : MetadataApiCall(commandIdentifier, parent)
{
}

// Takes one table step per byte: the register's top byte, combined with the input byte, picks the
// entry. The single byte 0x01 gives table[1], which is 0x04C11DB7; empty data gives 0.
quint32 AutoLookupApiCall::artworkCrc(QByteArray const& bytes)
{
    std::array<quint32, 256> const& table = crcTable();
    quint32 crc = 0;
    for (char const byte : bytes)
        crc = (crc << 8) ^ table[((crc >> 24) ^ quint8(byte)) & 0xFF];
    return crc;
}

QString AutoLookupApiCall::artworkIdentifier(ArtworkTagItem const* item)
{
    // A picture with the CRC 0x04C11DB7 and the type value 3 becomes "04c11db7.3". The padding
    // keeps the leading zero, and the type keeps the same image used in two roles apart.
    return QStringLiteral("%1.%2")
        .arg(artworkCrc(item->image.data()), 8, 16, QLatin1Char('0'))
        .arg(int(item->artworkType));
}

// A various-artists album has no artist in common, so only its album is given at group level. For
// other group types the list is empty: no value is shared, and each file's values are written in
// full.
QList<TagItemType> AutoLookupApiCall::groupMetadataTagItemTypes(AudioFileGroupType type)
{
    switch (type) {
    case AudioFileGroupType::SingleArtistAlbum:
        return {TagItemType::Artist, TagItemType::ArtistSortName, TagItemType::Album, TagItemType::AlbumSortName};
    case AudioFileGroupType::VariousArtistsAlbum:
        return {TagItemType::Album, TagItemType::AlbumSortName};
    default:
        return {};
    }
}

// This list also decides which fields readAnswer_E may remove, so a type added here becomes one
// that an answer can clear from a tag.
QList<TagItemType> const& AutoLookupApiCall::fileMetadataTagItemTypes()
{
    static QList<TagItemType> const types{
        TagItemType::Artist,          TagItemType::ArtistSortName,      TagItemType::Album,
        TagItemType::AlbumSortName,   TagItemType::Title,               TagItemType::TrackNumber,
        TagItemType::TrackCount,      TagItemType::DiscNumber,          TagItemType::DiscCount,
        TagItemType::ReleaseDate,     TagItemType::Fingerprint,         TagItemType::PlayDuration,
        TagItemType::RecordingMbid,   TagItemType::AlbumArtist,         TagItemType::AlbumArtistMbid,
        TagItemType::AlbumArtistSortName, TagItemType::AlbumMbid,       TagItemType::AlbumWebsiteUrl,
        TagItemType::AlbumWikipediaUrl, TagItemType::AmazonAsin,        TagItemType::Artwork,
        TagItemType::Barcode,         TagItemType::CatalogNumber,       TagItemType::Genre,
        TagItemType::Grouping,        TagItemType::RecordLabel,         TagItemType::RecordLabelWebsiteUrl,
        TagItemType::ReleaseCountry,  TagItemType::ReleaseGroupMbid,    TagItemType::ReleaseStatus,
        TagItemType::ReleaseType,     TagItemType::DiscIdMusicBrainz,   TagItemType::DiscSubtitle,
        TagItemType::PartOfCompilation};
    return types;
}

void AutoLookupApiCall::execute_E(CombinedProgressObject* progress)
{
    // The time-out is read at each run, so an override set between two attempts applies to the
    // next one.
    executeHelper_E(progress, exchangeTimeoutMs());
}

ArtworkTagItem const* AutoLookupApiCall::lookupLocalArtwork(QString const& identifier) const
{
    // Gives null for an identifier that no collected picture has.
    return localArtwork.value(identifier, nullptr);
}

void AutoLookupApiCall::collectLocalArtwork()
{
    if (!group)
        return;
    // Context files are included as well. The map holds plain pointers to items of the files'
    // tags, so it must not be used after those items are gone. Of two pictures with the same
    // identifier the later one stays.
    for (IdAudioFile const* file : group->files) {
        if (!file->tag)
            continue;
        for (TagItem const* item : file->tag->tagItems(TagItemType::Artwork)) {
            auto const* picture = static_cast<ArtworkTagItem const*>(item);
            localArtwork.insert(artworkIdentifier(picture), picture);
        }
    }
}

// Looks in three places: the identification result for types that have an interpretation, then the
// fingerprints, then the file's tag. An empty list means that there is nothing to send, and
// readAnswer_E relies on that same meaning.
QList<QVariant> AutoLookupApiCall::fileValues(IdAudioFile const* file, TagItemType type) const
{
    IdSegmentInterpretation const interpretation = IdSegment::segmentInterpretationMap().value(type, IdNoInterpretation);
    if (interpretation != IdNoInterpretation) {
        // A type the identification is responsible for does not fall back to the tag when nothing
        // was settled.
        if (!file->identificationResult.contains(interpretation))
            return {};
        QVariant const result = file->identificationResult.value(interpretation);
        if (type == TagItemType::ReleaseDate && file->tag) {
            // The names give a year; a date of the tag in that year says more and is sent whole.
            for (TagItem const* item : file->tag->tagItems(TagItemType::ReleaseDate)) {
                // With a result of 1997, a tag date in May 1997 is returned in full, while a date
                // in 1998 is passed over and plain "1997" is sent.
                auto const* date = static_cast<DateTimeTagItem const*>(item);
                if (date->value().year >= 0 && date->value().year == result.toInt())
                    return {item->toString(TagItem::dataFormat)};
            }
        }
        QString text;
        if (type == TagItemType::Artist)
            text = IdArtistName::fromVariant(result).name(false);
        else if (type == TagItemType::ArtistSortName)
            text = IdArtistName::fromVariant(result).name(true);
        else
            text = result.toString();
        if (text.isEmpty())
            return {};
        return {text};
    }
    // The cast only fits the map's non-const key type. A file without an entry goes on to the
    // values in its tag.
    auto const fingerprint = fingerprints.constFind(const_cast<IdAudioFile*>(file));
    if (fingerprint != fingerprints.constEnd()) {
        if (type == TagItemType::Fingerprint)
            return {fingerprint->fingerprint};
        if (type == TagItemType::PlayDuration)
            return {fingerprint->duration};
    }
    if (!file->tag)
        return {};
    QList<QVariant> values;
    if (type == TagItemType::Artwork) {
        for (TagItem const* item : file->tag->tagItems(TagItemType::Artwork)) {
            auto const* picture = static_cast<ArtworkTagItem const*>(item);
            // The picture is described by type, comment, identifier and size; its bytes are not
            // put in.
            DbAlbumImage image;
            image.type = imageTypeOf(picture->artworkType);
            image.comment = picture->description;
            DbAlbumImage::ImageVersion version;
            version.identifier = artworkIdentifier(picture);
            QSize const size = picture->image.size();
            version.width = size.width();
            version.height = size.height();
            image.versions.append(version);
            values.append(QVariant::fromValue(image));
        }
        return values;
    }
    // The machine-readable form: the service reads values, not their display.
    for (QString const& text : file->tag->tagStrings(type, TagItem::dataFormat))
        values.append(text);
    return values;
}

void AutoLookupApiCall::writeFileGroupElement_E(QDomNode& node, QList<TagItemType> const& groupTypes,
                                               QList<TagItemType> const& fileTypes) const
{
    QDomElement g = XmlUtil::addChildElement_E(node, QStringLiteral("g"));
    g.setAttribute(QStringLiteral("t"), QString::number(int(group->type)));
    QMap<TagItemType, QList<QVariant>> groupValues;
    for (TagItemType const type : groupTypes) {
        QString text;
        if (type == TagItemType::Artist)
            text = group->artistName.name(false);
        else if (type == TagItemType::ArtistSortName)
            text = group->artistName.name(true);
        else if (type == TagItemType::Album || type == TagItemType::AlbumSortName)
            text = group->albumName;
        // Kept for comparison with the files below. The sort name of the album is the album name
        // itself, unchanged.
        groupValues.insert(type, {text});
        writeMetadataElements_E(g, type, {text});
    }
    for (IdAudioFile* file : group->files) {
        QDomElement f = XmlUtil::addChildElement_E(g, QStringLiteral("f"));
        // Files that are not selected are sent too, marked "0", and readAnswer_E skips them.
        f.setAttribute(QStringLiteral("m"), group->selectedFiles.contains(file) ? QStringLiteral("1") : QStringLiteral("0"));
        for (TagItemType const type : fileTypes) {
            QList<QVariant> const values = fileValues(file, type);
            if (values.isEmpty())
                continue;
            // The whole lists must be equal. If the group's album is "Blue Hours", a file with
            // just that album gets an "x" carrying the key, while a file with "Blue Hours Live"
            // has its own value written.
            if (groupValues.contains(type) && groupValues.value(type) == values) {
                QDomElement x = XmlUtil::addChildElement_E(f, QStringLiteral("x"));
                x.setAttribute(QStringLiteral("k"), QString::number(int(ServerApi::metadataKey(type))));
                continue;
            }
            writeMetadataElements_E(f, type, values);
        }
    }
}

void AutoLookupApiCall::readAnswer_E(ModelUpdateOperation* operation, bool download) const
{
    QList<QDomNode> const groups = XmlUtil::query(responseDataElement(), QStringLiteral("g"));
    // An answer without a "g" counts as one with no files, so it fails the check below unless the
    // group is empty too.
    QDomNode const g = groups.isEmpty() ? QDomNode() : groups.first();
    QList<QDomNode> const elements = g.isNull() ? QList<QDomNode>() : XmlUtil::query(g, QStringLiteral("f"));
    // Checked before the operation is touched: with a count that differs, values could land on the
    // wrong file, so nothing is applied at all.
    if (elements.size() != group->files.size())
        throw Exception(fileCountMismatchId, {elements.size(), group->files.size()});
    // Declared outside the loop, so that it outlives each use of the group's items, which are read
    // once and handed to every file that is changed.
    QObject parent;
    QMap<TagItemType, QList<TagItem*>> const groupItems = readMetadataElements(g, download, &parent);
    for (int i = 0; i < elements.size(); ++i) {
        IdAudioFile const* file = group->files.at(i);
        if (!group->selectedFiles.contains(const_cast<IdAudioFile*>(file)))
            continue;
        // An element without values proposes nothing: the file keeps its tag rather than losing
        // its fields.
        if (!holdsValues(elements.at(i)))
            continue;
        // A field goes when the request sent a value for it, since the answer then speaks for it,
        // or when the answer names it (which replaces it). A field the request sent nothing for
        // (one the identification settled nothing on, as between two albums in equal halves) and
        // the answer does not name either is the file's own: it stays.
        AudioTag* tag = operation->newAudioTag(file->audioFile);
        // Removal has to come before reading the answer into the same tag; the other way round,
        // this loop would delete the values just added.
        for (TagItemType const type : fileMetadataTagItemTypes()) {
            if (!fileValues(file, type).isEmpty())
                tag->removeTagItems(type);
        }
        readMetadataElements(elements.at(i), groupItems, download, tag);
    }
}
