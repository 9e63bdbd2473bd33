/*
 * Asks the service for the releases of one album group and builds their albums, media and tracks
 * from the answer. The constructor writes the group's number into the request, execute_E makes the
 * exchange, and readResponse then fills the group. The answer lists the artist credits once, and
 * releases and tracks refer to them by number, so that table is read first.
 */
#include "app/server/ReleaseGroupLookupApiCall.h"

#include "app/server/DbRecords.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/ValueTagItems.h"

namespace {

// The child elements of the name, in document order.
template <typename F>
void forEachChildElement(QDomElement const& parent, QString const& name, F&& f)
{
    for (QDomElement child = parent.firstChildElement(name); !child.isNull(); child = child.nextSiblingElement(name))
        f(child);
}

// A missing number gives the fallback 0.
int releaseNumber(QDomElement const& element, QString const& name)
{
    return ServerApiCall::intAttribute(element, name, 0);
}

} // namespace

// Without a group the number 0 is sent, and readResponse later ignores the answer.
ReleaseGroupLookupApiCall::ReleaseGroupLookupApiCall(DbAlbumGroup* group, QObject* parent)
    : ServerApiCall(commandIdentifier, parent)
    , group(group)
{
    QDomElement data = requestDataElement();
    XmlUtil::addTextChildElement_E(data, QStringLiteral("i"), QString::number(group ? group->id : 0, 10));
}

void ReleaseGroupLookupApiCall::execute_E(CombinedProgressObject* progress)
{
    // If the exchange throws, readResponse is not reached and the group keeps the albums it had.
    executeHelper_E(progress, timeoutMs);
    readResponse();
}

// A missing or malformed "ac", or a number the table lacks, gives an empty text.
QString ReleaseGroupLookupApiCall::parseArtistCredit(QDomNode const& node, QMap<int, QString> const& credits)
{
    bool ok = false;
    int const number = decimalValue(node.toElement().attribute(QStringLiteral("ac")), &ok);
    return ok ? credits.value(number) : QString();
}

void ReleaseGroupLookupApiCall::readResponse()
{
    if (!group)
        return;
    QDomElement const data = responseDataElement();
    // Has to be complete before the first release is read; a number listed twice keeps its last
    // name.
    QMap<int, QString> credits;
    forEachChildElement(data, QStringLiteral("ac"), [&](QDomElement const& credit) {
        credits.insert(releaseNumber(credit, QStringLiteral("i")), credit.attribute(QStringLiteral("n")));
    });

    QString const dateFormat = DateTimeTagItem::dataDateFormat;
    QList<DbAlbum*> albums;
    forEachChildElement(data, QStringLiteral("r"), [&](QDomElement const& release) {
        auto* album = new DbAlbum(group);
        album->name = release.attribute(QStringLiteral("n"));
        album->status = DbAlbumStatus(releaseNumber(release, QStringLiteral("s")));

        bool anyDate = false;
        forEachChildElement(release, QStringLiteral("e"), [&](QDomElement const& event) {
            PartialDateTime const date(event.attribute(QStringLiteral("d")), dateFormat);
            // An event without a readable date is entered all the same, so its "c" is not lost.
            album->releaseEvents.insert(event.attribute(QStringLiteral("c")), date);
            // A single valid date switches off the fallback for the whole release. If the group's
            // first date is 1999, two undated events both become 1999; if one of them has 2001,
            // the other stays undated.
            anyDate = anyDate || date.isValid();
        });
        // Releases without a date of their own take the group's first one.
        if (!anyDate) {
            // A release without events gets one under an empty key, so the group's date has a
            // place to go.
            if (album->releaseEvents.isEmpty())
                album->releaseEvents.insert(QString(), group->firstReleaseDate);
            for (PartialDateTime& date : album->releaseEvents)
                date = group->firstReleaseDate;
        }
        album->artistCredit = parseArtistCredit(release, credits);

        forEachChildElement(release, QStringLiteral("m"), [&](QDomElement const& mediumElement) {
            auto* medium = new DbMedium(album);
            medium->name = mediumElement.attribute(QStringLiteral("n"));
            medium->position = releaseNumber(mediumElement, QStringLiteral("p"));
            medium->format = DbMediumFormat(releaseNumber(mediumElement, QStringLiteral("f")));
            forEachChildElement(mediumElement, QStringLiteral("t"), [&](QDomElement const& trackElement) {
                auto* track = new DbTrack(medium);
                track->id = releaseNumber(trackElement, QStringLiteral("i"));
                track->title = trackElement.attribute(QStringLiteral("n"));
                track->position = releaseNumber(trackElement, QStringLiteral("p"));
                track->length = releaseNumber(trackElement, QStringLiteral("l"));
                // A track without a credit of its own stays empty; the release's credit is not
                // filled in.
                track->artistCredit = parseArtistCredit(trackElement, credits);
                // Tracks and media stand in document order, whatever their positions say.
                medium->tracks << track;
            });
            album->media << medium;
        });

        forEachChildElement(release, QStringLiteral("a"),
                            [&](QDomElement const& image) { album->images << readArtworkElement(image); });
        albums << album;
    });
    // Set only once the whole answer is read, replacing the former list; an answer without
    // releases empties it.
    group->albums = albums;
}
