#pragma once

#include "app/server/DbAlbumImageType.h"
#include "basalkit/image/CodedImage.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QSet>
#include <QtCore/QSize>
#include <QtCore/QString>

// One artwork image the web service offers, in several size variants. A value type; it travels
// in QVariant values of artwork metadata under the meta type name "DbAlbumImage".
class DbAlbumImage
{
public:
    // One size variant; a width or height below 0 is unknown.
    struct ImageVersion
    {
        QString url;
        // Further text of the variant, kept and written back unchanged.
        QString dText;
        // The local artwork identifier when the variant stands for a picture of the user's file.
        QString identifier;
        int width = -1;
        int height = -1;

        bool hasKnownSize() const { return width >= 0 && height >= 0; }
        // In 64 bits: the service gives the sizes, and their product passes 32 bits.
        qint64 area() const { return qint64(width) * qint64(height); }
    };

    DbAlbumImageType type = DbAlbumImageType::Other;
    QString provider;
    QString comment;
    bool downloadFirst = false;
    QList<ImageVersion> versions;
    // URLs of variants whose picture was narrower or lower than minimumSize; filled by download_E
    // even through a const image, never compared, never read from or written to a document.
    mutable QSet<QString> failedUrls;

    // Equal in everything but failedUrls.
    bool operator==(DbAlbumImage const& other) const;
    bool operator!=(DbAlbumImage const& other) const { return !(*this == other); }
    // Never holds: images have no order; it lets QVariant values compare.
    bool operator<(DbAlbumImage const&) const { return false; }

    // The variant of the largest known area whose URL has not failed; the first of equal areas;
    // -1 when there is none.
    int indexOfLargestImage() const;

    // Downloads the variant that best fits the wish (a negative width or height: no wish), falling
    // back to others when a picture turns out smaller than declared or useless; an empty picture
    // when no variant is left. Throws what ImageDownloader::downloadImage_E throws. Not for use
    // from two threads on one object.
    CodedImage download_E(QSize const& wanted) const;

    // Registers the meta type with its comparators; done once at load time, harmless again.
    static int registerMetaType();

    inline static int const minimumSize = 32;
};

Q_DECLARE_METATYPE(DbAlbumImage)
