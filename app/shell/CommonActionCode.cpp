#include "app/shell/CommonActionCode.h"

#include "app/dbtagger/DbTaggerWizard.h"
#include "app/identification/IdMainHandlerThread.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ImageHandler.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "app/model/TagEditOperations.h"
#include "app/server/GetAppVersionApiCall.h"
#include "app/server/PingApiCall.h"
#include "app/server/ServerApi.h"
#include "app/settings/ArtworkDownloadSettingsPage.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/FileActions.h"
#include "basalkit/common/DateTimeUtil.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/network/ImageDownloader.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/IUserPrompt.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QObject>
#include <QtWidgets/QWidget>
#include <QtCore/QPointer>
#include <QtWidgets/QAction>

#include <memory>

std::function<void(QWidget*, QString const&)> CommonActionCode::internetAccessPageOpener;

namespace {

QString const internetAccessKey = QStringLiteral("internetAccess");

// Applies the operation through the services' queue; nothing escapes to the caller's slot.
void applyThroughQueue(IMainWindowServices* services, ModelUpdateOperation* operation)
{
    OperationQueue* queue = services->operationQueue();
    if (!queue) {
        delete operation;
        return;
    }
    queue->apply(operation);
}

} // namespace

bool CommonActionCode::checkInternetAccess()
{
    if (Settings::boolValue(internetAccessKey))
        return true;
    IMainWindowServices* services = IMainWindowServices::instance();
    QWidget* parent = services ? services->dialogParent() : nullptr;
    QString const title = services ? services->dialogTitle() : QString();
    QMessageBox::StandardButton const answer = IUserPrompt::instance()->question(
        parent, title, UiString(0x76559428).toString(true), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes && internetAccessPageOpener)
        internetAccessPageOpener(parent, internetAccessPageId);
    return false;
}

void CommonActionCode::downloadArtwork(QWidget* editor)
{
    // Internet access first: the download settings page is disabled while it is off.
    if (!checkInternetAccess())
        return;
    IMainWindowServices* services = IMainWindowServices::instance();
    if (!Settings::boolValue(ImageHandler::downloadArtworkSetting)) {
        QWidget* parent = editor ? editor : (services ? services->dialogParent() : nullptr);
        QString const title = parent && parent->window() ? parent->window()->windowTitle() : QString();
        QMessageBox::StandardButton const answer =
            IUserPrompt::instance()->question(parent, title, UiString(enableArtworkDownloadId).toString(true),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::Yes && internetAccessPageOpener)
            internetAccessPageOpener(services ? services->dialogParent() : parent, ArtworkDownloadSettingsPage::id);
        return;
    }
    if (!services)
        return;
    BufferedLogger logger;
    try {
        DbTaggerWizard wizard(DbTaggerWizard::ArtworkLookup, services->dialogParent());
        IUserPrompt::instance()->exec(&wizard);
    } catch (Exception const&) {
        services->showLogMessages(logger);
    }
}

ModelUpdateOperation* CommonActionCode::deleteTagsOperation(AudioFileSelection const& selection, Context context,
                                                            QObject* parent)
{
    return TagEditOperations::deleteTagsOperation(selection, context, parent);
}

ModelUpdateOperation* CommonActionCode::revertTagsOperation(AudioFileSelection const& selection,
                                                            ModifiedSelectionTracker const* tracker, Context context,
                                                            QObject* parent)
{
    return TagEditOperations::revertTagsOperation(selection, tracker, context, parent);
}

void CommonActionCode::deleteTags(Context context)
{
    IMainWindowServices* services = IMainWindowServices::instance();
    if (!services)
        return;
    try {
        AudioFileSelection const selection = services->currentSelection();
        if (selection.isEmpty())
            return;
        applyThroughQueue(services, deleteTagsOperation(selection, context, nullptr));
    } catch (Exception const&) {
        // Logged when it was made; the queue shows what its operations log.
    }
}

void CommonActionCode::revertTags(Context context)
{
    IMainWindowServices* services = IMainWindowServices::instance();
    if (!services)
        return;
    try {
        AudioFileSelection const selection = services->currentSelection();
        if (selection.isEmpty())
            return;
        applyThroughQueue(services, revertTagsOperation(selection, services->changeTracker(), context, nullptr));
    } catch (Exception const&) {
    }
}

bool CommonActionCode::isVersionCheckDue(qint64 today, qint64 lastCheckDay, bool internetAccess, bool versionCheck)
{
    return internetAccess && versionCheck && today - lastCheckDay >= 7;
}

bool CommonActionCode::isNewerVersion(VersionInfo const& released, VersionInfo const& running)
{
    if (released.majorVersion() != running.majorVersion())
        return released.majorVersion() > running.majorVersion();
    if (released.minorVersion() != running.minorVersion())
        return released.minorVersion() > running.minorVersion();
    return released.patchVersion() > running.patchVersion();
}

void CommonActionCode::runVersionCheck(bool userInitiated)
{
    qint64 const today = dayOf(DateTimeUtil::currentMSecsSinceEpoch());
    if (userInitiated) {
        if (!checkInternetAccess())
            return;
    } else if (!isVersionCheckDue(today, Settings::intValue(BrindletuneApp::lastVersionCheckSetting),
                                  Settings::boolValue(BrindletuneApp::internetAccessSetting),
                                  Settings::boolValue(BrindletuneApp::versionCheckSetting))) {
        return;
    }

    IMainWindowServices* services = IMainWindowServices::instance();
    if (services)
        services->setBusyCursor(true);
    auto logger = std::make_unique<BufferedLogger>();
    Logger::logInfo(0xb97cd368);
    bool newer = false;
    QString const running = QCoreApplication::applicationVersion();
    if (!ServerApiCall::hasApiUrl()) {
        // No address of the service is set (the built-in placeholder): nothing is asked, and one
        // message says where to set it, as the lookups say.
        ServerApiCall::logAccessError(0x2ea1bf92, AudioFileHandler::serverAccessErrorHelp());
    } else {
        try {
            ServerApi::instance();
            GetAppVersionApiCall call;
            call.execute_E(nullptr);
            VersionInfo const released = call.latestReleaseVersion();
            newer = isNewerVersion(released, VersionInfo(running));
            if (newer) {
                QString const version = QStringLiteral("%1.%2.%3")
                                            .arg(released.majorVersion())
                                            .arg(released.minorVersion())
                                            .arg(released.patchVersion());
                Logger::logInfo(0xc31ce124, {QCoreApplication::applicationName(), running, version,
                                             releaseDateText(call.latestReleaseDate(), BrindletuneApp::guiLocale())});
            } else {
                Logger::logInfo(0x2e70a30a, {QCoreApplication::applicationName(), running});
            }
        } catch (Exception const&) {
            Logger::logError(0x2ea1bf92, {QCoreApplication::organizationDomain()});
            newer = false;
        }
    }
    logger->setEnabled(false);

    Settings::setValue(BrindletuneApp::lastVersionCheckSetting, int(today));
    try {
        Settings::save_E(BrindletuneApp::configFile());
    } catch (Exception const&) {
        Logger::logError(0xf2a57aa8);
    }
    if (services)
        services->setBusyCursor(false);
    if (newer || userInitiated)
        LogMessageDialog::showDialog(logger.get(), services ? services->dialogParent() : nullptr);
}

QString CommonActionCode::addToLibraryHintText()
{
    QString const text = QStringLiteral(
        "<p style='margin-bottom: 30px;'>%1</p><p style='margin-bottom: 15px;' align='center'><img src='%2'/> "
        "<b>%3</b></p><p style='margin-bottom: 30px;' align='center'><img src='%4'/> <b>%5</b></p>");
    return text.arg(UiString(0xeabfb97d).toString(true), IconProvider::iconUrl("moveToFolder", 32),
                    FileActions::moveToLibraryAction()->text().toHtmlEscaped(),
                    IconProvider::iconUrl("copyToFolder", 32),
                    FileActions::copyToLibraryAction()->text().toHtmlEscaped());
}

void CommonActionCode::autoTagSelectedFiles()
{
    IMainWindowServices* services = IMainWindowServices::instance();
    if (!services)
        return;
    QObject owner;
    BufferedLogger logger;
    AudioFileSelection const selection = services->currentSelection();
    if (selection.isEmpty())
        return;
    if (!checkInternetAccess())
        return;
    Logger::logInfo(0x1089c226, {selection.filesToTypes().size()});

    services->setBusyCursor(true);
    try {
        ServerApi::instance();
        PingApiCall ping;
        ping.execute_E(nullptr);
    } catch (Exception const&) {
        services->setBusyCursor(false);
        ServerApiCall::logAccessError(0x83e8d6ee, AudioFileHandler::serverAccessErrorHelp());
        services->showLogMessages(logger);
        return;
    }
    services->setBusyCursor(false);

    auto* thread = new IdMainHandlerThread(selection, &owner);
    QObject::connect(thread, &ProgressThread::progressUpdated, thread, &IdMainHandlerThread::onProgressUpdated);
    thread->invalidateElapsedTimer();
    thread->updateProgressText();
    QPointer<IdMainHandlerThread> guarded(thread);
    bool const finished = services->runProgressThread(thread, true);
    // A canceled worker may still be inside a stage, reading the selected files and copying their
    // tags: it must end before the files can be edited, saved or removed. Input waits meanwhile.
    while (guarded && guarded->isRunning()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        if (guarded)
            guarded->wait(20);
    }
    ImageDownloader::purgeStaticCache();

    if (!finished) {
        Logger::logInfo(0x37efbad2);
        return;
    }
    if (!guarded || !guarded->operation) {
        services->showLogMessages(logger);
        return;
    }
    ModelUpdateOperation* operation = guarded->operation;
    guarded->operation = nullptr;
    operation->setParent(nullptr);
    services->setBusyCursor(true);
    applyThroughQueue(services, operation);
    services->setBusyCursor(false);

    if (logger.lastError().type() == MessageType::None)
        Logger::logInfo(0x5d810696);
    else
        Logger::logWarning(0xb3b759a0);

    if (Settings::boolValue(BrindletuneApp::showAddToLibraryHintSetting)
        && services->showHint(addToLibraryHintText())) {
        Settings::setValue(BrindletuneApp::showAddToLibraryHintSetting, false);
        try {
            Settings::save_E(BrindletuneApp::configFile());
        } catch (Exception const&) {
            Logger::logError(0xf74961df);
        }
    }
}

QString CommonActionCode::releaseDateText(QDate const& date, QLocale const& locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QStringLiteral("dddd, "));
    return locale.toString(date, format);
}
