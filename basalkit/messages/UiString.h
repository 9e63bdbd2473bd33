#pragma once

#include <QtCore/QChar>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QVariant>

// A translatable text: the text of a message id in the user interface language (or a literal
// template), filled with arguments through arg() and shown through toString(true).
class UiString
{
public:
    // One translation of an entry of a translation resource.
    struct TextTranslation
    {
        QLocale::Language language = QLocale::AnyLanguage;
        QLocale::Country country = QLocale::AnyCountry;
        QString text;
    };

    // One message id with the translations of its entry, in document order.
    struct Text
    {
        unsigned int id = 0;
        QList<TextTranslation> translations;
    };

    UiString() = default;
    // The text of the id in the translation table; empty when the id is absent.
    explicit UiString(unsigned int id);
    // A literal, untranslated text.
    explicit UiString(QString const& text);

    // Each replaces the lowest-numbered placeholder (all its occurrences), as QString::arg does.
    UiString& arg(QString const& value, int fieldWidth = 0, QChar const& fillChar = QLatin1Char(' '));
    UiString& arg(UiString const& value, int fieldWidth = 0, QChar const& fillChar = QLatin1Char(' '));
    // A number, padded with '0' to the field width.
    UiString& arg(qlonglong value, int fieldWidth = 0, int base = 10);

    // The text; with capitalize, its first code point upper-cased unless it is an upper-case letter.
    QString toString(bool capitalize) const;
    bool isEmpty() const { return _text.isEmpty(); }

    UiString operator+(char const* utf8) const;
    UiString operator+(UiString const& other) const;
    friend UiString operator+(char const* utf8, UiString const& text);

    // The text of the id filled with the arguments, one after another, as many as the text has
    // placeholders; capitalized. The message text of exceptions and log events.
    static QString message(unsigned int id, QList<QVariant> const& arguments);
    // The same as plain text, for log files and copied logs: the markup of the text (links,
    // emphasis, paragraphs and lists) is taken out before the arguments are filled in, so the
    // arguments stay as they are. A link keeps its target after its text: "text (target)".
    static QString plainMessage(unsigned int id, QList<QVariant> const& arguments);
    // A text with the markup the messages use taken out and its character entities decoded; a
    // text without such markup is returned as it is (a "<" of its own stays).
    static QString plainText(QString const& richText);

    // Display texts of numbers, in the notation of the default locale.
    // A byte count in KiB, MiB or GiB (powers of 1024); with binaryUnits false in kB, MB or GB
    // (powers of 1000) instead.
    static UiString fromSize(long long size, bool binaryUnits = true);
    // In bit/s, kbit/s, Mbit/s or Gbit/s (powers of 1000).
    static UiString fromBitrate(int bitsPerSecond);
    // "mm:ss" below an hour, else "hh:mm:ss" (hours not wrapped); with withMs " (n ms)" appended.
    static UiString fromDuration(int ms, bool withMs);
    // The template "%1" separator "%2" ... "%n"; empty for n below 1.
    static UiString enumString(int n, QString const& separator);

    // Fills _translations from every translation resource: the text in the user interface
    // locale where there is one, otherwise in the fallback locale.
    static void createTranslations_E(QLocale const& uiLocale, QLocale const& fallbackLocale);

    // Message id to text in the user interface language; filled once at start-up, read without lock.
    static QHash<unsigned int, UiString> _translations;

private:
    QString _text;
};

inline QHash<unsigned int, UiString> UiString::_translations;
