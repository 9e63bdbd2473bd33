/*
 * Checks the locale tables behind LocaleUtil from the bottom up. tableFormat reads the shipped
 * resource files as raw bytes, tablesFollowQtNumbering compares the loaded tables with the codes
 * Qt itself reports, and everyCodeLeadsBack sends the stored codes through the reverse lookups.
 * The remaining slots pin single conversions and the descriptions built from a locale. QtTest runs
 * a slot once per row added by the slot of the same name ending in _data and hands the values over
 * by column name, so a QFETCH has to repeat the column's name and type.
 */
#include "basalkit/text/LocaleUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>

// addColumn and QFETCH accept only types known to Qt's meta-type system; these declarations let
// the enumerations serve as column types below.
Q_DECLARE_METATYPE(QLocale::Language)
Q_DECLARE_METATYPE(QLocale::Country)
Q_DECLARE_METATYPE(QLocale::Script)

class TestLocaleUtil : public QObject
{
    Q_OBJECT

private slots:
    // The shipped files themselves: BOM, CR LF without a final break, the header, one numbered
    // line per enumerator of the Qt we build with, codes in the case of their standard, and no
    // code that stands for two enumerators.
    void tableFormat_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("lastEnumerator");
        // One pattern per code column, in file order. The length of this list also fixes the width
        // of a row: four patterns mean five tab-separated fields, the row number included.
        QTest::addColumn<QStringList>("codePatterns");
        // Enumerator values double as row numbers, so the rows that must have no code at all can
        // be listed by enumerator.
        QTest::addColumn<QList<int>>("rowsWithoutCodes");

        // The row count is written out and also derived from the enumeration: 371 rows pass only
        // if LastLanguage is 370, since numbering starts at 0. A Qt with more languages therefore
        // fails here until the table is extended.
        QTest::newRow("languages") << LocaleUtil::languagesResource
                                   << "QLocale::Language (Qt 5.15)\tISO 639-1\tISO 639-2/B\tISO 639-2/T\tISO 639-3" << 371
                                   << int(QLocale::LastLanguage)
                                   << QStringList{"[a-z]{2}", "[a-z]{3}", "[a-z]{3}", "[a-z]{3}"}
                                   << QList<int>{QLocale::AnyLanguage, QLocale::C};
        // Kosovo is not in the list of rows without codes although it lacks an alpha-3 code: one
        // filled column is enough to count as having codes.
        QTest::newRow("countries") << LocaleUtil::countriesResource
                                   << "QLocale::Country (Qt 5.15)\tISO 3166-1 alpha-2\tISO 3166-1 alpha-3" << 262
                                   << int(QLocale::LastCountry) << QStringList{"[A-Z]{2}", "[A-Z]{3}"}
                                   << QList<int>{QLocale::AnyCountry, QLocale::LatinAmerica, QLocale::World, QLocale::Europe};
        QTest::newRow("scripts") << LocaleUtil::scriptsResource << "QLocale::Script (Qt 5.15)\tISO 15924" << 142
                                 << int(QLocale::LastScript) << QStringList{"[A-Z][a-z]{3}"}
                                 << QList<int>{QLocale::AnyScript};
    }

    void tableFormat()
    {
        QFETCH(QString, path);
        QFETCH(QString, header);
        QFETCH(int, rows);
        QFETCH(int, lastEnumerator);
        QFETCH(QStringList, codePatterns);
        QFETCH(QList<int>, rowsWithoutCodes);

        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        // The file is opened without QIODevice::Text, so CR LF reaches the checks unconverted.
        QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xef\xbb\xbf"));
        // A final break would make the split below yield an extra empty line and throw the row
        // count off by one.
        QVERIFY(!bytes.endsWith('\n'));
        bytes.remove(0, 3);
        // Splitting on the pair only leaves a lone CR or LF inside its line, where the loop below
        // reports it.
        QStringList const lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.first(), header);
        // This must hold before the loop runs: it returns from the test on a mismatch, so
        // lines.at(number + 1) stays within the list.
        QCOMPARE(lines.size() - 1, rows);
        QCOMPARE(lines.size() - 1, lastEnumerator + 1);

        QList<QRegularExpression> patterns;
        // Anchoring makes the pattern cover the whole field; otherwise "eng" would pass for
        // "[a-z]{2}" because two of its letters match.
        for (QString const& pattern : codePatterns)
            patterns.append(QRegularExpression(QRegularExpression::anchoredPattern(pattern)));
        // Maps each code to the row that last used it. It is shared by all columns, so a code may
        // recur within one row, as "deu" does for 639-2/T and 639-3, but not in another row.
        QHash<QString, int> owners;
        // Faults are gathered and reported together at the end, so one run shows each bad line
        // instead of stopping at the first.
        QStringList faults;
        for (int number = 0; number < rows; ++number) {
            QString const& line = lines.at(number + 1);
            QStringList const fields = line.split(QLatin1Char('\t'));
            // The field count is checked first of all for the code below: a row with too many
            // fields would index past the end of patterns. The first field must be the plain
            // decimal number of the row, which ties the line's position to the enumerator's value.
            if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')) || fields.size() != patterns.size() + 1
                || fields.first() != QString::number(number)) {
                faults << QStringLiteral("malformed line %1: %2").arg(number).arg(line);
                continue;
            }
            bool anyCode = false;
            for (int column = 1; column < fields.size(); ++column) {
                QString const& code = fields.at(column);
                if (code.isEmpty())
                    continue;
                anyCode = true;
                // Field 0 is the row number, hence the offset of one between fields and patterns.
                if (!patterns.at(column - 1).match(code).hasMatch())
                    faults << QStringLiteral("line %1: code %2 has the wrong form").arg(number).arg(code);
                // A code not seen before falls back to the current row and so raises no fault.
                int const owner = owners.value(code, number);
                if (owner != number)
                    faults << QStringLiteral("code %1 stands for %2 and %3").arg(code).arg(owner).arg(number);
                owners.insert(code, number);
            }
            // Comparing the two flags catches both errors at once: a listed row that has a code
            // (true and true) and an unlisted row that has none (false and false).
            if (anyCode == rowsWithoutCodes.contains(number))
                faults << QStringLiteral("line %1 %2").arg(number).arg(anyCode ? "has codes" : "has no code");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Qt's own locale data names each enumerator by its codes: the rows must agree with it, or
    // they are numbered for another Qt version.
    void tablesFollowQtNumbering()
    {
        QStringList faults;
        int checkedScripts = 0;
        // With all three arguments left open, Qt returns the locales it has data for, so the check
        // covers what this Qt build knows.
        for (QLocale const& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry)) {
            // The C locale has a language enumerator but no code to compare.
            if (locale.language() == QLocale::C)
                continue;
            QStringList const parts = locale.name().split(QLatin1Char('_'));
            QString const language = parts.first();
            // QLocale::name() uses a two-letter language code where there is one and a
            // three-letter code otherwise. The three-letter code may stand in either the 639-2/T
            // or the 639-3 column, as a language can have the latter without the former.
            bool const languageMatches = language.size() == 2
                ? LocaleUtil::languageToCode(locale.language(), LocaleUtil::Iso639Part1) == language
                : (LocaleUtil::languageToCode(locale.language(), LocaleUtil::Iso639Part2T) == language
                   || LocaleUtil::languageToCode(locale.language(), LocaleUtil::Iso639Part3) == language);
            if (!languageMatches)
                faults << QStringLiteral("language of %1").arg(locale.name());
            // The length test passes over names without a country and over numeric regions such as
            // "001" in "en_001", which are not alpha-2 codes.
            if (parts.size() > 1 && parts.at(1).size() == 2
                && LocaleUtil::countryToCode(locale.country(), LocaleUtil::Iso3166Part1Alpha2) != parts.at(1)) {
                faults << QStringLiteral("country of %1").arg(locale.name());
            }
            QStringList const subtags = locale.bcp47Name().split(QLatin1Char('-'));
            // In a BCP 47 name a country has two or three characters and a script four, so the
            // length tells "sr-Latn" from "en-GB".
            if (subtags.size() > 1 && subtags.at(1).size() == 4) {
                ++checkedScripts;
                if (LocaleUtil::scriptToCodeMap().value(locale.script()) != subtags.at(1))
                    faults << QStringLiteral("script of %1").arg(locale.bcp47Name());
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // bcp47Name() leaves out a script that goes without saying, so many locales skip the check
        // above. This makes sure that it ran at least once.
        QVERIFY(checkedScripts > 0);
    }

    // Every row and code type has an entry, and every stored code, in any letter case, leads back
    // to its own enumerator.
    void everyCodeLeadsBack()
    {
        // The key is a pair of enumerator and code type, and a missing code is stored as an empty
        // value. The sizes are therefore full products, 1484 and 524, whatever gaps the tables
        // have.
        QCOMPARE(LocaleUtil::languageToCodeMap().size(), 371 * 4);
        QCOMPARE(LocaleUtil::countryToCodeMap().size(), 262 * 2);
        QCOMPARE(LocaleUtil::scriptToCodeMap().size(), 142);
        QStringList faults;
        for (auto it = LocaleUtil::languageToCodeMap().cbegin(); it != LocaleUtil::languageToCodeMap().cend(); ++it) {
            // Language codes are stored in lower case, so upper-casing them also proves that the
            // lookup ignores case. Empty values are skipped because they cannot lead back to one
            // enumerator.
            if (!it.value().isEmpty() && LocaleUtil::codeToLanguage(it.value().toUpper()) != it.key().first)
                faults << it.value();
        }
        // The readers' lookup and the reverse table agree on every code.
        for (auto it = LocaleUtil::codeToLanguageMap().cbegin(); it != LocaleUtil::codeToLanguageMap().cend(); ++it) {
            if (LocaleUtil::codeToLanguage(it.key()) != it.value())
                faults << it.key();
        }
        for (auto it = LocaleUtil::countryToCodeMap().cbegin(); it != LocaleUtil::countryToCodeMap().cend(); ++it) {
            // Country codes are stored in capitals, so here the other case is the one to try.
            if (!it.value().isEmpty() && LocaleUtil::codeToCountry(it.value().toLower()) != it.key().first)
                faults << it.value();
        }
        for (auto it = LocaleUtil::scriptToCodeMap().cbegin(); it != LocaleUtil::scriptToCodeMap().cend(); ++it) {
            if (!it.value().isEmpty() && LocaleUtil::codeToScript(it.value().toUpper()) != it.key())
                faults << it.value();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // These look into the reverse maps directly, without the case folding of the lookup
        // functions, so the keys are spelled as stored. "ger" is the 639-2/B code, which shows
        // that this column is in the reverse map too.
        QCOMPARE(LocaleUtil::codeToLanguageMap().value(QStringLiteral("ger")), QLocale::German);
        QCOMPARE(LocaleUtil::codeToCountryMap().value(QStringLiteral("DEU")), QLocale::Germany);
        QCOMPARE(LocaleUtil::codeToScriptMap().value(QStringLiteral("Cyrl")), QLocale::CyrillicScript);
    }

    void languageToCode_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        // The code type travels as int because its enumeration is not declared as a meta-type; the
        // test casts it back.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("code");
        QTest::newRow("English 639-1") << QLocale::English << int(LocaleUtil::Iso639Part1) << "en";
        QTest::newRow("English 639-2/T") << QLocale::English << int(LocaleUtil::Iso639Part2T) << "eng";
        // German is the example because its 639-2/B and 639-2/T codes differ; a mix-up of the two
        // columns would go unnoticed with English.
        QTest::newRow("German 639-2/B") << QLocale::German << int(LocaleUtil::Iso639Part2B) << "ger";
        QTest::newRow("German 639-2/T") << QLocale::German << int(LocaleUtil::Iso639Part2T) << "deu";
        QTest::newRow("German 639-3") << QLocale::German << int(LocaleUtil::Iso639Part3) << "deu";
        // A code that the standard lacks comes back empty and is not replaced by one of another
        // type, though "yue" exists for 639-3.
        QTest::newRow("Cantonese without 639-1") << QLocale::Cantonese << int(LocaleUtil::Iso639Part1) << "";
        QTest::newRow("Cantonese 639-3") << QLocale::Cantonese << int(LocaleUtil::Iso639Part3) << "yue";
        QTest::newRow("C 639-1") << QLocale::C << int(LocaleUtil::Iso639Part1) << "";
        QTest::newRow("C 639-2/T") << QLocale::C << int(LocaleUtil::Iso639Part2T) << "";
        QTest::newRow("any language") << QLocale::AnyLanguage << int(LocaleUtil::Iso639Part3) << "";
    }

    void languageToCode()
    {
        QFETCH(QLocale::Language, language);
        QFETCH(int, type);
        QFETCH(QString, code);
        QCOMPARE(LocaleUtil::languageToCode(language, LocaleUtil::LanguageCodeType(type)), code);
    }

    void countryToCode_data()
    {
        QTest::addColumn<QLocale::Country>("country");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("code");
        QTest::newRow("Germany alpha-2") << QLocale::Germany << int(LocaleUtil::Iso3166Part1Alpha2) << "DE";
        QTest::newRow("Germany alpha-3") << QLocale::Germany << int(LocaleUtil::Iso3166Part1Alpha3) << "DEU";
        QTest::newRow("Kosovo alpha-2") << QLocale::Kosovo << int(LocaleUtil::Iso3166Part1Alpha2) << "XK";
        // The alpha-2 code is present and the alpha-3 code is not, so the two columns must be
        // looked up independently.
        QTest::newRow("Kosovo alpha-3") << QLocale::Kosovo << int(LocaleUtil::Iso3166Part1Alpha3) << "";
        QTest::newRow("World") << QLocale::World << int(LocaleUtil::Iso3166Part1Alpha2) << "";
        QTest::newRow("any country") << QLocale::AnyCountry << int(LocaleUtil::Iso3166Part1Alpha2) << "";
    }

    void countryToCode()
    {
        QFETCH(QLocale::Country, country);
        QFETCH(int, type);
        QFETCH(QString, code);
        QCOMPARE(LocaleUtil::countryToCode(country, LocaleUtil::CountryCodeType(type)), code);
    }

    // Only the part before the first hyphen decides, in any letter case and by any of the code
    // types, so "eng-US" works as well as "de-DE". Blanks are not trimmed, and an empty first part
    // gives AnyLanguage instead of moving on to the next part.
    void codeToLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QLocale::Language>("language");
        QTest::newRow("de-DE") << "de-DE" << QLocale::German;
        QTest::newRow("GER") << "GER" << QLocale::German;
        QTest::newRow("deu") << "deu" << QLocale::German;
        QTest::newRow("eng-US") << "eng-US" << QLocale::English;
        QTest::newRow("ENG") << "ENG" << QLocale::English;
        QTest::newRow("en") << "en" << QLocale::English;
        QTest::newRow("zh-Hant-TW") << "zh-Hant-TW" << QLocale::Chinese;
        QTest::newRow("empty") << "" << QLocale::AnyLanguage;
        QTest::newRow("empty language part") << "-US" << QLocale::AnyLanguage;
        QTest::newRow("leading blank") << " en" << QLocale::AnyLanguage;
        QTest::newRow("trailing blank") << "en " << QLocale::AnyLanguage;
        QTest::newRow("unknown") << "xx" << QLocale::AnyLanguage;
    }

    void codeToLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QLocale::Language, language);
        QCOMPARE(LocaleUtil::codeToLanguage(code), language);
    }

    // The last part decides here, so the script in "zh-Hant-TW" is passed over. A text without a
    // hyphen is itself taken as the country: "de" gives Germany, even if the caller meant the
    // language.
    void codeToCountry_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QLocale::Country>("country");
        QTest::newRow("eng-US") << "eng-US" << QLocale::UnitedStates;
        QTest::newRow("us") << "us" << QLocale::UnitedStates;
        QTest::newRow("USA") << "USA" << QLocale::UnitedStates;
        QTest::newRow("bare language code de") << "de" << QLocale::Germany;
        QTest::newRow("zh-Hant-TW") << "zh-Hant-TW" << QLocale::Taiwan;
        QTest::newRow("empty") << "" << QLocale::AnyCountry;
        QTest::newRow("empty country part") << "eng-" << QLocale::AnyCountry;
        QTest::newRow("trailing blank") << "US " << QLocale::AnyCountry;
        QTest::newRow("unknown") << "eng-QQ" << QLocale::AnyCountry;
    }

    void codeToCountry()
    {
        QFETCH(QString, code);
        QFETCH(QLocale::Country, country);
        QCOMPARE(LocaleUtil::codeToCountry(code), country);
    }

    // The script may stand alone or follow the language. "en-US" has a second part, but that is a
    // country and must not be mistaken for a script.
    void codeToScript_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QLocale::Script>("script");
        QTest::newRow("sr-Latn") << "sr-Latn" << QLocale::LatinScript;
        QTest::newRow("LATN") << "LATN" << QLocale::LatinScript;
        QTest::newRow("zh-Hant-TW") << "zh-Hant-TW" << QLocale::TraditionalHanScript;
        QTest::newRow("en-US, no script part") << "en-US" << QLocale::AnyScript;
        QTest::newRow("empty") << "" << QLocale::AnyScript;
        // tableFormat demands that the row of AnyScript has no code, so this code gives the same
        // result as an unknown one.
        QTest::newRow("code of the any row") << "Zzzz" << QLocale::AnyScript;
    }

    void codeToScript()
    {
        QFETCH(QString, code);
        QFETCH(QLocale::Script, script);
        QCOMPARE(LocaleUtil::codeToScript(code), script);
    }

    void englishDescription_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("description");
        QTest::newRow("C") << QLocale::c() << "";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "English (United States)";
        QTest::newRow("sr_Latn_RS") << QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia)
                                    << "Serbian, Latin (Serbia)";
        // The script is left out when it is the default of the language, which keeps the common
        // case short.
        QTest::newRow("sr_Cyrl_RS, default script") << QLocale(QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia)
                                                    << "Serbian (Serbia)";
        // Traditional Han is named although it is the usual script in Taiwan: the country alone
        // does not make a script go without saying.
        QTest::newRow("zh_Hant_TW") << QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan)
                                    << "Chinese, Traditional Han (Taiwan)";
    }

    void englishDescription()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, description);
        QCOMPARE(LocaleUtil::englishDescription(locale), description);
    }

    void nativeDescription_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("description");
        QTest::newRow("C") << QLocale::c() << "";
        // Qt's native name of English is "American English" whatever the country.
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "English (United Kingdom)";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "Deutsch (Deutschland)";
        // The country is named in the locale's own language, while the language stays plain
        // "Deutsch" with no Austrian variant.
        QTest::newRow("de_AT") << QLocale(QLocale::German, QLocale::Austria) << QString::fromUtf8("Deutsch (Österreich)");
        // The language's name is that of its default locale; the script's name stays English.
        QTest::newRow("sr_Latn_RS") << QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia)
                                    << QString::fromUtf8("српски, Latin (Srbija)");
    }

    void nativeDescription()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, description);
        QCOMPARE(LocaleUtil::nativeDescription(locale), description);
    }

    void description_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("description");
        // Without a language the result is empty, even though a script and a country are given.
        // The rows after it show that an absent script or country takes its comma or parentheses
        // with it.
        QTest::newRow("no language") << "" << "Latin" << "Serbia" << "";
        QTest::newRow("language only") << "English" << "" << "" << "English";
        QTest::newRow("no country") << "Serbian" << "Latin" << "" << "Serbian, Latin";
    }

    void description()
    {
        QFETCH(QString, language);
        QFETCH(QString, script);
        QFETCH(QString, country);
        QFETCH(QString, description);
        QCOMPARE(LocaleUtil::description(language, script, country), description);
    }
};

// The class has Q_OBJECT in a .cpp file, so the .moc file included next must supply its
// meta-object code; without it the program does not link.
BRINDLE_TEST(TestLocaleUtil)
#include "TestLocaleUtil.moc"
