#pragma once

#include <QtCore/QLocale>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>

// Conversions between Qt's locale enumerations and the ISO codes that tags, translation files and
// settings carry (ISO 639 languages, ISO 3166-1 countries, ISO 15924 scripts), and the display
// names of locales.
//
// The correspondence comes from three tab-separated tables in the basalkit resources, numbered as
// Qt 5.15 numbers its enumerators (scripts/generate-locale-tables writes them). Each table is read
// once, on first use, and never changes afterwards, so every function may be called from any
// thread without a lock. A table that cannot be read stays empty for the whole run: its lookups
// then give empty codes and the 'any' enumerators. Nothing here throws.
class LocaleUtil
{
public:
    enum LanguageCodeType : int {
        Iso639Part1 = 0,  // two letters
        Iso639Part2B = 1, // bibliographic, three letters
        Iso639Part2T = 2, // terminological, three letters
        Iso639Part3 = 3,  // three letters
    };

    enum CountryCodeType : int {
        Iso3166Part1Alpha2 = 0,
        Iso3166Part1Alpha3 = 1,
    };

    using LanguageKey = QPair<QLocale::Language, LanguageCodeType>;
    using CountryKey = QPair<QLocale::Country, CountryCodeType>;

    inline static QString const languagesResource = QStringLiteral(":/data/languages.csv");
    inline static QString const countriesResource = QStringLiteral(":/data/countries.csv");
    inline static QString const scriptsResource = QStringLiteral(":/data/scripts.csv");

    LocaleUtil() = delete;

    // The code of the given type stored for the enumerator; empty when there is none.
    static QString languageToCode(QLocale::Language language, LanguageCodeType type);
    static QString countryToCode(QLocale::Country country, CountryCodeType type);

    // The language of the part before the first '-' (any of the four code types, any letter case):
    // "eng-US", "ENG", "en" and "eng" all give English. QLocale::AnyLanguage when unknown.
    static QLocale::Language codeToLanguage(QString const& code);
    // The country of the part after the last '-' (alpha-2 or alpha-3, any letter case): "eng-US",
    // "us" and "USA" all give the United States. QLocale::AnyCountry when unknown.
    static QLocale::Country codeToCountry(QString const& code);
    // The script of the second '-'-separated part ("Hant" of "zh-Hant-TW"), or of the whole code
    // when it has no '-'. QLocale::AnyScript when unknown.
    static QLocale::Script codeToScript(QString const& code);

    // "English (United States)", "Serbian, Latin (Serbia)": the script only when it is not the
    // language's default one. Empty for the C locale.
    static QString englishDescription(QLocale const& locale);
    // The same with the native names of language and country (the script stays English). An
    // English locale gives its English description.
    static QString nativeDescription(QLocale const& locale);
    // "language, script (country)", leaving out an empty script or country; empty when the
    // language is empty.
    static QString description(QString const& language, QString const& script, QString const& country);

    // The tables, built on first use. Forward tables hold an entry for every row and code type,
    // empty codes included; reverse tables hold every non-empty code.
    static QMap<LanguageKey, QString> const& languageToCodeMap();
    static QMap<CountryKey, QString> const& countryToCodeMap();
    static QMap<QLocale::Script, QString> const& scriptToCodeMap();
    static QMap<QString, QLocale::Language> const& codeToLanguageMap();
    static QMap<QString, QLocale::Country> const& codeToCountryMap();
    static QMap<QString, QLocale::Script> const& codeToScriptMap();
};
