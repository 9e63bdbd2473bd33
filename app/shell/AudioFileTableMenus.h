#pragma once

#include <QtCore/QList>

class QAction;
class QPoint;
class QWidget;

// The file table's two context menus: which commands the cell menu shows, which command ends the
// column header menu, and the menus themselves, popped up over the table.
class AudioFileTableMenus
{
public:
    // The menus' parent is the table; it is not owned.
    explicit AudioFileTableMenus(QWidget* table);

    // The commands of the cell menu, in order; null stands for a separator. The main window passes
    // its process-wide actions; without any the cells have no menu.
    void setCellContextMenuActions(QList<QAction*> const& actions);
    // The command that configures the columns, the last entry of the header menu (none when null).
    void setChangeColumnsAction(QAction* action);

    // Pops up the cell menu at the global position; nothing when it has no commands.
    void popUpCellMenu(QPoint const& globalPos) const;
    // Pops up the header menu at the global position: the column's commands, a separator and the
    // command that configures the columns.
    void popUpHeaderMenu(QList<QAction*> const& columnActions, QPoint const& globalPos) const;

private:
    QWidget* _table;
    QList<QAction*> _cellContextMenuActions;
    QAction* _changeColumnsAction = nullptr;
};
