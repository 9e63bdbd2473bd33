/*
 * Checks the codecs against the iconv program, which runs as a child process for each conversion.
 * Text passes between the two as UTF-16BE, written and read by small helpers that do not use the
 * codecs under test. One test decodes the 256 byte values with the single-byte codecs, the other
 * encodes sample texts with eight codecs. Both compare dropping of invalid input with iconv -c,
 * and the strict answers with what iconv accepts.
 */
#include "basalkit/messages/Exception.h"
#include "basalkit/text/TextCodec.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextCodecMetaType.h"

#include <QtCore/QProcess>
#include <QtTest/QtTest>

namespace {

struct IconvResult
{
    // Stays false when the program cannot be started or does not finish in time.
    bool ok = false;
    QByteArray output;
};

IconvResult iconv(QString const& from, QString const& to, QByteArray const& input, bool dropInvalid)
{
    QStringList arguments{QStringLiteral("-f"), from, QStringLiteral("-t"), to};
    // With -c iconv leaves out what it cannot convert; without it, such input makes iconv fail.
    if (dropInvalid)
        arguments.prepend(QStringLiteral("-c"));
    QProcess process;
    process.start(TestSupport::findProgram(QStringLiteral("iconv")), arguments);
    process.write(input);
    // Tells iconv that the input has ended. Without this it would wait for more until the timeout
    // below.
    process.closeWriteChannel();
    IconvResult result;
    if (!process.waitForFinished(30000))
        return result;
    // The exit code only means something after a normal exit, so a crash is ruled out first.
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    result.output = process.readAllStandardOutput();
    return result;
}

QByteArray utf16Be(QString const& text)
{
    QByteArray bytes;
    // Goes by 16-bit units, so a character such as U+1F600 is written as its pair D83D DE00, which
    // is valid UTF-16BE.
    for (QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode()));
    }
    return bytes;
}

QString fromUtf16Be(QByteArray const& bytes)
{
    QString text;
    // The casts to uchar stop a negative char from filling the high bits: 0x80 would otherwise
    // turn into 0xFF80. An odd last byte is ignored.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(ushort((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
    return text;
}

QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

} // namespace

// The codecs against glibc's iconv: whole byte tables of the single-byte codecs, and encodings of
// texts with characters that some codecs cannot hold.
class TestCodecIconv : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Skipping in initTestCase skips the whole class, including the data slot that runs iconv
        // itself.
        if (TestSupport::findProgram(QStringLiteral("iconv")).isEmpty())
            QSKIP("iconv is not installed");
    }

    void decodeAllBytes_data()
    {
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<QString>("iconvName");
        QTest::newRow("ascii") << TextCodec::ascii << "ASCII";
        QTest::newRow("latin1") << TextCodec::latin1 << "ISO-8859-1";
        QTest::newRow("cp1252") << TextCodec::cp1252 << "CP1252";
    }

    void decodeAllBytes()
    {
        QFETCH(TextCodec const*, codec);
        QFETCH(QString, iconvName);
        QByteArray const bytes = allBytes();
        IconvResult const lenient = iconv(iconvName, QStringLiteral("UTF-16BE"), bytes, true);
        // Dropping alone could hide which byte went missing, so the second part checks the bytes
        // one by one.
        QCOMPARE(codec->decode_E(bytes, -1, false, TextCodec::DropInvalid), fromUtf16Be(lenient.output));

        // Each byte on a line of its own shows which bytes iconv leaves out (the line feed is valid
        // everywhere and separates).
        QByteArray lines;
        // Runs in step with the lines, so that entry i of the decoded list belongs to tested[i]
        // although the line feed is left out.
        QList<int> tested;
        for (int byte = 0; byte < 256; ++byte) {
            if (byte != '\n') {
                lines.append(char(byte)).append('\n');
                tested << byte;
            }
        }
        QStringList const decoded =
            fromUtf16Be(iconv(iconvName, QStringLiteral("UTF-16BE"), lines, true).output).split('\n');
        // 255 lines that each end in a line feed split into 256 pieces, the last one empty.
        QCOMPARE(decoded.size(), tested.size() + 1);
        for (int i = 0; i < tested.size(); ++i) {
            // A byte that iconv dropped leaves an empty line, as 0x81 does in CP1252.
            bool const valid = !decoded[i].isEmpty();
            if (codec->canDecodeString(QByteArray(1, char(tested[i]))) != valid)
                QFAIL(qPrintable(QStringLiteral("byte %1: iconv says %2").arg(tested[i], 2, 16).arg(valid)));
        }
    }

    void encode_data()
    {
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<QString>("iconvName");
        QTest::addColumn<QString>("text");

        QString cp1252Repertoire;
        QByteArray const bytes = allBytes();
        // Takes the CP1252 characters from iconv, not from the codec, so that a wrong table here
        // cannot confirm itself.
        cp1252Repertoire = fromUtf16Be(iconv(QStringLiteral("CP1252"), QStringLiteral("UTF-16BE"), bytes, true).output);
        // The texts range from empty over plain ASCII to accents, Windows-1252 punctuation, C1
        // controls and surrogate pairs, so the smaller character sets have something to drop.
        QStringList const texts{
            QString(),
            QStringLiteral("Plain Title 7"),
            QString::fromUtf16(u"Caf\u00e9 Ol\u00e9 \u00ff"),
            QString::fromUtf16(u"\u201cSmart\u201d quotes \u2013 \u20ac5 \u2122 \u0178"),
            QString::fromUtf16(u"\u0100 and \u0133, \u0081\u008d\u009d"),
            QString::fromUtf16(u"\u65e5\u672c\u8a9e \U0001f600\U0001f3b5"),
            cp1252Repertoire,
        };
        struct Target
        {
            char const* name;
            TextCodec const* codec;
            char const* iconvName;
        };
        // The iconv names state the byte order because plain UTF-16 or UTF-32 would make iconv
        // write a mark, while the codecs are called without one.
        Target const targets[] = {
            {"ascii", TextCodec::ascii, "ASCII"},          {"latin1", TextCodec::latin1, "ISO-8859-1"},
            {"cp1252", TextCodec::cp1252, "CP1252"},       {"utf8", TextCodec::utf8, "UTF-8"},
            {"utf16Be", TextCodec::utf16Be, "UTF-16BE"},   {"utf16Le", TextCodec::utf16Le, "UTF-16LE"},
            {"utf32Be", TextCodec::utf32Be, "UTF-32BE"},   {"utf32Le", TextCodec::utf32Le, "UTF-32LE"},
        };
        for (Target const& target : targets) {
            // Row names combine codec and index, as in "cp1252 text3", which makes them unique.
            for (int i = 0; i < texts.size(); ++i)
                QTest::addRow("%s text%d", target.name, i) << target.codec << target.iconvName << texts[i];
        }
    }

    void encode()
    {
        QFETCH(TextCodec const*, codec);
        QFETCH(QString, iconvName);
        QFETCH(QString, text);
        QByteArray const input = utf16Be(text);
        IconvResult const lenient = iconv(QStringLiteral("UTF-16BE"), iconvName, input, true);
        QCOMPARE(codec->encode_E(text, -1, -1, false, false, TextCodec::DropInvalid).toHex(' '),
                 lenient.output.toHex(' '));

        // A second run without -c, since only the strict run's exit status tells whether the whole
        // text fits the target.
        bool const encodable = iconv(QStringLiteral("UTF-16BE"), iconvName, input, false).ok;
        QCOMPARE(codec->canEncodeString(text), encodable);
        bool threw = false;
        try {
            codec->encode_E(text, -1, -1, false, false, TextCodec::ThrowException);
        } catch (Exception const& e) {
            threw = true;
            // The id makes sure that the exception is the one for encoding failures and not some
            // other error.
            QCOMPARE(e.id(), 0x647bc7b0u);
        }
        // Throwing must agree with iconv in both directions: no exception for text that fits, and
        // no silent loss for text that does not.
        QCOMPARE(threw, !encodable);
    }
};

BRINDLE_TEST(TestCodecIconv)
#include "TestCodecIconv.moc"
