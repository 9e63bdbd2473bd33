#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>

// Marks of a one-to-one assignment of rows to columns: at most one mark per row and per column.
class IdMappingMatrix : public QObject
{
    Q_OBJECT

public:
    IdMappingMatrix(int rows, int columns, QObject* parent);

    // Marks the cell (always true); counts it once.
    void setAt(int row, int column, bool mark = true);

    QList<QList<bool>> marks;
    int markCount = 0;
    int rowCount = 0;
    int columnCount = 0;
};

// Assigns rows of a score matrix to columns one to one with a high total.
class IdMappingHandler
{
public:
    IdMappingHandler() = delete;

    // Pairs without alternative first, then partial assignments grown a row at a time, each row
    // taking its best free column, keeping the best total for every set of rows. A cell of -1
    // cannot be assigned; a row shorter than row 0 counts its missing cells as -1. The matrix is
    // a child of the parent.
    static IdMappingMatrix* bestMultipleCrossMatch(QList<QList<int>> const& scores, QObject* parent);
};
