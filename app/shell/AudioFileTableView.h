#pragma once

#include "app/model/ModelDataType.h"
#include "app/shell/AudioFileTableMenus.h"

#include <QtCore/QItemSelection>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QStringList>
#include <QtWidgets/QTableView>

class IAudioFileModel;
class OperationQueue;
class QAction;

// The main window's file table: one row per displayed file, one column per data type, over the
// table model's sort proxy. It keeps its cell selection and the model's in step both ways and has
// the model highlight the rows of the selected cells; it remembers the width of each data type's
// column for the run; it offers the column header menu and the cell menu (AudioFileTableMenus); it hands dropped files
// to the main window; and it decides where editing happens: inside the cell, in the dialog of one
// tag field, or in the dialog of all fields of the selected files.
class AudioFileTableView : public QTableView
{
    Q_OBJECT

public:
    // Neither the queue nor the model is owned.
    AudioFileTableView(OperationQueue* queue, IAudioFileModel* model, QWidget* parent);

    // The current selection as the fewest rectangular ranges.
    QItemSelection itemSelection() const;
    // Lets the model highlight every row that holds a selected cell.
    void updateSelectionHighlighting();

    // The cell menu's commands and the header menu's last entry, which the main window sets.
    AudioFileTableMenus* menus() { return &_menus; }

    // The width given to a data type's column until the user sets one: a number of average
    // character widths of the table's font (or the width of the column's title when that is more).
    static int defaultWidthInCharacters(ModelDataType const& type);

signals:
    // The user changed the selection (not emitted for selections the model pushes).
    void selectionChanged();
    // Local files were dropped on the table; emitted just after the drop.
    void dragAndDrop(QStringList const& paths);

public slots:
    void onSelectionChangedByUser();
    void onSelectionChangedByModel(QItemSelection const& selection);
    void onModelAboutToBeReset();
    void onModelReset();
    void onColumnContextMenu(QPoint const& pos);
    void onSectionResized(int logicalIndex, int oldSize, int newSize);
    void onSelectColumn();
    void onSortColumnAscending();
    void onSortColumnDescending();

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void dataChanged(QModelIndex const& topLeft, QModelIndex const& bottomRight,
                     QVector<int> const& roles = QVector<int>()) override;

protected:
    bool edit(QModelIndex const& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applyColumnWidths();
    // The next cell after (or before) the current one that takes an in-place editor, walking row by
    // row and wrapping around; invalid when there is none but the current cell.
    QModelIndex nextInPlaceEditableIndex(bool forward) const;
    bool editInPlace(QModelIndex const& index, EditTrigger trigger, QEvent* event, bool clickedInSelection);

    IAudioFileModel* _model;
    OperationQueue* _operationQueue;
    QAction* _selectColumnAction = nullptr;
    QAction* _sortAscendingAction = nullptr;
    QAction* _sortDescendingAction = nullptr;
    QMap<ModelDataType, int> _columnWidths;
    int _contextMenuColumn = -1;
    bool _closingEditor = false;
    bool _selectionChangingByModel = false;
    AudioFileTableMenus _menus;
    // The cell of the in-place editor opened last.
    QPersistentModelIndex _editorIndex;
};
