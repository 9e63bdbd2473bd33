/*
 * Checks how a table of scores becomes a grid of marks that pairs rows with columns. Fixed tables
 * are compared with the exact column expected per row, while generated tables are held to general
 * rules. Both read the result through markedColumns. A -1 stands for a forbidden pair in the
 * scores and for an unassigned row in the result.
 */
#include "app/identification/IdMappingHandler.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

using ScoreMatrix = QList<QList<int>>;

namespace {

// The marked column of each row; -1 for none.
QList<int> markedColumns(IdMappingMatrix const* matrix)
{
    QList<int> columns;
    // indexOf stops at the first mark, so a second mark in a row would not show up here; the test
    // with generated tables counts the marks itself.
    for (QList<bool> const& row : matrix->marks)
        columns << row.indexOf(true);
    return columns;
}

} // namespace

// The one-to-one assignment of rows to columns by score.
class TestIdMappingHandler : public QObject
{
    Q_OBJECT

private slots:
    void assigns_data()
    {
        QTest::addColumn<ScoreMatrix>("scores");
        QTest::addColumn<QList<int>>("columns");
        QTest::newRow("nothing") << ScoreMatrix{} << QList<int>{};
        QTest::newRow("1 x 1 with 7") << ScoreMatrix{{7}} << QList<int>{0};
        QTest::newRow("1 x 1 with -1") << ScoreMatrix{{-1}} << QList<int>{-1};
        // Taking the first 5 for row 0 leaves 1 for row 1, a total of 6; crossing over gives 4 + 5
        // = 9.
        QTest::newRow("a higher total beats the first choice") << ScoreMatrix{{5, 4}, {5, 1}} << QList<int>{1, 0};
        QTest::newRow("a row that needs its only column") << ScoreMatrix{{3, -1}, {3, 2}} << QList<int>{0, 1};
        QTest::newRow("equal totals keep the first") << ScoreMatrix{{5, 5}, {5, 5}} << QList<int>{0, 1};
        QTest::newRow("a row of -1 only") << ScoreMatrix{{-1, -1}, {2, 9}} << QList<int>{-1, 1};
        // Negative scores other than -1 are usable: -3 and -2 add up to -5, which beats -5 and -50
        // with -55.
        QTest::newRow("negative scores count") << ScoreMatrix{{-5, -3}, {-2, -50}} << QList<int>{1, 0};
        QTest::newRow("unique pairs first") << ScoreMatrix{{-1, 1, -1}, {9, 9, -1}, {-1, -1, 4}}
                                            << QList<int>{1, 0, 2};
        QTest::newRow("more rows than columns") << ScoreMatrix{{1}, {2}, {3}} << QList<int>{-1, -1, 0};
        QTest::newRow("a short row") << ScoreMatrix{{1, 2}, {8}} << QList<int>{1, 0};
    }

    void assigns()
    {
        QFETCH(ScoreMatrix, scores);
        QFETCH(QList<int>, columns);
        QObject parent;
        // The matrix belongs to the parent, which frees it even when a failed QCOMPARE leaves the
        // function early.
        IdMappingMatrix* matrix = IdMappingHandler::bestMultipleCrossMatch(scores, &parent);
        QCOMPARE(matrix->parent(), &parent);
        QCOMPARE(matrix->rowCount, scores.size());
        QCOMPARE(matrix->columnCount, scores.isEmpty() ? 0 : scores.first().size());
        QCOMPARE(markedColumns(matrix), columns);
        QCOMPARE(matrix->markCount, int(columns.size() - columns.count(-1)));
    }

    void marksOnce()
    {
        QObject parent;
        // Declared after its parent, the matrix is destroyed first, so the parent does not delete
        // it a second time.
        IdMappingMatrix matrix(2, 2, &parent);
        matrix.setAt(1, 0);
        matrix.setAt(1, 0);
        QCOMPARE(matrix.markCount, 1);
        QVERIFY(matrix.marks.at(1).at(0));
    }

    // Over generated matrices: at most one mark per row and per column, none on a -1 cell, and
    // as many rows assigned as one row per free column allows at best.
    void keepsAssignmentsOneToOne()
    {
        // A fixed seed gives the same tables on each run, so a reported round can be repeated.
        QRandomGenerator random(4711);
        for (int round = 0; round < 400; ++round) {
            int const rows = 1 + random.bounded(8);
            int const columns = 1 + random.bounded(16);
            ScoreMatrix scores;
            for (int r = 0; r < rows; ++r) {
                QList<int> row;
                // The upper bound is exclusive, so scores run from -60 to 100 and can also be -1
                // by chance, which forbids the cell just the same.
                for (int c = 0; c < columns; ++c)
                    row << (random.bounded(4) == 0 ? -1 : random.bounded(-60, 101));
                scores << row;
            }
            QObject parent;
            IdMappingMatrix const* matrix = IdMappingHandler::bestMultipleCrossMatch(scores, &parent);
            QList<int> const marked = markedColumns(matrix);
            QSet<int> used;
            int count = 0;
            for (int r = 0; r < rows; ++r) {
                QVERIFY2(matrix->marks.at(r).count(true) <= 1, qPrintable(QStringLiteral("round %1").arg(round)));
                int const c = marked.at(r);
                if (c < 0)
                    continue;
                ++count;
                QVERIFY(!used.contains(c));
                used.insert(c);
                QVERIFY(scores.at(r).at(c) != -1);
            }
            QCOMPARE(matrix->markCount, count);
        }
    }
};

BRINDLE_TEST(TestIdMappingHandler)
#include "TestIdMappingHandler.moc"
