/*
 * Asks for tracks by id and turns the XML answer into tag items. A caller fills trackIds, then
 * calls writeTrackIds_E and execute_E in that order; the answer can be read only afterwards. The
 * release's items are read before the tracks', because readTrackMetadata needs them to resolve
 * what a track inherits.
 */
#include "app/server/TrackLookupApiCall.h"

#include "basalkit/messages/Logger.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/TagItem.h"

TrackLookupApiCall::TrackLookupApiCall(QObject* parent) : MetadataApiCall(commandIdentifier, parent) {}

void TrackLookupApiCall::execute_E(CombinedProgressObject* progress)
{
    executeHelper_E(progress, timeoutMs);
}

void TrackLookupApiCall::writeTrackIds_E()
{
    QDomElement data = requestDataElement();
    // An empty trackIds still writes the "g", just without children.
    QDomElement group = XmlUtil::addChildElement_E(data, QStringLiteral("g"));
    for (int const id : trackIds) {
        QDomElement track = XmlUtil::addChildElement_E(group, QStringLiteral("t"));
        track.setAttribute(QStringLiteral("i"), QString::number(id));
    }
}

QDomElement TrackLookupApiCall::releaseElement() const
{
    // On a null element firstChildElement gives a null element again, so an answer without data
    // ends in an empty track list and needs no check here.
    return responseDataElement().firstChildElement(QStringLiteral("g"));
}

QMap<TagItemType, QList<TagItem*>> TrackLookupApiCall::readReleaseMetadata(bool download, QObject* parent) const
{
    return readMetadataElements(releaseElement(), download, parent);
}

QList<TrackLookupApiCall::TrackElement> TrackLookupApiCall::trackElements() const
{
    QList<TrackElement> tracks;
    for (QDomElement track = releaseElement().firstChildElement(QStringLiteral("t")); !track.isNull();
         track = track.nextSiblingElement(QStringLiteral("t"))) {
        QString const text = track.attribute(QStringLiteral("i"));
        bool ok = false;
        // A missing "i" reads as an empty string, which fails like "12a" does; without the check
        // both would pass as id 0.
        int const id = text.toInt(&ok, 10);
        if (!ok) {
            Logger::logError(invalidTrackId, {text});
            continue;
        }
        tracks << TrackElement{id, track};
    }
    return tracks;
}

QMap<TagItemType, QList<TagItem*>> TrackLookupApiCall::readTrackMetadata(
    QDomElement const& track, QMap<TagItemType, QList<TagItem*>> const& release, bool download, QObject* parent) const
{
    QMap<TagItemType, QList<TagItem*>> items = readMetadataElements(track, download, parent);
    QMap<TagItemType, QList<TagItem*>> const inherited = readInheritedMetadataElements(track, release, parent);
    QList<TagItem*> all;
    // Appending keeps the track's own values first, and operator[] creates the list for a kind
    // that only the release supplies.
    for (auto i = inherited.constBegin(); i != inherited.constEnd(); ++i)
        items[i.key()] << i.value();
    for (QList<TagItem*> const& list : qAsConst(items))
        all << list;
    // Runs after the merge so that inherited dates are covered too; the flat list holds the same
    // pointers as the map, so the returned items are the ones handled.
    applyDatePrecision(all);
    return items;
}
