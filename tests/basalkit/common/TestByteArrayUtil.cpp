/*
 * Checks the Base64 conversion of ByteArrayUtil in both directions, with the text given as QString
 * and as bytes. The decoder is expected to be lenient: it takes both alphabets, does without
 * padding and skips characters that belong to neither. Short texts are compared with written-out
 * results, long ones with what Qt's own QByteArray::toBase64() encodes.
 */
#include "basalkit/common/ByteArrayUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

class TestByteArrayUtil : public QObject
{
    Q_OBJECT

private slots:
    void toBase64_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("two bytes") << QByteArray("hi") << "aGk=";
        QTest::newRow("one byte") << QByteArray("h") << "aA==";
        QTest::newRow("no padding") << QByteArray("hi!") << "aGkh";
        // The bits of fb ff 3f fall into the groups 62, 63, 60, 63, which are "+", "/", "8", "/".
        QTest::newRow("plus and slash") << QByteArray::fromHex("fbff3f") << "+/8/";
        QTest::newRow("empty") << QByteArray() << "";
    }

    void toBase64()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(ByteArrayUtil::toBase64(bytes), text);
        QCOMPARE(ByteArrayUtil::fromBase64(text), bytes);
    }

    void fromBase64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // "3" and "D" are Base64 characters themselves, so "%3D" has to be read as one "=";
        // skipping just the percent sign would decode them as data.
        QTest::newRow("percent-encoded padding") << "aGk%3D" << QByteArray("hi");
        QTest::newRow("lower-case percent padding") << "aA%3d%3d" << QByteArray("h");
        // Three characters carry 18 bits: two whole bytes and two bits that are dropped.
        QTest::newRow("missing padding") << "aGk" << QByteArray("hi");
        QTest::newRow("missing double padding") << "aA" << QByteArray("h");
        QTest::newRow("URL-safe underscore") << "aGk_" << QByteArray::fromHex("68693f");
        QTest::newRow("URL-safe letters") << "-_8_" << QByteArray::fromHex("fbff3f");
        QTest::newRow("white space and line breaks") << " aGVs\r\nbG8g\td29y bGQ=\n" << QByteArray("hello world");
        QTest::newRow("junk skipped") << "a*G#k!=" << QByteArray("hi");
        // The euro sign is not in Latin-1, so this row fails the condition in fromBase64() and is
        // tried as QString only.
        QTest::newRow("non-ASCII skipped") << "a\u00e9G\u20ack" << QByteArray("hi");
        QTest::newRow("only junk") << "%%%" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
    }

    void fromBase64()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ByteArrayUtil::fromBase64(text), bytes);
        // The text given as its bytes, a byte per character, decodes alike.
        if (text == QString::fromLatin1(text.toLatin1()))
            QCOMPARE(ByteArrayUtil::fromBase64(text.toLatin1()), bytes);
    }

    // Groups of four characters decode a step at a time until a character is skipped; after
    // it, character by character: both give the same bytes.
    void fromBase64SkipsInTheMiddle()
    {
        QByteArray const bytes = QByteArray::fromHex("00112233445566778899aabbccddeeff0102");
        QByteArray text = bytes.toBase64();
        // The later position is filled first, so that 9 still counts in the unchanged text. The 18
        // bytes give 24 characters, and the two insertions fall into the third and the first group
        // of four.
        text.insert(9, '\n');
        text.insert(3, '*');
        QCOMPARE(ByteArrayUtil::fromBase64(text), bytes);
        QCOMPARE(ByteArrayUtil::fromBase64(QString::fromLatin1(text)), bytes);
    }

    // Long texts are decoded sixteen characters at a time: lengths around those blocks, both
    // alphabets, every byte value, and a skipped character inside, in and between blocks.
    void fromBase64LongTexts_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("junkAt");
        // 48 bytes encode to exactly 64 characters, four blocks without padding; 47 also give 64
        // but with padding, and 49 give 68.
        for (int length : {47, 48, 49, 60, 255, 256, 257}) {
            for (int junkAt : {-1, 0, 5, 15, 16, 17, 63, 64, 65})
                QTest::addRow("%d bytes, junk at %d", length, junkAt) << length << junkAt;
        }
    }

    void fromBase64LongTexts()
    {
        QFETCH(int, length);
        QFETCH(int, junkAt);
        QByteArray bytes(length, Qt::Uninitialized);
        // As 37 is odd, 256 bytes in a row take every value once.
        for (int i = 0; i < length; ++i)
            bytes[i] = char((i * 37 + length) & 0xff);
        for (auto const options : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
            QByteArray text = bytes.toBase64(options);
            // -1 inserts nothing, and neither does 65 in a text of 64 characters. Odd positions
            // get a line break, even ones a byte beyond ASCII.
            if (junkAt >= 0 && junkAt <= text.size())
                text.insert(junkAt, junkAt % 2 ? "\n" : "\xe9");
            QCOMPARE(ByteArrayUtil::fromBase64(text), bytes);
            QCOMPARE(ByteArrayUtil::fromBase64(QString::fromLatin1(text)), bytes);
        }
    }
};

BRINDLE_TEST(TestByteArrayUtil)
#include "TestByteArrayUtil.moc"
