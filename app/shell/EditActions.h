#pragma once

#include "app/shell/common/ActionTree.h"

class QAction;

// The command tree "edit": undo and redo, the clipboard, cell selection, find and replace, and
// the tag commands (edit, swap, revert, delete). The actions are process-wide: the table's
// context menu, the quick-access bar and the find dialog share them. The commands work on the
// installed main window services (their table, selection and operation queue).
class EditActions : public ActionTree
{
    Q_OBJECT

public:
    explicit EditActions(QObject* parent);
    ~EditActions() override;

    // Enables the commands for the current selection, queue and clipboard, and names the
    // operations undo and redo would take.
    void updateActions() override;

    static QAction* undoAction();
    static QAction* redoAction();
    static QAction* cutAction();
    static QAction* copyAction();
    static QAction* pasteAction();
    static QAction* selectAllAction();
    static QAction* invertSelectionAction();
    static QAction* clearSelectionAction();
    static QAction* findAction();
    static QAction* replaceAction();
    static QAction* previousMatchAction();
    static QAction* nextMatchAction();
    // The drop-down commands and the two variants in each one's menu.
    static QAction* editAction();
    static QAction* editSelectionAction();
    static QAction* editTagAction();
    static QAction* swapAction();
    static QAction* revertAction();
    static QAction* revertSelectionAction();
    static QAction* revertTagAction();
    static QAction* deleteAction();
    static QAction* deleteSelectionAction();
    static QAction* deleteTagAction();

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
};
