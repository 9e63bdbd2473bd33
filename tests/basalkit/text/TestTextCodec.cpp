/*
 * Pins how the TextCodec objects turn text into bytes and back, byte for byte. Tables give input,
 * limits and expected result, and encode, decode and likelyCodec run once for each row.
 * encodeRunsAsCharacters has no fixed bytes: it compares encode_E with encodedByCharacters, a
 * plain loop over encodeCharacter, for many budgets. decode runs each row in drop mode, through
 * canDecodeString and in throw mode, and the latter two must agree on whether the input is valid.
 * The guess is checked by pointer, since the codecs are shared objects.
 */
#include "basalkit/messages/Exception.h"
#include "basalkit/text/StringIterator.h"
#include "basalkit/text/TextCodec.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextCodecMetaType.h"

#include <QtTest/QtTest>

#include <climits>

namespace {

QByteArray hex(char const* digits)
{
    return QByteArray::fromHex(digits);
}

// Reads up to the first zero unit, so a text with U+0000 inside needs fromUtf16 with a length, as
// the row "null kept" does.
QString str(char16_t const* units)
{
    return QString::fromUtf16(units);
}

QString const loneHigh = QString(QChar(0xD800));

// What encode_E gives when each character goes through encodeCharacter on its own.
QByteArray encodedByCharacters(TextCodec const* codec, QString const& text, int maxBytes, bool terminated)
{
    TextCodec::EncoderData data;
    int const terminator = terminated ? codec->codeUnitSize() : 0;
    // No room even for the terminator: the result is maxBytes zero bytes, for example one zero
    // byte for UTF-16 with a maximum of 1.
    if (maxBytes >= 0 && terminator > maxBytes)
        return QByteArray(maxBytes, '\0');
    // The terminator is reserved before any text is written, so a cut text still gets it whole.
    // With no maximum, the budget is INT_MAX less the terminator, which keeps the total size
    // within an int.
    data.remainingBytes = maxBytes >= 0 ? maxBytes - terminator : INT_MAX - terminator;
    StringIterator it(text);
    // The loop does not ask whether the next character fits. That is left to encodeCharacter,
    // which has the budget in data and must also see to it that nothing follows a character that
    // was too wide.
    while (it.position() < text.size() && data.remainingBytes > 0)
        codec->encodeCharacter(it.next(), data);
    data.output.append(terminator, '\0');
    return data.output;
}

} // namespace

// The whole-text operations, the process-wide codec objects and the guess of a codec.
class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    void codecObjects_data()
    {
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<int>("unitSize");

        QTest::newRow("ascii") << TextCodec::ascii << "US-ASCII" << QByteArray() << 1;
        QTest::newRow("latin1") << TextCodec::latin1 << "ISO 8859-1" << QByteArray() << 1;
        QTest::newRow("cp1252") << TextCodec::cp1252 << "CP-1252" << QByteArray() << 1;
        QTest::newRow("utf8") << TextCodec::utf8 << "UTF-8" << hex("EFBBBF") << 1;
        QTest::newRow("utf16") << TextCodec::utf16 << "UTF-16" << hex("FFFE") << 2;
        QTest::newRow("utf16Be") << TextCodec::utf16Be << "UTF-16BE" << hex("FEFF") << 2;
        QTest::newRow("utf16Le") << TextCodec::utf16Le << "UTF-16LE" << hex("FFFE") << 2;
        QTest::newRow("utf32Be") << TextCodec::utf32Be << "UTF-32BE" << hex("0000FEFF") << 4;
        QTest::newRow("utf32Le") << TextCodec::utf32Le << "UTF-32LE" << hex("FFFE0000") << 4;
    }

    void codecObjects()
    {
        QFETCH(TextCodec const*, codec);
        QFETCH(QString, name);
        QFETCH(QByteArray, bom);
        QFETCH(int, unitSize);
        // Comes first because a failed QVERIFY leaves the function, before the pointer is used.
        QVERIFY(codec != nullptr);
        QCOMPARE(codec->name(), name);
        QCOMPARE(codec->bom(), bom);
        QCOMPARE(codec->codeUnitSize(), unitSize);
    }

    void defaultCodecWrapsTheLocaleCodec()
    {
        QVERIFY(TextCodec::defaultCodec != nullptr);
        QTextCodec* locale = QTextCodec::codecForLocale();
        // 106 is the registered MIB number of UTF-8, which identifies the codec whatever spelling
        // its name has.
        if (locale->mibEnum() == 106) {
            // A UTF-8 locale: bytes that are not UTF-8 are read as a Western Windows system would.
            QCOMPARE(TextCodec::defaultCodec->name(), QStringLiteral("windows-1252"));
            // 93 and 94 are the curly quotes in Windows-1252 and invalid on their own in UTF-8.
            // ThrowException makes sure that no byte was dropped on the way.
            QCOMPARE(TextCodec::defaultCodec->decode_E(hex("93486994"), -1, false, TextCodec::ThrowException),
                     str(u"\u201CHi\u201D"));
        } else {
            QCOMPARE(TextCodec::defaultCodec->name(), QString::fromLatin1(locale->name()));
        }
    }

    void encode_data()
    {
        // A minBytes or maxBytes of -1 sets no limit. maxBytes covers the whole output, mark and
        // terminator included, and zero bytes fill the output up to minBytes.
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minBytes");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<bool>("withBom");
        QTest::addColumn<bool>("terminated");
        QTest::addColumn<QByteArray>("expected");

        auto* le = TextCodec::utf16Le;
        auto* u8 = TextCodec::utf8;
        QTest::newRow("mark and terminator") << le << "AB" << -1 << -1 << true << true << hex("FFFE410042000000");
        // G, r and ü take 4 of the 5 bytes; ß needs two, so it is left out whole, and the e after
        // it is not written although it would fit.
        QTest::newRow("cut before a character that does not fit")
            << u8 << str(u"Grüße") << -1 << 5 << false << false << hex("4772C3BC");
        QTest::newRow("nothing after a character that did not fit")
            << u8 << str(u"a\U0001F600b") << -1 << 4 << false << false << hex("61");
        QTest::newRow("minimum capped by maximum") << u8 << "abc" << 10 << 2 << false << false << hex("6162");
        QTest::newRow("terminator wider than maximum") << le << "x" << -1 << 1 << false << true << hex("00");
        // A mark that does not fit is not cut into. The 2 bytes are zeros instead, though neither
        // terminator nor minimum was asked for.
        QTest::newRow("mark wider than maximum") << u8 << "a" << -1 << 2 << true << false << hex("0000");
        QTest::newRow("mark and terminator fill maximum") << le << "AB" << -1 << 4 << true << true << hex("FFFE0000");
        // 2 of the 6 bytes are kept for the terminator, so 4 are left for A and B and none for C.
        QTest::newRow("terminator kept when cut") << le << "ABC" << -1 << 6 << false << true << hex("410042000000");
        QTest::newRow("surrogate pair needs four bytes")
            << le << str(u"a\U0001F600") << -1 << 5 << false << false << hex("6100");
        QTest::newRow("zero maximum") << u8 << "abc" << -1 << 0 << false << true << QByteArray();
        // Equal minimum and maximum make a field of fixed size: short text is padded, long text is
        // cut, as the next row shows.
        QTest::newRow("fixed field padded") << TextCodec::latin1 << "ab" << 4 << 4 << false << false << hex("61620000");
        QTest::newRow("fixed field cut") << TextCodec::latin1 << "abcdef" << 4 << 4 << false << false << hex("61626364");
        QTest::newRow("padding after terminator")
            << TextCodec::utf32Le << "A" << 12 << -1 << false << true << hex("410000000000000000000000");
        QTest::newRow("any negative maximum is none") << u8 << "abc" << -1 << -7 << false << false << hex("616263");
        QTest::newRow("empty text") << le << "" << -1 << -1 << true << true << hex("FFFE0000");
        QTest::newRow("utf16 plain writes little-endian")
            << TextCodec::utf16 << str(u"A\U0001F600") << -1 << -1 << true << false << hex("FFFE41003DD800DE");
        QTest::newRow("utf16Be pair") << TextCodec::utf16Be << str(u"\U0001F600") << -1 << -1 << true << false
                                      << hex("FEFFD83DDE00");
        QTest::newRow("utf32Be") << TextCodec::utf32Be << str(u"A\U0001F600") << -1 << -1 << true << true
                                 << hex("0000FEFF000000410001F60000000000");
        QTest::newRow("utf8 four bytes") << u8 << str(u"\U0001F600") << -1 << -1 << false << false << hex("F09F9880");
        QTest::newRow("utf8 four bytes with three left")
            << u8 << str(u"\U0001F600") << -1 << 3 << false << false << QByteArray();
        // An unpaired surrogate is written on its own and does not swallow the unit after it.
        QTest::newRow("utf8 lone surrogate") << u8 << loneHigh + "A" << -1 << -1 << false << false << hex("EDA08041");
        QTest::newRow("utf16Be lone surrogate")
            << TextCodec::utf16Be << loneHigh + "A" << -1 << -1 << false << false << hex("D8000041");
        QTest::newRow("ascii drops") << TextCodec::ascii << str(u"aéb") << -1 << -1 << false << false << hex("6162");
        QTest::newRow("latin1") << TextCodec::latin1 << str(u"\u00FF\u0100z") << -1 << -1 << false << false
                                << hex("FF7A");
        // The euro sign is 80, U+0178 is 9F and é is E9; U+0081 and U+0100 have no byte here and
        // are dropped.
        QTest::newRow("cp1252") << TextCodec::cp1252 << str(u"\u20AC\u0178\u0081\u0100é") << -1 << -1 << false
                                << false << hex("809FE9");
        // A dropped character costs no budget.
        QTest::newRow("dropped character is free")
            << TextCodec::ascii << str(u"éééab") << -1 << 2 << false << false << hex("6162");
    }

    void encode()
    {
        QFETCH(TextCodec const*, codec);
        QFETCH(QString, text);
        QFETCH(int, minBytes);
        QFETCH(int, maxBytes);
        QFETCH(bool, withBom);
        QFETCH(bool, terminated);
        QFETCH(QByteArray, expected);
        QCOMPARE(codec->encode_E(text, minBytes, maxBytes, withBom, terminated, TextCodec::DropInvalid).toHex(' '),
                 expected.toHex(' '));
    }

    // Runs of plain characters are encoded in one step: the bytes are those of one character at a
    // time, whatever the budget, wherever a character the run leaves stands.
    void encodeRunsAsCharacters_data()
    {
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<QString>("text");

        // 315 characters: the budgets 299 and 301 end inside this run for one-byte codecs, while
        // 1000 takes all of it there.
        QString const ascii = QString(300, QLatin1Char('c')) + QStringLiteral("Plain words 123");
        // The texts after the first break up the plain runs in different ways. U+07FF and U+0800
        // stand on either side of the border between two and three bytes in UTF-8, and the lone
        // surrogates stand at the start, inside and at the end.
        QList<QPair<char const*, QString>> const texts = {
            {"ascii", ascii},
            {"latin", str(u"Gr\u00FC\u00DFe aus K\u00F6ln, \u00E9t\u00E9 \u00FF") + ascii},
            {"two and three bytes", str(u"\u00E9\u3042\u3044a\u0100\u07FF\u0800\uFFFD\uFFFFz")},
            {"pairs between runs", str(u"ab\U0001F600cd\U0001F601\U0001F602e")},
            {"lone surrogates", loneHigh + QStringLiteral("ab") + QChar(0xDC00) + QStringLiteral("cd") + loneHigh},
            {"unencodable inside", str(u"abc\u20AC\u0081de\u3042f\u00E9g")},
            {"cp1252 table", str(u"\u20AC\u2122x\u0160\u0178\u00A0y")},
        };
        QList<QPair<char const*, TextCodec const*>> const codecs = {
            {"ascii", TextCodec::ascii},     {"latin1", TextCodec::latin1},   {"cp1252", TextCodec::cp1252},
            {"utf8", TextCodec::utf8},       {"utf16", TextCodec::utf16},     {"utf16Be", TextCodec::utf16Be},
            {"utf16Le", TextCodec::utf16Le}, {"utf32Le", TextCodec::utf32Le}, {"default", TextCodec::defaultCodec},
        };
        for (auto const& [codecName, codec] : codecs) {
            for (auto const& [textName, text] : texts)
                QTest::addRow("%s %s", codecName, textName) << codec << text;
        }
    }

    void encodeRunsAsCharacters()
    {
        QFETCH(TextCodec const*, codec);
        QFETCH(QString, text);
        // Odd budgets leave part of a wide unit: with 7 bytes and no terminator, UTF-16 has room
        // for three units and the last byte must stay unused.
        for (int maxBytes : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 13, 31, 64, 299, 301, 1000}) {
            for (bool terminated : {false, true}) {
                QByteArray const expected = encodedByCharacters(codec, text, maxBytes, terminated);
                QByteArray const encoded = codec->encode_E(text, -1, maxBytes, false, terminated, TextCodec::DropInvalid);
                // QFAIL instead of QCOMPARE, so that the message names the budget and the
                // terminator setting; the name of the row tells just codec and text.
                if (encoded != expected)
                    QFAIL(qPrintable(QStringLiteral("budget %1, terminated %2: %3, one at a time %4")
                                         .arg(maxBytes)
                                         .arg(terminated)
                                         .arg(QString::fromLatin1(encoded.toHex(' ')),
                                              QString::fromLatin1(expected.toHex(' ')))));
            }
        }
        bool each = true;
        StringIterator it(text);
        // The call has to stand before "&& each", because it.next() moves the iterator. With each
        // first, a false value would skip the call, the position would stay and the loop would
        // never end.
        while (it.position() < text.size())
            each = codec->canEncodeCharacter(it.next()) && each;
        QCOMPARE(codec->canEncodeString(text), each);
        // The run of a text that starts with what it cannot take ends at once.
        QCOMPARE(codec->canEncodeString(text + str(u"\u20AC\u3042")),
                 each && codec->canEncodeCharacter(UnicodeChar(0x20AC)) && codec->canEncodeCharacter(UnicodeChar(0x3042)));
    }

    void encodeThrowsOnUnencodable()
    {
        QString const text = str(u"Caf\u00E9");
        try {
            TextCodec::ascii->encode_E(text, -1, -1, false, true, TextCodec::ThrowException);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), 0x647bc7b0u);
            QCOMPARE(e.arguments(), (QList<QVariant>{text, QStringLiteral("US-ASCII")}));
        }
        // Only ThrowException throws; every other value drops.
        for (int handling : {0, 1, 2, 4})
            QCOMPARE(TextCodec::ascii->encode_E(text, -1, -1, false, false, TextCodec::ErrorHandling(handling)),
                     hex("436166"));
        // Characters past the budget are never looked at.
        QCOMPARE(TextCodec::ascii->encode_E(text, -1, 3, false, false, TextCodec::ThrowException), hex("436166"));
        QCOMPARE(TextCodec::cp1252->encode_E(str(u"\u20AC"), -1, -1, false, false, TextCodec::ThrowException),
                 hex("80"));
    }

    void decode_data()
    {
        // For a row that is not valid, expected is the text after the bad bytes are dropped; valid
        // judges only the bytes up to maxBytes.
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<bool>("stopAtNull");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("valid");

        auto* u8 = TextCodec::utf8;
        auto* le = TextCodec::utf16Le;
        QTest::newRow("utf8 mark dropped") << u8 << hex("EFBBBF41") << -1 << false << "A" << true;
        // Both marks at the start go, but FEFF after the A is text and stays as U+FEFF.
        QTest::newRow("every leading mark dropped")
            << TextCodec::utf16Be << hex("FEFFFEFF0041FEFF") << -1 << false << str(u"A\uFEFF") << true;
        QTest::newRow("stop at null") << u8 << hex("410042") << -1 << true << "A" << true;
        QTest::newRow("null kept") << u8 << hex("410042") << -1 << false << QString::fromUtf16(u"A\0B", 3) << true;
        QTest::newRow("half unit") << le << hex("410042") << -1 << false << "A" << false;
        QTest::newRow("cut to maximum") << TextCodec::latin1 << QByteArray("abcdefgh") << 4 << false << "abcd" << true;
        // The cut comes before the check, so the bytes 80 behind it cause no exception even in
        // throw mode.
        QTest::newRow("invalid bytes past the cut")
            << TextCodec::ascii << hex("4142434480808080") << 4 << false << "ABCD" << true;
        QTest::newRow("any negative maximum is all")
            << TextCodec::latin1 << QByteArray("abc") << -3 << false << "abc" << true;
        QTest::newRow("empty") << u8 << QByteArray() << -1 << true << "" << true;
        QTest::newRow("utf8 pair") << u8 << hex("F09F988041") << -1 << false << str(u"\U0001F600A") << true;
        // C3 needs a continuation byte and 41 is none. Only C3 is dropped; 41 is read afresh as A.
        QTest::newRow("utf8 broken sequence") << u8 << hex("C341") << -1 << false << "A" << false;
        QTest::newRow("utf8 input ends inside") << u8 << hex("41E282") << -1 << false << "A" << false;
        // F4 90 80 80 gives 0x110000, one past the last code point. Those four bytes are dropped
        // and the A after them is kept.
        QTest::newRow("utf8 beyond range") << u8 << hex("F490808041") << -1 << false << "A" << false;
        QTest::newRow("utf8 lone continuation") << u8 << hex("80BF41FF") << -1 << false << "A" << false;
        QTest::newRow("utf8 overlong accepted") << u8 << hex("C0AF") << -1 << false << "/" << true;
        // Matches the encoder, which writes a lone surrogate as ED A0 80, so such text survives
        // the way there and back.
        QTest::newRow("utf8 encoded surrogate accepted")
            << u8 << hex("EDA08041") << -1 << false << loneHigh + "A" << true;
        QTest::newRow("utf16Le pair") << le << hex("3DD800DE") << -1 << false << str(u"\U0001F600") << true;
        // The unit after a high surrogate is not swallowed when it is no low one: 3DD8 is dropped
        // and 4100 is still read as A.
        QTest::newRow("utf16Le high without low") << le << hex("3DD84100") << -1 << false << "A" << false;
        QTest::newRow("utf16Le lone low") << le << hex("00DC4100") << -1 << false << "A" << false;
        QTest::newRow("utf16Le high at end") << le << hex("41003DD8") << -1 << false << "A" << false;
        QTest::newRow("utf32Be beyond range") << TextCodec::utf32Be << hex("0011000000000041") << -1 << false << "A"
                                              << false;
        QTest::newRow("utf32Be surrogate value")
            << TextCodec::utf32Be << hex("0000D80000000041") << -1 << false << loneHigh + "A" << true;
        QTest::newRow("utf32Le pair") << TextCodec::utf32Le << hex("00F60100") << -1 << false << str(u"\U0001F600")
                                      << true;
        QTest::newRow("utf16 from mark") << TextCodec::utf16 << hex("FEFF0041") << -1 << false << "A" << true;
        // With no mark the bytes themselves decide: read little-endian they are A and B, read
        // big-endian U+4100 and U+4200.
        QTest::newRow("utf16 from statistics") << TextCodec::utf16 << hex("41004200") << -1 << false << "AB" << true;
        // When neither mark nor bytes settle the order, little-endian is used: 12 34 becomes
        // U+3412.
        QTest::newRow("utf16 undetermined") << TextCodec::utf16 << hex("1234") << -1 << false << str(u"\u3412")
                                            << true;
        QTest::newRow("cp1252") << TextCodec::cp1252 << hex("809F41") << -1 << false << str(u"\u20AC\u0178A") << true;
        QTest::newRow("cp1252 undefined") << TextCodec::cp1252 << hex("418D") << -1 << false << "A" << false;
        QTest::newRow("ascii high byte") << TextCodec::ascii << hex("80414243") << -1 << false << "ABC" << false;
        // ISO 8859-1 gives each byte a character, 80 and 81 being C1 controls, so nothing can be
        // invalid; CP-1252 has no character for 81.
        QTest::newRow("latin1 high bytes") << TextCodec::latin1 << hex("8081FF") << -1 << false
                                           << str(u"\u0080\u0081\u00FF") << true;
    }

    void decode()
    {
        QFETCH(TextCodec const*, codec);
        QFETCH(QByteArray, bytes);
        QFETCH(int, maxBytes);
        QFETCH(bool, stopAtNull);
        QFETCH(QString, expected);
        QFETCH(bool, valid);
        QCOMPARE(codec->decode_E(bytes, maxBytes, stopAtNull, TextCodec::DropInvalid), expected);
        // canDecodeString is given neither maxBytes nor stopAtNull, so the cut is made here. In a
        // row with stopAtNull, valid therefore has to hold for the bytes behind the null too.
        QByteArray const cut = maxBytes >= 0 ? bytes.left(maxBytes) : bytes;
        QCOMPARE(codec->canDecodeString(cut), valid);
        // The flag tells after the try block whether decode_E threw. It must do so exactly when
        // valid is false, which the last line checks.
        bool threw = false;
        try {
            QCOMPARE(codec->decode_E(bytes, maxBytes, stopAtNull, TextCodec::ThrowException), expected);
        } catch (Exception const& e) {
            threw = true;
            QCOMPARE(e.id(), 0x8b11183fu);
            QCOMPARE(e.arguments(), (QList<QVariant>{bytes, codec->name()}));
        }
        QCOMPARE(threw, !valid);
    }

    void decodeExceptionNamesTheWholeInput()
    {
        // 80 is the third byte, inside the maximum of 4, and causes the exception; the argument
        // still holds all 8 bytes, the four behind the cut included.
        QByteArray const bytes = hex("41428043FFFFFFFF");
        try {
            TextCodec::ascii->decode_E(bytes, 4, false, TextCodec::ThrowException);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.arguments().value(0).toByteArray(), bytes);
        }
    }

    void canEncodeString_data()
    {
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");

        QTest::newRow("ascii empty") << TextCodec::ascii << "" << true;
        QTest::newRow("ascii") << TextCodec::ascii << "Plain words 123" << true;
        QTest::newRow("ascii accent") << TextCodec::ascii << str(u"abc\u00E9") << false;
        QTest::newRow("latin1") << TextCodec::latin1 << str(u"\u00FF\u0080") << true;
        QTest::newRow("latin1 euro") << TextCodec::latin1 << str(u"\u20AC") << false;
        QTest::newRow("cp1252 euro and quotes") << TextCodec::cp1252 << str(u"\u20AC\u201C\u201D\u2122") << true;
        QTest::newRow("cp1252 C1 control") << TextCodec::cp1252 << str(u"\u0081") << false;
        QTest::newRow("cp1252 above table") << TextCodec::cp1252 << str(u"\u3042") << false;
        QTest::newRow("utf8 anything") << TextCodec::utf8 << str(u"\U0001F600") + loneHigh << true;
        QTest::newRow("utf32Le anything") << TextCodec::utf32Le << str(u"\u3042") << true;
    }

    void canEncodeString()
    {
        QFETCH(TextCodec const*, codec);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(codec->canEncodeString(text), expected);
    }

    void canDecodeStringNeedsWholeUnits()
    {
        // No bytes are zero whole units, which is valid. 3 bytes do not divide into units of 2,
        // nor 6 into units of 4.
        QVERIFY(TextCodec::utf16Be->canDecodeString(QByteArray()));
        QVERIFY(!TextCodec::utf16Be->canDecodeString(hex("004100")));
        QVERIFY(!TextCodec::utf32Le->canDecodeString(hex("410000000000")));
        QVERIFY(TextCodec::utf32Le->canDecodeString(hex("4100000042000000")));
    }

    void likelyCodec_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextCodec const*>("expected");

        QTest::newRow("empty") << QByteArray() << TextCodec::utf8;
        QTest::newRow("odd ascii") << QByteArray("Hello") << TextCodec::utf8;
        QTest::newRow("utf16Le latin") << hex("48006900") << TextCodec::utf16Le;
        QTest::newRow("cp1252 quotes") << hex("93486994") << TextCodec::cp1252;
        QTest::newRow("utf8 accents") << QString::fromUtf16(u"Caf\u00E9 Ol\u00E9").toUtf8() << TextCodec::utf8;
        QTest::newRow("latin1 accents") << QString::fromUtf16(u"Caf\u00E9 Ol\u00E9").toLatin1() << TextCodec::latin1;
        QTest::newRow("cp1252 apostrophe") << hex("446F6E92742053746F70") << TextCodec::cp1252;
        // ISO 8859-1 qualifies at 95 % printable; Windows-1252 wins with one more.
        QTest::newRow("one C1 byte in twenty") << QByteArray("Nineteen chars here").append('\x85')
                                               << TextCodec::cp1252;
        QTest::newRow("utf16Le mark") << hex("FFFE53007400720061007300DF006500") << TextCodec::utf16Le;
        QTest::newRow("utf16Be mark") << hex("FEFF00D6006C") << TextCodec::utf16Be;
        // FFFE0000 also starts with the UTF-16LE mark, so the longer mark has to win; otherwise
        // the result would be utf16Le.
        QTest::newRow("utf32Le before utf16Le") << hex("FFFE000041000000") << TextCodec::utf32Le;
        QTest::newRow("utf16Le no mark") << hex("53007400720061007300DF006500") << TextCodec::utf16Le;
        QTest::newRow("utf16Be no mark") << hex("00D6006C") << TextCodec::utf16Be;
        QTest::newRow("utf32Le latin") << hex("4100000062000000") << TextCodec::utf32Le;
        QTest::newRow("utf32Be non-latin") << hex("000030C6000030B9000030C8") << TextCodec::utf32Be;
        // Read little-endian, all three units lie in the Greek block at 03xx; big-endian they
        // would be spread over B1xx, B2xx and B3xx.
        QTest::newRow("greek utf16Le by statistics") << hex("B103B203B303") << TextCodec::utf16Le;
        QTest::newRow("greek utf16Be by statistics") << hex("03B103B203B3") << TextCodec::utf16Be;
        // 81 has no character in CP-1252 and cannot start a UTF-8 sequence, and three bytes are no
        // whole number of UTF-16 units.
        QTest::newRow("only latin1 decodes") << hex("81E978") << TextCodec::latin1;
        // 81 rules out UTF-8 and CP-1252, and as one of two bytes it is too much for the 95 % that
        // ISO 8859-1 needs.
        QTest::newRow("nothing tells") << hex("4181") << TextCodec::defaultCodec;
        // ASCII of an even size decodes as UTF-16 too, and the lowest bytes make Latin letters.
        QTest::newRow("even ascii") << QByteArray("Hey!") << TextCodec::utf8;
        QTest::newRow("ascii controls and delete") << hex("03097F41") << TextCodec::utf8;
        QTest::newRow("utf16Be latin of ascii bytes") << hex("01410142") << TextCodec::utf16Be;
        QTest::newRow("utf16Le latin of ascii bytes") << hex("41014201") << TextCodec::utf16Le;
        // U+0241 is in Latin Extended-B, which ends at U+024F. U+0341 in the next row is past it,
        // so those bytes count as the ASCII pair 03 41.
        QTest::newRow("utf16Be at the last latin block") << hex("0241") << TextCodec::utf16Be;
        QTest::newRow("utf16Be past the latin blocks") << hex("0341") << TextCodec::utf8;
    }

    void likelyCodec()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextCodec const*, expected);
        TextCodec const* codec = TextCodec::likelyCodecOfData(bytes);
        QVERIFY(codec != nullptr);
        // The names are compared first because a failure then prints which codec was guessed; the
        // pointers after it prove that it is the shared object itself.
        QCOMPARE(codec->name(), expected->name());
        QCOMPARE(codec, expected);
    }
};

BRINDLE_TEST(TestTextCodec)
#include "TestTextCodec.moc"
