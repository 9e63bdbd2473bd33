#pragma once

#include "app/dbtagger/DbTaggerLookupThread.h"

#include <QtCore/QList>
#include <QtCore/QMultiMap>
#include <QtCore/QString>

class AudioTag;
class CombinedProgressObject;
class DbAlbumGroup;
class DbArtist;

// The database tagger's requests to the web service, in one place.
namespace DbTaggerLookupCalls {

// The search for artists and release groups; the records become children of recordParent.
void searchReleases_E(QString const& artist, QString const& album, QString const& title,
                      CombinedProgressObject* progress, QObject* recordParent, bool& tooManyResults,
                      QList<DbArtist*>& artists, QList<DbAlbumGroup*>& albumGroups);
// The search for covers; the covers the service marks are downloaded.
void searchCovers_E(QString const& artist, QString const& album, QString const& title,
                    CombinedProgressObject* progress, ManualImageLookupApiResult& result);
// Fills the group's releases; false (logged) when the lookup failed.
bool lookupReleaseGroup(DbAlbumGroup* group);
// Asks the service for the metadata of the tracks and writes it into the tags held under each
// track's id. Types the answer does not name keep their values.
void fillTrackTags_E(QMultiMap<int, AudioTag*> const& tags);

} // namespace DbTaggerLookupCalls
