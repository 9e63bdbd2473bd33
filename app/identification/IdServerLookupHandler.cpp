#include "app/identification/IdServerLookupHandler.h"

#include "app/identification/AutoLookupApiCall.h"
#include "app/identification/IdAudioFileGroup.h"
#include "app/identification/IdFingerprinter.h"
#include "app/identification/IdMainHandler.h"
#include "app/model/ImageHandler.h"
#include "app/server/ServerApiCall.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>

#include <memory>

namespace {

struct ExchangeCanceler {
    QMutex mutex;
    ProgressObject* current = nullptr;
};

// Makes the attempt's progress object the one a cancel reaches, for the attempt's length.
class AttemptScope
{
public:
    AttemptScope(std::shared_ptr<ExchangeCanceler> canceler, ProgressObject* object)
        : _canceler(std::move(canceler))
    {
        QMutexLocker const locker(&_canceler->mutex);
        _canceler->current = object;
    }
    ~AttemptScope()
    {
        QMutexLocker const locker(&_canceler->mutex);
        _canceler->current = nullptr;
    }
    AttemptScope(AttemptScope const&) = delete;
    AttemptScope& operator=(AttemptScope const&) = delete;

private:
    std::shared_ptr<ExchangeCanceler> _canceler;
};

bool isCanceled(ProgressObject const* progress)
{
    return progress && progress->isCanceled();
}

// Waits the pause in slices, looking at the cancellation between them; false when canceled.
bool pause(int milliseconds, ProgressObject const* progress)
{
    QDeadlineTimer const deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (isCanceled(progress))
            return false;
        QThread::msleep(quint64(qBound<qint64>(0, deadline.remainingTime(), IdFingerprinter::pollIntervalMs)));
    }
    return !isCanceled(progress);
}

// The progress object of each group, in the stage's progress by the group's number of files;
// nulls without a stage progress.
QList<CombinedProgressObject*> groupProgressObjects(QList<IdAudioFileGroup const*> const& groups,
                                                    CombinedProgressObject* progress, QObject* owner)
{
    QList<CombinedProgressObject*> objects;
    for (IdAudioFileGroup const* group : groups) {
        CombinedProgressObject* child = nullptr;
        if (progress) {
            child = new CombinedProgressObject(owner);
            progress->addChildProgress(child, group->files.size(), true);
        }
        objects.append(child);
    }
    return objects;
}

// The request of the call's group: its local artwork, the release preference and the group's and
// its files' metadata.
void writeRequest_E(AutoLookupApiCall& call)
{
    call.collectLocalArtwork();
    call.addSetting_E(QStringLiteral("por"), Settings::stringValue(IdMainHandler::preferOriginalReleasesSetting));
    QDomNode data = call.requestDataElement();
    call.writeFileGroupElement_E(data, AutoLookupApiCall::groupMetadataTagItemTypes(call.group->type),
                                 AutoLookupApiCall::fileMetadataTagItemTypes());
}

// Sends the call until the service answers: up to the attempt limit, or the longer one, with a
// pause before each attempt, once the service said it is unavailable for the moment. A refusal,
// and the failure of the last attempt, are thrown. False without an answer: the request or the
// stage was canceled.
bool exchange_E(AutoLookupApiCall& call, ProgressObject const* requestProgress, ProgressObject const* progress,
                std::shared_ptr<ExchangeCanceler> const& canceler)
{
    int attempt = 1;
    int limit = IdServerLookupHandler::attemptLimit;
    while (true) {
        if (requestProgress->isCanceled() || isCanceled(progress))
            return false;
        CombinedProgressObject exchange;
        AttemptScope const scope(canceler, &exchange);
        if (isCanceled(progress))
            return false;
        try {
            call.execute_E(&exchange);
            return true;
        } catch (Exception const& e) {
            if (e.id() == ServerApiCall::rejectedId || attempt >= limit)
                throw;
            if (e.id() == ServerApiCall::temporarilyUnavailableId) {
                if (!pause(IdServerLookupHandler::unavailablePauseMs(), progress))
                    return false;
                limit = IdServerLookupHandler::unavailableAttemptLimit;
            }
            ++attempt;
        }
    }
}

} // namespace

int IdServerLookupHandler::unavailablePauseMs()
{
    return _pauseOverride >= 0 ? _pauseOverride : defaultUnavailablePauseMs;
}

void IdServerLookupHandler::setUnavailablePauseMsForTests(int milliseconds)
{
    _pauseOverride = milliseconds;
}

void IdServerLookupHandler::performServerLookup_E(QList<IdAudioFileGroup const*> const& groups,
                                                  CombinedProgressObject* progress, ModelUpdateOperation* operation)
{
    QObject local;
    int totalFiles = 0;
    for (IdAudioFileGroup const* group : groups)
        totalFiles += group->files.size();
    QList<CombinedProgressObject*> const groupProgress = groupProgressObjects(groups, progress, &local);
    bool const downloadSetting = Settings::boolValue(ImageHandler::downloadArtworkSetting);
    // A cancel of the stage ends the exchange that runs. The canceled signal comes from the GUI
    // thread: it reaches the attempt's progress object only through the guarded pointer, which the
    // attempt clears before its object goes.
    auto canceler = std::make_shared<ExchangeCanceler>();
    QMetaObject::Connection connection;
    if (progress) {
        connection = QObject::connect(progress, &ProgressObject::progressCanceled, [canceler] {
            QMutexLocker const locker(&canceler->mutex);
            if (canceler->current)
                canceler->current->cancel();
        });
    }
    auto const disconnect = qScopeGuard([&connection] { QObject::disconnect(connection); });

    for (int index = 0; index < groups.size(); ++index) {
        IdAudioFileGroup const* group = groups.at(index);
        CombinedProgressObject* own = groupProgress.at(index);
        auto* fingerprintProgress = new LinearProgressObject(&local);
        // Stands for the request in the group's bar; each attempt reports into an object of its own,
        // which the exchange finishes, so that a retry starts afresh.
        auto* requestProgress = new LinearProgressObject(&local);
        requestProgress->setTargetValue(1);
        if (own) {
            own->addChildProgress(fingerprintProgress, 1.0, true);
            own->addChildProgress(requestProgress, 1.0, true);
        }
        // A cancel before the group reaches the fingerprinter through its progress.
        if (isCanceled(progress))
            fingerprintProgress->cancel();

        AutoLookupApiCall call;
        call.group = group;
        {
            IdFingerprinter fingerprinter;
            call.fingerprints =
                fingerprinter.run(IdFingerprinter::filesToFingerprint(group->files), fingerprintProgress);
        }
        if (isCanceled(progress))
            return;
        writeRequest_E(call);
        bool const download = downloadSetting
                              && !(group->type == AudioFileGroupType::NonAlbumTracks
                                   && totalFiles > maximumFilesWithUnrelatedArtwork);

        try {
            bool const answered = exchange_E(call, requestProgress, progress, canceler);
            if (isCanceled(progress))
                return;
            if (answered)
                call.readAnswer_E(operation, download);
        } catch (Exception const& e) {
            if (e.id() == ServerApiCall::rejectedId || e.id() == ServerApiCall::temporarilyUnavailableId)
                throw;
            // Any other failure skips the group; it was logged when it was made.
        }
        requestProgress->increaseCurrentValue(1);
        if (own)
            own->finish();
        if (isCanceled(progress))
            return;
    }
    if (progress)
        progress->finish();
}
