#include "app/shell/CommonActionCode.h"

#include "app/model/AudioFileSelection.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/util/IUserPrompt.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QObject>

std::function<void(QWidget*, QString const&)> CommonActionCode::internetAccessPageOpener;

namespace {

QString const internetAccessKey = QStringLiteral("internetAccess");

// Removes every item of the tag.
void emptyTag(AudioTag* tag)
{
    for (TagItemType const type : tag->tagItemGroups().keys())
        tag->removeTagItems(type);
}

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
    auto* operation = new ModelUpdateOperation(selection, parent);
    for (AudioFile const* file : selection.audioFiles()) {
        AudioTag* tag = operation->newAudioTag(file);
        if (context == Context::EntireTag) {
            emptyTag(tag);
            continue;
        }
        for (ModelDataType const& dataType : selection.selectedDataTypeSet(file)) {
            if (dataType.isTagItem())
                tag->removeTagItems(TagItemType(dataType.type));
        }
    }
    unsigned int const description = context == Context::Cut ? 0x1e6ca4db
        : context == Context::Selection                    ? 0xd01467e3
                                                           : 0xfd93b849;
    operation->setDescription(UiString(description).toString(false));
    return operation;
}

ModelUpdateOperation* CommonActionCode::revertTagsOperation(AudioFileSelection const& selection,
                                                            ModifiedSelectionTracker const* tracker, Context context,
                                                            QObject* parent)
{
    auto* operation = new ModelUpdateOperation(selection, parent);
    for (AudioFile const* file : selection.audioFiles()) {
        AudioTag* tag = operation->newAudioTag(file);
        AudioTag const* saved = tracker ? tracker->savedTag(file) : nullptr;
        if (context == Context::Selection) {
            for (ModelDataType const& dataType : selection.selectedDataTypeSet(file)) {
                if (!dataType.isTagItem())
                    continue;
                auto const type = TagItemType(dataType.type);
                QList<TagItem*> copies;
                if (saved) {
                    for (TagItem const* item : saved->tagItems(type))
                        copies.append(item->clone(tag));
                }
                tag->setTagItems(type, copies);
            }
            continue;
        }
        emptyTag(tag);
        if (saved) {
            for (TagItem const* item : saved->tagItems())
                tag->appendTagItem(item->clone(tag));
        }
    }
    operation->setDescription(
        UiString(context == Context::Selection ? 0x4a7a3e86 : 0x777b5c40).toString(false));
    return operation;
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
