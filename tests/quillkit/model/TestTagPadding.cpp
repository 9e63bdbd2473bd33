#include "quillkit/model/TagPadding.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

// The padding rule every padded tag region follows: keep the room the old region leaves when it
// can, else the preferred size.
class TestTagPadding : public QObject
{
    Q_OBJECT

private slots:
    void size_data()
    {
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("padding");
        // preferred 2048, maximum 8192 in every row
        QTest::newRow("same size: none") << 5000 << 5000 << 8 << 0;
        QTest::newRow("room kept") << 5000 << 4000 << 8 << 1000;
        QTest::newRow("room at the maximum") << 9000 << 808 << 8 << 8192;
        QTest::newRow("room above the maximum") << 9000 << 807 << 8 << 2048;
        QTest::newRow("room at the minimum") << 5000 << 4992 << 8 << 8;
        QTest::newRow("room below the minimum") << 5000 << 4993 << 8 << 2048;
        QTest::newRow("one byte, no minimum") << 5000 << 4999 << 0 << 1;
        QTest::newRow("grown") << 5000 << 5001 << 0 << 2048;
        QTest::newRow("new region") << 0 << 300 << 0 << 2048;
    }

    void size()
    {
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        QFETCH(int, minimum);
        QFETCH(int, padding);
        QCOMPARE(TagPadding::size(oldSize, newSize, 2048, 8192, minimum), qint64(padding));
    }
};

BRINDLE_TEST(TestTagPadding)
#include "TestTagPadding.moc"
