#pragma once

class QAction;

// The process-wide actions of the edit commands, each built on its getter's first call (text,
// what's-this, icon and shortcut) and kept for the whole run, without parent. The table's context
// menu, the quick-access bar, the find dialog and every edit tree share them. EditActions
// inherits the getters, so EditActions::undoAction() and the like name the same actions.
class EditActionSet
{
public:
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

protected:
    EditActionSet() = default;
    ~EditActionSet() = default;
};
