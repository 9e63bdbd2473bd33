/*
 * Builds the tree of tool commands in three groups, for tagging, text and files, enables them
 * according to the current selection, and carries them out. The actions are shared by the whole
 * process, while each tree connects them to its own slots. A command looks up the main window when
 * it runs and does nothing if there is none. Most of the work happens inside guardedTool(), which
 * turns an Exception into a log dialog. Capitalising puts a finished operation straight into the
 * window's queue, whereas the other commands handled here open a dialog or wizard.
 */
#include "app/shell/ToolsActions.h"

#include "app/dbtagger/DbTaggerWizard.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ImageHandler.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/script/TextCapitalizer.h"
#include "app/settings/ArtworkDownloadSettingsPage.h"
#include "app/shell/CommonActionCode.h"
#include "app/shell/FileActions.h"
#include "app/tools/CopyMoveDialog.h"
#include "app/tools/FileTaggerDialog.h"
#include "app/tools/RenameDialog.h"
#include "app/tools/TextProcessingDialog.h"
#include "app/shell/common/DesktopMainWindowServices.h"
#include "basalkit/common/Static.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"
#include "facetkit/util/ActionUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QSet>
#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>

#include <functional>
#include <memory>

namespace {

constexpr unsigned int folderCommandWhatsThisId = 0xdd515238;

QAction* makeToolsAction(char const* icon, unsigned int text, unsigned int whatsThis)
{
    return ActionUtil::createAction(IconProvider::icon(icon), UiString(text).toString(true),
                                    UiString(whatsThis).toString(true));
}

// The what's-this of the custom-folder commands: the verb twice, then the destination-folder
// command the user may prefer.
QAction* makeFolderAction(char const* icon, unsigned int text, unsigned int verb, unsigned int destinationCommand)
{
    QString const verbText = UiString(verb).toString(false);
    QString const whatsThis = UiString(folderCommandWhatsThisId)
                                  .arg(verbText)
                                  .arg(verbText)
                                  .arg(UiString(destinationCommand).toString(false))
                                  .toString(true);
    return ActionUtil::createAction(IconProvider::icon(icon), UiString(text).toString(true), whatsThis);
}

// Can be null, so each caller tests the result before using it. It is looked up anew for every
// command and not stored.
DesktopMainWindowServices* toolsServices()
{
    return DesktopMainWindowServices::instance();
}

// Runs a command; an Exception never leaves it: what it logged is shown in the log dialog.
void guardedTool(std::function<void()> const& command)
{
    BufferedLogger logger;
    try {
        command();
    } catch (Exception const&) {
        // If neither an error nor a warning was logged, the command ends without a dialog. The
        // parent is looked up again here because the command may have failed without a window.
        if (logger.lastErrorOrWarning().type() != MessageType::None)
            LogMessageDialog::showDialog(&logger, toolsServices() ? toolsServices()->dialogParent() : nullptr);
    }
}

} // namespace

ToolsActions::ToolsActions(QObject* parent)
    : ActionTree(UiString(toolsId).toString(true), parent)
{
    ActionTree* tagging = addGroup(UiString(taggingToolsId).toString(true), parent, true);
    // Added without a slot, unlike the two commands after it: this tree does not carry it out
    // itself.
    tagging->addAction(FileActions::autoTaggerAction());
    tagging->addAction(databaseTaggerAction(), this, &ToolsActions::onDatabaseTagger);
    tagging->addAction(filenameTaggerAction(), this, &ToolsActions::onFilenameTagger);

    ActionTree* text = addGroup(UiString(textProcessingToolsId).toString(true), parent);
    // Added without a slot because the work is done by the entries of its menu, each of which
    // leads to onCapitalize().
    text->addAction(capitalizeAction());
    // The menu is made once for the process-wide action; it goes with the window that parents
    // it, and the next tree makes a new one.
    if (!capitalizeAction()->menu()) {
        // The cast gives null for a parent that is not a widget, and the menu then has no owner to
        // delete it. Callers should therefore pass the window.
        capitalizeAction()->setMenu(new QMenu(qobject_cast<QWidget*>(parent)));
        capitalizeAction()->setProperty("popupMode", 2);
        addCapitalizeMenuAction(UiString(automaticCapitalizationId).toString(true), AutomaticCapitalization);
        addCapitalizeMenuAction(UiString(allLowerCaseId).toString(true), AllLowerCase);
        addCapitalizeMenuAction(UiString(firstLetterOnlyId).toString(true), FirstLetterOnly);
        addCapitalizeMenuAction(UiString(firstLetterOfEachWordId).toString(true), FirstLetterOfEachWord);
        addCapitalizeMenuAction(UiString(allUpperCaseId).toString(true), AllUpperCase);
    }
    text->addAction(insertSequenceAction(), this, &ToolsActions::onInsertSequence);
    text->addAction(insertTextAction(), this, &ToolsActions::onInsertText);
    text->addAction(overwriteTextAction(), this, &ToolsActions::onOverwriteText);
    text->addAction(removeTextAction(), this, &ToolsActions::onRemoveText);

    ActionTree* files = addGroup(UiString(fileProcessingToolsId).toString(true), parent);
    files->addAction(moveToFolderAction(), this, &ToolsActions::onMoveToFolder);
    files->addAction(copyToFolderAction(), this, &ToolsActions::onCopyToFolder);
    files->addAction(renameAction(), this, &ToolsActions::onRename);

    setShowInToolBar(true);
}

ToolsActions::~ToolsActions() = default;

// Adds one style to the menu, which must already be set on the capitalise action; without it the
// call does nothing. The style travels as an integer in the action's data, where onCapitalize()
// reads it back, so all entries can share one slot.
void ToolsActions::addCapitalizeMenuAction(QString const& text, CapitalizationStyle style)
{
    QMenu* menu = capitalizeAction()->menu();
    if (!menu)
        return;
    auto* action = new QAction(text, menu);
    action->setData(int(style));
    connect(action, &QAction::triggered, this, &ToolsActions::onCapitalize);
    menu->addAction(action);
}

// Reduces the selected fields to the kinds of data they hold and judges the command by those. With
// only a number field selected, for example, capitalising is refused and inserting text allowed,
// while a number sequence also needs a rectangular selection of a single field type.
bool ToolsActions::allowsCommand(QAction const* action, AudioFileSelection const& selection, bool rectangular)
{
    QSet<int> kinds;
    for (ModelDataType const& type : selection.dataTypes()) {
        // Columns that are not tag fields add no kind, so they cannot enable a text command on
        // their own.
        if (type.isTagItem())
            kinds.insert(int(TagItem::dataType(TagItemType(type.type))));
    }
    bool const text = kinds.contains(int(TagItemDataType::String));
    bool const number = kinds.contains(int(TagItemDataType::Integer));
    bool const date = kinds.contains(int(TagItemDataType::DateTime));
    if (action == capitalizeAction())
        return text;
    if (action == insertSequenceAction())
        return (number || text) && selection.typesToFiles().size() == 1 && rectangular;
    if (action == insertTextAction() || action == overwriteTextAction() || action == removeTextAction())
        return date || number || text;
    // Every command not named above, such as the taggers and the folder commands, needs no more
    // than a selection that is not empty.
    return !selection.isEmpty();
}

void ToolsActions::updateActions()
{
    // The base class goes first so that the enabled states set below are the ones that remain.
    ActionTree::updateActions();
    DesktopMainWindowServices* window = toolsServices();
    // Without a window a default-constructed selection is judged instead, so the loop below needs
    // no special case.
    AudioFileSelection const selection = window ? window->currentSelection() : AudioFileSelection();
    QTableView const* view = window ? window->tableView() : nullptr;
    // A view has no selection model until it has a model, hence the second test. In that case the
    // selection counts as not rectangular, which disables the number sequence.
    bool const rectangular = view && view->selectionModel()
        && ItemSelectionUtil::isRectangular(ItemSelectionUtil::simplified(view->selectionModel()->selection()));
    // This covers the actions of the direct groups, including the one borrowed from FileActions.
    // The entries in the capitalise menu are not part of a group and are not touched.
    for (ActionTree const* group : childTrees()) {
        for (QAction* action : group->actions())
            action->setEnabled(allowsCommand(action, selection, rectangular));
    }
}

// --- The actions ------------------------------------------------------------------------------

QAction* ToolsActions::databaseTaggerAction()
{
    // Here and in the functions below, repeated calls have to return the same object:
    // allowsCommand() recognises a command by comparing pointers, and the constructor looks for an
    // existing menu on the shared capitalise action.
    return Static::constant([] { return makeToolsAction("onlineTag", 0xba89e3bc, 0xac5fa38f); });
}

QAction* ToolsActions::filenameTaggerAction()
{
    return Static::constant([] { return makeToolsAction("fileTag", 0x6d4285df, 0xe577875f); });
}

QAction* ToolsActions::capitalizeAction()
{
    return Static::constant([] { return makeToolsAction("capitalize", 0x4d38d594, 0x46492027); });
}

QAction* ToolsActions::insertSequenceAction()
{
    return Static::constant([] { return makeToolsAction("addSequence", 0xcf5e0f03, 0x4c320b82); });
}

QAction* ToolsActions::insertTextAction()
{
    return Static::constant([] { return makeToolsAction("addText", 0xbfcf430b, 0xef1d457c); });
}

QAction* ToolsActions::overwriteTextAction()
{
    return Static::constant([] { return makeToolsAction("overwriteText", 0xfe1288a4, 0xc2e4b098); });
}

QAction* ToolsActions::removeTextAction()
{
    return Static::constant([] { return makeToolsAction("removeText", 0xdf930411, 0x5292a5e8); });
}

QAction* ToolsActions::moveToFolderAction()
{
    return Static::constant([] { return makeFolderAction("moveToFolder", 0x612ee2b8, 0xba0bca83, 0x6ccf6779); });
}

QAction* ToolsActions::copyToFolderAction()
{
    return Static::constant([] { return makeFolderAction("copyToFolder", 0xd32e8e54, 0x2e8d735f, 0x872b697d); });
}

QAction* ToolsActions::renameAction()
{
    return Static::constant([] { return makeToolsAction("rename", 0x292f761d, 0x7ce1a87d); });
}

// --- Capitalisation ---------------------------------------------------------------------------

ModelUpdateOperation* ToolsActions::capitalizeOperation(AudioFileSelection const& selection, CapitalizationStyle style,
                                                        QObject* parent)
{
    TextCapitalizer::OptionFlags const bothOptions = TextCapitalizer::LowerCaseOthers | TextCapitalizer::UpperCaseFirst;
    // The operation belongs to the given parent from the start, also after it is returned. The
    // caller must keep that parent alive for as long as it uses the operation.
    auto* operation = new ModelUpdateOperation(selection, parent);
    bool processed = false;
    for (auto it = selection.filesToTypes().cbegin(); it != selection.filesToTypes().cend(); ++it) {
        AudioTag* tag = nullptr;
        for (ModelDataType const& dataType : it.value()) {
            if (!dataType.isTagItem() || TagItem::dataType(TagItemType(dataType.type)) != TagItemDataType::String)
                continue;
            // The tag is requested at the first text field of a file, so a file without one adds
            // nothing to the operation. If a number field and a text field are selected, the
            // number is skipped and the tag is made for the text.
            if (!tag)
                tag = operation->newAudioTag(it.key());
            // One field type can have several items in a tag, and each text item is capitalised
            // separately.
            for (TagItem* item : tag->tagItems(TagItemType(dataType.type))) {
                if (auto* string = dynamic_cast<StringTagItem*>(item)) {
                    string->setValue(TextCapitalizer::capitalize(string->value(), style, bothOptions));
                    // Set for every text item handled, even if capitalising left its value the
                    // same, so such an operation is still returned.
                    processed = true;
                }
            }
        }
    }
    if (processed)
        return operation;
    // Selected text fields without any items also end here. Deleting the operation now removes it
    // from its parent, and the null result tells the caller that there is nothing to apply.
    delete operation;
    return nullptr;
}

// --- Commands ---------------------------------------------------------------------------------

void ToolsActions::onDatabaseTagger()
{
    // Asked before anything is created, so no wizard appears when access is refused.
    if (!CommonActionCode::checkInternetAccess())
        return;
    guardedTool([] {
        DesktopMainWindowServices* window = toolsServices();
        if (!window)
            return;
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        IUserPrompt::instance()->exec(&wizard);
    });
}

// Opens the artwork wizard if internet access and the artwork download setting both allow it. The
// editor, which may be null, serves only as the preferred parent of the question about the
// setting; the wizard itself is opened over the main window.
void ToolsActions::downloadArtwork(QWidget* editor)
{
    // Internet access first: the download settings page is disabled while it is off.
    if (!CommonActionCode::checkInternetAccess())
        return;
    IMainWindowServices* services = IMainWindowServices::instance();
    // With the setting off, the call ends after the question in either case. Answering yes only
    // leads to the settings page, and the command has to be started again once the download is
    // enabled.
    if (!Settings::boolValue(ImageHandler::downloadArtworkSetting)) {
        // The parent can end up null when there is neither an editor nor a services instance; the
        // title is then empty.
        QWidget* parent = editor ? editor : (services ? services->dialogParent() : nullptr);
        QString const title = parent && parent->window() ? parent->window()->windowTitle() : QString();
        QMessageBox::StandardButton const answer =
            IUserPrompt::instance()->question(parent, title, UiString(enableArtworkDownloadId).toString(true),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // The opener is a replaceable hook and is tested before the call; while it is unset, a yes
        // has no effect.
        if (answer == QMessageBox::Yes && CommonActionCode::internetAccessPageOpener)
            CommonActionCode::internetAccessPageOpener(services ? services->dialogParent() : parent,
                                                       ArtworkDownloadSettingsPage::id);
        return;
    }
    // Tested only now because the question above can be asked without the services, whereas the
    // wizard takes its parent from them.
    if (!services)
        return;
    BufferedLogger logger;
    try {
        DbTaggerWizard wizard(DbTaggerWizard::ArtworkLookup, services->dialogParent());
        IUserPrompt::instance()->exec(&wizard);
    } catch (Exception const&) {
        // Plays the part of guardedTool(), but reports through the general services interface
        // already at hand and not through the desktop window.
        services->showLogMessages(logger);
    }
}

void ToolsActions::onFilenameTagger()
{
    DesktopMainWindowServices* window = toolsServices();
    if (!window)
        return;
    // The map has one key for each file, so files are counted here, not cells. A selection of
    // exactly the maximum is accepted, and one file more brings up the message.
    if (window->currentSelection().filesToTypes().size() > maximumFilenameTaggerFiles) {
        IUserPrompt::instance()->information(window->dialogParent(), window->dialogTitle(),
                                             UiString(fileTaggerFileLimitId).toString(true));
        return;
    }
    guardedTool([window] {
        FileTaggerDialog dialog(window->dialogParent());
        IUserPrompt::instance()->exec(&dialog);
    });
}

void ToolsActions::onCapitalize()
{
    // The sender is known only while a signal is being delivered. A direct call finds none and
    // ends at the test below.
    auto const* action = qobject_cast<QAction const*>(sender());
    bool isStyle = false;
    int const style = action ? action->data().toInt(&isStyle) : 0;
    // A missing or unsuitable value also converts to 0, so the flag, not the number, tells whether
    // the action carries a style.
    if (!isStyle)
        return;
    guardedTool([style] {
        DesktopMainWindowServices* window = toolsServices();
        if (!window)
            return;
        // Owns the operation until the end of this block, so it is freed even if apply() throws.
        // Anything that needs it for longer has to give it another parent during that call.
        QObject temporary;
        if (ModelUpdateOperation* operation =
                capitalizeOperation(window->currentSelection(), CapitalizationStyle(style), &temporary))
            window->operationQueue()->apply(operation);
    });
}

// Common path of the four text commands, which differ only in the mode. The number is cast without
// a check, so it must be a value of TextProcessingDialog::Mode. The dialog receives the selection
// as it is when the command starts, together with the queue.
void ToolsActions::processText(int mode)
{
    guardedTool([mode] {
        DesktopMainWindowServices* window = toolsServices();
        if (!window)
            return;
        TextProcessingDialog dialog(TextProcessingDialog::Mode(mode), window->currentSelection(),
                                    window->operationQueue(), window->dialogParent());
        IUserPrompt::instance()->exec(&dialog);
    });
}

void ToolsActions::onInsertSequence()
{
    processText(TextProcessingDialog::InsertNumberSequence);
}

void ToolsActions::onInsertText()
{
    processText(TextProcessingDialog::InsertText);
}

void ToolsActions::onOverwriteText()
{
    processText(TextProcessingDialog::OverwriteText);
}

void ToolsActions::onRemoveText()
{
    processText(TextProcessingDialog::RemoveText);
}

namespace {

// Runs a tool dialog modally over the main window and deletes it when it returns.
void runDialog(std::function<QDialog*(QWidget*)> const& make)
{
    // Capturing the function by reference is enough because guardedTool() calls the lambda before
    // it returns.
    guardedTool([&make] {
        DesktopMainWindowServices* window = toolsServices();
        if (!window)
            return;
        // The dialog is made only once a window is found, and inside the guard, so an Exception
        // from its constructor is reported as well. The pointer deletes it even when exec()
        // throws.
        std::unique_ptr<QDialog> dialog(make(window->dialogParent()));
        IUserPrompt::instance()->exec(dialog.get());
    });
}

} // namespace

void ToolsActions::onMoveToFolder()
{
    // Moving and copying share one dialog class, told apart by the first argument: false here,
    // true for copying.
    runDialog([](QWidget* parent) { return new CopyMoveDialog(false, parent); });
}

void ToolsActions::onCopyToFolder()
{
    runDialog([](QWidget* parent) { return new CopyMoveDialog(true, parent); });
}

void ToolsActions::onRename()
{
    runDialog([](QWidget* parent) { return new RenameDialog(parent); });
}
