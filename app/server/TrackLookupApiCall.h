#pragma once

#include "app/server/MetadataApiCall.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtXml/QDomElement>

// Asks the web service for the metadata of tracks of the online database, by their ids. The
// answer's "g" carries the release's values and one "t" per track (attribute "i", the track's id)
// with the track's own values and those it inherits from the release.
class TrackLookupApiCall : public MetadataApiCall
{
public:
    explicit TrackLookupApiCall(QObject* parent = nullptr);

    void execute_E(CombinedProgressObject* progress) override;

    // Writes the request's data: "g" with one "t" per id of trackIds, in order.
    void writeTrackIds_E();

    // One track of the answer: its id and its element.
    struct TrackElement
    {
        int id = 0;
        QDomElement element;
    };

    // The answer's "g"; null without one.
    QDomElement releaseElement() const;
    // The release's own values (artwork downloaded when download is true), children of parent.
    QMap<TagItemType, QList<TagItem*>> readReleaseMetadata(bool download, QObject* parent) const;
    // The answer's tracks in document order; a track whose "i" is no number is logged and left out.
    QList<TrackElement> trackElements() const;
    // A track's own values followed, kind by kind, by those it inherits from the release's, all of
    // them new items, children of parent, with their dates cut to the user's precision. Called once
    // per file of the track, so that every file gets items of its own.
    QMap<TagItemType, QList<TagItem*>> readTrackMetadata(QDomElement const& track,
                                                         QMap<TagItemType, QList<TagItem*>> const& release,
                                                         bool download, QObject* parent) const;

    // The database ids of the tracks asked for.
    QList<int> trackIds;

    inline static QString const commandIdentifier = QStringLiteral("251c1a89");
    inline static int const timeoutMs = 15000;
    inline static unsigned int const invalidTrackId = 0xe2234e42;
};
