// Times ItemSelectionUtil::simplified on the selection a table gets when every row is selected
// one by one with the control key: one single-row range per row. Prints the median and the range
// of the wall times of repeated runs, in milliseconds.
#include "facetkit/itemviews/ItemSelectionUtil.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A table of the given size that holds no data: only its indexes are used.
class EmptyTable : public QAbstractTableModel
{
public:
    EmptyTable(int rows, int columns)
        : _rows(rows)
        , _columns(columns)
    {
    }

    int rowCount(QModelIndex const& parent) const override { return parent.isValid() ? 0 : _rows; }
    int columnCount(QModelIndex const& parent) const override { return parent.isValid() ? 0 : _columns; }
    QVariant data(QModelIndex const&, int) const override { return QVariant(); }

private:
    int _rows;
    int _columns;
};

// The selection of every step-th row over all columns, one range per row.
QItemSelection rowSelection(QAbstractItemModel const& model, int step)
{
    QItemSelection selection;
    int const lastColumn = model.columnCount() - 1;
    for (int row = 0; row < model.rowCount(); row += step)
        selection.append(QItemSelectionRange(model.index(row, 0), model.index(row, lastColumn)));
    return selection;
}

void measure(char const* name, int rows, int columns, int step, int runs)
{
    EmptyTable model(rows, columns);
    QItemSelection const selection = rowSelection(model, step);
    std::vector<double> times;
    int ranges = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        QItemSelection const simple = ItemSelectionUtil::simplified(selection);
        times.push_back(timer.nsecsElapsed() / 1e6);
        ranges = simple.size();
    }
    std::sort(times.begin(), times.end());
    std::printf("%-34s %6d ranges -> %5d   median %7.3f ms   min %7.3f   max %7.3f\n", name, int(selection.size()),
                ranges, times[times.size() / 2], times.front(), times.back());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int const runs = 51;
    measure("10,000 rows x 14 columns", 10000, 14, 1, runs);
    measure("10,000 rows x 150 columns", 10000, 150, 1, runs);
    measure("every 2nd of 20,000 rows x 14", 20000, 14, 2, runs);
    measure("every 2nd of 20,000 rows x 150", 20000, 150, 2, runs);
    return 0;
}
