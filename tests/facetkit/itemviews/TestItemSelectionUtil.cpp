/*
 * Checks the helpers that merge, bound, shift and classify table selections, using index ranges
 * from a 20 x 20 item model. Tests build ranges by hand or from small text grids, pass them to
 * ItemSelectionUtil and compare the outcome in three ways: as text relative to an origin, as a set
 * of cells, and by a pairwise overlap check. The text pins the exact ranges and their order, while
 * the other two state what must hold however the cells are divided. The tests only read indexes
 * from the shared model, so none depends on another having run.
 */
#include "facetkit/itemviews/ItemSelectionUtil.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QtTest>

namespace {

// The ranges as "(row,column)-(row,column)" relative to an origin cell, joined by spaces.
QString describe(QItemSelection const& selection, int originRow = 0, int originColumn = 0)
{
    QStringList parts;
    for (QItemSelectionRange const& range : selection) {
        parts << QStringLiteral("(%1,%2)-(%3,%4)")
                     .arg(range.top() - originRow)
                     .arg(range.left() - originColumn)
                     .arg(range.bottom() - originRow)
                     .arg(range.right() - originColumn);
    }
    return parts.join(QLatin1Char(' '));
}

// Every selected cell as (row, column), counted once.
QSet<QPair<int, int>> cells(QItemSelection const& selection)
{
    // Overlapping ranges insert the same pair again and the set keeps one, so a selection with
    // overlaps equals its simplified form when both cover the same cells. A range of invalid
    // indexes has -1 on all sides and would add the pair (-1,-1).
    QSet<QPair<int, int>> result;
    for (QItemSelectionRange const& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            for (int column = range.left(); column <= range.right(); ++column)
                result.insert({row, column});
        }
    }
    return result;
}

// The inner loop starts at i + 1: each pair is tested once, and a range is not tested against
// itself, which would count as an overlap.
bool overlaps(QItemSelection const& selection)
{
    for (int i = 0; i < selection.size(); ++i) {
        for (int j = i + 1; j < selection.size(); ++j) {
            if (selection[i].intersects(selection[j]))
                return true;
        }
    }
    return false;
}

// The corners are passed on in the given order, neither sorted nor checked, which is how
// shortSelectionsUnchanged gets an invalid range.
QItemSelectionRange range(QAbstractItemModel const& model, int top, int left, int bottom, int right)
{
    return QItemSelectionRange(model.index(top, left), model.index(bottom, right));
}

} // namespace

// Qt Test runs each private slot as a test, filling its rows first from the slot of the same name
// ending in _data. As Q_OBJECT stands in a .cpp, the .moc include at the end is needed.
class TestItemSelectionUtil : public QObject
{
    Q_OBJECT

private:
    QStandardItemModel model{20, 20};

private slots:
    // Grids of selected cells (rows separated by '/', x selected) placed at row 3, column 2 of the
    // model, given one range per cell from the last cell to the first.
    void simplifiedGrids_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("ranges");
        QTest::newRow("block and a longer last row") << "xx../xx../xxxx" << "(0,0)-(2,1) (2,2)-(2,3)";
        QTest::newRow("letter H") << "x..x/xxxx/x..x" << "(0,0)-(2,0) (0,3)-(2,3) (1,1)-(1,2)";
        // From (0,0) the choices are 1 x 3, 2 x 2 and 3 x 1; the 2 x 2 block wins with 4 cells
        // against 3. The leftover cells follow in reading order, (0,2) before (2,0).
        QTest::newRow("staircase") << "xxx/xx./x.." << "(0,0)-(1,1) (0,2)-(0,2) (2,0)-(2,0)";
        // A tie: one row of two cells or one column of two. The row is expected to win.
        QTest::newRow("upper L") << "xx/x." << "(0,0)-(0,1) (1,0)-(1,0)";
        QTest::newRow("lower L") << "x./xx" << "(0,0)-(1,0) (1,1)-(1,1)";
        QTest::newRow("gap inside") << "xxx/x.x/xxx" << "(0,0)-(0,2) (1,0)-(2,0) (1,2)-(2,2) (2,1)-(2,1)";
    }

    void simplifiedGrids()
    {
        QFETCH(QString, grid);
        QFETCH(QString, ranges);
        // The row and column offsets differ, so a result that swapped the two or measured from the
        // model's corner would not match.
        int const originRow = 3;
        int const originColumn = 2;
        QItemSelection selection;
        QStringList const rows = grid.split(QLatin1Char('/'));
        for (int row = rows.size() - 1; row >= 0; --row) {
            for (int column = rows[row].size() - 1; column >= 0; --column) {
                if (rows[row][column] == QLatin1Char('x')) {
                    QModelIndex cell = model.index(originRow + row, originColumn + column);
                    selection.append(QItemSelectionRange(cell, cell));
                }
            }
        }
        QItemSelection const simple = ItemSelectionUtil::simplified(selection);
        QCOMPARE(describe(simple, originRow, originColumn), ranges);
        QCOMPARE(cells(simple), cells(selection));
        QVERIFY(!overlaps(simple));
    }

    void adjoiningRangesBecomeOne()
    {
        // The lower range goes in first. Rows 0 to 4 and 5 to 9 touch without sharing a cell, so
        // merging must work on neighbours as well as on overlaps.
        QItemSelection selection;
        selection.append(range(model, 5, 1, 9, 3));
        selection.append(range(model, 0, 1, 4, 3));
        QCOMPARE(describe(ItemSelectionUtil::simplified(selection)), QStringLiteral("(0,1)-(9,3)"));
    }

    void overlappingRanges()
    {
        // Two 2 x 2 blocks sharing a column: a 2 x 3 rectangle counted as 8 cells.
        QItemSelection selection;
        selection.append(range(model, 0, 0, 1, 1));
        selection.append(range(model, 0, 1, 1, 2));
        QVERIFY(!ItemSelectionUtil::isRectangular(selection));
        QItemSelection const simple = ItemSelectionUtil::simplified(selection);
        QCOMPARE(describe(simple), QStringLiteral("(0,0)-(1,2)"));
        QVERIFY(ItemSelectionUtil::isRectangular(simple));

        // A cross of two bars over a shared centre: the same cells, none twice.
        selection.clear();
        // Row 2 and column 2 with 5 cells each share (2,2): 9 distinct cells in a 5 x 5 box of 25,
        // hence not rectangular even when no cell counts twice.
        selection.append(range(model, 2, 0, 2, 4));
        selection.append(range(model, 0, 2, 4, 2));
        QItemSelection const cross = ItemSelectionUtil::simplified(selection);
        QCOMPARE(cells(cross), cells(selection));
        QVERIFY(!overlaps(cross));
        QVERIFY(!ItemSelectionUtil::isRectangular(cross));
    }

    void shortSelectionsUnchanged()
    {
        QItemSelection single;
        single.append(range(model, 4, 4, 2, 2));  // corners the wrong way round: invalid
        QVERIFY(!single.first().isValid());
        QCOMPARE(ItemSelectionUtil::simplified(single), single);
        QCOMPARE(ItemSelectionUtil::simplified(QItemSelection()), QItemSelection());
    }

    void emptySelection()
    {
        QRect const rect = ItemSelectionUtil::boundingRect(QItemSelection());
        QVERIFY(rect.isNull());
        QCOMPARE(rect, QRect(QPoint(0, 0), QPoint(-1, -1)));
        QVERIFY(!ItemSelectionUtil::isRectangular(QItemSelection()));
    }

    void boundingRectAndRectangle()
    {
        QItemSelection selection;
        // QRect takes x as column and y as row, with both corners inside. Rows 2 to 7 and columns
        // 1 to 6 give (1,2) and (6,7); only 6 of those 36 cells are selected.
        selection.append(range(model, 2, 5, 3, 6));
        selection.append(range(model, 7, 1, 7, 2));
        QRect const rect = ItemSelectionUtil::boundingRect(selection);
        QCOMPARE(rect, QRect(QPoint(1, 2), QPoint(6, 7)));
        QVERIFY(!ItemSelectionUtil::isRectangular(selection));

        QItemSelection const whole = ItemSelectionUtil::fromBoundingRect(&model, rect);
        QCOMPARE(describe(whole), QStringLiteral("(2,1)-(7,6)"));
        QVERIFY(ItemSelectionUtil::isRectangular(whole));
        // Starting at 18 with size 5 the rectangle reaches 22, past the last index 19. The result
        // is empty rather than cut off at the model's edge.
        QVERIFY(ItemSelectionUtil::fromBoundingRect(&model, QRect(18, 18, 5, 5)).isEmpty());
    }

    void adjusted()
    {
        QItemSelection selection;
        selection.append(range(model, 0, 1, 0, 3));
        selection.append(range(model, 4, 0, 5, 0));

        // The first and third numbers move the top and bottom rows, the second and fourth leave
        // the columns alone.
        QItemSelection const down = ItemSelectionUtil::adjusted(selection, 1, 0, 1, 0);
        QCOMPARE(describe(down), QStringLiteral("(1,1)-(1,3) (5,0)-(6,0)"));

        QItemSelection const up = ItemSelectionUtil::adjusted(selection, -1, 0, -1, 0);
        // Row 0 moved up lands on -1. The range stays in the list as an invalid one, so results
        // keep the positions of their sources.
        QCOMPARE(up.size(), 2);
        QVERIFY(!up[0].isValid());
        QVERIFY(up[1].isValid());

        // Without valid indexes the range has no model to look up moved cells in, and here it is
        // dropped instead of kept as invalid.
        QItemSelection orphan;
        orphan.append(QItemSelectionRange(QModelIndex(), QModelIndex()));
        QVERIFY(ItemSelectionUtil::adjusted(orphan, 1, 0, 1, 0).isEmpty());
    }
};

BRINDLE_TEST(TestItemSelectionUtil)
#include "TestItemSelectionUtil.moc"
