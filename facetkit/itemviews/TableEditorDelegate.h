#pragma once

#include "facetkit/itemviews/ExtItemDelegate.h"

class QTableWidget;

// The delegate of the table editor: a cell without item stands for values that differ between the
// edited files and shows a greyed "different"; closing its editor untouched keeps it so.
class TableEditorDelegate : public ExtItemDelegate
{
    Q_OBJECT

public:
    // The delegate of the table and a child of it.
    explicit TableEditorDelegate(QTableWidget* editorTable);

    void initStyleOption(QStyleOptionViewItem* option, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;

private:
    QTableWidget* _editorTable;
};
