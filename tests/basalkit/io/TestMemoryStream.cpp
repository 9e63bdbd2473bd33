/*
 * Checks a MemoryStream from construction through writing, replacing and resizing its bytes. Each
 * slot builds its own streams and the class holds no fields, so no slot relies on what another
 * left in a member. Results are read both through the stream's own calls and through device(), so
 * that position, size and open mode are checked along with the bytes.
 */
#include "basalkit/io/MemoryStream.h"
#include "tests/basalkit/io/StreamFixture.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

class TestMemoryStream : public QObject
{
    Q_OBJECT

private slots:
    void startsOpen()
    {
        MemoryStream empty;
        // Masked because the mode can carry further flags, such as Unbuffered.
        QCOMPARE(empty.device()->openMode() & QIODevice::ReadWrite, QIODevice::ReadWrite);
        QCOMPARE(empty.device()->size(), qint64(0));

        MemoryStream preset("abc", QIODevice::ReadOnly);
        QCOMPARE(preset.device()->pos(), qint64(0));
        QCOMPARE(preset.read_E(3), QByteArray("abc"));
    }

    // A mode the buffer refuses leaves it closed; the bytes are still there.
    void refusedModeLeavesItClosed()
    {
        MemoryStream stream("abc", QIODevice::NotOpen);
        QVERIFY(!stream.device()->isOpen());
        QCOMPARE(stream.data_E(), QByteArray("abc"));
        stream.setData_E("xyz");
        QVERIFY(!stream.device()->isOpen());
        QCOMPARE(stream.data_E(), QByteArray("xyz"));
        stream.resize_E(5);
        // The explicit length keeps the two zero bytes, which a plain literal would lose at the
        // first one.
        QCOMPARE(stream.data_E(), QByteArray("xyz\0\0", 5));
    }

    void setDataReopensAtTheStart()
    {
        MemoryStream stream("0123456789", QIODevice::ReadWrite);
        // Position 7 is also valid in the nine new bytes, so a position kept by mistake would read
        // just "es".
        stream.seek_E(7);
        stream.setData_E("new bytes");
        QCOMPARE(stream.device()->pos(), qint64(0));
        QCOMPARE(stream.device()->openMode() & QIODevice::ReadWrite, QIODevice::ReadWrite);
        QCOMPARE(stream.read_E(9), QByteArray("new bytes"));

        MemoryStream readOnly("abc", QIODevice::ReadOnly);
        readOnly.setData_E("de");
        QCOMPARE(readOnly.read_E(2), QByteArray("de"));
    }

    void dataLeavesThePositionAlone()
    {
        MemoryStream stream;
        stream.write_E(QByteArray("abcdef"));
        QCOMPARE(stream.data_E(), QByteArray("abcdef"));
        QCOMPARE(stream.device()->pos(), qint64(6));
    }

    // A stream made after others were destroyed starts as a new one would: their bytes, position,
    // mode and errors are gone, and bytes it shares are not changed through it.
    void aStreamAfterOthersStartsAfresh()
    {
        QByteArray const shared("shared bytes");
        for (int i = 0; i < 20; ++i) {
            MemoryStream used("0123456789", QIODevice::ReadWrite);
            used.seek_E(8);
            // Seven bytes written at 8 end at 15, past the original ten, so the buffer has grown
            // too.
            used.write_E(QByteArray("written"));
            QVERIFY(thrownBy([&] { used.seek_E(-1); }).has_value());
        }
        {
            MemoryStream fresh(shared, QIODevice::ReadOnly);
            QCOMPARE(fresh.device()->pos(), qint64(0));
            QCOMPARE(fresh.device()->openMode(), QIODevice::OpenMode(QIODevice::ReadOnly | QIODevice::Unbuffered));
            QCOMPARE(fresh.data_E(), shared);
            QVERIFY(thrownBy([&] { fresh.write_E(QByteArray("x")); }).has_value());
            // Starts at "s" only if the refused write left the position at 0.
            QCOMPARE(fresh.read_E(6), QByteArray("shared"));
        }
        // Made once the stream over the shared bytes is gone; keeping them would give size 12.
        MemoryStream empty;
        QCOMPARE(empty.device()->size(), qint64(0));
        empty.write_E(QByteArray("abc"));
        QCOMPARE(empty.data_E(), QByteArray("abc"));
        QCOMPARE(shared, QByteArray("shared bytes"));
    }
};

BRINDLE_TEST(TestMemoryStream)
#include "TestMemoryStream.moc"
