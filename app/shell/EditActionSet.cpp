/*
 * Creates the shared edit actions, each from an icon name, message ids for its texts and an
 * optional shortcut. Every getter hands a small factory to Static::constant, so its callers
 * receive the same QAction and a change to its enabled state, menu or what's-this shows wherever
 * the action is used. The factories only describe the actions; what a trigger does is connected
 * elsewhere, as EditActions does.
 */
#include "app/shell/EditActionSet.h"

#include "basalkit/common/Static.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/ActionUtil.h"
#include "facetkit/util/IconProvider.h"

#include <QtGui/QKeySequence>
#include <QtWidgets/QAction>

namespace {

// A whatsThis id of 0 means no what's-this text, and the default QKeySequence means no shortcut. A
// standard key such as QKeySequence::Copy becomes the first binding that the running platform has
// for it.
QAction* makeEditAction(char const* icon, unsigned int text, unsigned int whatsThis,
                        QKeySequence const& shortcut = QKeySequence())
{
    return ActionUtil::createAction(IconProvider::icon(icon), UiString(text).toString(true),
                                    whatsThis ? UiString(whatsThis).toString(true) : QString(), shortcut);
}

// An action whose what's-this is its own text.
QAction* makeSelfDescribedEditAction(char const* icon, unsigned int text, QKeySequence const& shortcut = QKeySequence())
{
    return makeEditAction(icon, text, text, shortcut);
}

} // namespace

QAction* EditActionSet::undoAction()
{
    // The what's-this id is 0 because EditActions::updateActions sets that text, naming the
    // operation that would be undone.
    return Static::constant([] { return makeEditAction("undo", 0xef623054, 0, QKeySequence::Undo); });
}

QAction* EditActionSet::redoAction()
{
    // Left without what's-this for the same reason as undo: the text depends on the next operation
    // to redo.
    return Static::constant([] { return makeEditAction("redo", 0x5eecce8d, 0, QKeySequence::Redo); });
}

QAction* EditActionSet::cutAction()
{
    return Static::constant([] { return makeEditAction("cut", 0x49e68653, 0xf428c049, QKeySequence::Cut); });
}

QAction* EditActionSet::copyAction()
{
    return Static::constant([] { return makeEditAction("copy", 0x07c07c33, 0x8e4439ae, QKeySequence::Copy); });
}

QAction* EditActionSet::pasteAction()
{
    return Static::constant([] { return makeEditAction("paste", 0x4367151f, 0x10c935e9, QKeySequence::Paste); });
}

QAction* EditActionSet::selectAllAction()
{
    return Static::constant([] { return makeSelfDescribedEditAction("selectAll", 0xb0461f71, QKeySequence::SelectAll); });
}

QAction* EditActionSet::invertSelectionAction()
{
    return Static::constant([] { return makeSelfDescribedEditAction("invertSelection", 0x9c41fa60); });
}

QAction* EditActionSet::clearSelectionAction()
{
    return Static::constant([] { return makeEditAction("clearSelection", 0x808a4c68, 0x0bb00e3f); });
}

QAction* EditActionSet::findAction()
{
    return Static::constant([] { return makeEditAction("find", 0xbdbcf250, 0xe51cd146, QKeySequence::Find); });
}

QAction* EditActionSet::replaceAction()
{
    return Static::constant([] { return makeEditAction("replace", 0x03f5cb4e, 0x68aef640, QKeySequence::Replace); });
}

QAction* EditActionSet::previousMatchAction()
{
    return Static::constant([] { return makeEditAction("up", 0x7b947f45, 0x370ab101, QKeySequence::FindPrevious); });
}

QAction* EditActionSet::nextMatchAction()
{
    return Static::constant([] { return makeEditAction("down", 0x358b0581, 0x4a701cb5, QKeySequence::FindNext); });
}

QAction* EditActionSet::editAction()
{
    // Only opens the menu of its two variants in EditActions, so it has no shortcut; F2 belongs to
    // editSelectionAction.
    return Static::constant([] { return makeEditAction("edit", 0xa89397d5, 0x53ab8301); });
}

QAction* EditActionSet::editSelectionAction()
{
    return Static::constant([] { return makeSelfDescribedEditAction("edit", 0x82f159ed, QKeySequence(Qt::Key_F2)); });
}

QAction* EditActionSet::editTagAction()
{
    return Static::constant([] { return makeEditAction("editTag", 0xc2fb79f6, 0xc9057935); });
}

QAction* EditActionSet::swapAction()
{
    // EditActions::onSwap also takes this action's icon and text for its dialog's window icon and
    // title.
    return Static::constant([] { return makeEditAction("refresh", 0x7d26303c, 0xb5414a3e); });
}

QAction* EditActionSet::revertAction()
{
    return Static::constant([] { return makeEditAction("revert", 0xc5ae0132, 0xd373a26c); });
}

QAction* EditActionSet::revertSelectionAction()
{
    return Static::constant([] { return makeSelfDescribedEditAction("revert", 0x4f92f7f5); });
}

QAction* EditActionSet::revertTagAction()
{
    return Static::constant([] { return makeEditAction("revertTag", 0x3ccd0984, 0xe63ca442); });
}

QAction* EditActionSet::deleteAction()
{
    // The Delete key is on deleteSelectionAction, not here. Giving it to both would make the
    // shortcut ambiguous for Qt, and neither action would be triggered.
    return Static::constant([] { return makeEditAction("remove", 0xc9678175, 0x914608a6); });
}

QAction* EditActionSet::deleteSelectionAction()
{
    return Static::constant([] { return makeSelfDescribedEditAction("remove", 0xd01467e3, QKeySequence::Delete); });
}

QAction* EditActionSet::deleteTagAction()
{
    return Static::constant([] { return makeEditAction("removeTag", 0xfd93b849, 0xbcb6cb79); });
}
