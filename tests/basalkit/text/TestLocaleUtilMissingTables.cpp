#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/text/LocaleUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtTest/QtTest>

// Without the basalkit resources every table stays empty: lookups give empty codes and the 'any'
// enumerators, nothing is thrown, and each table's stream logs its one error.
class TestLocaleUtilMissingTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Q_CLEANUP_RESOURCE(basalkit);
        QVERIFY(!QFile::exists(LocaleUtil::languagesResource));
    }

    void cleanupTestCase()
    {
        Q_INIT_RESOURCE(basalkit);
    }

    void lookupsFindNothing()
    {
        BufferedLogger logger;
        if (!LocaleUtil::languageToCodeMap().isEmpty())
            QSKIP("the tables were built earlier in this process");
        QCOMPARE(logger.events().size(), 1);
        QVERIFY(logger.containsId(0xe4551ae1));

        QCOMPARE(LocaleUtil::languageToCode(QLocale::English, LocaleUtil::Iso639Part1), QString());
        QCOMPARE(LocaleUtil::codeToLanguage(QStringLiteral("en")), QLocale::AnyLanguage);
        QCOMPARE(LocaleUtil::countryToCode(QLocale::Germany, LocaleUtil::Iso3166Part1Alpha2), QString());
        QCOMPARE(LocaleUtil::codeToCountry(QStringLiteral("DE")), QLocale::AnyCountry);
        QCOMPARE(LocaleUtil::codeToScript(QStringLiteral("Latn")), QLocale::AnyScript);
        QCOMPARE(logger.events().size(), 3);

        // A table that failed to load is not read again.
        Q_INIT_RESOURCE(basalkit);
        QCOMPARE(LocaleUtil::codeToLanguage(QStringLiteral("en")), QLocale::AnyLanguage);
        QCOMPARE(logger.events().size(), 3);
    }
};

BRINDLE_TEST(TestLocaleUtilMissingTables)
#include "TestLocaleUtilMissingTables.moc"
