/*
 * Offers one tag item in several clipboard or drag formats: as the item itself, as a raw value, as
 * text and, for artwork, as a picture and a URL. The list of formats depends on what the item can
 * represent, and the values are produced when a format is asked for. An invalid QVariant means
 * that there is nothing to give for a format.
 */
#include "app/model/TagItemMimeDataEntry.h"

#include "app/model/ExtMimeData.h"
#include "app/model/ModelDataProvider.h"
#include "basalkit/image/CodedImage.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/TagItem.h"

#include <QtGui/QImage>

TagItemMimeDataEntry::TagItemMimeDataEntry(TagItem* item, QObject* parent)
    : MimeDataEntry(0, 0, parent)
    , _item(item)
{
    // As a child object the item is deleted together with this entry.
    if (_item)
        _item->setParent(this);
}

QStringList TagItemMimeDataEntry::formatsHelper(int) const
{
    QStringList formats{ExtMimeData::tagItemMimeType};
    if (!_item)
        return formats;
    // String items are not listed with a raw value; their text format carries the content.
    if (_item->dataType() != TagItemDataType::String && _item->hasVariantRepresentation())
        formats.append(ExtMimeData::dataMimeType);
    if (_item->hasStringRepresentation())
        formats.append(ExtMimeData::textMimeType);
    if (_item->type() == TagItemType::Artwork)
        formats << ExtMimeData::imageMimeType << ExtMimeData::urlListMimeType;
    return formats;
}

QVariant TagItemMimeDataEntry::dataHelper(QString const& format, int) const
{
    if (!_item)
        return QVariant();
    if (format == ExtMimeData::dataMimeType)
        return _item->toVariant();
    // This passes a pointer, not a copy: the item still belongs to this entry and must not be used
    // after the entry is gone.
    if (format == ExtMimeData::tagItemMimeType)
        return QVariant::fromValue(static_cast<QObject*>(_item));
    if (format == ExtMimeData::textMimeType)
        return ModelDataProvider::data(_item, Qt::DisplayRole).toString();
    // The type check is what makes the static_cast valid; other items have no picture or URL to
    // give.
    auto const* artwork = _item->type() == TagItemType::Artwork ? static_cast<ArtworkTagItem const*>(_item) : nullptr;
    if (!artwork)
        return QVariant();
    if (format == ExtMimeData::imageMimeType)
        return artwork->image.image();
    if (format == ExtMimeData::urlListMimeType) {
        QUrl const url = imageToUrl(artwork->image);
        return url.isEmpty() ? QVariant() : QVariant(QVariantList{url});
    }
    return QVariant();
}

void TagItemMimeDataEntry::dataListHelper(QList<QVariant>& values, QString const& format) const
{
    QVariant const value = dataHelper(format, 0);
    // An invalid value is left out, so an artwork without a URL adds no empty element to the list.
    if (value.isValid())
        values.append(value);
}
