/*
 * Runs one search in the worker thread and leaves its results in the public fields. run calls
 * search_E and marks the progress finished only if nothing was thrown; otherwise it empties the
 * results.
 */
#include "app/dbtagger/DbTaggerLookupThread.h"

#include "app/dbtagger/DbTaggerLookupCalls.h"
#include "app/server/DbRecords.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/progress/ThreadUtil.h"

#include <memory>

DbTaggerLookupThread::DbTaggerLookupThread(DbTaggerWizard::LookupMode mode, QString const& artist,
                                           QString const& album, QString const& title, QObject* parent)
    : ProgressThread(parent)
    , lookupMode(mode)
    , artist(artist)
    , album(album)
    , title(title)
{
}

DbTaggerLookupThread::~DbTaggerLookupThread()
{
    // Called here and not left to the base class, because run uses fields of this class that are
    // gone by the time the base destructor runs.
    stop();
}

void DbTaggerLookupThread::run()
{
    try {
        search_E();
        progressObject()->finish();
    } catch (Exception const&) {
        // Logged when it was made; the unfinished progress makes the thread end as failed.
        tooManyResults = false;
        artists.clear();
        albumGroups.clear();
        imageLookupResult.clear();
    }
}

void DbTaggerLookupThread::search_E()
{
    // Canceled before it began: nothing is sent.
    if (progressObject()->isCanceled())
        return;
    switch (lookupMode) {
    case DbTaggerWizard::MetadataLookup: {
        // Made in the worker thread, as a QObject and its children must share a thread; the thread
        // object itself lives in the one that created it.
        QObject recordParent;
        try {
            DbTaggerLookupCalls::searchReleases_E(artist, album, title, progressObject(), &recordParent,
                                                  tooManyResults, artists, albumGroups);
        } catch (...) {
            // Unwinding destroys recordParent and the records with it, so the lists must not keep
            // pointers to them.
            artists.clear();
            albumGroups.clear();
            throw;
        }
        // A copy, since each change of parent below removes an entry from recordParent's own list.
        QObjectList const records = recordParent.children();
        for (QObject* record : records)
            ThreadUtil::setParent(record, this);
        break;
    }
    case DbTaggerWizard::ArtworkLookup:
        DbTaggerLookupCalls::searchCovers_E(artist, album, title, progressObject(), imageLookupResult);
        break;
    }
}
