/*
 * Tests IdTable, a table whose rows may differ in length, with numbers, pointers and small structs
 * as cells. Rows go in through appendRow, and cells are then read singly, by column or as the
 * whole list of rows.
 */
#include "app/identification/IdString.h"
#include "app/identification/IdTable.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QPointer>
#include <QtTest/QtTest>

// Tables of rows of unequal length.
class TestIdTable : public QObject
{
    Q_OBJECT

private slots:
    void readsColumns()
    {
        IdTable<int> table;
        table.appendRow({1, 2, 3});
        table.appendRow({4});
        table.appendRow({5, 6, 7, 8});
        QCOMPARE(table.columnCount, 4);
        // The row {4} has no third cell and is skipped, so a position in the result is not a row
        // number: 7 stands at 1 but comes from row 2.
        QCOMPARE(table.column(2), (QList<int>{3, 7}));
        QCOMPARE(table.column(0), (QList<int>{1, 4, 5}));
        QCOMPARE(table.column(4), QList<int>{});
        QCOMPARE(table.column(-1), QList<int>{});
        table.cell(1, 0) = 9;
        QCOMPARE(table.column(0), (QList<int>{1, 9, 5}));
        QVERIFY(table.hasCell(2, 3));
        QVERIFY(!table.hasCell(1, 1));
        QVERIFY(!table.hasCell(3, 0));
        QVERIFY(!table.hasCell(0, -1));
    }

    void keepsCopiesApart()
    {
        IdTable<int> table;
        table.appendRow({1, 2});
        // QList shares its data until a write, so the write through cell below must detach first.
        QList<QList<int>> const copy = table.rows;
        table.cell(0, 1) = 5;
        QCOMPARE(copy.at(0).at(1), 2);
        QCOMPARE(table.cell(0, 1), 5);
    }

    void emptyRowsHaveNoColumns()
    {
        IdTable<IdString*> table;
        table.appendRow({});
        table.appendRow({});
        QCOMPARE(table.columnCount, 0);
        QCOMPARE(table.rows.size(), 2);
    }

    void leavesItsCellsAlive()
    {
        QObject owner;
        auto* string = new IdString(QStringLiteral("Night Garden"), &owner);
        string->createSections();
        QPointer<IdSection> const section = string->sections.first();
        auto* table = new IdTable<IdSection*>(&owner);
        table->appendRow(string->sections);
        auto* entries = new IdTable<IdSegmentSplitEntry>(table);
        entries->appendRow({{QStringLiteral("nightgarden"), string->words().last()}});
        QCOMPARE(entries->cell(0, 0).word->text, QStringLiteral("Garden"));
        // Also deletes entries, its child. The cells are bare pointers to objects the string
        // keeps, and the QPointer would turn null if the section went too.
        delete table;
        QVERIFY(!section.isNull());
        QCOMPARE(string->text, QStringLiteral("Night Garden"));
    }
};

BRINDLE_TEST(TestIdTable)
#include "TestIdTable.moc"
