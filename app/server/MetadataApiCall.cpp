/*
 * Turns the tag values of an answer into tag items, and tag values into request elements. The
 * readers build their items under a temporary holder object, so that whatever does not reach the
 * caller's parent or the tag goes away with the holder. The reader that fills a tag joins a node's
 * own values with the inherited ones, sets them kind by kind and cuts the tag's dates last.
 * Pictures to download are first collected from the whole node and then chosen by type and
 * provider.
 */
#include "app/server/MetadataApiCall.h"

#include "app/model/ImageHandler.h"
#include "app/server/DbAlbumImage.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/TagItemCategory.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QSize>

#include <memory>

using MetadataKey = ServerApi::MetadataKey;

namespace {

// The key of the element's "k", and its kind; false when the text is no number or the key has no
// kind of field.
bool readMetadataKey(QDomElement const& element, MetadataKey& key, TagItemType& type)
{
    // A missing "k" reads as an empty text, which toInt rejects like any other text that is no
    // number.
    bool ok = false;
    int const number = element.attribute(QStringLiteral("k")).toInt(&ok, 10);
    if (!ok)
        return false;
    // The cast accepts any number; the lookup of the kind decides whether the key can be used. The
    // outputs are already written when that fails, so they count only after true.
    key = MetadataKey(number);
    type = ServerApi::tagItemType(key);
    return type != ServerApi::noTagItemType;
}

// Appends the items of every kind of the source to the kind's list in the target.
void appendItems(QMap<TagItemType, QList<TagItem*>>& target, QMap<TagItemType, QList<TagItem*>> const& source)
{
    for (auto i = source.constBegin(); i != source.constEnd(); ++i) {
        // Looking up target[...] creates the kind's entry, so an empty list must not get that far:
        // the tag reader would pass it on as the kind's new value.
        if (!i.value().isEmpty())
            target[i.key()] << i.value();
    }
}

// Moves the items out of their present parent, whose destruction then no longer deletes them. The
// lists must hold no null.
void reparentItems(QMap<TagItemType, QList<TagItem*>> const& items, QObject* parent)
{
    for (QList<TagItem*> const& list : items) {
        for (TagItem* item : list)
            item->setParent(parent);
    }
}

// Cuts the date to the fields the precision keeps.
PartialDateTime truncatedDate(PartialDateTime date, int precision)
{
    // Each case also clears what the later cases clear, so the order of the cases matters. With
    // precision 1, 2004-05-17 12:30:45 loses the day, then the hour and minute, then the second,
    // and 2004-05 remains.
    switch (precision) {
    case 0:
        date.month = -1;
        [[fallthrough]];
    case 1:
        date.day = -1;
        [[fallthrough]];
    case 2:
        date.hour = -1;
        date.minute = -1;
        [[fallthrough]];
    case 3:
        date.second = -1;
        date.msec = -1;
        break;
    default:
        break;
    }
    return date;
}

// The setting is stored as text. An empty or unreadable one counts as 0, which keeps the year
// alone, whereas a readable number outside 0 to 3 leaves dates whole.
int datePrecision()
{
    bool ok = false;
    int const precision = Settings::stringValue(MetadataApiCall::datePrecisionSetting).toInt(&ok, 10);
    return ok ? precision : 0;
}

// Changes the items in place; null entries and items of other data types are passed over.
void truncateDates(QList<TagItem*> const& items, int precision)
{
    for (TagItem* item : items) {
        if (!item || item->dataType() != TagItemDataType::DateTime || item->type() == TagItemType::EncodingDate
            || item->type() == TagItemType::TaggingDate)
            continue;
        auto* date = dynamic_cast<DateTimeTagItem*>(item);
        if (!date)
            continue;
        PartialDateTime const cut = truncatedDate(date->value(), precision);
        // Dates that are already coarse enough are not set again.
        if (cut != date->value())
            date->setValue(QVariant::fromValue(cut));
    }
}

} // namespace

// The settings are read here, so a change made after construction does not reach this request.
MetadataApiCall::MetadataApiCall(QString const& commandId, QObject* parent) : ServerApiCall(commandId, parent)
{
    auto const flag = [](QString const& key) {
        return Settings::boolValue(key) ? QStringLiteral("1") : QStringLiteral("0");
    };
    addSetting_E(QStringLiteral("ord"), flag(originalReleaseDateSetting));
    addSetting_E(QStringLiteral("lan"), flag(localizeArtistNamesSetting));
    addSetting_E(QStringLiteral("lsan"), flag(localizeSpecialArtistNamesSetting));
    addSetting_E(QStringLiteral("anf"), Settings::stringValue(artistNameFormatSetting));
    addSetting_E(QStringLiteral("sanf"), Settings::stringValue(sortableArtistNameFormatSetting));
    addSetting_E(QStringLiteral("sanc"), flag(standardizeArtistNameChangesSetting));
    addSetting_E(QStringLiteral("rcan"), flag(removeContributingArtistNamesSetting));
    addSetting_E(QStringLiteral("cpc"), flag(considerPreferredCountrySetting));
}

// With null, readMetadataElements adds nothing for the variant. An override keeps its picture,
// since the reader only clones it.
ArtworkTagItem const* MetadataApiCall::lookupLocalArtwork(QString const&) const
{
    return nullptr;
}

QMap<TagItemType, QList<TagItem*>> MetadataApiCall::readMetadataElements(QDomNode const& node, bool download,
                                                                         QObject* parent) const
{
    // Owns each item until the reparenting at the end.
    QObject holder;
    QMap<TagItemType, QList<TagItem*>> result;
    QList<DbAlbumImage> imagesToDownload;
    // Made in advance to gather the people of all elements. If none turns up, it never enters the
    // result and is deleted with the holder.
    auto* people = new InvolvedPeopleListTagItem(&holder);

    for (QDomElement element = node.firstChildElement(QStringLiteral("m")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("m"))) {
        MetadataKey key = MetadataKey::None;
        TagItemType type = ServerApi::noTagItemType;
        if (!readMetadataKey(element, key, type)) {
            Logger::logError(unknownKeyId, {element.attribute(QStringLiteral("k"))});
            continue;
        }
        QString const value = element.attribute(QStringLiteral("v"));
        switch (type) {
        case TagItemType::Artwork: {
            DbAlbumImage image = readArtworkElement(element.firstChildElement(QStringLiteral("a")));
            // Only the variants with an address alone are fetched: a variant that stands for a
            // picture of the user's files, or that carries a text of its own, has nothing to fetch.
            QList<DbAlbumImage::ImageVersion> downloadable;
            for (DbAlbumImage::ImageVersion const& version : image.versions) {
                // A variant with an identifier is never downloaded, even when the lookup finds no
                // picture for it.
                if (!version.identifier.isEmpty()) {
                    if (ArtworkTagItem const* local = lookupLocalArtwork(version.identifier))
                        result[type] << local->clone(&holder);
                } else if (version.dText.isEmpty() && !version.url.isEmpty()) {
                    downloadable << version;
                }
            }
            if (!downloadable.isEmpty()) {
                // The image keeps its other data, such as the provider that downloadArtwork sorts
                // by; only the variants are narrowed.
                image.versions = downloadable;
                imagesToDownload << image;
            }
            break;
        }
        case TagItemType::InvolvedPeopleList: {
            QPair<QString, QString> const pair = ServerApi::getKeyValuePair(key, value);
            InvolvedPeopleListTagItem::InvolvedPerson person;
            // Whether the person is a musician follows from the key, while role and name come out
            // of the value.
            person.musician = ServerApi::isPerformerKey(key);
            person.name = pair.second;
            person.role = pair.first;
            people->people << person;
            break;
        }
        case TagItemType::UserDefinedLink:
        case TagItemType::UserDefinedText: {
            QPair<QString, QString> const pair = ServerApi::getKeyValuePair(key, value);
            // The constructors take the pair's second part first.
            if (type == TagItemType::UserDefinedLink)
                result[type] << new UserDefinedLinkTagItem(pair.second, pair.first, &holder);
            else
                result[type] << new UserDefinedTextTagItem(pair.second, pair.first, &holder);
            break;
        }
        default: {
            // The item has no parent until it has accepted its value, so a rejected one is deleted
            // right here. The break then leaves only the switch, and the next element is read.
            std::unique_ptr<TagItem> item(TagItem::create(type, nullptr));
            if (!item || !item->setValue(QVariant(value))) {
                Logger::logError(badValueId, {toUiString(type).toString(false), value});
                break;
            }
            // The holder takes over before release() gives up the pointer, so the item has an
            // owner throughout.
            item->setParent(&holder);
            result[type] << item.release();
            break;
        }
        }
    }

    if (download && !imagesToDownload.isEmpty()) {
        QList<TagItem*> const downloaded = downloadArtwork(imagesToDownload, &holder);
        if (!downloaded.isEmpty())
            result[TagItemType::Artwork] << downloaded;
    }
    if (!people->isEmpty())
        result[TagItemType::InvolvedPeopleList] << people;

    // Has to come before the return, because the holder deletes its remaining children when it
    // goes out of scope.
    reparentItems(result, parent);
    return result;
}

QList<TagItem*> MetadataApiCall::downloadArtwork(QList<DbAlbumImage> const& images, QObject* parent) const
{
    // Without a usable size the wish becomes -1 by -1. The provider loop below is then skipped,
    // and the request without a provider decides alone.
    int side = Settings::intValue(ImageHandler::preferredArtworkSizeSetting);
    if (side < 1)
        side = -1;
    QSize const wish(side, side);
    QList<QString> providers = ImageHandler::preferredProviders();
    // Providers the user did not list come last, each once: with A and B preferred and images from
    // C and B, the order is A, B, C.
    for (DbAlbumImage const& image : images) {
        if (!providers.contains(image.provider))
            providers << image.provider;
    }

    QList<TagItem*> collected;
    for (int const number : ImageHandler::artworkDownloadTypes()) {
        DbAlbumImageType const type = DbAlbumImageType(number);
        QList<TagItem*> items;
        if (wish.width() >= 0 && wish.height() >= 0) {
            for (QString const& provider : providers) {
                // The first provider that yields a picture of this type ends the search for the
                // type.
                items = ImageHandler::downloadArtworkTagItems(images, type, provider, wish, parent);
                if (!items.isEmpty())
                    break;
            }
        }
        // Last resort for the type: no particular provider and no size.
        if (items.isEmpty())
            items = ImageHandler::downloadArtworkTagItems(images, type, QString(), QSize(-1, -1), parent);
        collected << items;
    }
    return collected;
}

// The inherited items are cloned and stay with the caller, so the same map can serve further
// nodes.
QMap<TagItemType, QList<TagItem*>> MetadataApiCall::readInheritedMetadataElements(
    QDomNode const& node, QMap<TagItemType, QList<TagItem*>> const& inherited, QObject* parent) const
{
    QObject holder;
    QMap<TagItemType, QList<TagItem*>> result;
    for (QDomElement element = node.firstChildElement(QStringLiteral("x")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("x"))) {
        MetadataKey key = MetadataKey::None;
        TagItemType type = ServerApi::noTagItemType;
        if (!readMetadataKey(element, key, type)) {
            Logger::logError(unknownInheritedKeyId, {element.attribute(QStringLiteral("k"))});
            continue;
        }
        // Checked before result[type] is touched, so that a kind without inherited items gets no
        // empty entry.
        QList<TagItem*> const items = inherited.value(type);
        if (items.isEmpty())
            continue;
        QList<TagItem*>& clones = result[type];
        for (TagItem const* item : items)
            clones << item->clone(&holder);
    }
    reparentItems(result, parent);
    return result;
}

void MetadataApiCall::readMetadataElements(QDomNode const& node, QMap<TagItemType, QList<TagItem*>> const& inherited,
                                           bool download, AudioTag* tag) const
{
    if (!tag)
        return;
    // Whatever the tag does not take is deleted with the holder.
    QObject holder;
    // The node's own items come first; inherited ones of the same kind are appended behind them.
    QMap<TagItemType, QList<TagItem*>> merged = readMetadataElements(node, download, &holder);
    appendItems(merged, readInheritedMetadataElements(node, inherited, &holder));

    for (auto i = merged.constBegin(); i != merged.constEnd(); ++i) {
        TagItemType const type = i.key();
        if (TagItem::dataType(type) != TagItemDataType::DateTime) {
            tag->setTagItems(type, i.value());
            continue;
        }
        // A date that only shortens one the tag holds would lose what the tag knows.
        QList<TagItem*> const existing = tag->tagItems(type);
        QList<TagItem*> kept;
        for (TagItem* item : i.value()) {
            auto const* date = dynamic_cast<DateTimeTagItem const*>(item);
            bool truncation = false;
            for (TagItem const* old : existing) {
                auto const* oldDate = dynamic_cast<DateTimeTagItem const*>(old);
                // If the tag holds 2004-05-17, a new 2004 is dropped but a new 2005 is kept.
                if (date && oldDate && date->value().isTruncationOf(oldDate->value())) {
                    truncation = true;
                    break;
                }
            }
            if (!truncation)
                kept << item;
        }
        // One kept date is enough to replace the tag's dates of this kind. With none kept the call
        // is left out, as an empty list would replace them too.
        if (!kept.isEmpty())
            tag->setTagItems(type, kept);
    }
    // Runs after the comparison, which needs the tag's dates uncut. It also reaches dates the
    // answer did not name.
    applyDatePrecision(tag);
}

// Reads the setting anew at each call; a null tag is ignored.
void MetadataApiCall::applyDatePrecision(AudioTag* tag)
{
    if (tag)
        truncateDates(tag->tagItems(), datePrecision());
}

// The same cut for items that are not, or not yet, in a tag.
void MetadataApiCall::applyDatePrecision(QList<TagItem*> const& items)
{
    truncateDates(items, datePrecision());
}

void MetadataApiCall::writeMetadataElements_E(QDomNode& node, TagItemType type, QList<QVariant> const& values) const
{
    QString const key = QString::number(int(ServerApi::metadataKey(type)));
    int const imageType = qMetaTypeId<DbAlbumImage>();
    for (QVariant const& value : values) {
        // The value's own type selects the artwork form, not the kind passed in.
        if (value.userType() == imageType) {
            QDomElement element = XmlUtil::addChildElement_E(node, QStringLiteral("m"));
            element.setAttribute(QStringLiteral("k"), key);
            writeArtworkElement_E(element, value.value<DbAlbumImage>());
            continue;
        }
        QString const text = value.toString();
        // Tested before the element is added, so a blank value leaves no "m" without text.
        // Trimming serves the test only: a text with outer spaces is written with them.
        if (text.trimmed().isEmpty())
            continue;
        QDomElement element = XmlUtil::addChildElement_E(node, QStringLiteral("m"));
        element.setAttribute(QStringLiteral("k"), key);
        element.setAttribute(QStringLiteral("v"), text);
    }
}
