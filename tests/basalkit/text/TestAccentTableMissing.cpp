#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/text/StringUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtTest/QtTest>

// Without the resource the accent table stays empty: tokenising keeps accented letters, the
// failed read is logged once, and the table is not read again when the resource appears.
class TestAccentTableMissing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Q_CLEANUP_RESOURCE(basalkit);
        QVERIFY(!QFile::exists(StringUtil::accentsResource));
    }

    void cleanupTestCase() { Q_INIT_RESOURCE(basalkit); }

    void tokenizingKeepsAccents()
    {
        BufferedLogger logger;
        // An empty text does not build the table.
        QCOMPARE(StringUtil::tokenize(QString(), 0xBF), QStringList());
        QCOMPARE(logger.events().size(), 0);

        QStringList const tokens = StringUtil::tokenize(QStringLiteral("Caf\u00E9 \u00C6ther"), 0xBF);
        if (logger.events().isEmpty())
            QSKIP("the table was built earlier in this process");
        QCOMPARE(tokens, (QStringList{QStringLiteral("caf\u00E9"), QStringLiteral("\u00E6ther")}));
        QVERIFY(StringUtil::unaccentChars().isEmpty());
        QCOMPARE(logger.events().size(), 1);
        QVERIFY(logger.containsId(0xe4551ae1));

        Q_INIT_RESOURCE(basalkit);
        QVERIFY(QFile::exists(StringUtil::accentsResource));
        QCOMPARE(StringUtil::tokenize(QStringLiteral("Caf\u00E9"), 0xBF), QStringList{QStringLiteral("caf\u00E9")});
        QVERIFY(StringUtil::unaccentChars().isEmpty());
        QCOMPARE(logger.events().size(), 1);
    }
};

BRINDLE_TEST(TestAccentTableMissing)
#include "TestAccentTableMissing.moc"
