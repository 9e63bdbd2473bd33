/*
 * Runs commands on the selected files (deleting, reverting and automatically tagging their tags)
 * and the check for a newer version. The file commands take the selection from the main window
 * services and do nothing when there are no services or no files; deleting and reverting build an
 * operation for the services' queue, while tagging runs a job of its own. Tagging and a version
 * check started by the user first pass the internet-access question. The version check collects
 * its messages in a buffered logger, whose content becomes the result box. The settings hold the
 * state that lasts between runs: the day of the last check and whether the tagging hint is still
 * wanted.
 */
#include "app/shell/CommonActionCode.h"

#include "app/identification/IdAutoTaggerJob.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "app/model/TagEditOperations.h"
#include "app/server/GetAppVersionApiCall.h"
#include "app/server/ServerApi.h"
#include "app/settings/InternetAccessSettingsPage.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/FileActions.h"
#include "basalkit/common/DateTimeUtil.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/IUserPrompt.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtWidgets/QWidget>
#include <QtWidgets/QAction>

#include <memory>

// Empty until BrindletuneApp::run sets it, so it has to be tested before each call.
std::function<void(QWidget*, QString const&)> CommonActionCode::internetAccessPageOpener;

namespace {

// Applies the operation through the services' queue; nothing escapes to the caller's slot.
void applyThroughQueue(IMainWindowServices* services, ModelUpdateOperation* operation)
{
    OperationQueue* queue = services->operationQueue();
    if (!queue) {
        // This function owns the operation until the queue takes it, so without a queue it has to
        // be freed here.
        delete operation;
        return;
    }
    queue->apply(operation);
}

} // namespace

// True only when access was already allowed on entry. After Yes the settings page opens but the
// result is still false, and the setting is not read again: the user changes it there and then
// starts the command anew.
bool CommonActionCode::checkInternetAccess()
{
    if (Settings::boolValue(BrindletuneApp::internetAccessSetting))
        return true;
    IMainWindowServices* services = IMainWindowServices::instance();
    QWidget* parent = services ? services->dialogParent() : nullptr;
    QString const title = services ? services->dialogTitle() : QString();
    QMessageBox::StandardButton const answer = IUserPrompt::instance()->question(
        parent, title, UiString(internetAccessQuestionId).toString(true), QMessageBox::Yes | QMessageBox::No,
        QMessageBox::Yes);
    if (answer == QMessageBox::Yes && internetAccessPageOpener)
        internetAccessPageOpener(parent, InternetAccessSettingsPage::id);
    return false;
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
        applyThroughQueue(services, TagEditOperations::deleteTagsOperation(selection, context, nullptr));
    } catch (Exception const&) {
        // Logged when it was made; the queue shows what its operations log.
    }
}

// Takes the same path as deleteTags, except that the operation is also given the services' change
// tracker.
void CommonActionCode::revertTags(Context context)
{
    IMainWindowServices* services = IMainWindowServices::instance();
    if (!services)
        return;
    try {
        AudioFileSelection const selection = services->currentSelection();
        if (selection.isEmpty())
            return;
        ModifiedSelectionTracker const* tracker = services->changeTracker();
        applyThroughQueue(services, TagEditOperations::revertTagsOperation(selection, tracker, context, nullptr));
    } catch (Exception const&) {
    }
}

bool CommonActionCode::isVersionCheckDue(qint64 today, qint64 lastCheckDay, bool internetAccess, bool versionCheck)
{
    // With the last check on day 20000, day 20006 gives 6 and no check, while day 20007 gives 7
    // and a check. A last day later than today gives a negative difference, so no check either.
    return internetAccess && versionCheck && today - lastCheckDay >= 7;
}

// The first part that differs decides, and parts are compared as numbers: 3.10.0 is newer than
// 3.4.11 because 10 > 4, and the patch numbers are not reached. Equal versions give false.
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
    // A check the user asks for ignores the seven-day interval and the version check setting, but
    // may raise the internet-access question. An automatic check that is not due ends without
    // asking anything.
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
    // Has to exist before the first message below, because the box at the end shows what it
    // collected.
    auto logger = std::make_unique<BufferedLogger>();
    Logger::logInfo(checkingForUpdateId);
    bool newer = false;
    QString const running = QCoreApplication::applicationVersion();
    if (!ServerApiCall::hasApiUrl()) {
        // No address of the service is set (the built-in placeholder): nothing is asked, and one
        // message says where to set it, as the lookups say.
        ServerApiCall::logAccessError(updateCheckFailedId, AudioFileHandler::serverAccessErrorHelp());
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
                Logger::logInfo(updateAvailableId, {QCoreApplication::applicationName(), running, version,
                                             releaseDateText(call.latestReleaseDate(), BrindletuneApp::guiLocale())});
            } else {
                Logger::logInfo(upToDateId, {QCoreApplication::applicationName(), running});
            }
        } catch (Exception const&) {
            Logger::logError(updateCheckFailedId, {QCoreApplication::organizationDomain()});
            // The exception may come after the comparison has set this to true, for instance while
            // the message is put together. Resetting it keeps a failed automatic check from
            // opening a box.
            newer = false;
        }
    }
    // Messages from here on, such as one about a failed save, stay out of the result box.
    logger->setEnabled(false);

    // The day is stored after a failed check too, and after one the user started, so the next
    // automatic check is seven days away in each case.
    Settings::setValue(BrindletuneApp::lastVersionCheckSetting, int(today));
    BrindletuneApp::saveConfigFile(versionCheckSaveFailedId);
    if (services)
        services->setBusyCursor(false);
    // An automatic check shows a box only for a newer version; the user's own check also reports
    // "up to date" and failures.
    if (newer || userInitiated)
        LogMessageDialog::showDialog(logger.get(), services ? services->dialogParent() : nullptr);
}

QString CommonActionCode::addToLibraryHintText()
{
    QString const text = QStringLiteral(
        "<p style='margin-bottom: 30px;'>%1</p><p style='margin-bottom: 15px;' align='center'><img src='%2'/> "
        "<b>%3</b></p><p style='margin-bottom: 30px;' align='center'><img src='%4'/> <b>%5</b></p>");
    // One call with all five texts fills the places in a single pass, so a "%1" inside an inserted
    // text is not replaced. The command names are escaped because they land in HTML.
    return text.arg(UiString(addToLibraryHintId).toString(true), IconProvider::iconUrl("moveToFolder", 32),
                    FileActions::moveToLibraryAction()->text().toHtmlEscaped(),
                    IconProvider::iconUrl("copyToFolder", 32),
                    FileActions::copyToLibraryAction()->text().toHtmlEscaped());
}

void CommonActionCode::autoTagSelectedFiles()
{
    IMainWindowServices* services = IMainWindowServices::instance();
    if (!services)
        return;
    AudioFileSelection const selection = services->currentSelection();
    if (selection.isEmpty())
        return;
    // Asked after the selection is known not to be empty, so the question does not appear when
    // there is nothing to tag.
    if (!checkInternetAccess())
        return;
    if (IdAutoTaggerJob(services, selection).run() != IdAutoTaggerJob::Outcome::Applied)
        return;

    // The hint is requested only while the setting is on. When showHint returns true, the setting
    // is turned off and saved, so later runs skip the hint.
    if (Settings::boolValue(BrindletuneApp::showAddToLibraryHintSetting)
        && services->showHint(addToLibraryHintText())) {
        Settings::setValue(BrindletuneApp::showAddToLibraryHintSetting, false);
        BrindletuneApp::saveConfigFile(hintSaveFailedId);
    }
}

QString CommonActionCode::releaseDateText(QDate const& date, QLocale const& locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Drops the weekday where the long format starts with it and a comma: "dddd, MMMM d, yyyy"
    // becomes "MMMM d, yyyy", as in "March 1, 2024". A format that writes the weekday without the
    // comma keeps it.
    format.remove(QStringLiteral("dddd, "));
    return locale.toString(date, format);
}
