#pragma once

#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class ExtTableWidget;
class QToolButton;

// Edits a list of rows of text cells in place, with buttons to add, edit, remove and move rows.
// Made for one field of several files at once: a cell without item stands for values that differ
// between the files and shows "different"; writing into it gives every file the new value. The
// owner fills initialRows with the rows' original indexes (0, 1, 2, ...); the widget keeps it
// parallel to the rows: -1 for an added row, removed and moved with its row.
class TableEditorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TableEditorWidget(QWidget* parent = nullptr);
    ~TableEditorWidget() override;

    ExtTableWidget* table() const { return _editorTable; }
    QToolButton* addButton() const { return _addButton; }
    QToolButton* editButton() const { return _editButton; }
    QToolButton* removeButton() const { return _removeButton; }
    QToolButton* upButton() const { return _upButton; }
    QToolButton* downButton() const { return _downButton; }

    // A valid value puts its text into the cell; an invalid one leaves the cell without item.
    void setData(int row, int column, QVariant const& value);
    // The cell's text, or an invalid value for a cell without item.
    QVariant data(int row, int column) const;

    QList<int> initialRows;

signals:
    void rowInserted(int index);
    void rowEdited(int index);
    void rowRemoved(int index);
    void rowMoved(int from, int to);

public slots:
    void onAddButtonClicked();
    void onEditButtonClicked();
    void onRemoveButtonClicked();
    void onUpButtonClicked();
    void onDownButtonClicked();
    void updateGui();
    void onRowDataChanged();

private:
    void createGui();
    void moveCurrentRow(int delta);

    ExtTableWidget* _editorTable = nullptr;
    QToolButton* _addButton = nullptr;
    QToolButton* _editButton = nullptr;
    QToolButton* _removeButton = nullptr;
    QToolButton* _upButton = nullptr;
    QToolButton* _downButton = nullptr;
};
