/*
 * Drives one tagging run from the server check to the applied operation. The ping comes first so
 * that no worker starts against a server that does not answer. Then the worker runs under the
 * services' progress, and its operation is detached from it and handed to the queue. The local
 * owner object deletes the worker on return, so whatever must outlive the run has to be taken from
 * it before.
 */
#include "app/identification/IdAutoTaggerJob.h"

#include "app/identification/IdMainHandlerThread.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/server/PingApiCall.h"
#include "app/server/ServerApi.h"
#include "app/server/ServerApiCall.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/network/ImageDownloader.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QObject>
#include <QtCore/QPointer>

IdAutoTaggerJob::IdAutoTaggerJob(IMainWindowServices* services, AudioFileSelection const& selection)
    : _services(services)
    , _selection(selection)
{
}

IdAutoTaggerJob::Outcome IdAutoTaggerJob::run()
{
    IMainWindowServices* services = _services;
    QObject owner;
    BufferedLogger logger;
    AudioFileSelection const& selection = _selection;
    Logger::logInfo(startedId, {selection.filesToTypes().size()});

    services->setBusyCursor(true);
    try {
        // Fetched inside the try, so an Exception thrown here also ends the run as
        // ServerUnreachable.
        ServerApi::instance();
        PingApiCall ping;
        ping.execute_E(nullptr);
    } catch (Exception const&) {
        services->setBusyCursor(false);
        ServerApiCall::logAccessError(serverAccessFailedId, AudioFileHandler::serverAccessErrorHelp());
        services->showLogMessages(logger);
        return Outcome::ServerUnreachable;
    }
    services->setBusyCursor(false);

    auto* thread = new IdMainHandlerThread(selection, &owner);
    QObject::connect(thread, &ProgressThread::progressUpdated, thread, &IdMainHandlerThread::onProgressUpdated);
    thread->invalidateElapsedTimer();
    thread->updateProgressText();
    // Turns null if the thread object is deleted while events are processed, which is why it is
    // tested again after each such step.
    QPointer<IdMainHandlerThread> guarded(thread);
    bool const finished = services->runProgressThread(thread, true);
    // A canceled worker may still be inside a stage, reading the selected files and copying their
    // tags: it must end before the files can be edited, saved or removed. Input waits meanwhile.
    while (guarded && guarded->isRunning()) {
        // Handles events for up to 50 ms and then waits up to 20 ms for the thread, so the window
        // keeps repainting without a busy loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        if (guarded)
            guarded->wait(20);
    }
    ImageDownloader::purgeStaticCache();

    if (!finished) {
        Logger::logInfo(canceledId);
        return Outcome::Canceled;
    }
    if (!guarded || !guarded->operation) {
        services->showLogMessages(logger);
        return Outcome::Failed;
    }
    ModelUpdateOperation* operation = guarded->operation;
    guarded->operation = nullptr;
    // A QObject deletes its children, so without this the operation could die with its parent
    // while the queue still holds it. From here on it has no owner until the queue takes it, hence
    // the delete when there is no queue.
    operation->setParent(nullptr);
    services->setBusyCursor(true);
    if (OperationQueue* queue = services->operationQueue())
        queue->apply(operation);
    else
        delete operation;
    services->setBusyCursor(false);

    // The logger has collected since the start of the run, so an error the worker survived still
    // changes the closing message.
    if (logger.lastError().type() == MessageType::None)
        Logger::logInfo(completedId);
    else
        Logger::logWarning(completedWithErrorsId);
    return Outcome::Applied;
}
