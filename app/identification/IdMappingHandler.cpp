/*
 * Pairs the rows of a score table with its columns in two stages that write into one mark matrix.
 * Cells that are the sole candidate of both their row and their column are marked at once and
 * leave the search. The rest is searched by growing partial assignments, one more row per pass,
 * until no row finds a free column. The best assignment of the last successful pass is then marked
 * too, and the matrix goes to the caller's parent.
 */
#include "app/identification/IdMappingHandler.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QVector>

namespace {

// A partial assignment: the column of each row (-1 for none) and the total of its cells.
struct CrossMatchAssignment {
    QVector<int> columns;
    qint64 total = 0;

    // One character per row, '1' where a column is assigned. Assignments covering the same rows
    // through different columns share the key, so they compete for one place among the keepers.
    QByteArray rowSet() const
    {
        QByteArray set(columns.size(), '0');
        for (int r = 0; r < columns.size(); ++r) {
            if (columns.at(r) >= 0)
                set[r] = '1';
        }
        return set;
    }
};

} // namespace

IdMappingMatrix::IdMappingMatrix(int rows, int columns, QObject* parent)
    : QObject(parent)
    , rowCount(rows)
    , columnCount(columns)
{
    for (int r = 0; r < rows; ++r) {
        QList<bool> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(false);
        marks.append(row);
    }
}

// A false mark or a cell outside the matrix is ignored, so a mark cannot be taken back. One mark
// per row and column is up to the caller; it is not checked here.
void IdMappingMatrix::setAt(int row, int column, bool mark)
{
    if (row < 0 || row >= rowCount || column < 0 || column >= columnCount || !mark)
        return;
    bool& cell = marks[row][column];
    if (!cell)
        ++markCount;
    cell = true;
}

IdMappingMatrix* IdMappingHandler::bestMultipleCrossMatch(QList<QList<int>> const& scores, QObject* parent)
{
    if (scores.isEmpty())
        return new IdMappingMatrix(0, 0, parent);
    int const rows = scores.size();
    int const columns = scores.first().size();
    auto cell = [&scores](int r, int c) { return c < scores.at(r).size() ? scores.at(r).at(c) : -1; };

    // Owns the matrix during the search; without the setParent() at the end it would delete the
    // matrix on return.
    QObject building;
    auto* matrix = new IdMappingMatrix(rows, columns, &building);

    QVector<int> rowCandidates(rows, 0);
    QVector<int> columnCandidates(columns, 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (cell(r, c) != -1) {
                ++rowCandidates[r];
                ++columnCandidates[c];
            }
        }
    }
    QVector<bool> rowDone(rows);
    QVector<bool> columnDone(columns);
    for (int r = 0; r < rows; ++r)
        rowDone[r] = rowCandidates.at(r) == 0;
    for (int c = 0; c < columns; ++c)
        columnDone[c] = columnCandidates.at(c) == 0;
    for (int r = 0; r < rows; ++r) {
        if (rowCandidates.at(r) != 1)
            continue;
        int c = 0;
        while (cell(r, c) == -1)
            ++c;
        if (columnCandidates.at(c) == 1) {
            matrix->setAt(r, c);
            rowDone[r] = true;
            columnDone[c] = true;
        }
    }

    // The search starts from one empty assignment, and the list never gets empty: it is replaced
    // only by a non-empty one.
    QList<CrossMatchAssignment> candidates{CrossMatchAssignment{QVector<int>(rows, -1), 0}};
    for (int pass = 0; pass < rows; ++pass) {
        QList<CrossMatchAssignment> extended;
        for (CrossMatchAssignment const& a : candidates) {
            QVector<bool> taken(columns, false);
            for (int c : a.columns) {
                if (c >= 0)
                    taken[c] = true;
            }
            // Every open row is tried next because the order matters. For {{5, 9}, {1, 8}}, row 0
            // first gives 9 + 1 = 10, row 1 first gives 8 + 5 = 13; both cover the same rows, and
            // 13 is kept.
            for (int r = 0; r < rows; ++r) {
                if (a.columns.at(r) >= 0 || rowDone.at(r))
                    continue;
                int best = -1;
                for (int c = 0; c < columns; ++c) {
                    if (cell(r, c) == -1 || columnDone.at(c) || taken.at(c))
                        continue;
                    // Equal scores go to the lowest column.
                    if (best < 0 || cell(r, c) > cell(r, best))
                        best = c;
                }
                if (best < 0)
                    continue;
                CrossMatchAssignment next = a;
                next.columns[r] = best;
                next.total += cell(r, best);
                extended.append(next);
            }
        }
        if (extended.isEmpty())
            break;
        QList<CrossMatchAssignment> keepers;
        QHash<QByteArray, int> keeperOfRows;
        for (CrossMatchAssignment const& a : extended) {
            QByteArray const set = a.rowSet();
            auto it = keeperOfRows.constFind(set);
            if (it == keeperOfRows.cend()) {
                keeperOfRows.insert(set, keepers.size());
                keepers.append(a);
            } else if (a.total > keepers.at(it.value()).total) {
                keepers[it.value()] = a;
            }
        }
        // An assignment that could not grow is dropped here once another could, so more rows win
        // over a higher total.
        candidates = keepers;
    }

    int chosen = 0;
    for (int i = 1; i < candidates.size(); ++i) {
        if (candidates.at(i).total > candidates.at(chosen).total)
            chosen = i;
    }
    QVector<int> const& assigned = candidates.at(chosen).columns;
    for (int r = 0; r < rows; ++r) {
        if (assigned.at(r) >= 0)
            matrix->setAt(r, assigned.at(r));
    }
    matrix->setParent(parent);
    return matrix;
}
