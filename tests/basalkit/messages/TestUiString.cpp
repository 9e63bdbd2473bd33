#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

unsigned int const atPositionId = 0xf54c9386;
unsigned int const twiceId = 0x6a0e55c1;
unsigned int const fileInFolderId = 0x1c2b3d4e;
unsigned int const notFoundId = 0x7b3f0a12;
unsigned int const absentId = 0x0badc0de;

QString const surrogateStart = QString(QChar(0xD800)) + QStringLiteral("abc");

} // namespace

class TestUiString : public QObject
{
    Q_OBJECT

    QHash<unsigned int, UiString> _saved;

private slots:
    void initTestCase()
    {
        _saved = UiString::_translations;
        UiString::_translations.insert(atPositionId, UiString(QStringLiteral("%1 at position %2")));
        UiString::_translations.insert(twiceId, UiString(QStringLiteral("%1, again %1")));
        UiString::_translations.insert(fileInFolderId, UiString(QStringLiteral("file %1 in %2")));
        UiString::_translations.insert(notFoundId, UiString(QStringLiteral("%1 not found")));
        UiString::_translations.insert(0x358b0581, UiString(QStringLiteral("find next")));
        UiString::_translations.insert(0x39a65eae, UiString(QString::fromUtf8("öffnen")));
    }

    void cleanupTestCase() { UiString::_translations = _saved; }

    void message_data()
    {
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("expected");

        QTest::newRow("two arguments") << atPositionId << QVariantList{"tag", 12} << "Tag at position 12";
        QTest::newRow("missing argument") << atPositionId << QVariantList{"tag"} << "Tag at position %2";
        QTest::newRow("surplus argument") << atPositionId << QVariantList{"tag", 12, "x"} << "Tag at position 12";
        QTest::newRow("no arguments") << atPositionId << QVariantList{} << "%1 at position %2";
        QTest::newRow("repeated placeholder") << twiceId << QVariantList{"x"} << "X, again x";
        QTest::newRow("placeholder inside argument")
            << fileInFolderId << QVariantList{"a%1b", "music"} << "File amusicb in %2";
        QTest::newRow("begins with argument") << notFoundId << QVariantList{QString::fromUtf8("über.mp3")}
                                              << QString::fromUtf8("Über.mp3 not found");
        QTest::newRow("digit first") << notFoundId << QVariantList{7} << "7 not found";
        QTest::newRow("absent id") << absentId << QVariantList{"x"} << QString();
    }

    void message()
    {
        QFETCH(unsigned int, id);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(UiString::message(id, arguments), expected);
        QCOMPARE(Exception(id, arguments, false).message(), expected);
    }

    void capitalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << UiString(0x358b0581u).toString(false) << "Find next";
        QTest::newRow("german umlaut") << UiString(0x39a65eaeu).toString(false) << QString::fromUtf8("Öffnen");
        QTest::newRow("upper case") << QString::fromUtf8("Élan") << QString::fromUtf8("Élan");
        QTest::newRow("digit") << "1 file" << "1 file";
        QTest::newRow("punctuation") << "(x)" << "(x)";
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("supplementary letter") << QString::fromUcs4(U"\U00010438x") << QString::fromUcs4(U"\U00010410x");
        QTest::newRow("title case digraph") << QStringLiteral("\u01C6ungla") << QStringLiteral("\u01C4ungla");
        QTest::newRow("lone surrogate keeps the rest") << surrogateStart << surrogateStart;
    }

    void capitalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(UiString(text).toString(true), expected);
        QCOMPARE(UiString(text).toString(false), text);
    }

    void argForms()
    {
        QCOMPARE(UiString(QStringLiteral("%1")).arg(5, 3).toString(false), QStringLiteral("005"));
        QCOMPARE(UiString(QStringLiteral("%1")).arg(-5, 3).toString(false), QStringLiteral("-05"));
        QCOMPARE(UiString(QStringLiteral("%1")).arg(255, 0, 16).toString(false), QStringLiteral("ff"));
        QCOMPARE(UiString(QStringLiteral("%1|")).arg(QStringLiteral("ab"), 4).toString(false), QStringLiteral("  ab|"));
        QCOMPARE(UiString(QStringLiteral("%2 %1")).arg(UiString(0x358b0581u)).arg(QStringLiteral("x")).toString(false),
            QStringLiteral("x find next"));
        // No placeholder left: the text stays as it is.
        QCOMPARE(UiString(QStringLiteral("100%")).arg(QStringLiteral("x")).toString(false), QStringLiteral("100%"));
        QCOMPARE(UiString(absentId).toString(true), QString());
        QVERIFY(UiString().isEmpty());
    }

    void concatenation()
    {
        UiString const open(0x39a65eaeu);
        QCOMPARE((open + " ä").toString(false), QString::fromUtf8("öffnen ä"));
        QCOMPARE(("ä " + open).toString(true), QString::fromUtf8("Ä öffnen"));
        QCOMPARE((open + UiString(0x358b0581u)).toString(false), QString::fromUtf8("öffnenfind next"));
    }
};

BRINDLE_TEST(TestUiString)
#include "TestUiString.moc"
