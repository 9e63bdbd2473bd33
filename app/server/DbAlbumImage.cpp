/*
 * Chooses among the size variants of an artwork image and downloads one, and makes the type
 * comparable inside QVariant values. A download first looks for the smallest variant that meets
 * the wish, asks for more when a picture disappoints, and finally settles for whatever useful
 * picture is left. URLs that gave no useful picture are remembered in the object, so later
 * searches and calls pass over them.
 */
#include "app/server/DbAlbumImage.h"

#include "basalkit/network/ImageDownloader.h"

#include <QtCore/QMetaType>

namespace {

// Both sides must reach the minimum: 32 x 32 passes, 500 x 31 does not.
bool isUsefulArtwork(CodedImage const& picture)
{
    QSize const size = picture.size();
    return size.width() >= DbAlbumImage::minimumSize && size.height() >= DbAlbumImage::minimumSize;
}

// A size wish in 64 bits: one more than a declared INT_MAX stays a number.
struct ArtworkSizeWish
{
    qint64 width = -1;
    qint64 height = -1;

    bool inForce() const { return width >= 0 && height >= 0; }
    // One side is enough: a wish of 500 x 500 is met by 600 x 400.
    bool metBy(qint64 w, qint64 h) const { return w >= width || h >= height; }
};

[[maybe_unused]] int const dbAlbumImageMetaType = DbAlbumImage::registerMetaType();

} // namespace

int DbAlbumImage::registerMetaType()
{
    int const id = qRegisterMetaType<DbAlbumImage>("DbAlbumImage");
    // Qt warns when comparators are registered twice for a type, so a repeated call must skip this
    // step.
    if (!QMetaType::hasRegisteredComparators(id))
        QMetaType::registerComparators<DbAlbumImage>();
    return id;
}

bool DbAlbumImage::operator==(DbAlbumImage const& other) const
{
    // Comparing the list sizes here is what lets the loop below index both lists with one counter.
    // The order of the variants counts too.
    if (type != other.type || provider != other.provider || comment != other.comment
        || downloadFirst != other.downloadFirst || versions.size() != other.versions.size())
        return false;
    for (int i = 0; i < versions.size(); ++i) {
        ImageVersion const& a = versions.at(i);
        ImageVersion const& b = other.versions.at(i);
        if (a.url != b.url || a.dText != b.dText || a.identifier != b.identifier || a.width != b.width
            || a.height != b.height)
            return false;
    }
    return true;
}

int DbAlbumImage::indexOfLargestImage() const
{
    int best = -1;
    for (int i = 0; i < versions.size(); ++i) {
        ImageVersion const& version = versions.at(i);
        // Without the size test, a variant with both sides unknown would have the area (-1) * (-1)
        // = 1 and could be chosen.
        if (!version.hasKnownSize() || failedUrls.contains(version.url))
            continue;
        if (best == -1 || version.area() > versions.at(best).area())
            best = i;
    }
    return best;
}

CodedImage DbAlbumImage::download_E(QSize const& wanted) const
{
    auto firstOfUnknownSize = [this] {
        for (int i = 0; i < versions.size(); ++i) {
            if (!versions.at(i).hasKnownSize() && !failedUrls.contains(versions.at(i).url))
                return i;
        }
        return -1;
    };

    ArtworkSizeWish wish{wanted.width(), wanted.height()};
    QSet<int> tried;
    for (;;) {
        int k = -1;
        if (wish.inForce()) {
            // Takes the smallest variant declared large enough: for a wish of 500 x 500 and
            // squares of 300, 600 and 1200, the one of 600. Variants of unknown size are used only
            // when none qualifies.
            for (int i = 0; i < versions.size(); ++i) {
                ImageVersion const& version = versions.at(i);
                if (!version.hasKnownSize() || failedUrls.contains(version.url)
                    || !wish.metBy(version.width, version.height))
                    continue;
                if (k == -1 || version.area() < versions.at(k).area())
                    k = i;
            }
            if (k == -1)
                k = firstOfUnknownSize();
        } else {
            k = firstOfUnknownSize();
            if (k == -1)
                k = indexOfLargestImage();
        }
        // Each pass that does not return adds its index to tried, so this loop downloads a variant
        // at most once and must end.
        if (k == -1 || tried.contains(k))
            break;

        ImageVersion const& version = versions.at(k);
        CodedImage const picture = ImageDownloader::downloadImage_E(version.url);
        if (!isUsefulArtwork(picture)) {
            failedUrls.insert(version.url);
        } else if (!wish.inForce() || wish.metBy(picture.size().width(), picture.size().height())
                   || !version.hasKnownSize()) {
            return picture;
        }
        // Smaller than declared: ask for more than this variant claims, so that only a larger one
        // (or one of unknown size) qualifies next.
        wish = ArtworkSizeWish{version.width < 0 ? 0 : qint64(version.width) + 1, version.height < 0 ? 0 : qint64(version.height) + 1};
        tried.insert(k);
    }

    // The wish no longer counts here, so a picture rejected above only for being too small can be
    // downloaded again and returned. The loop ends because each failure adds a URL that both
    // searches skip.
    for (;;) {
        int k = firstOfUnknownSize();
        if (k == -1)
            k = indexOfLargestImage();
        if (k == -1)
            return CodedImage();
        QString const url = versions.at(k).url;
        CodedImage const picture = ImageDownloader::downloadImage_E(url);
        if (isUsefulArtwork(picture))
            return picture;
        failedUrls.insert(url);
    }
}
