#pragma once

#include "app/identification/IdTypes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class IdDefaultGroup;
class IdWord;

// A table of rows of cells, one row per string or file, for comparing strings position by
// position. Rows may differ in length; the column count is the longest row's length. The table
// never owns what its cells point to.
//
// Q_OBJECT cannot stand in a template: the table is a plain QObject, which is all its users need
// (a parent that destroys it).
template <typename T>
class IdTable : public QObject
{
public:
    explicit IdTable(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // Appends a row and raises the column count to its length.
    void appendRow(QList<T> const& row)
    {
        rows.append(row);
        columnCount = std::max(columnCount, int(row.size()));
    }

    // The cell in place. Both indices must lie inside the table: callers that cannot be sure
    // test with hasCell() first.
    T& cell(int row, int column) { return rows[row][column]; }
    T const& cell(int row, int column) const { return rows.at(row).at(column); }
    bool hasCell(int row, int column) const
    {
        return row >= 0 && row < rows.size() && column >= 0 && column < rows.at(row).size();
    }

    // The column-th cell of every row long enough to have one, in row order.
    QList<T> column(int column) const
    {
        QList<T> cells;
        if (column < 0)
            return cells;
        for (QList<T> const& row : rows) {
            if (column < row.size())
                cells.append(row.at(column));
        }
        return cells;
    }

    QList<QList<T>> rows;
    int columnCount = 0;
};

// A piece of the word run of a default group, as the splitting of groups arranges them.
struct IdGroupingSplitEntry {
    IdDefaultGroup* group = nullptr;
    // The index string of the joined texts of the described words.
    QString text;
    int firstWord = 0;
    int wordCount = 0;
    bool mark = false;
};

// A section, as the sub-section split marking arranges them: its index string and last word.
struct IdSegmentSplitEntry {
    QString text;
    IdWord* word = nullptr;
};
