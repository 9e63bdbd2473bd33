/*
 * Checks how integers, bit fields and strings pass between a stream and their values, byte for
 * byte and with the position left behind. Each data function lists inputs and results, and the
 * function of the same name without the suffix runs one row at a time. The rows for reading
 * strings run on a memory stream and on a file stream through addRowForBothKinds, while the
 * sequential device has a test of its own. Failures are recognised by the message id and the
 * arguments of the exception. The string writing tests use fresh memory streams, and the last one
 * reads its own output back.
 */
#include "basalkit/io/IoStream.h"
#include "basalkit/text/TextCodec.h"
#include "tests/basalkit/io/StreamFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextCodecMetaType.h"

#include <QtTest/QtTest>

Q_DECLARE_METATYPE(SizeFieldType)
Q_DECLARE_METATYPE(LineBreakType)
Q_DECLARE_METATYPE(QSysInfo::Endian)

namespace {

// The identifier of the stream stands in expected message arguments as this text.
QString const streamName = QStringLiteral("<stream>");

} // namespace

class TestStreamValues : public QObject
{
    Q_OBJECT

    StreamMaker _maker;

private slots:
    void integers_data()
    {
        // width picks the integer type in integers(); byteCount is the number of bytes in the
        // stream, where -1 stands for the full width of the type.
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
        // Three bytes go through quint32: 01 02 03 read big-endian is 0x010203 and little-endian
        // 0x030201, with the top byte zero.
        QTest::newRow("24 big") << 32 << 3 << big << QByteArray("\x01\x02\x03") << quint64(0x010203);
        QTest::newRow("24 little") << 32 << 3 << little << QByteArray("\x01\x02\x03") << quint64(0x030201);
        QTest::newRow("32 big") << 32 << -1 << big << QByteArray("\x01\x02\x03\x04") << quint64(0x01020304);
        QTest::newRow("32 little") << 32 << -1 << little << QByteArray("\x01\x02\x03\x04") << quint64(0x04030201);
        QTest::newRow("32 high bit") << 32 << -1 << little << QByteArray("\xff\xff\xff\xff") << quint64(0xffffffff);
        QTest::newRow("64 big") << 64 << -1 << big << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08")
                                << quint64(0x0102030405060708);
        QTest::newRow("64 little") << 64 << -1 << little << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08")
                                   << quint64(0x0807060504030201);
        // The length is given because the zero bytes would otherwise end the literal.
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

        // The extra bytes let a read that takes too much succeed, so the position check can show
        // it.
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
        // A quint16 holds 2 bytes and a quint32 4, so counts of 3 and 5 are one too many. The
        // position is still 0 after both, so the refusal comes before a byte is read or written.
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

        // Bits are counted from the highest bit of the first byte. ab cd is 1010 1011 1100 1101,
        // and the 8 bits from bit 4 on are 1011 1100, which is 0xbc.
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
        // readUInt_E takes the position as a pointer and moves it on by bitCount, so one call can
        // continue where the last one stopped.
        qint64 bit = startBit;
        QCOMPARE(stream.readUInt_E(&bit, bitCount, QSysInfo::BigEndian), value);
        QCOMPARE(bit, startBit + bitCount);
    }

    void bitCountsOutOfRangeAreRefused_data()
    {
        QTest::addColumn<int>("bitCount");
        // The first values outside 0 to 64; bitFields_data covers both ends of that range.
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

    void readStrings_data()
    {
        QTest::addColumn<StreamKind>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<SizeFieldType>("sizeField");
        // Minimum and maximum count bytes, not characters, and -1 sets no limit; equal values ask
        // for a fixed width.
        QTest::addColumn<int>("minBytes");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<bool>("terminated");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<qint64>("expectedEnd");

        TextCodec const* const none = nullptr;
        // The typed parameters turn literals into the column types QtTest checks for; a bare 0, an
        // int, would not match a qint64 column.
        auto row = [](QString const& name, QByteArray const& bytes, qint64 start, TextCodec const* codec,
                      SizeFieldType sizeField, int minBytes, int maxBytes, bool terminated, QString const& expected,
                      qint64 expectedEnd) {
            addRowForBothKinds(name, bytes, start, codec, sizeField, minBytes, maxBytes, terminated, expected,
                               expectedEnd);
        };
        row("fixed width", "RIFF\x10\0\0\0", 0, TextCodec::ascii, NoSizeField, 4, 4, false, "RIFF", 4);
        // With no codec given, the text still comes out as UTF-16 little-endian: 48 00 69 00 is
        // "Hi".
        row("fixed width, guessed codec", QByteArray("H\0i\0!!", 6), 0, none, NoSizeField, 4, 4, false, "Hi", 4);
        row("rest of the stream", "xxhello", 2, TextCodec::latin1, NoSizeField, -1, -1, false, "hello", 7);
        row("at most max bytes", "hello world", 0, TextCodec::latin1, NoSizeField, -1, 5, false, "hello", 5);
        row("max beyond the end", "hello", 0, TextCodec::latin1, NoSizeField, -1, 50, false, "hello", 5);
        // The terminator is consumed but is not part of the text: three characters, position 4.
        row("terminated", QByteArray("abc\0def", 7), 0, none, NoSizeField, -1, -1, true, "abc", 4);
        row("terminated, empty", QByteArray("\0def", 4), 0, none, NoSizeField, -1, -1, true, "", 1);
        // The end of the stream serves as a terminator here; a sequential device that runs dry is
        // an error instead, see readStringsFromSequentialDevices.
        row("terminated at the end of the stream", "abc", 0, none, NoSizeField, -1, -1, true, "abc", 3);
        row("terminated within max", QByteArray("abcde\0fgh", 9), 0, TextCodec::latin1, NoSizeField, -1, 30, true,
            "abcde", 6);
        row("terminated, none within max", QByteArray(40, 'x'), 0, TextCodec::latin1, NoSizeField, -1, 30, true,
            QString(30, 'x'), 30);
        // The zero byte lies at 520 in 601 bytes, behind a long run of text. Whatever was read
        // beyond it is given back, so the position is 521.
        row("terminated, read ahead given back", QByteArray(600, 'y').insert(520, '\0'), 0, TextCodec::latin1,
            NoSizeField, -1, -1, true, QString(520, 'y'), 521);
        // The minimum of 4 does not carry the read past the terminator at offset 2; the position
        // is 3.
        row("terminated after the minimum", QByteArray("ab\0\0cd\0", 7), 0, TextCodec::latin1, NoSizeField, 4, -1,
            true, "ab", 3);
        // The zero bytes at offsets 1 and 2 belong to two different units, 0x0041 and 0x4200, and
        // do not end the text. The pair at 4 and 5 does, so the position is 6.
        row("UTF-16 terminator on a unit boundary", QByteArray("\x41\0\0\x42\0\0zz", 8), 0, TextCodec::utf16Le,
            NoSizeField, -1, -1, true, QString::fromUtf16(u"A\u4200"), 6);
        // Five bytes hold two whole units and half of C. The half unit is consumed but gives no
        // character.
        row("UTF-16 with odd max", QByteArray("A\0B\0C\0\0\0", 8), 0, TextCodec::utf16Le, NoSizeField, -1, 5, true,
            "AB", 5);
        // The literal is split after the mark because a hex escape would take the following A as
        // another digit. The mark ff fe stands for little-endian and is left out of the text.
        row("UTF-16 mark is not text", QByteArray("\xff\xfe" "A\0\n\0\0\0", 8), 0, TextCodec::utf16, NoSizeField,
            -1, -1, true, "A\n", 8);
        row("16-bit little-endian size", QByteArray("\x05\0helloX", 8), 0, TextCodec::latin1, SizeFieldUInt16Le,
            -1, -1, false, "hello", 7);
        row("16-bit big-endian size", QByteArray("\0\x05helloX", 8), 0, TextCodec::latin1, SizeFieldUInt16Be, -1,
            -1, false, "hello", 7);
        row("32-bit little-endian size", QByteArray("..\x05\0\0\0helloX", 12), 2, TextCodec::utf8,
            SizeFieldUInt32Le, -1, -1, false, "hello", 11);
        row("32-bit big-endian size", QByteArray("\0\0\0\x03" "abcdef", 10), 0, TextCodec::utf8, SizeFieldUInt32Be,
            -1, -1, false, "abc", 7);
        // The field says 16 but only 3 bytes follow: the size is cut to what is there, and the
        // position is 4 + 3 = 7.
        row("size beyond the end", QByteArray("\x10\0\0\0" "abc", 7), 0, TextCodec::utf8, SizeFieldUInt32Le, -1,
            -1, false, "abc", 7);
        row("size below the minimum", QByteArray("\x02\0\0\0" "abcd", 8), 0, TextCodec::utf8, SizeFieldUInt32Le, 3,
            -1, false, "abc", 7);
        // The text ends at the terminator inside the 6 announced bytes. The position is 7, right
        // behind it, not 10 where the announced bytes end.
        row("size and terminator", QByteArray("\x06\0\0\0" "ab\0cdeX", 11), 0, TextCodec::utf8, SizeFieldUInt32Le,
            -1, -1, true, "ab", 7);
        row("line breaks become LF", "a\r\nb\rc\nd\r", 0, TextCodec::latin1, NoSizeField, -1, -1, false,
            "a\nb\nc\nd\n", 9);
        row("invalid bytes are dropped", "a\xff" "b", 0, TextCodec::utf8, NoSizeField, -1, -1, false, "ab", 3);
    }

    void readStrings()
    {
        QFETCH(StreamKind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, start);
        QFETCH(TextCodec const*, codec);
        QFETCH(SizeFieldType, sizeField);
        QFETCH(int, minBytes);
        QFETCH(int, maxBytes);
        QFETCH(bool, terminated);
        QFETCH(QString, expected);
        QFETCH(qint64, expectedEnd);

        auto stream = _maker.make(kind, bytes, QIODevice::ReadOnly);
        stream->seek_E(start);
        QCOMPARE(stream->readString_E(codec, sizeField, minBytes, maxBytes, terminated), expected);
        QCOMPARE(stream->device()->pos(), expectedEnd);
    }

    void readStringFailures_data()
    {
        QTest::addColumn<StreamKind>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<SizeFieldType>("sizeField");
        QTest::addColumn<int>("minBytes");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<quint32>("expectedId");
        QTest::addColumn<QVariantList>("expectedArguments");

        auto row = [](QString const& name, QByteArray const& bytes, SizeFieldType sizeField, int minBytes,
                      int maxBytes, quint32 id, QVariantList const& arguments) {
            addRowForBothKinds(name, bytes, sizeField, minBytes, maxBytes, id, arguments);
        };
        // -1 is the lowest bound allowed and stands for none; lower values and a minimum above the
        // maximum share one message id, with both bounds as arguments.
        row("minimum below -1", "abc", NoSizeField, -2, -1, 0x56d9f547, {-2, -1});
        row("maximum below -1", "abc", NoSizeField, -1, -3, 0x56d9f547, {-1, -3});
        row("minimum above maximum", "abcdef", NoSizeField, 5, 4, 0x56d9f547, {5, 4});
        row("fewer bytes than the minimum", "xabc", NoSizeField, 4, 4, 0xff6eea70,
            {4, qint64(1), streamName, qint64(3)});
        // The first size that no longer fits a signed 32-bit int: 00 00 00 80 little-endian is
        // 2147483648. It is refused rather than cut to the end of the stream as a smaller one is.
        row("size of 2^31", QByteArray("x\0\0\0\x80", 5), SizeFieldUInt32Le, -1, -1, 0xd906ba94,
            {0x80000000u, qint64(1), streamName});
        row("size of 2^32 - 1", "x\xff\xff\xff\xff", SizeFieldUInt32Be, -1, -1, 0xd906ba94,
            {0xffffffffu, qint64(1), streamName});
        row("size field cut off", "x\x01\0", SizeFieldUInt32Le, -1, -1, 0xcc0808e7, {4, qint64(1), streamName});
    }

    void readStringFailures()
    {
        QFETCH(StreamKind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(SizeFieldType, sizeField);
        QFETCH(int, minBytes);
        QFETCH(int, maxBytes);
        QFETCH(quint32, expectedId);
        QFETCH(QVariantList, expectedArguments);

        auto stream = _maker.make(kind, bytes, QIODevice::ReadOnly);
        stream->seek_E(1);
        QVariantList arguments;
        EXPECT_THROW_ID(stream->readString_E(TextCodec::latin1, sizeField, minBytes, maxBytes, false), expectedId,
                        arguments);
        // The identifier is known only once the stream exists, so the placeholder is swapped for
        // it here.
        for (auto& argument : expectedArguments) {
            if (argument == streamName)
                argument = stream->identifier();
        }
        // Only the leading arguments are compared; more may follow them.
        QCOMPARE(arguments.mid(0, expectedArguments.size()), expectedArguments);
    }

    // A sequential device is read one byte at a time, so nothing after the terminator is taken.
    void readStringsFromSequentialDevices()
    {
        auto* device = new SequentialDevice(QByteArray("abc\0def", 7));
        DeviceStream stream(device);
        // Unbuffered keeps QIODevice from reading ahead, which would make consumed() larger than
        // what the stream asked for.
        stream.open_E(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QCOMPARE(stream.readString_E(TextCodec::latin1, NoSizeField, -1, -1, true), QStringLiteral("abc"));
        QCOMPARE(device->consumed(), qint64(4));
        // Continues right behind the terminator, which leaves only the f for the calls below.
        QCOMPARE(stream.readString_E(TextCodec::latin1, NoSizeField, 2, 2, false), QStringLiteral("de"));

        QVariantList arguments;
        // A sequential device has no known end, so a read with neither size, maximum nor
        // terminator is refused and the f stays unread.
        EXPECT_THROW_ID(stream.readString_E(TextCodec::latin1, NoSizeField, -1, -1, false), 0x52379a24, arguments);
        QCOMPARE(arguments, (QVariantList{qint64(0), stream.identifier()}));
        // No terminator before the device runs dry.
        EXPECT_THROW_ID(stream.readString_E(TextCodec::latin1, NoSizeField, -1, -1, true), 0xed254e67, arguments);
        QCOMPARE(arguments.value(0).toLongLong(), qint64(1));
    }

    void writeStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<SizeFieldType>("sizeField");
        QTest::addColumn<int>("minBytes");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<bool>("withBom");
        QTest::addColumn<bool>("terminated");
        QTest::addColumn<LineBreakType>("lineBreak");
        QTest::addColumn<QByteArray>("expected");

        auto const native = LineBreakType::Native;
        // A fixed width of 4 pads a short text with zero bytes; the row below cuts a long one
        // instead.
        QTest::newRow("fixed width, zero fill") << "abc" << TextCodec::latin1 << NoSizeField << 4 << 4 << false << false
                                                << native << QByteArray("abc\0", 4);
        QTest::newRow("fixed width, cut") << "abcdef" << TextCodec::latin1 << NoSizeField << 4 << 4 << false << false
                                          << native << QByteArray("abcd");
        // In UTF-16 the terminator is two zero bytes, and the mark comes first: 2 + 4 + 2 = 8
        // bytes.
        QTest::newRow("mark and terminator") << "AB" << TextCodec::utf16Le << NoSizeField << -1 << -1 << true << true
                                             << native << QByteArray("\xff\xfe" "A\0B\0\0\0", 8);
        QTest::newRow("16-bit little-endian size") << "hello" << TextCodec::utf8 << SizeFieldUInt16Le << -1 << -1
                                                   << false << false << native << QByteArray("\x05\0hello", 7);
        QTest::newRow("16-bit big-endian size") << "hello" << TextCodec::utf8 << SizeFieldUInt16Be << -1 << -1
                                                << false << false << native << QByteArray("\0\x05hello", 7);
        QTest::newRow("32-bit little-endian size counts the terminator")
            << "hi" << TextCodec::utf8 << SizeFieldUInt32Le << -1 << -1 << false << true << native
            << QByteArray("\x03\0\0\0hi\0", 7);
        // Two bytes of mark and two of text give a size of 4; the four bytes of the field itself
        // do not count.
        QTest::newRow("32-bit big-endian size counts the mark")
            << "x" << TextCodec::utf16Le << SizeFieldUInt32Be << -1 << -1 << true << false << native
            << QByteArray("\0\0\0\x04\xff\xfex\0", 8);
        QTest::newRow("unencodable characters are dropped") << QString::fromUtf8("aéb") << TextCodec::ascii
                                                            << SizeFieldUInt32Le << -1 << -1 << false << false
                                                            << native << QByteArray("\x02\0\0\0" "ab", 6);
        QByteArray const longText(70000, 'z');
        // A 16-bit field can hold at most 65535, so the last 4465 of the 70000 bytes are left out
        // and field and content still agree.
        QTest::newRow("16-bit size cuts at 65535 bytes")
            << QString::fromLatin1(longText) << TextCodec::latin1 << SizeFieldUInt16Be << -1 << -1 << false << false
            << native << QByteArray("\xff\xff") + longText.left(65535);
        // Expects LF, the native line break of POSIX systems; CR LF counts as one break, not two.
        QTest::newRow("native line breaks") << "a\r\nb\rc\nd" << TextCodec::latin1 << NoSizeField << -1 << -1 << false
                                            << false << native << QByteArray("a\nb\nc\nd");
        // The CR LF already in the text is not doubled to CR CR LF.
        QTest::newRow("CR LF line breaks") << "a\nb\r\nc" << TextCodec::latin1 << NoSizeField << -1 << -1 << false
                                           << false << LineBreakType::CrLf << QByteArray("a\r\nb\r\nc");
    }

    void writeStrings()
    {
        QFETCH(QString, text);
        QFETCH(TextCodec const*, codec);
        QFETCH(SizeFieldType, sizeField);
        QFETCH(int, minBytes);
        QFETCH(int, maxBytes);
        QFETCH(bool, withBom);
        QFETCH(bool, terminated);
        QFETCH(LineBreakType, lineBreak);
        QFETCH(QByteArray, expected);

        MemoryStream stream;
        QCOMPARE(stream.writeLineBreakType(), LineBreakType::Native);
        stream.setWriteLineBreakType(lineBreak);
        stream.writeString_E(text, codec, sizeField, minBytes, maxBytes, withBom, terminated);
        QCOMPARE(stream.data_E(), expected);
        QCOMPARE(stream.device()->pos(), qint64(expected.size()));
    }

    // What is written with a size field or a terminator reads back as the same text.
    void writtenStringsReadBack_data()
    {
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<SizeFieldType>("sizeField");
        QTest::addColumn<bool>("terminated");
        QTest::newRow("UTF-8, 32-bit size") << TextCodec::utf8 << SizeFieldUInt32Le << false;
        QTest::newRow("UTF-16 BE, 32-bit size") << TextCodec::utf16Be << SizeFieldUInt32Be << false;
        QTest::newRow("UTF-16 LE, terminated") << TextCodec::utf16Le << NoSizeField << true;
        QTest::newRow("UTF-32 LE, 16-bit size") << TextCodec::utf32Le << SizeFieldUInt16Le << false;
    }

    void writtenStringsReadBack()
    {
        QFETCH(TextCodec const*, codec);
        QFETCH(SizeFieldType, sizeField);
        QFETCH(bool, terminated);
        // The accented letter takes two bytes in UTF-8, and the symbol after the first blank lies
        // outside the BMP: four bytes in UTF-8 and a surrogate pair in UTF-16, so a size counted
        // in characters would be wrong.
        QString const text = QString::fromUtf8("Zoë's \xF0\x9F\x8E\xB5 line\ntwo");
        MemoryStream stream;
        stream.writeString_E(text, codec, sizeField, -1, -1, false, terminated);
        // A second string makes a wrong size or a missed terminator visible, as the next read
        // would then start at the wrong place.
        stream.writeString_E(QStringLiteral("next"), codec, sizeField, -1, -1, false, terminated);
        stream.seek_E(0);
        QCOMPARE(stream.readString_E(codec, sizeField, -1, -1, terminated), text);
        QCOMPARE(stream.readString_E(codec, sizeField, -1, -1, terminated), QStringLiteral("next"));
        QVERIFY(stream.device()->atEnd());
    }
};

BRINDLE_TEST(TestStreamValues)
#include "TestStreamValues.moc"
