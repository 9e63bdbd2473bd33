/*
 * Writes two XML files, one through XmlUtil and one through Settings, and lets the external
 * program xmllint judge them, so that a mistake shared by the library's own reader and writer
 * cannot hide. initTestCase() has to run first: it finds the program, skips the whole class
 * without it, and leaves the paths of both files in _written and _saved. wellFormed() then parses
 * both files, and values() reads single values back through evaluate().
 */
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// What we write is read by another XML parser as we meant it: well-formed, UTF-8 as declared,
// values (blank ones included) unchanged.
class TestXmlWithXmllint : public QObject
{
    Q_OBJECT

    QString _xmllint;
    QTemporaryDir _dir;
    QString _written;
    QString _saved;

    // The brackets added by concat() keep blanks apart from the line end of the output: a value of
    // two blanks arrives as "[  ]" plus a newline, and trimmed() takes off just the newline.
    // Without them a blank value and an empty one would look alike.
    QString evaluate(QString const& file, QString const& xpath)
    {
        QProcess process;
        process.start(_xmllint, {QStringLiteral("--xpath"), QStringLiteral("concat('[', %1, ']')").arg(xpath), file});
        // A failure becomes the returned text, so the comparison in values() fails and shows
        // xmllint's own message.
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return QStringLiteral("xmllint failed: ") + QString::fromUtf8(process.readAllStandardError());
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

private slots:
    void initTestCase()
    {
        _xmllint = TestSupport::findProgram(QStringLiteral("xmllint"));
        if (_xmllint.isEmpty())
            QSKIP("xmllint (libxml2-utils) is not installed");
        QVERIFY(_dir.isValid());

        // A document read from Latin-1 bytes, written back as UTF-8.
        QDomDocument document = XmlUtil::createDocumentFromByteArray_E(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><s>caf\xe9</s><g k=\"&lt;&amp;\"><v>  </v></g></r>");
        _written = _dir.filePath(QStringLiteral("written.xml"));
        QFile file(_written);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(XmlUtil::writeDocumentToByteArray(document, false));
        // Closing flushes the buffer; xmllint, a separate process, might otherwise find the file
        // incomplete.
        file.close();

        {
            QMutexLocker locker(&Settings::_mutex);
            Settings::_cache.clear();
            Settings::settings() =
                XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
        }
        QVERIFY(Settings::setValue(QStringLiteral("list/e"), QStringLiteral("erste"), 0));
        // Indexes count from 0 here, XPath positions from 1, so this entry is read back as e[2].
        QVERIFY(Settings::setValue(QStringLiteral("list/e"), QStringLiteral("zweite \u00fc"), 1));
        QVERIFY(Settings::setValue(QStringLiteral("group/sep"), QStringLiteral(" ")));
        _saved = _dir.filePath(QStringLiteral("settings.xml"));
        Settings::save_E(_saved);
    }

    void wellFormed()
    {
        for (QString const& file : {_written, _saved}) {
            QProcess process;
            process.start(_xmllint, {QStringLiteral("--noout"), file});
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitCode(), 0);
            // A warning can leave the exit code at 0, so the error output has to be empty as well.
            QCOMPARE(process.readAllStandardError(), QByteArray());
        }
    }

    void values_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("xpath");
        QTest::addColumn<QString>("expected");
        QTest::newRow("re-encoded text") << "written" << "string(/r/s)" << "[caf\u00e9]";
        QTest::newRow("escaped attribute") << "written" << "string(/r/g/@k)" << "[<&]";
        QTest::newRow("blank value") << "written" << "string(/r/g/v)" << "[  ]";
        QTest::newRow("list entry") << "saved" << "string(/settings/list/e[2])" << "[zweite \u00fc]";
        QTest::newRow("blank setting") << "saved" << "string(/settings/group/sep)" << "[ ]";
    }

    void values()
    {
        QFETCH(QString, which);
        QFETCH(QString, xpath);
        QFETCH(QString, expected);
        QCOMPARE(evaluate(which == QLatin1String("written") ? _written : _saved, xpath), expected);
    }
};

BRINDLE_TEST(TestXmlWithXmllint)
#include "TestXmlWithXmllint.moc"
