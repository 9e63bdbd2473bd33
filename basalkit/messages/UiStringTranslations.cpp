#include "basalkit/messages/UiStringTranslations.h"

#include "basalkit/io/FileStream.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/LocaleUtil.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtCore/QDir>
#include <QtCore/QXmlStreamReader>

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

// A stream reader that counts the nesting of elements and ends the reading with an error at an
// element deeper than every document of the program may be (XmlUtil::maxDepth).
class DepthBoundedReader
{
public:
    explicit DepthBoundedReader(QByteArray const& bytes) : _reader(bytes) {}

    QXmlStreamReader::TokenType readNext()
    {
        QXmlStreamReader::TokenType const token = _reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++_depth > XmlUtil::maxDepth) {
            _reader.raiseError(UiString::message(XmlUtil::tooDeepId, {XmlUtil::maxDepth}));
            return QXmlStreamReader::Invalid;
        }
        if (token == QXmlStreamReader::EndElement)
            --_depth;
        return token;
    }

    // As QXmlStreamReader's functions of the same names, through readNext().
    bool readNextStartElement()
    {
        for (;;) {
            QXmlStreamReader::TokenType const token = readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::Invalid)
                return false;
        }
    }

    void skipCurrentElement()
    {
        int open = 1;
        while (open > 0) {
            QXmlStreamReader::TokenType const token = readNext();
            if (token == QXmlStreamReader::StartElement)
                ++open;
            else if (token == QXmlStreamReader::EndElement)
                --open;
            else if (token == QXmlStreamReader::Invalid)
                return;
        }
    }

    QXmlStreamReader const& reader() const { return _reader; }

private:
    QXmlStreamReader _reader;
    int _depth = 0;
};

// The character data of the element the reader stands on, up to its end tag: the text of its
// direct children, with the blanks between child elements dropped, as in a document whose layout
// white space is removed. Nested elements are skipped.
QString directText(DepthBoundedReader& bounded)
{
    QXmlStreamReader const& reader = bounded.reader();
    QString text;
    QString blanks;
    bool hasChildElements = false;
    while (!reader.atEnd()) {
        QXmlStreamReader::TokenType const token = bounded.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token == QXmlStreamReader::StartElement) {
            hasChildElements = true;
            bounded.skipCurrentElement();
        } else if (token == QXmlStreamReader::Characters) {
            if (reader.isWhitespace() && !reader.isCDATA())
                blanks += reader.text();
            else
                text += reader.text();
        }
    }
    return hasChildElements || !text.isEmpty() ? text : blanks;
}

// The ids and translations of every entry of one file, in file order; only the translations of
// the two languages asked for are kept (no other can be chosen). Throws 0xa4690abc when the file
// cannot be read or is no well-formed XML.
QList<UiString::Text> textsOfFile_E(QString const& path, QLocale::Language uiLanguage, QLocale::Language fallbackLanguage)
{
    QByteArray bytes;
    try {
        FileStream stream(path);
        stream.open_E(QIODevice::ReadOnly);
        bytes = stream.readAll_E();
    } catch (Exception const&) {
        throw Exception(0xa4690abc, {QDir::toNativeSeparators(path)});
    }
    LocaleCodes codes;
    QList<UiString::Text> texts;
    DepthBoundedReader bounded(bytes);
    QXmlStreamReader const& reader = bounded.reader();
    if (bounded.readNextStartElement() && reader.name() == QLatin1String("text")) {
        while (bounded.readNextStartElement()) {
            if (reader.name() != QLatin1String("t")) {
                bounded.skipCurrentElement();
                continue;
            }
            QList<UiString::TextTranslation> translations;
            QStringList ids;
            while (bounded.readNextStartElement()) {
                if (reader.name() == QLatin1String("tr")) {
                    QString const code = reader.attributes().value(QLatin1String("l")).toString();
                    QString const text = directText(bounded);
                    UiString::TextTranslation translation = codes.translation(code, text);
                    if (translation.language == uiLanguage || translation.language == fallbackLanguage)
                        translations.append(translation);
                } else if (reader.name() == QLatin1String("id")) {
                    ids.append(directText(bounded));
                } else {
                    bounded.skipCurrentElement();
                }
            }
            for (QString const& idText : qAsConst(ids)) {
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
    }
    // The rest of the file is read too, so that a fault after the entries is found.
    while (!reader.atEnd())
        bounded.readNext();
    if (reader.hasError())
        throw Exception(0xa4690abc, {QDir::toNativeSeparators(path)});
    return texts;
}

} // namespace

void UiStringTranslations::addFolder_E(QHash<unsigned int, UiString>& table, QString const& folder,
                                       QLocale const& uiLocale, QLocale const& fallbackLocale)
{
    QStringList const names = FileSystem::entryList_E(folder, QStringList{fileFilter}, FileSystem::allFilesFilter,
                                                      QDir::NoSort, false, false);
    for (QString const& name : names) {
        QString const path = FileSystem::joinPath(folder, name);
        for (UiString::Text const& text : textsOfFile_E(path, uiLocale.language(), fallbackLocale.language())) {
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
