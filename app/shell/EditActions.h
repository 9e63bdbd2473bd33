#pragma once

#include "app/shell/EditActionSet.h"
#include "app/shell/common/ActionTree.h"

class QAction;

// The command tree "edit": undo and redo, the clipboard, cell selection, find and replace, and
// the tag commands (edit, swap, revert, delete). It places the process-wide actions of
// EditActionSet in its groups and handles them. The commands work on the installed main window
// services (their table, selection and operation queue).
class EditActions : public ActionTree, public EditActionSet
{
    Q_OBJECT

public:
    explicit EditActions(QObject* parent);
    ~EditActions() override;

    // Enables the commands for the current selection, queue and clipboard, and names the
    // operations undo and redo would take.
    void updateActions() override;

    // Whether the clipboard holds data a paste can use: determined again on every change of the
    // clipboard (and on first need).
    static void determineIsClipboardAcceptable();
    static bool isClipboardAcceptable();

    // Puts the table's selected cells onto the clipboard as a grid of the selection's bounding
    // rectangle. Throws Exception 0x63673ad2 (logged) when the selection is not rectangular;
    // an empty selection copies nothing.
    static void copySelection_E();
    // Pastes the clipboard into the table's selection as one undoable operation (see CellPaste);
    // throws the paste errors (logged), or an unlogged Exception for unusable clipboard data.
    static void pasteSelection_E();

public slots:
    void onUndo();
    void onRedo();
    void onCut();
    void onCopy();
    void onPaste();
    void onSelectAll();
    void onInvertSelection();
    void onClearSelection();
    // Find and replace: filled with the find-and-replace dialog and the search handler.
    void onFind();
    void onReplace();
    void onPreviousMatch();
    void onNextMatch();
    void onEditSelection();
    void onEditTag();
    void onSwap();
    void onRevertSelection();
    void onRevertTag();
    void onDeleteSelection();
    void onDeleteTag();

private:
    // Puts a drop-down command into the group: its menu (made once, parented to the window)
    // holds the two variants, connected to their slots.
    void addDropDown(ActionTree* group, QAction* action, QAction* first, void (EditActions::*firstSlot)(),
                     QAction* second, void (EditActions::*secondSlot)());

    struct ClipboardState
    {
        bool determined = false;
        bool acceptable = false;
    };
    static ClipboardState _isClipboardAcceptable;

    static constexpr unsigned int editId = 0x0559d66d;
    static constexpr unsigned int undoRedoId = 0x3c20e83d;
    static constexpr unsigned int clipboardId = 0x647e9aa3;
    static constexpr unsigned int selectionId = 0xdae9e64c;
    static constexpr unsigned int findReplaceId = 0xa02daac9;
    static constexpr unsigned int swapWithId = 0x27764991;
    static constexpr unsigned int undoWhatsThisId = 0x72fc5e72;
    static constexpr unsigned int redoWhatsThisId = 0x74af4aec;
    static constexpr unsigned int copyNotRectangularId = 0x63673ad2;
};
