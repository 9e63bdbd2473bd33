#pragma once

#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAction>
class QObject;

// The one factory of command actions.
class ActionUtil
{
public:
    ActionUtil() = delete;

    static QAction* createAction(QIcon const& icon, QString const& text, QString const& whatsThis,
                                 QKeySequence const& shortcut = QKeySequence(), QObject* parent = nullptr);
    // The same with a menu role (the application menu entries of some platforms).
    static QAction* createSpecialRoleAction(QAction::MenuRole role, QIcon const& icon, QString const& text,
                                            QString const& whatsThis, QKeySequence const& shortcut = QKeySequence(),
                                            QObject* parent = nullptr);
};
