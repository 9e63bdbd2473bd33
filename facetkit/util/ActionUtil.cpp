/*
 * Creates an action with its icon, text, what's-this text and shortcut set in one call; the
 * variant with a menu role builds on the plain one.
 */
#include "facetkit/util/ActionUtil.h"

#include <QtWidgets/QAction>

QAction* ActionUtil::createAction(QIcon const& icon, QString const& text, QString const& whatsThis,
                                  QKeySequence const& shortcut, QObject* parent)
{
    // Without a parent, the caller has to delete the action.
    auto* action = new QAction(icon, text, parent);
    action->setWhatsThis(whatsThis);
    action->setShortcut(shortcut);
    return action;
}

QAction* ActionUtil::createSpecialRoleAction(QAction::MenuRole role, QIcon const& icon, QString const& text,
                                             QString const& whatsThis, QKeySequence const& shortcut, QObject* parent)
{
    QAction* action = createAction(icon, text, whatsThis, shortcut, parent);
    action->setMenuRole(role);
    return action;
}
