/*
 * Data-driven Qt tests that pin down text codecs in small steps: decoding and encoding of single
 * characters, detection of byte order, the Windows-1252 lookup tables and an adapter around
 * QTextCodec. A slot ending in _data fills a table, and the slot with the same name runs once per
 * row, so a new case is usually just a new row. Inputs are written as hex digits and results are
 * turned into short strings, so that a failed comparison prints something readable.
 */
#include "basalkit/messages/Exception.h"
#include "basalkit/text/Cp1252TextCodec.h"
#include "basalkit/text/TextCodecAdapter.h"
#include "basalkit/text/Utf32TextCodec.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextCodecMetaType.h"

#include <QtTest/QtTest>
#include <thread>
#include <vector>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a typing error here shortens
// the input instead of failing.
QByteArray hexBytes(char const* digits)
{
    return QByteArray::fromHex(digits);
}

// One token per decodeCharacter call: "41@2" is U+0041 with the position at 2 afterwards, "!3" a
// failure with the position at 3.
QString decodeSteps(TextCodec const* codec, QByteArray const& bytes)
{
    // The decoder state carries the position from call to call; the codec moves it on, this loop
    // only reads it.
    TextCodec::DecoderData data(bytes);
    QStringList steps;
    // Compares with less-than because a codec may step past the end: the single unit 3DD8 in
    // UTF-16LE ends at position 4 of 2.
    while (data.position < bytes.size()) {
        int const before = data.position;
        bool const ok = codec->decodeCharacter(data);
        // A call that does not move forward would repeat forever, so it ends the run with a text
        // that matches no expected row.
        if (data.position <= before)
            return QStringLiteral("stuck at %1").arg(before);
        if (ok)
            steps << QStringLiteral("%1@%2").arg(data.character.unicode(), 0, 16).arg(data.position);
        else
            steps << QStringLiteral("!%1").arg(data.position);
    }
    // Empty input gives an empty string, since the loop never runs.
    return steps.join(' ');
}

// The first member set to true means that no order was found; the second is then ignored.
QString byteOrderText(std::pair<bool, QSysInfo::Endian> order)
{
    if (order.first)
        return QStringLiteral("undetermined");
    return order.second == QSysInfo::BigEndian ? QStringLiteral("big") : QStringLiteral("little");
}

} // namespace

// The concrete codecs one character at a time, the byte-order test, the Windows-1252 tables and the
// adapter over Qt's codecs.
class TestTextCodecs : public QObject
{
    Q_OBJECT

private slots:
    void decodeCharacter_data()
    {
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("steps");

        // A failure consumes the bad byte, so the 41 after it still decodes.
        QTest::newRow("ascii high byte") << TextCodec::ascii << hexBytes("8041") << "!1 41@2";
        QTest::newRow("latin1 all bytes") << TextCodec::latin1 << hexBytes("00FF") << "0@1 ff@2";
        QTest::newRow("cp1252 mapped") << TextCodec::cp1252 << hexBytes("809F") << "20ac@1 178@2";
        // The five bytes without a character in this table fail one by one, each consuming one
        // byte.
        QTest::newRow("cp1252 undefined") << TextCodec::cp1252 << hexBytes("818D8F909D") << "!1 !2 !3 !4 !5";
        QTest::newRow("utf8 two bytes") << TextCodec::utf8 << hexBytes("C3A9") << "e9@2";
        // C3 announces a continuation byte, but 41 is not one. Only the lead is consumed, so the
        // letter is not lost.
        QTest::newRow("utf8 bad continuation read again") << TextCodec::utf8 << hexBytes("C341") << "!1 41@2";
        // A sequence cut off by the end of the data is one failure that takes both bytes, not one
        // failure per byte.
        QTest::newRow("utf8 input ends") << TextCodec::utf8 << hexBytes("E282") << "!2";
        // F4 90 80 80 works out to 0x110000, one above the largest code point; the whole sequence
        // is consumed by a single failure.
        QTest::newRow("utf8 beyond range") << TextCodec::utf8 << hexBytes("F4908080") << "!4";
        QTest::newRow("utf8 largest") << TextCodec::utf8 << hexBytes("F48FBFBF") << "10ffff@4";
        // The two-byte form of U+0000 is accepted here, although it is longer than needed.
        QTest::newRow("utf8 overlong null") << TextCodec::utf8 << hexBytes("C080") << "0@2";
        QTest::newRow("utf8 lead F8") << TextCodec::utf8 << hexBytes("F841") << "!1 41@2";
        // The unit D83D needs a low surrogate after it. 0041 is none, so only the first two bytes
        // are consumed.
        QTest::newRow("utf16Le high then letter") << TextCodec::utf16Le << hexBytes("3DD84100") << "!2 41@4";
        QTest::newRow("utf16Le lone low") << TextCodec::utf16Le << hexBytes("00DC") << "!2";
        // With the partner missing, the position still moves by a full pair, to 4, beyond the two
        // bytes present.
        QTest::newRow("utf16Le high at end") << TextCodec::utf16Le << hexBytes("3DD8") << "!4";
        QTest::newRow("utf16Le high and one byte") << TextCodec::utf16Le << hexBytes("3DD841") << "!4";
        QTest::newRow("utf16Le odd byte") << TextCodec::utf16Le << hexBytes("41") << "!2";
        // 0x10000 + (0x3D << 10) + 0x200 gives 0x1F600.
        QTest::newRow("utf16Be pair") << TextCodec::utf16Be << hexBytes("D83DDE00") << "1f600@4";
        QTest::newRow("utf32Be beyond range") << TextCodec::utf32Be << hexBytes("00110000") << "!4";
        // Surrogate values pass through UTF-32 as characters; only values above 0x10FFFF are out
        // of range.
        QTest::newRow("utf32Be surrogate") << TextCodec::utf32Be << hexBytes("0000D800") << "d800@4";
        QTest::newRow("utf32Le short") << TextCodec::utf32Le << hexBytes("410000") << "!4";
    }

    void decodeCharacter()
    {
        QFETCH(TextCodec const*, codec);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, steps);
        QCOMPARE(decodeSteps(codec, bytes), steps);
    }

    void encodeCharacterKeepsTheBudgetContract()
    {
        // Too small a budget: nothing written, the count still taken. Unencodable: nothing taken.
        TextCodec::EncoderData data;
        // U+1F600 takes four bytes in UTF-8, so a budget of 3 ends at -1. The call still returns
        // true, because the character itself is encodable.
        data.remainingBytes = 3;
        QVERIFY(TextCodec::utf8->encodeCharacter(UnicodeChar(0x1F600), data));
        QCOMPARE(data.output, QByteArray());
        QCOMPARE(data.remainingBytes, -1);

        TextCodec::EncoderData ascii;
        ascii.remainingBytes = 5;
        QVERIFY(!TextCodec::ascii->encodeCharacter(UnicodeChar(0xE9), ascii));
        QCOMPARE(ascii.remainingBytes, 5);
        // Reuses the state of the failed call before it, so the output check below covers both
        // failures.
        QVERIFY(!TextCodec::utf8->encodeCharacter(UnicodeChar(0x110000), ascii));
        QCOMPARE(ascii.output, QByteArray());
    }

    void byteOrder_data()
    {
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("order");

        QTest::newRow("empty") << TextCodec::utf16 << QByteArray() << "undetermined";
        // UTF-8 has no byte order, so the leading FE FF must not count as a mark.
        QTest::newRow("utf8") << TextCodec::utf8 << hexBytes("FEFF0041") << "undetermined";
        QTest::newRow("big-endian mark") << TextCodec::utf16 << hexBytes("FEFF0041") << "big";
        QTest::newRow("little-endian mark") << TextCodec::utf16 << hexBytes("FFFE4100") << "little";
        // Read as little-endian, the second unit is DC00, a low surrogate without a partner;
        // big-endian gives 4100 and 00DC, which both decode.
        QTest::newRow("only big-endian decodes") << TextCodec::utf16 << hexBytes("410000DC") << "big";
        QTest::newRow("only little-endian decodes") << TextCodec::utf16 << hexBytes("0041DC00") << "little";
        QTest::newRow("neither decodes") << TextCodec::utf16 << hexBytes("DCDC") << "undetermined";
        // Little-endian gives the neighbours 0041 and 0042, big-endian 4100 and 4200, which lie
        // 0x100 apart. The closer values are expected to win.
        QTest::newRow("variance") << TextCodec::utf16 << hexBytes("41004200") << "little";
        QTest::newRow("variance big") << TextCodec::utf16 << hexBytes("00480069") << "big";
        // A single unit has no neighbour to differ from, so nothing favours either order.
        QTest::newRow("one unit each way") << TextCodec::utf16 << hexBytes("1234") << "undetermined";
        // No variance either way: the reading with far more trailing zero bits is the wrong one.
        QTest::newRow("trailing zeros") << TextCodec::utf16 << hexBytes("0100010001000100010001000100010001000100")
                                        << "little";
        // Big-endian reads 0001 with no trailing zero bits, little-endian 0100 with eight per
        // unit, so big-endian is expected.
        QTest::newRow("trailing zeros big") << TextCodec::utf16 << hexBytes("0001000100010001000100010001000100010001")
                                            << "big";
        // A codec with a fixed order answers with that order, even when the data starts with the
        // opposite mark.
        QTest::newRow("fixed big") << TextCodec::utf16Be << hexBytes("FFFE4100") << "big";
        QTest::newRow("fixed little") << TextCodec::utf32Le << hexBytes("0000FEFF") << "little";
        // The little-endian reading, 0x41000000, is far out of range. The cast is needed because a
        // row value must have exactly the type of its column.
        QTest::newRow("utf32 only big decodes") << static_cast<TextCodec const*>(&utf32) << hexBytes("00000041")
                                                << "big";
        QTest::newRow("utf32 little mark") << static_cast<TextCodec const*>(&utf32) << hexBytes("FFFE000041000000")
                                           << "little";
    }

    void byteOrder()
    {
        QFETCH(TextCodec const*, codec);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, order);
        QCOMPARE(byteOrderText(codec->byteOrder(bytes)), order);
    }

    void plainUtf32DecodesInTheOrderOfTheData()
    {
        // The mark selects big-endian and does not appear in the text.
        QCOMPARE(utf32.decode_E(hexBytes("0000FEFF00000041"), -1, false, TextCodec::ThrowException), QStringLiteral("A"));
        // Without a mark the order comes from the data: 0x41000000 is no character, 0x41 is.
        QCOMPARE(utf32.decode_E(hexBytes("41000000"), -1, false, TextCodec::ThrowException), QStringLiteral("A"));
        QCOMPARE(utf32.encode_E(QStringLiteral("A"), -1, -1, true, false, TextCodec::ThrowException),
                 hexBytes("FFFE000041000000"));
    }

    void cp1252Tables()
    {
        // First use from several threads at once builds one table.
        std::vector<QVector<int> const*> seen(6, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = &Cp1252TextCodec::byteToCodePointMap(); });
        // Joining comes before the comparisons: a failing QCOMPARE leaves the function, and
        // destroying a thread that is still joinable ends the program.
        for (auto& thread : threads)
            thread.join();
        // Compares addresses, not contents: the threads must have been given the same object.
        for (auto const* table : seen)
            QCOMPARE(table, seen.front());

        QVector<int> const& bytes = Cp1252TextCodec::byteToCodePointMap();
        QCOMPARE(bytes.size(), 256);
        QList<int> undefined;
        // Outside 0x80 to 0x9F a byte equals its code point; -1 marks a byte without a character.
        for (int byte = 0; byte < 256; ++byte) {
            if (bytes[byte] == -1)
                undefined << byte;
            else if (byte < 0x80 || byte >= 0xA0)
                QCOMPARE(bytes[byte], byte);
        }
        // The parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(undefined, (QList<int>{0x81, 0x8D, 0x8F, 0x90, 0x9D}));
        QCOMPARE(bytes[0x80], 0x20AC);
        QCOMPARE(bytes[0x9F], 0x0178);

        QMap<int, char> const& codePoints = Cp1252TextCodec::codePointToByteMap();
        // 256 bytes less the five undefined ones. Together with the loop below, this shows that
        // the two tables are inverses.
        QCOMPARE(codePoints.size(), 251);
        for (auto it = codePoints.cbegin(); it != codePoints.cend(); ++it)
            QCOMPARE(bytes[uchar(it.value())], it.key());
    }

    void adapterOverQtCodecs_data()
    {
        // Each row holds two separate checks: text must encode to encoded, and input must decode
        // to decoded.
        QTest::addColumn<QByteArray>("qtName");
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<int>("unitSize");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("decoded");

        QTest::newRow("UTF-8") << QByteArray("UTF-8") << hexBytes("EFBBBF") << 1 << QString::fromUtf16(u"é\U0001F600")
                               << hexBytes("C3A9F09F9880") << hexBytes("EFBBBFC3A9F09F9880") << QString::fromUtf16(u"é\U0001F600");
        // C3 lacks its continuation and 80 lacks its lead; both are dropped and only the A between
        // them stays.
        QTest::newRow("UTF-8 invalid") << QByteArray("UTF-8") << hexBytes("EFBBBF") << 1 << QStringLiteral("A")
                                       << hexBytes("41") << hexBytes("C34180") << QStringLiteral("A");
        // The last byte is half a unit and is dropped.
        QTest::newRow("UTF-16LE") << QByteArray("UTF-16LE") << hexBytes("FFFE") << 2 << QStringLiteral("AB")
                                  << hexBytes("41004200") << hexBytes("410042") << QStringLiteral("A");
        QTest::newRow("ISO-8859-1 drops") << QByteArray("ISO-8859-1") << QByteArray() << 1
                                          << QString::fromUtf16(u"a\u20ACb") << hexBytes("6162") << hexBytes("E9")
                                          << QString::fromUtf16(u"é");
        QTest::newRow("windows-1252") << QByteArray("windows-1252") << QByteArray() << 1
                                      << QString::fromUtf16(u"\u201Cx\u201D") << hexBytes("937894") << hexBytes("80")
                                      << QString::fromUtf16(u"\u20AC");
    }

    void adapterOverQtCodecs()
    {
        QFETCH(QByteArray, qtName);
        QFETCH(QByteArray, bom);
        QFETCH(int, unitSize);
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QFETCH(QByteArray, input);
        QFETCH(QString, decoded);
        QTextCodec* qt = QTextCodec::codecForName(qtName);
        // codecForName returns null for a name that Qt does not know, so this must stop the row
        // before the adapter is built.
        QVERIFY(qt != nullptr);
        TextCodecAdapter const adapter(qt);
        QCOMPARE(adapter.name(), QString::fromLatin1(qt->name()));
        QCOMPARE(adapter.bom(), bom);
        QCOMPARE(adapter.codeUnitSize(), unitSize);
        // The adapter reports no byte order for its rows, not even for UTF-16LE.
        QVERIFY(adapter.byteOrder(input).first);
        QCOMPARE(adapter.encode_E(text, -1, -1, false, false, TextCodec::DropInvalid).toHex(' '), encoded.toHex(' '));
        QCOMPARE(adapter.decode_E(input, -1, false, TextCodec::DropInvalid), decoded);
    }

    void adapterBudgetsAndErrors()
    {
        TextCodecAdapter const adapter(QTextCodec::codecForName("UTF-8"));
        // The wrapped codec writes no mark of its own; ours comes from bom().
        QCOMPARE(adapter.encode_E(QStringLiteral("ab"), -1, -1, true, true, TextCodec::ThrowException),
                 hexBytes("EFBBBF616200"));
        // The budget of 2 holds the a, but é needs two more bytes. It is left out whole, and
        // running out of budget is not an error even in throwing mode.
        QCOMPARE(adapter.encode_E(QString::fromUtf16(u"aé"), -1, 2, false, false, TextCodec::ThrowException),
                 hexBytes("61"));
        QCOMPARE(adapter.decode_E(hexBytes("EFBBBF"), -1, false, TextCodec::ThrowException), QString());
        QVERIFY(adapter.canDecodeString(hexBytes("41C3A9")));
        // C3 at the end is an incomplete sequence, which the check must report as well as the
        // wrong continuation below.
        QVERIFY(!adapter.canDecodeString(hexBytes("41C3")));
        QVERIFY(!adapter.canDecodeString(hexBytes("C341")));

        TextCodecAdapter const latin1(QTextCodec::codecForName("ISO-8859-1"));
        QVERIFY(latin1.canEncodeString(QString::fromUtf16(u"ÿ")));
        QVERIFY(!latin1.canEncodeString(QString::fromUtf16(u"\u20AC")));
        QVERIFY_EXCEPTION_THROWN(latin1.encode_E(QString::fromUtf16(u"\u20AC"), -1, -1, false, false,
                                                 TextCodec::ThrowException),
                                 Exception);
    }

private:
    // Held by the test itself because the other codecs come from pointers in TextCodec.
    Utf32TextCodec const utf32;
};

BRINDLE_TEST(TestTextCodecs)
#include "TestTextCodecs.moc"
