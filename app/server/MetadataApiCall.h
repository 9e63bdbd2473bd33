#pragma once

#include "app/server/ServerApi.h"
#include "app/server/ServerApiCall.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QVariant>
#include <QtXml/QDomNode>

class ArtworkTagItem;
class AudioTag;
class DbAlbumImage;
class TagItem;

// A call of the web service whose request and answer carry tag values. Every request carries the
// user's identification settings. Values travel as elements of three kinds:
// - "m" with the attributes "k" (a MetadataKey in decimal) and "v" (the value's text), or with an
//   artwork element "a" in place of "v" under the artwork key;
// - "x" with "k": the values of the key's kind are those of the enclosing level (a file or track
//   inherits from its group or release);
// - "a" (see ServerApiCall::readArtworkElement).
// The readers log what they cannot use and go on; they never throw. They run in the thread of the
// call's user and make their items there.
class MetadataApiCall : public ServerApiCall
{
public:
    // The ServerApiCall envelope, then the identification settings.
    MetadataApiCall(QString const& commandId, QObject* parent = nullptr);

    // The picture of the user's files that a local artwork identifier of the answer names; null
    // when there is none. This call sends no pictures and finds none.
    virtual ArtworkTagItem const* lookupLocalArtwork(QString const& identifier) const;

    // New items, children of parent, from the "m" children of the node, by kind in document order.
    // Pictures named by a local identifier are copies of the user's own; the others are downloaded
    // by the artwork settings only when download is true. All involved people of the node form one
    // item.
    QMap<TagItemType, QList<TagItem*>> readMetadataElements(QDomNode const& node, bool download,
                                                            QObject* parent) const;
    // Copies, children of parent, of the inherited items of every kind the node's "x" children
    // name, in document order; a kind inherited holds nothing for adds nothing.
    QMap<TagItemType, QList<TagItem*>> readInheritedMetadataElements(
        QDomNode const& node, QMap<TagItemType, QList<TagItem*>> const& inherited, QObject* parent) const;
    // The node's own and inherited values put into the tag, kind by kind: every kind the answer
    // names replaces the tag's items of that kind, except that a new date which is only a
    // shortened form of a date the tag holds is dropped (and the tag's dates stay when every new one
    // is). Then every date of the tag is cut to the user's date precision.
    void readMetadataElements(QDomNode const& node, QMap<TagItemType, QList<TagItem*>> const& inherited,
                              bool download, AudioTag* tag) const;

    // Appends the "m" elements of the values of one kind: artwork values (DbAlbumImage) as artwork
    // elements, every other value as its text, unless that is blank. A kind without a key is
    // written under MetadataKey::None.
    void writeMetadataElements_E(QDomNode& node, TagItemType type, QList<QVariant> const& values) const;

    // Cuts every date of the tag (but the encoding and tagging dates) to the precision of the
    // setting "identification/datePrecision": 0 the year, 1 the month, 2 the day, 3 the minute,
    // any other number nothing.
    static void applyDatePrecision(AudioTag* tag);
    static void applyDatePrecision(QList<TagItem*> const& items);

    // The settings sent with every request, in this order, with their element names: booleans as
    // "1" or "0", texts as they are (left out when empty). The identification's own keys.
    inline static QString const originalReleaseDateSetting = QStringLiteral("identification/originalReleaseDate");
    inline static QString const localizeArtistNamesSetting = QStringLiteral("identification/localizeArtistNames");
    inline static QString const localizeSpecialArtistNamesSetting =
        QStringLiteral("identification/localizeSpecialArtistNames");
    inline static QString const artistNameFormatSetting = QStringLiteral("identification/artistNameFormat");
    inline static QString const sortableArtistNameFormatSetting =
        QStringLiteral("identification/sortableArtistNameFormat");
    inline static QString const standardizeArtistNameChangesSetting =
        QStringLiteral("identification/standardizeArtistNameChanges");
    inline static QString const removeContributingArtistNamesSetting =
        QStringLiteral("identification/removeContributingArtistNames");
    inline static QString const considerPreferredCountrySetting =
        QStringLiteral("identification/considerPreferredCountry");
    inline static QString const datePrecisionSetting = QStringLiteral("identification/datePrecision");

    inline static unsigned int const unknownKeyId = 0xa047b5f7;
    inline static unsigned int const unknownInheritedKeyId = 0x1e4d4037;
    inline static unsigned int const badValueId = 0xabd22516;

private:
    // The artwork of the images that offer downloadable variants, type by type in the user's order,
    // from the preferred providers first.
    QList<TagItem*> downloadArtwork(QList<DbAlbumImage> const& images, QObject* parent) const;
};
