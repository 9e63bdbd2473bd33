#include "app/shell/CommonActionCode.h"

#include "app/model/AudioFileSelection.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "app/model/TagEditOperations.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/util/IUserPrompt.h"

#include <QtCore/QObject>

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

QString CommonActionCode::releaseDateText(QDate const& date, QLocale const& locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QStringLiteral("dddd, "));
    return locale.toString(date, format);
}
