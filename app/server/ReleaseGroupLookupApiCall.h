#pragma once

#include "app/server/ServerApiCall.h"

#include <QtCore/QMap>
#include <QtCore/QString>

class DbAlbumGroup;

// Fetches every release of a release group: its release events, media, tracks, artist credits and
// artwork, as records under the group. Runs in the thread that owns the group.
class ReleaseGroupLookupApiCall : public ServerApiCall
{
public:
    // Writes the request's data: "i" holding the group's id. The group is not owned.
    explicit ReleaseGroupLookupApiCall(DbAlbumGroup* group, QObject* parent = nullptr);

    // Runs the exchange, then reads the answer into the group. Throws what the exchange throws,
    // before any record is made; nothing in the answer makes it fail.
    void execute_E(CombinedProgressObject* progress) override;

    // Reads the answer into the group (the second half of execute_E): the group's releases become
    // the answer's, in document order, children of the group.
    void readResponse();

    // The credit text the node's "ac" names; empty when it names none of the credits.
    static QString parseArtistCredit(QDomNode const& node, QMap<int, QString> const& credits);

    DbAlbumGroup* group;

    inline static QString const commandIdentifier = QStringLiteral("b38ea9cf");
    inline static int const timeoutMs = 15000;
};
