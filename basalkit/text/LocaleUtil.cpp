#include "basalkit/text/LocaleUtil.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/Exception.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <array>
#include <vector>

namespace {

// Calls insert(number, fields) for every data line of a code table: the header line is skipped,
// the first field is the enumerator's number, the others are its codes. A number that is no
// number, or that is outside 0..last, counts as 0. A table that cannot be read adds nothing; the
// stream has logged why when it threw. The tables are read on the first use of a code, which
// often falls in the middle of a read job: the lines and fields are looked at in place.
template <typename Insert>
void readTable(QString const& path, int last, Insert insert)
{
    QString text;
    try {
        FileStream stream(path);
        stream.open_E(QIODevice::ReadOnly);
        text = QString::fromUtf8(stream.readAll_E());
    } catch (Exception const&) {
        return;
    }
    // Every line break, whatever its form, ends a line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QVector<QStringRef> const lines = text.splitRef(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        QVector<QStringRef> const fields = lines.at(i).split(QLatin1Char('\t'));
        bool ok = false;
        int number = fields.first().toInt(&ok, 10);
        if (!ok || number < 0 || number > last)
            number = 0;
        insert(number, fields);
    }
}

// Every non-empty code of a forward table mapped to its enumerator; for a code that two
// entries share, the one with the higher key wins.
template <typename Enum, typename Key>
QMap<QString, Enum> reverseOf(QMap<Key, QString> const& forward, Enum (*enumOf)(Key const&))
{
    QMap<QString, Enum> reverse;
    for (auto it = forward.cbegin(); it != forward.cend(); ++it) {
        if (!it.value().isEmpty())
            reverse.insert(it.value(), enumOf(it.key()));
    }
    return reverse;
}

QLocale::Script defaultScript(QLocale::Language language)
{
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return QLocale::AnyScript;
    return QLocale(language, QLocale::AnyCountry).script();
}

// The English name of the locale's script, or empty when it is its language's default script.
QString scriptName(QLocale const& locale)
{
    if (locale.script() == defaultScript(locale.language()))
        return QString();
    return QLocale::scriptToString(locale.script());
}

bool isCLocale(QLocale const& locale)
{
    return locale == QLocale(QLocale::C, QLocale::AnyCountry);
}

// The languages table as read, once for both directions: each row's four codes (of rows that
// share a number, the later one), and which rows the table has.
struct LanguageRows
{
    std::vector<std::array<QString, 4>> codes = std::vector<std::array<QString, 4>>(std::size_t(QLocale::LastLanguage) + 1);
    std::vector<bool> present = std::vector<bool>(std::size_t(QLocale::LastLanguage) + 1, false);
};

LanguageRows const& languageRows()
{
    return Static::constant([] {
        LanguageRows rows;
        readTable(LocaleUtil::languagesResource, QLocale::LastLanguage,
                  [&rows](int number, QVector<QStringRef> const& fields) {
                      rows.present[std::size_t(number)] = true;
                      for (int column = 1; column <= 4; ++column)
                          rows.codes[std::size_t(number)][std::size_t(column - 1)] = fields.value(column).toString();
                  });
        return rows;
    });
}

// What codeToLanguageMap() holds, hashed: the readers of every format ask it for the language of
// a comment or lyrics, often in the middle of a read job.
QHash<QString, QLocale::Language> const& codeToLanguageHash()
{
    return Static::constant([] {
        // In the forward table's order, so that of two rows sharing a code the later one wins.
        LanguageRows const& rows = languageRows();
        QHash<QString, QLocale::Language> reverse;
        for (std::size_t number = 0; number < rows.codes.size(); ++number) {
            for (QString const& code : rows.codes[number]) {
                if (!code.isEmpty())
                    reverse.insert(code, QLocale::Language(number));
            }
        }
        return reverse;
    });
}

} // namespace

QMap<LocaleUtil::LanguageKey, QString> const& LocaleUtil::languageToCodeMap()
{
    return Static::constant([] {
        QMap<LanguageKey, QString> map;
        LanguageRows const& rows = languageRows();
        for (std::size_t number = 0; number < rows.codes.size(); ++number) {
            if (!rows.present[number])
                continue;
            for (int column = 0; column < 4; ++column)
                map.insert(LanguageKey(QLocale::Language(number), LanguageCodeType(column)), rows.codes[number][std::size_t(column)]);
        }
        return map;
    });
}

QMap<LocaleUtil::CountryKey, QString> const& LocaleUtil::countryToCodeMap()
{
    return Static::constant([] {
        QMap<CountryKey, QString> map;
        readTable(countriesResource, QLocale::LastCountry, [&map](int number, QVector<QStringRef> const& fields) {
            for (int column = 1; column <= 2; ++column)
                map.insert(CountryKey(QLocale::Country(number), CountryCodeType(column - 1)), fields.value(column).toString());
        });
        return map;
    });
}

QMap<QLocale::Script, QString> const& LocaleUtil::scriptToCodeMap()
{
    return Static::constant([] {
        QMap<QLocale::Script, QString> map;
        readTable(scriptsResource, QLocale::LastScript, [&map](int number, QVector<QStringRef> const& fields) {
            map.insert(QLocale::Script(number), fields.value(1).toString());
        });
        return map;
    });
}

QMap<QString, QLocale::Language> const& LocaleUtil::codeToLanguageMap()
{
    return Static::constant([] {
        return reverseOf<QLocale::Language, LanguageKey>(languageToCodeMap(), [](LanguageKey const& key) { return key.first; });
    });
}

QMap<QString, QLocale::Country> const& LocaleUtil::codeToCountryMap()
{
    return Static::constant([] {
        return reverseOf<QLocale::Country, CountryKey>(countryToCodeMap(), [](CountryKey const& key) { return key.first; });
    });
}

QMap<QString, QLocale::Script> const& LocaleUtil::codeToScriptMap()
{
    return Static::constant([] {
        return reverseOf<QLocale::Script, QLocale::Script>(scriptToCodeMap(), [](QLocale::Script const& key) { return key; });
    });
}

QString LocaleUtil::languageToCode(QLocale::Language language, LanguageCodeType type)
{
    return languageToCodeMap().value(LanguageKey(language, type));
}

QString LocaleUtil::countryToCode(QLocale::Country country, CountryCodeType type)
{
    return countryToCodeMap().value(CountryKey(country, type));
}

QLocale::Language LocaleUtil::codeToLanguage(QString const& code)
{
    return codeToLanguageHash().value(code.section(QLatin1Char('-'), 0, 0).toLower(), QLocale::AnyLanguage);
}

QLocale::Country LocaleUtil::codeToCountry(QString const& code)
{
    return codeToCountryMap().value(code.section(QLatin1Char('-'), -1, -1).toUpper(), QLocale::AnyCountry);
}

QLocale::Script LocaleUtil::codeToScript(QString const& code)
{
    QString const part = code.contains(QLatin1Char('-')) ? code.section(QLatin1Char('-'), 1, 1) : code;
    return codeToScriptMap().value(part.left(1).toUpper() + part.mid(1).toLower(), QLocale::AnyScript);
}

QString LocaleUtil::englishDescription(QLocale const& locale)
{
    if (isCLocale(locale))
        return QString();
    return description(QLocale::languageToString(locale.language()), scriptName(locale),
                       QLocale::countryToString(locale.country()));
}

QString LocaleUtil::nativeDescription(QLocale const& locale)
{
    if (isCLocale(locale))
        return QString();
    if (locale.language() == QLocale::English)
        return englishDescription(locale);
    return description(QLocale(locale.language()).nativeLanguageName().trimmed(), scriptName(locale),
                       locale.nativeCountryName().trimmed());
}

QString LocaleUtil::description(QString const& language, QString const& script, QString const& country)
{
    if (language.isEmpty())
        return QString();
    QString result = language;
    if (!script.isEmpty())
        result += QStringLiteral(", %1").arg(script);
    if (!country.isEmpty())
        result += QStringLiteral(" (%1)").arg(country);
    return result;
}
