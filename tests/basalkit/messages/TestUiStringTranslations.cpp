#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiStringTranslations.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <algorithm>

namespace {

QLocale const usEnglish(QLocale::English, QLocale::UnitedStates);

// The table made from one fixture folder under tests/data/messages/translations.
QHash<unsigned int, UiString> tableOf(QString const& folder, QLocale const& uiLocale)
{
    QHash<unsigned int, UiString> table;
    UiStringTranslations::addFolder_E(table, TestSupport::dataPath(QStringLiteral("messages/translations/") + folder),
                                      uiLocale, usEnglish);
    return table;
}

QList<unsigned int> sortedIds(QHash<unsigned int, UiString> const& table)
{
    QList<unsigned int> ids = table.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

class TestUiStringTranslations : public QObject
{
    Q_OBJECT

private slots:
    // Which translation each user interface locale gets, with US English as the fallback.
    void chosenText_data()
    {
        QTest::addColumn<QLocale>("uiLocale");
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<QString>("text");

        QLocale const german(QLocale::German, QLocale::Germany);
        QLocale const austrian(QLocale::German, QLocale::Austria);
        QTest::newRow("German") << german << 0x101u << QString::fromUtf8("öffnen");
        QTest::newRow("German, English-only entry") << german << 0x102u << "UTF-8";
        QTest::newRow("German, empty German text") << german << 0x106u << "no German text";
        QTest::newRow("German, own country first") << german << 0x107u << "Januar";
        QTest::newRow("Austrian German, own country") << austrian << 0x107u << QString::fromUtf8("Jänner");
        QTest::newRow("Austrian German, any country") << austrian << 0x101u << QString::fromUtf8("öffnen");
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << 0x101u << "open";
        QTest::newRow("C") << QLocale::c() << 0x101u << "open";
        QTest::newRow("British English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << 0x107u << "January";
    }

    void chosenText()
    {
        QFETCH(QLocale, uiLocale);
        QFETCH(unsigned int, id);
        QFETCH(QString, text);
        QCOMPARE(tableOf(QStringLiteral("locales"), uiLocale).value(id).toString(false), text);
    }

    // Ids in hexadecimal, octal and decimal, several per entry; ids that are no number are
    // skipped; an entry with no text for either locale adds nothing, not even a duplicate; files
    // other than "*.xml" are not read.
    void idsOfEntries()
    {
        QHash<unsigned int, UiString> const table = tableOf(QStringLiteral("locales"), QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(sortedIds(table), (QList<unsigned int>{0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0x10a}));
        for (unsigned int id : {0x103u, 0x104u, 0x105u})
            QCOMPARE(table.value(id).toString(false), QStringLiteral("drei IDs"));
        for (unsigned int id : {0x108u, 0x109u, 0x10au})
            QCOMPARE(table.value(id).toString(false), QStringLiteral("ID-Formen"));
    }

    void duplicateId_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QList<unsigned int>>("keptIds");
        QTest::newRow("within an entry") << "dup-in-entry" << "abc" << QList<unsigned int>{0x1, 0xabc};
        QTest::newRow("within a file") << "dup-in-file" << "f00d" << QList<unsigned int>{0x1, 0xf00d};
        QTest::newRow("across files") << "dup-across-files" << "12345678" << QList<unsigned int>{0x12345678};
    }

    void duplicateId()
    {
        QFETCH(QString, folder);
        QFETCH(QString, argument);
        QFETCH(QList<unsigned int>, keptIds);

        QHash<unsigned int, UiString> table;
        bool threw = false;
        try {
            UiStringTranslations::addFolder_E(table, TestSupport::dataPath(QStringLiteral("messages/translations/") + folder),
                                              QLocale(QLocale::German, QLocale::Germany), usEnglish);
        } catch (Exception const& e) {
            threw = true;
            QCOMPARE(e.id(), 0x1f115cf5u);
            QCOMPARE(e.arguments(), QList<QVariant>{argument});
        }
        QVERIFY(threw);
        QCOMPARE(sortedIds(table), keptIds);
    }

    // A file nested deeper than any document the program reads is refused as a malformed one is.
    void depthLimit_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("read");
        QTest::newRow("256 levels") << 256 << true;
        QTest::newRow("257 levels") << 257 << false;
        QTest::newRow("100,000 levels") << 100000 << false;
    }

    void depthLimit()
    {
        QFETCH(int, depth);
        QFETCH(bool, read);
        // text, t and tr are the first three levels; the rest is markup inside the translation.
        QByteArray const inner = QByteArray("<b>").repeated(depth - 3) + QByteArray("</b>").repeated(depth - 3);
        QTemporaryDir folder;
        TestSupport::writeFile(folder.filePath(QStringLiteral("deep.xml")),
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<text><t><tr l=\"eng-US\">Deep" + inner +
                                   "</tr><id t=\"tr\">0x1234</id></t></text>\n");
        QHash<unsigned int, UiString> table;
        try {
            UiStringTranslations::addFolder_E(table, folder.path(), usEnglish, usEnglish);
            QVERIFY(read);
            QCOMPARE(table.value(0x1234).toString(false), QStringLiteral("Deep"));
        } catch (Exception const& e) {
            QVERIFY(!read);
            QCOMPARE(e.id(), 0xa4690abcu);
        }
    }

    void unreadableFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("malformed file") << "broken";
        QTest::newRow("missing folder") << "no-such-folder";
    }

    void unreadableFolder()
    {
        QFETCH(QString, folder);
        QVERIFY_EXCEPTION_THROWN(tableOf(folder, usEnglish), Exception);
    }
};

BRINDLE_TEST(TestUiStringTranslations)
#include "TestUiStringTranslations.moc"
