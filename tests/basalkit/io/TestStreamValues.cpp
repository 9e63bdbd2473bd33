#include "basalkit/io/IoStream.h"
#include "tests/basalkit/io/StreamFixture.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

Q_DECLARE_METATYPE(QSysInfo::Endian)

class TestStreamValues : public QObject
{
    Q_OBJECT

    StreamMaker _maker;

private slots:
    void integers_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("byteCount");
        QTest::addColumn<QSysInfo::Endian>("endian");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint64>("value");

        auto const big = QSysInfo::BigEndian;
        auto const little = QSysInfo::LittleEndian;
        QTest::newRow("16 big") << 16 << -1 << big << QByteArray("\x12\x34") << quint64(0x1234);
        QTest::newRow("16 little") << 16 << -1 << little << QByteArray("\x12\x34") << quint64(0x3412);
        QTest::newRow("16 high bit") << 16 << -1 << big << QByteArray("\xff\xfe") << quint64(0xfffe);
        QTest::newRow("24 big") << 32 << 3 << big << QByteArray("\x01\x02\x03") << quint64(0x010203);
        QTest::newRow("24 little") << 32 << 3 << little << QByteArray("\x01\x02\x03") << quint64(0x030201);
        QTest::newRow("32 big") << 32 << -1 << big << QByteArray("\x01\x02\x03\x04") << quint64(0x01020304);
        QTest::newRow("32 little") << 32 << -1 << little << QByteArray("\x01\x02\x03\x04") << quint64(0x04030201);
        QTest::newRow("32 high bit") << 32 << -1 << little << QByteArray("\xff\xff\xff\xff") << quint64(0xffffffff);
        QTest::newRow("64 big") << 64 << -1 << big << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08")
                                << quint64(0x0102030405060708);
        QTest::newRow("64 little") << 64 << -1 << little << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08")
                                   << quint64(0x0807060504030201);
        QTest::newRow("64 high bit") << 64 << -1 << big << QByteArray("\x80\0\0\0\0\0\0\x81", 8)
                                     << quint64(0x8000000000000081);
    }

    // Reading gives the value and moves by the byte count; writing the value gives the bytes.
    void integers()
    {
        QFETCH(int, width);
        QFETCH(int, byteCount);
        QFETCH(QSysInfo::Endian, endian);
        QFETCH(QByteArray, bytes);
        QFETCH(quint64, value);

        MemoryStream reader(bytes + "tail", QIODevice::ReadOnly);
        MemoryStream writer;
        if (width == 16) {
            QCOMPARE(quint64(reader.readInt_E<quint16>(endian, byteCount)), value);
            writer.writeInt_E<quint16>(quint16(value), endian, byteCount);
        } else if (width == 32) {
            QCOMPARE(quint64(reader.readInt_E<quint32>(endian, byteCount)), value);
            writer.writeInt_E<quint32>(quint32(value), endian, byteCount);
        } else {
            QCOMPARE(reader.readInt_E<quint64>(endian, byteCount), value);
            writer.writeInt_E<quint64>(value, endian, byteCount);
        }
        QCOMPARE(reader.device()->pos(), qint64(bytes.size()));
        QCOMPARE(writer.data_E(), bytes);
    }

    void integerWidthsBeyondTheTypeAreRefused()
    {
        MemoryStream stream(QByteArray(16, 'x'), QIODevice::ReadWrite);
        QVariantList arguments;
        EXPECT_THROW_ID(stream.readInt_E<quint16>(QSysInfo::BigEndian, 3), 0xd8514c2c, arguments);
        QCOMPARE(arguments, QVariantList{3});
        EXPECT_THROW_ID(stream.writeInt_E<quint32>(1, QSysInfo::BigEndian, 5), 0xbe34f93a, arguments);
        QCOMPARE(stream.device()->pos(), qint64(0));
    }

    void bitFields_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("startBit");
        QTest::addColumn<int>("bitCount");
        QTest::addColumn<quint64>("value");

        QTest::newRow("across two bytes") << QByteArray("\xab\xcd") << qint64(4) << 8 << quint64(0xbc);
        QTest::newRow("nothing") << QByteArray("\xab") << qint64(3) << 0 << quint64(0);
        QTest::newRow("one bit") << QByteArray("\x40") << qint64(1) << 1 << quint64(1);
        QTest::newRow("across three bytes") << QByteArray("\x0f\xff\xf0") << qint64(4) << 16 << quint64(0xffff);
        QTest::newRow("from the second byte") << QByteArray("\xff\x81") << qint64(8) << 8 << quint64(0x81);
        QTest::newRow("64 bits") << QByteArray("\x80\0\0\0\0\0\0\x01", 8) << qint64(0) << 64
                                 << quint64(0x8000000000000001);
    }

    void bitFields()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, startBit);
        QFETCH(int, bitCount);
        QFETCH(quint64, value);
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        qint64 bit = startBit;
        QCOMPARE(stream.readUInt_E(&bit, bitCount, QSysInfo::BigEndian), value);
        QCOMPARE(bit, startBit + bitCount);
    }

    void bitCountsOutOfRangeAreRefused_data()
    {
        QTest::addColumn<int>("bitCount");
        QTest::newRow("65") << 65;
        QTest::newRow("-1") << -1;
    }

    void bitCountsOutOfRangeAreRefused()
    {
        QFETCH(int, bitCount);
        MemoryStream stream(QByteArray(16, 'x'), QIODevice::ReadOnly);
        qint64 bit = 0;
        QVariantList arguments;
        EXPECT_THROW_ID(stream.readUInt_E(&bit, bitCount, QSysInfo::BigEndian), 0xf3dc4592, arguments);
        QCOMPARE(arguments, QVariantList{bitCount});
        QCOMPARE(bit, qint64(0));
    }

};

BRINDLE_TEST(TestStreamValues)
#include "TestStreamValues.moc"
