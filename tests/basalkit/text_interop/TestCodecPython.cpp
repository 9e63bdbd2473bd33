/*
 * Runs a Python script once and replays its output against the codecs. initTestCase stores the
 * tab-separated lines in _cases; the data slots then pick the lines whose first field is E for
 * encoding, D for decoding or G for guessing, and turn the other fields into typed columns. Text
 * is carried as hex of UTF-16BE units, so tabs, line feeds and lone surrogates survive the line
 * format. A failure is written as THROW in the result field, so exceptions and wrong results meet
 * in the same comparison.
 */
#include "basalkit/messages/Exception.h"
#include "basalkit/text/TextCodec.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextCodecMetaType.h"

#include <QtCore/QProcess>
#include <QtTest/QtTest>

namespace {

TextCodec const* codecNamed(QString const& name)
{
    static QHash<QString, TextCodec const*> const codecs{
        {QStringLiteral("ascii"), TextCodec::ascii},     {QStringLiteral("latin1"), TextCodec::latin1},
        {QStringLiteral("cp1252"), TextCodec::cp1252},   {QStringLiteral("utf8"), TextCodec::utf8},
        {QStringLiteral("utf16"), TextCodec::utf16},     {QStringLiteral("utf16Be"), TextCodec::utf16Be},
        {QStringLiteral("utf16Le"), TextCodec::utf16Le}, {QStringLiteral("utf32Be"), TextCodec::utf32Be},
        {QStringLiteral("utf32Le"), TextCodec::utf32Le},
    };
    // An unknown name gives a null pointer, which the encode and decode slots check before use.
    return codecs.value(name);
}

// Hex of UTF-16BE units to a string, lone surrogates kept.
QString textFromHex(QString const& digits)
{
    QByteArray const bytes = QByteArray::fromHex(digits.toLatin1());
    QString text;
    // Two bytes make one unit, high byte first: "20ac" becomes 20 AC and then U+20AC. Units are
    // not paired up or checked.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(ushort((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
    return text;
}

// The reverse of textFromHex, with lowercase digits, so the script must write its expected text in
// the same form.
QString textToHex(QString const& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode()));
    }
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

// Every codec, error handling and byte budget against Python's codecs on the same texts and bytes.
class TestCodecPython : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString const python = QStringLiteral("/usr/bin/python3");
        // Checked before the start, so that a machine without Python skips the class instead of
        // failing it.
        if (!QFileInfo::exists(python))
            QSKIP("python3 is not installed");
        QProcess process;
        process.start(python, {TestSupport::sourcePath(QStringLiteral("tests/basalkit/text_interop/codec_reference.py"))});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        for (QByteArray const& line : process.readAllStandardOutput().split('\n')) {
            // The piece after the last line feed is empty and is passed over. Splitting at tabs
            // keeps empty fields, so an empty text does not shift the fields behind it.
            if (!line.isEmpty())
                _cases << QString::fromUtf8(line).split('\t');
        }
        // Guards against a script that ends well but prints little: the data slots would then add
        // few rows and the tests would prove almost nothing.
        QVERIFY(_cases.size() > 1000);
    }

    void encode_data()
    {
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minBytes");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<bool>("withBom");
        QTest::addColumn<bool>("terminated");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QString>("expected");
        // qAsConst keeps the loop from detaching, and so copying, the shared list.
        for (QStringList const& c : qAsConst(_cases)) {
            if (c[0] != QLatin1String("E"))
                continue;
            // Fields in order: row name, codec, text, minimum and maximum bytes, then the flags
            // for mark, terminator and strict mode, and the expected hex or THROW.
            QTest::newRow(qPrintable(c[1])) << codecNamed(c[2]) << textFromHex(c[3]) << c[4].toInt() << c[5].toInt()
                                            << (c[6] == "1") << (c[7] == "1") << (c[8] == "1") << c[9];
        }
    }

    void encode()
    {
        QFETCH(TextCodec const*, codec);
        QFETCH(QString, text);
        QFETCH(int, minBytes);
        QFETCH(int, maxBytes);
        QFETCH(bool, withBom);
        QFETCH(bool, terminated);
        QFETCH(bool, strict);
        QFETCH(QString, expected);
        QVERIFY(codec != nullptr);
        QString actual;
        try {
            actual = QString::fromLatin1(
                codec->encode_E(text, minBytes, maxBytes, withBom, terminated,
                                strict ? TextCodec::ThrowException : TextCodec::DropInvalid)
                    .toHex());
        } catch (Exception const& e) {
            // Another error with a different id fails here, before it can pass as the expected
            // THROW.
            QCOMPARE(e.id(), 0x647bc7b0u);
            actual = QStringLiteral("THROW");
        }
        // Outside the try block, so that the one comparison serves both the normal result and the
        // exception.
        QCOMPARE(actual, expected);
    }

    void decode_data()
    {
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<bool>("stopAtNull");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QString>("expected");
        for (QStringList const& c : qAsConst(_cases)) {
            if (c[0] != QLatin1String("D"))
                continue;
            // Decoding lines are shorter: after the bytes come the byte limit, the stop at null,
            // the strict flag and the expected text as hex.
            QTest::newRow(qPrintable(c[1])) << codecNamed(c[2]) << QByteArray::fromHex(c[3].toLatin1())
                                            << c[4].toInt() << (c[5] == "1") << (c[6] == "1") << c[7];
        }
    }

    void decode()
    {
        QFETCH(TextCodec const*, codec);
        QFETCH(QByteArray, bytes);
        QFETCH(int, maxBytes);
        QFETCH(bool, stopAtNull);
        QFETCH(bool, strict);
        QFETCH(QString, expected);
        QVERIFY(codec != nullptr);
        QString actual;
        try {
            actual = textToHex(codec->decode_E(bytes, maxBytes, stopAtNull,
                                               strict ? TextCodec::ThrowException : TextCodec::DropInvalid));
        } catch (Exception const& e) {
            // Decoding failures have an id of their own, different from the one that encode
            // checks.
            QCOMPARE(e.id(), 0x8b11183fu);
            actual = QStringLiteral("THROW");
        }
        QCOMPARE(actual, expected);
        if (strict) {
            // canDecodeString is given no limit, so the bytes are cut beforehand: a limit of 3
            // leaves the first three bytes, a negative one leaves them whole.
            QByteArray const cut = maxBytes >= 0 ? bytes.left(maxBytes) : bytes;
            QCOMPARE(codec->canDecodeString(cut), expected != QLatin1String("THROW"));
        }
    }

    void guess_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextCodec const*>("expected");
        for (QStringList const& c : qAsConst(_cases)) {
            if (c[0] != QLatin1String("G"))
                continue;
            // Guessing lines hold the bytes, the text they stand for and the name of the codec
            // that should be found.
            QTest::newRow(qPrintable(c[1])) << QByteArray::fromHex(c[2].toLatin1()) << textFromHex(c[3])
                                            << codecNamed(c[4]);
        }
    }

    void guess()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(TextCodec const*, expected);
        TextCodec const* codec = TextCodec::likelyCodecOfData(bytes);
        // Compares names instead of pointers, so that a failure shows which codec was chosen.
        QCOMPARE(codec->name(), expected->name());
        // Decodes in throwing mode: the guessed codec must read the whole data without an error,
        // not merely have the right name.
        QCOMPARE(codec->decode_E(bytes, -1, false, TextCodec::ThrowException), text);
    }

private:
    // Filled by initTestCase, which QtTest runs before the data slots, and only read after that.
    QList<QStringList> _cases;
};

BRINDLE_TEST(TestCodecPython)
#include "TestCodecPython.moc"
