/*
 * Builds the tree of edit commands from the shared actions, decides which of them are enabled and
 * carries them out on the main window's table, selection and operation queue. Undo, redo, the
 * clipboard commands, tag editing, swapping, reverting and deleting run through guarded or
 * reported, so that an Exception ends in a log dialog instead of leaving the slot; the selection
 * and search slots act directly on the table or the search handler. Paste and swap build an
 * operation and pass it to the queue rather than changing the files here. Whether the clipboard
 * can be pasted is judged once per clipboard change and shared by all trees.
 */
#include "app/shell/EditActions.h"

#include "app/editors/MultiTagEditorDialog.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ExtMimeData.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/MimeDataEntry.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/Operation.h"
#include "app/model/OperationQueue.h"
#include "app/script/SearchHandler.h"
#include "app/shell/AppMainWindow.h"
#include "app/tools/FindReplaceDialog.h"
#include "app/model/CellPaste.h"
#include "app/shell/CommonActionCode.h"
#include "app/shell/common/ModelDataTypeTreeView.h"
#include "app/shell/common/DesktopMainWindowServices.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/dialogs/CommonDialog.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Null when no main window services are installed, so callers test the result before using it.
DesktopMainWindowServices* services()
{
    return DesktopMainWindowServices::instance();
}

QWidget* dialogParent()
{
    DesktopMainWindowServices* window = services();
    return window ? window->dialogParent() : nullptr;
}

// Runs a command; an Exception never leaves it: what it logged is shown in the log dialog.
void guarded(std::function<void()> const& command)
{
    // Made before the command runs, so that it receives what the command logs. Unlike reported,
    // this shows nothing after a command that went through, even if it logged warnings.
    BufferedLogger logger;
    try {
        command();
    } catch (Exception const&) {
        // An exception that left no error or warning in the logger ends the command without a
        // dialog.
        if (logger.lastErrorOrWarning().type() != MessageType::None)
            LogMessageDialog::showDialog(&logger, dialogParent());
    }
}

// Runs a command whose messages (errors and warnings, also those of a command that went
// through) are shown together afterwards.
void reported(std::function<void()> const& command)
{
    BufferedLogger logger;
    try {
        command();
    } catch (Exception const&) {
        // Its message is in the logger since it was made.
    }
    if (logger.lastErrorOrWarning().type() != MessageType::None)
        LogMessageDialog::showDialog(&logger, dialogParent());
}

// Expects a view with a selection model; copySelection_E and pasteSelection_E test for both before
// they call it.
QItemSelection tableSelection(QTableView const* view)
{
    return ItemSelectionUtil::simplified(view->selectionModel()->selection());
}

// Without an operation the text is empty, which matches the disabled action.
QString undoRedoWhatsThis(unsigned int id, Operation const* operation)
{
    return operation ? UiString(id).arg(operation->description()).toString(true) : QString();
}

// Opens the main window's find and replace dialog in the mode.
void showFindReplaceDialog(bool findMode)
{
    FindReplaceDialog* dialog = AppMainWindow::instance()->findReplaceDialog();
    if (!dialog)
        return;
    dialog->setFindMode(findMode);
    dialog->updateGui();
    // The dialog may already be open behind another window. show() does nothing for a visible
    // dialog, so raise() and activateWindow() bring it to the front.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

// One judgement for all trees, as there is one clipboard. acceptable means something only while
// determined is true.
EditActions::ClipboardState EditActions::_isClipboardAcceptable;

// The actions outlive the tree, but the slots belong to this object. Parent is handed to the
// groups and, if it is a widget, also owns the drop-down menus and gets the variants' shortcuts.
EditActions::EditActions(QObject* parent)
    : ActionTree(UiString(editId).toString(true), parent)
{
    ActionTree* undoRedo = addGroup(UiString(undoRedoId).toString(true), parent, true);
    undoRedo->addAction(undoAction(), this, &EditActions::onUndo);
    undoRedo->addAction(redoAction(), this, &EditActions::onRedo);

    ActionTree* clipboard = addGroup(UiString(clipboardId).toString(true), parent, true);
    clipboard->addAction(cutAction(), this, &EditActions::onCut);
    clipboard->addAction(copyAction(), this, &EditActions::onCopy);
    clipboard->addAction(pasteAction(), this, &EditActions::onPaste);

    ActionTree* selection = addGroup(UiString(selectionId).toString(true), parent);
    selection->addAction(selectAllAction(), this, &EditActions::onSelectAll);
    selection->addAction(invertSelectionAction(), this, &EditActions::onInvertSelection);
    selection->addAction(clearSelectionAction(), this, &EditActions::onClearSelection);

    ActionTree* find = addGroup(UiString(findReplaceId).toString(true), parent);
    find->addAction(findAction(), this, &EditActions::onFind);
    find->addAction(replaceAction(), this, &EditActions::onReplace);
    find->addAction(previousMatchAction(), this, &EditActions::onPreviousMatch);
    find->addAction(nextMatchAction(), this, &EditActions::onNextMatch);

    ActionTree* edit = addGroup(UiString(editId).toString(true), parent, true);
    addDropDown(edit, editAction(), editSelectionAction(), &EditActions::onEditSelection, editTagAction(),
                &EditActions::onEditTag);
    edit->addAction(swapAction(), this, &EditActions::onSwap);
    addDropDown(edit, revertAction(), revertSelectionAction(), &EditActions::onRevertSelection, revertTagAction(),
                &EditActions::onRevertTag);
    addDropDown(edit, deleteAction(), deleteSelectionAction(), &EditActions::onDeleteSelection, deleteTagAction(),
                &EditActions::onDeleteTag);

    setShowInToolBar(true);

    // The clipboard may have changed while no tree followed it.
    _isClipboardAcceptable.determined = false;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        // The new judgement must come before updateActions, which reads it through
        // isClipboardAcceptable; with determined still true it would otherwise use the answer for
        // the previous clipboard content. Passing this as context ends the connection with the
        // tree.
        connect(clipboard, &QClipboard::dataChanged, this, [this] {
            determineIsClipboardAcceptable();
            updateActions();
        });
    }
}

EditActions::~EditActions() = default;

// Adds a drop-down action to the group and gives it a menu with two variants. The slots are member
// pointers of this class, connected to the tree that creates the menu; a later tree that finds the
// menu in place adds only the main action.
void EditActions::addDropDown(ActionTree* group, QAction* action, QAction* first, void (EditActions::*firstSlot)(),
                              QAction* second, void (EditActions::*secondSlot)())
{
    group->addAction(action);
    // The menu and its connections are made once for the process-wide actions; a menu goes with
    // the window that parents it, and the next tree makes a new one.
    if (action->menu())
        return;
    // A parent that is not a widget makes the cast null: the menu then has no parent, and the
    // variants are not added to a window below.
    auto* menu = new QMenu(qobject_cast<QWidget*>(parent()));
    action->setMenu(menu);
    action->setProperty("popupMode", 2);
    connect(first, &QAction::triggered, this, firstSlot);
    menu->addAction(first);
    connect(second, &QAction::triggered, this, secondSlot);
    menu->addAction(second);
    // The variants' shortcuts (F2, Delete) work anywhere in the window, not only while the menu
    // is open.
    if (auto* window = qobject_cast<QWidget*>(parent()))
        window->addActions({first, second});
}

// Sets the enabled states from the current selection, the operation queue, the clipboard and the
// search. The base class goes first, so the states set here are the ones that stay. Without a
// window the selection is empty and there is no queue or search, which disables every action
// handled below.
void EditActions::updateActions()
{
    ActionTree::updateActions();
    DesktopMainWindowServices* window = services();
    AudioFileSelection const selection = window ? window->currentSelection() : AudioFileSelection();
    bool const empty = selection.isEmpty();
    QList<ModelDataType> const dataTypes = selection.dataTypes();
    // True as soon as one selected data type is a tag field, even if others are not.
    bool const touchesTags =
        std::any_of(dataTypes.begin(), dataTypes.end(), [](ModelDataType const& type) { return type.isTagItem(); });

    OperationQueue const* queue = window ? window->operationQueue() : nullptr;
    Operation const* undoOperation = queue ? queue->lastUndoOperation() : nullptr;
    Operation const* redoOperation = queue ? queue->lastRedoOperation() : nullptr;
    undoAction()->setEnabled(undoOperation != nullptr);
    undoAction()->setWhatsThis(undoRedoWhatsThis(undoWhatsThisId, undoOperation));
    redoAction()->setEnabled(redoOperation != nullptr);
    redoAction()->setWhatsThis(undoRedoWhatsThis(redoWhatsThisId, redoOperation));

    cutAction()->setEnabled(!empty);
    copyAction()->setEnabled(!empty);
    // The clipboard is examined only when something is selected, so the judgement can wait until
    // it is needed.
    pasteAction()->setEnabled(!empty && isClipboardAcceptable());

    SearchHandler const* search = window ? window->searchHandler() : nullptr;
    // Previous and next need a running search: a search handler alone is not enough, it must also
    // hold a query.
    bool const searching = search && search->query;
    previousMatchAction()->setEnabled(searching);
    nextMatchAction()->setEnabled(searching);

    for (QAction* action : {editAction(), editSelectionAction(), editTagAction()})
        action->setEnabled(!empty);
    // A swap needs one source field. A selection within a single tag field gives one entry and
    // enables the action; a selection over two fields gives two and disables it. onSwap tests the
    // same again.
    swapAction()->setEnabled(touchesTags && selection.typesToFiles().size() == 1);
    revertAction()->setEnabled(!empty);
    // The entire-tag variants need only a selection, whatever its columns, while the selection
    // variants below need a tag field in it.
    revertTagAction()->setEnabled(!empty);
    revertSelectionAction()->setEnabled(touchesTags);
    deleteAction()->setEnabled(!empty);
    deleteTagAction()->setEnabled(!empty);
    deleteSelectionAction()->setEnabled(touchesTags);
}

// --- Clipboard --------------------------------------------------------------------------------

namespace {

// Whether every line of the text has the same number of tab-separated fields (a final line break
// ends the last line), counted in one pass.
bool isTextGrid(QString const& text)
{
    // Drops one final line break only. "a, tab, b, break, break" keeps an empty second line with
    // no tabs against one tab in the first, and is refused.
    int const end = text.endsWith(QLatin1Char('\n')) ? text.size() - 1 : text.size();
    // Holds the tab count of the previous line, which is one less than its number of fields; -1
    // means that no line has ended yet.
    int fields = -1;
    int tabs = 0;
    QChar const* const data = text.constData();
    // Runs up to and including end, so that the last line is compared too. For "a, tab, b, break,
    // c" the first line sets fields to 1, the last one ends at i = 5 with 0 tabs, and the result
    // is false. An empty text counts as one line with one field and is accepted.
    for (int i = 0; i <= end; ++i) {
        if (i == end || data[i] == QLatin1Char('\n')) {
            if (fields >= 0 && tabs != fields)
                return false;
            fields = tabs;
            tabs = 0;
        } else if (data[i] == QLatin1Char('\t')) {
            ++tabs;
        }
    }
    return true;
}

// Whether ExtMimeData::fromMimeData_E takes the data, judged by its shape without building the
// entries (a large clipboard of another program is judged on every change of the clipboard).
bool isUsableClipboardData(QMimeData const* data)
{
    if (!data)
        return false;
    // Data that this program put on the clipboard itself comes back as the same class and needs no
    // look at its formats.
    if (qobject_cast<ExtMimeData const*>(data))
        return true;
    // The first format known here decides, in the order in which the data lists them; unknown ones
    // are passed over. Text that comes first is therefore judged by its grid shape even if a list
    // of URLs follows.
    for (QString const& format : data->formats()) {
        if (format == ExtMimeData::urlListMimeType || format == ExtMimeData::imageMimeType)
            return true;
        if (format == ExtMimeData::textMimeType)
            return isTextGrid(data->text());
    }
    return false;
}

} // namespace

void EditActions::determineIsClipboardAcceptable()
{
    QClipboard const* clipboard = QGuiApplication::clipboard();
    // Set for a negative result too, so that an unusable clipboard is not examined again on each
    // updateActions.
    _isClipboardAcceptable.determined = true;
    _isClipboardAcceptable.acceptable = clipboard && isUsableClipboardData(clipboard->mimeData(QClipboard::Clipboard));
}

bool EditActions::isClipboardAcceptable()
{
    if (!_isClipboardAcceptable.determined)
        determineIsClipboardAcceptable();
    return _isClipboardAcceptable.acceptable;
}

// Copies the selected cells as a grid of entries. With no table or nothing selected it returns
// quietly; a selection that is not one rectangle throws. Both happen before the clipboard is
// touched, so its old content remains.
void EditActions::copySelection_E()
{
    DesktopMainWindowServices* window = services();
    QTableView const* view = window ? window->tableView() : nullptr;
    if (!view || !view->selectionModel())
        return;
    QItemSelection const selection = tableSelection(view);
    if (selection.isEmpty())
        return;
    // The entries form a full grid of rows and columns, in which a selection with gaps has no
    // place.
    if (!ItemSelectionUtil::isRectangular(selection))
        throw Exception(copyNotRectangularId);
    IAudioFileModel const* model = window->fileModel();
    QAbstractItemModel const* itemModel = view->model();
    QRect const rect = ItemSelectionUtil::boundingRect(selection);
    QModelIndex const parent = selection.first().parent();
    // The size is height by width, that is rows before columns, as in the loops below.
    auto* root = new MimeDataEntry(rect.height(), rect.width());
    for (int row = 0; row < rect.height(); ++row) {
        for (int column = 0; column < rect.width(); ++column) {
            // row and column count from the corner of the rectangle: with top 4 and left 2, row 1
            // and column 2 read the model's cell at row 5, column 4.
            QModelIndex const index = itemModel->index(rect.top() + row, rect.left() + column, parent);
            if (MimeDataEntry* cell = model->mimeData(index, nullptr))
                root->setChild(row * rect.width() + column, cell);
        }
    }
    // The clipboard takes ownership of the mime data. Setting it also emits dataChanged, which
    // renews the paste state in the trees.
    QGuiApplication::clipboard()->setMimeData(new ExtMimeData(root), QClipboard::Clipboard);
}

void EditActions::pasteSelection_E()
{
    DesktopMainWindowServices* window = services();
    QTableView const* view = window ? window->tableView() : nullptr;
    QClipboard const* clipboard = QGuiApplication::clipboard();
    if (!view || !view->selectionModel() || !clipboard)
        return;
    // Parent for the objects made during the paste: those still its children at the end of the
    // function are deleted with it, also when an Exception leaves early.
    QObject temporary;
    ExtMimeData const* data = ExtMimeData::fromMimeData_E(clipboard->mimeData(QClipboard::Clipboard), &temporary);
    // Reading the clipboard and building the operation both come before apply, so an Exception
    // from either changes no file.
    ModelUpdateOperation* operation =
        CellPaste::pasteOperation_E(window->fileModel(), tableSelection(view), data->root(), &temporary);
    // The queue takes the operation over.
    window->operationQueue()->apply(operation);
}

// --- Commands ---------------------------------------------------------------------------------

void EditActions::onUndo()
{
    guarded([] {
        DesktopMainWindowServices* window = services();
        if (!window)
            return;
        window->setBusyCursor(true);
        window->operationQueue()->undo();
        window->setBusyCursor(false);
    });
}

void EditActions::onRedo()
{
    guarded([] {
        DesktopMainWindowServices* window = services();
        if (!window)
            return;
        window->setBusyCursor(true);
        window->operationQueue()->redo();
        window->setBusyCursor(false);
    });
}

void EditActions::onCut()
{
    // A copy that fails deletes nothing.
    reported([] {
        // With nothing selected this returns without throwing, and deleteTags then has nothing to
        // work on either.
        copySelection_E();
        CommonActionCode::deleteTags(CommonActionCode::Context::Cut);
    });
}

void EditActions::onCopy()
{
    reported([] { copySelection_E(); });
}

void EditActions::onPaste()
{
    reported([] { pasteSelection_E(); });
}

void EditActions::onSelectAll()
{
    if (DesktopMainWindowServices* window = services())
        window->tableView()->selectAll();
}

void EditActions::onInvertSelection()
{
    DesktopMainWindowServices* window = services();
    QTableView* view = window ? window->tableView() : nullptr;
    if (!view || !view->model() || !view->selectionModel())
        return;
    QAbstractItemModel const* model = view->model();
    int const rows = model->rowCount();
    int const columns = model->columnCount();
    if (rows == 0 || columns == 0)
        return;
    // One range from the first to the last cell is toggled in a single step: with 10 rows and 4
    // columns it reaches from (0, 0) to (9, 3). An empty model has returned above, since rows - 1
    // would give no valid index.
    view->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(rows - 1, columns - 1)),
                                   QItemSelectionModel::Toggle);
}

void EditActions::onClearSelection()
{
    if (DesktopMainWindowServices* window = services())
        window->tableView()->clearSelection();
}

void EditActions::onFind()
{
    showFindReplaceDialog(true);
}

void EditActions::onReplace()
{
    showFindReplaceDialog(false);
}

void EditActions::onPreviousMatch()
{
    DesktopMainWindowServices* window = services();
    // The handler may be missing, in which case the command does nothing. The argument picks the
    // direction: false for the previous match, true for the next.
    if (SearchHandler* handler = window ? window->searchHandler() : nullptr)
        handler->findPreviousOrNext(false);
}

void EditActions::onNextMatch()
{
    DesktopMainWindowServices* window = services();
    if (SearchHandler* handler = window ? window->searchHandler() : nullptr)
        handler->findPreviousOrNext(true);
}

void EditActions::onEditSelection()
{
    if (DesktopMainWindowServices* window = services()) {
        QTableView* view = window->tableView();
        // Edits the current cell only. Qt keeps the current index apart from the selection, so it
        // need not be the only selected cell.
        view->edit(view->currentIndex());
    }
}

void EditActions::onEditTag()
{
    guarded([] {
        DesktopMainWindowServices* window = services();
        if (!window || window->currentSelection().isEmpty())
            return;
        MultiTagEditorDialog dialog(window->currentSelection(), window->operationQueue(), window->dialogParent());
        // The result of the dialog is not needed here, as the dialog was given the operation queue
        // itself.
        IUserPrompt::instance()->exec(&dialog);
    });
}

// Asks for a second tag field and swaps its values with those of the selected field, as one
// operation in the queue. Cancelling or an unsuitable choice ends the command without a message.
void EditActions::onSwap()
{
    guarded([] {
        DesktopMainWindowServices* window = services();
        if (!window)
            return;
        // Taken once, before the dialog opens, so that the question and the swap refer to the same
        // cells.
        AudioFileSelection const selection = window->currentSelection();
        // The size is tested first, so that first() is reached only with a selected type.
        if (selection.typesToFiles().size() != 1 || !selection.dataTypes().first().isTagItem())
            return;
        auto const source = TagItemType(selection.dataTypes().first().type);

        CommonDialog dialog(window->dialogParent());
        dialog.setWindowIcon(swapAction()->icon());
        dialog.setWindowTitle(swapAction()->text());
        auto* layout = new QVBoxLayout;
        layout->addWidget(new QLabel(UiString(swapWithId).arg(toUiString(source)).toString(true), &dialog));
        auto* tree = new ModelDataTypeTreeView(ModelDataTypeTreeViewFlags(), NonTextItems, &dialog);
        tree->setMinimumSize(500, 500);
        QList<ModelDataType> fields = ModelDataType::byTypeCategory(ModelDataTypeCategory::TagItemTypeCategory);
        // The source field is left out of the choice, since swapping a field with itself would
        // change nothing.
        fields.removeAll(ModelDataType::tagItem(int(source)));
        tree->setDataTypes(fields);
        layout->addWidget(tree);
        dialog.setDialogLayout(layout);
        if (IUserPrompt::instance()->exec(&dialog) != QDialog::Accepted)
            return;
        QList<ModelDataType> const chosen = tree->selectedDataTypes();
        // Exactly one tag field must be chosen; none, several or an entry of another kind ends the
        // command.
        if (chosen.size() != 1 || !chosen.first().isTagItem())
            return;
        // Parent for the operation until the queue has it, as in pasteSelection_E.
        QObject temporary;
        ModelUpdateOperation* operation =
            CellPaste::swapOperation(selection, source, TagItemType(chosen.first().type), &temporary);
        window->operationQueue()->apply(operation);
    });
}

void EditActions::onRevertSelection()
{
    // Works on the selected fields only; updateActions enables it when at least one of them is a
    // tag field.
    guarded([] { CommonActionCode::revertTags(CommonActionCode::Context::Selection); });
}

void EditActions::onRevertTag()
{
    // Works on the whole tags of the selected files, so any selected cell will do.
    guarded([] { CommonActionCode::revertTags(CommonActionCode::Context::EntireTag); });
}

void EditActions::onDeleteSelection()
{
    // Same path as the second half of onCut, but with the Selection context and without touching
    // the clipboard.
    guarded([] { CommonActionCode::deleteTags(CommonActionCode::Context::Selection); });
}

void EditActions::onDeleteTag()
{
    // Needs no tag field in the selection, unlike onDeleteSelection.
    guarded([] { CommonActionCode::deleteTags(CommonActionCode::Context::EntireTag); });
}
