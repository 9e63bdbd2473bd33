#include "basalkit/messages/UiStringTranslations.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/LocaleUtil.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtXml/QDomDocument>

namespace {

// The text for one locale: the first translation of its language and country, else the first
// of its language whatever the country. A locale without a specific language matches nothing.
QString textForLocale(QList<UiString::TextTranslation> const& translations, QLocale const& locale)
{
    QLocale::Language const language = locale.language();
    QLocale::Country const country = locale.country();
    QString text;
    if (language != QLocale::AnyLanguage && country != QLocale::AnyCountry) {
        for (auto const& translation : translations) {
            if (translation.language == language && translation.country == country) {
                text = translation.text;
                break;
            }
        }
    }
    if (text.isEmpty() && language != QLocale::AnyLanguage) {
        for (auto const& translation : translations) {
            if (translation.language == language) {
                text = translation.text;
                break;
            }
        }
    }
    return text;
}

// Language and country of each locale code met in one file, so that every code is looked up once.
struct LocaleCodes
{
    QHash<QString, QLocale::Language> languages;
    QHash<QString, QLocale::Country> countries;

    UiString::TextTranslation translation(QString const& code, QString const& text)
    {
        auto language = languages.constFind(code);
        if (language == languages.constEnd())
            language = languages.insert(code, LocaleUtil::codeToLanguage(code));
        auto country = countries.constFind(code);
        if (country == countries.constEnd())
            country = countries.insert(code, LocaleUtil::codeToCountry(code));
        UiString::TextTranslation result;
        result.language = language.value();
        result.country = country.value();
        result.text = text;
        return result;
    }
};

// The ids and translations of every entry of one document, in document order.
QList<UiString::Text> textsOf(QDomDocument const& document)
{
    LocaleCodes codes;
    QList<UiString::Text> texts;
    for (QDomNode const& entry : XmlUtil::query(document.documentElement(), QStringLiteral("/text/t"))) {
        QList<UiString::TextTranslation> translations;
        for (QDomNode const& tr : XmlUtil::query(entry, QStringLiteral("tr"))) {
            translations.append(codes.translation(XmlUtil::querySingleText(tr, QStringLiteral("@l")),
                                                  XmlUtil::querySingleText(tr, QStringLiteral("text()"))));
        }
        for (QString const& idText : XmlUtil::queryText(entry, QStringLiteral("id/text()"))) {
            bool ok = false;
            unsigned int const id = idText.toUInt(&ok, 0);
            if (!ok)
                continue;
            UiString::Text text;
            text.id = id;
            text.translations = translations;
            texts.append(text);
        }
    }
    return texts;
}

} // namespace

void UiStringTranslations::addFolder_E(QHash<unsigned int, UiString>& table, QString const& folder,
                                       QLocale const& uiLocale, QLocale const& fallbackLocale)
{
    QStringList const names = FileSystem::entryList_E(folder, QStringList{fileFilter}, FileSystem::allFilesFilter,
                                                      QDir::NoSort, false, false);
    for (QString const& name : names) {
        QDomDocument const document = XmlUtil::createDocumentFromFile_E(FileSystem::joinPath(folder, name));
        for (UiString::Text const& text : textsOf(document)) {
            QString chosen = textForLocale(text.translations, uiLocale);
            if (chosen.isEmpty())
                chosen = textForLocale(text.translations, fallbackLocale);
            if (chosen.isEmpty())
                continue;
            if (table.contains(text.id))
                throw Exception(0x1f115cf5, {QString::number(text.id, 16)});
            table.insert(text.id, UiString(chosen));
        }
    }
}

void UiString::createTranslations_E(QLocale const& uiLocale, QLocale const& fallbackLocale)
{
    _translations.clear();
    UiStringTranslations::addFolder_E(_translations, UiStringTranslations::resourceFolder, uiLocale, fallbackLocale);
}
