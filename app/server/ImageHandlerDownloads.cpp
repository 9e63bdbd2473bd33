// The download services of ImageHandler, which need the records of the online database.
#include "app/model/ImageHandler.h"

#include "app/server/DbAlbumImage.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/ArtworkTagItem.h"

#include <QtCore/QSize>

namespace {

// The values of a comma-separated setting list in which a backslash escapes the next character.
QStringList escapedListValues(QString const& text)
{
    // A value ends at an unescaped comma: "a\,b,c" gives "a,b" and "c". A backslash at the very
    // end escapes nothing and is dropped.
    QStringList values;
    QString part;
    bool escaped = false;
    for (QChar const c : text) {
        if (escaped) {
            part += c;
            escaped = false;
        } else if (c == QLatin1Char('\\')) {
            escaped = true;
        } else if (c == QLatin1Char(',')) {
            values << part;
            part.clear();
        } else {
            part += c;
        }
    }
    // The last value has no comma after it. An empty text therefore still gives one empty value,
    // which both callers below filter out.
    values << part;
    return values;
}

qint64 pictureArea(CodedImage const& picture)
{
    // Widened before multiplying, so that large sides cannot overflow an int.
    return qint64(picture.size().width()) * qint64(picture.size().height());
}

} // namespace

QList<QString> ImageHandler::preferredProviders()
{
    QList<QString> providers;
    for (QString const& value : escapedListValues(Settings::stringValue(preferredArtworkProvidersSetting))) {
        if (!value.isEmpty())
            providers << value;
    }
    return providers;
}

QList<int> ImageHandler::artworkDownloadTypes()
{
    QList<int> types;
    for (QString const& value : escapedListValues(Settings::stringValue(artworkDownloadTypesSetting))) {
        bool ok = false;
        // Entries that are not numbers, the empty one included, are skipped without an error.
        int const type = value.toInt(&ok);
        if (ok)
            types << type;
    }
    return types;
}

// Downloads the matching images in order, keeps the largest picture, or all of them for leaflet
// pages, and makes tag items from what is left. An empty provider matches any provider.
QList<TagItem*> ImageHandler::downloadArtworkTagItems(QList<DbAlbumImage> const& images, DbAlbumImageType type,
                                                      QString const& provider, QSize const& size, QObject* parent)
{
    QList<TagItem*> items;
    if (images.isEmpty())
        return items;
    bool const leaflet = type == DbAlbumImageType::LeafletPage;
    // A negative side means that no size is wished for. Then, and for leaflet pages, the loop does
    // not stop early but tries every matching image.
    bool const wishInForce = !leaflet && size.width() >= 0 && size.height() >= 0;

    QList<CodedImage> pictures;
    for (DbAlbumImage const& image : images) {
        // An empty picture is added before any check, so that pictures and images share their
        // indexes even when an image is skipped or fails. The type and comment of the items are
        // looked up by that index.
        pictures << CodedImage();
        if (image.type != type || (!provider.isEmpty() && image.provider != provider))
            continue;
        DbAlbumImage const copy = image;
        try {
            pictures.last() = copy.download_E(size);
        } catch (Exception const&) {
            // Logged where it was made; the image is left out.
            continue;
        }
        CodedImage const& picture = pictures.last();
        // One side reaching the wish is enough: for 600 by 600, a picture of 640 by 480 ends the
        // search.
        if (wishInForce && !picture.data().isEmpty()
            && (picture.size().width() >= size.width() || picture.size().height() >= size.height()))
            break;
    }
    // After an early stop, empty pictures fill the list up to the length of the images.
    while (pictures.size() < images.size())
        pictures << CodedImage();

    if (!leaflet) {
        int best = -1;
        for (int i = 0; i < pictures.size(); ++i) {
            // Only a strictly larger area replaces the best one, so among equals the earlier image
            // wins.
            if (!pictures.at(i).data().isEmpty() && (best == -1 || pictureArea(pictures.at(i)) > pictureArea(pictures.at(best))))
                best = i;
        }
        for (int i = 0; i < pictures.size(); ++i) {
            if (i != best)
                pictures[i] = CodedImage();
        }
    }

    bool const reprocess = Settings::boolValue(reprocessDownloadedArtworkSetting);
    for (int i = 0; i < pictures.size(); ++i) {
        if (pictures.at(i).data().isEmpty())
            continue;
        CodedImage const picture = reprocess ? processArtworkImage(pictures.at(i)) : pictures.at(i);
        // Processing may leave no data; such an image gives no item.
        if (picture.data().isEmpty())
            continue;
        items << new ArtworkTagItem(picture, artworkTagTypeOf(images.at(i).type), images.at(i).comment, parent);
    }
    return items;
}
