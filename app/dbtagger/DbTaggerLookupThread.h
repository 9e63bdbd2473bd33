#pragma once

#include "app/dbtagger/DbTaggerWizard.h"
#include "app/server/ManualLookupApiCall.h"
#include "basalkit/progress/ProgressThread.h"

#include <QtCore/QList>
#include <QtCore/QString>

class DbAlbumGroup;
class DbArtist;

// One online cover found by a search, with its picture once it is downloaded.
using DbTaggerCover = ManualImageLookupApiResult::ResultEntry;

// The search of the database tagger in a worker thread: one request for artists and release
// groups, or for covers. The search texts and the mode are copied in when the thread is made, so
// the thread never touches the wizard's widgets and may outlive its pages. The records it makes
// are its children when it ends; the wizard adopts them.
class DbTaggerLookupThread : public ProgressThread
{
    Q_OBJECT

public:
    DbTaggerLookupThread(DbTaggerWizard::LookupMode mode, QString const& artist, QString const& album,
                         QString const& title, QObject* parent = nullptr);
    ~DbTaggerLookupThread() override;

    DbTaggerWizard::LookupMode const lookupMode;
    QString const artist;
    QString const album;
    QString const title;

    // Read only after the thread has ended.
    bool tooManyResults = false;
    QList<DbArtist*> artists;
    QList<DbAlbumGroup*> albumGroups;
    ManualImageLookupApiResult imageLookupResult;

protected:
    void run() override;

private:
    void search_E();
};
