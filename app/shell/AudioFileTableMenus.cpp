/*
 * Keeps the commands of the cell and header menus and builds a fresh menu from them for each
 * popup. The actions are only referenced, so closing a menu leaves them intact.
 */
#include "app/shell/AudioFileTableMenus.h"

#include <QtCore/QPoint>
#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

AudioFileTableMenus::AudioFileTableMenus(QWidget* table)
    : _table(table)
{
}

void AudioFileTableMenus::setCellContextMenuActions(QList<QAction*> const& actions)
{
    _cellContextMenuActions = actions;
}

void AudioFileTableMenus::setChangeColumnsAction(QAction* action)
{
    _changeColumnsAction = action;
}

void AudioFileTableMenus::popUpCellMenu(QPoint const& globalPos) const
{
    if (_cellContextMenuActions.isEmpty())
        return;
    auto* menu = new QMenu(_table);
    // popup() returns at once, so the menu must outlive this call; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : _cellContextMenuActions) {
        if (action)
            menu->addAction(action);
        else
            menu->addSeparator();
    }
    menu->popup(globalPos);
}

void AudioFileTableMenus::popUpHeaderMenu(QList<QAction*> const& columnActions, QPoint const& globalPos) const
{
    auto* menu = new QMenu(_table);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : columnActions)
        menu->addAction(action);
    // QMenu hides a trailing separator by default, so none shows when there is no columns action.
    menu->addSeparator();
    if (_changeColumnsAction)
        menu->addAction(_changeColumnsAction);
    menu->popup(globalPos);
}
