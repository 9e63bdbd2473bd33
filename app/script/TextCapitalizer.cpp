#include "app/script/TextCapitalizer.h"

#include "basalkit/common/Static.h"
#include "basalkit/text/StringIterator.h"

#include <QtCore/QChar>
#include <QtCore/QSet>
#include <QtCore/QVector>

namespace {

QVector<UnicodeChar> codePoints(QString const& text)
{
    QVector<UnicodeChar> result;
    result.reserve(text.size());
    StringIterator it(text);
    while (it.hasNext())
        result.append(it.next());
    return result;
}

UnicodeChar toUpper(UnicodeChar c)
{
    return UnicodeChar(QChar::toUpper(c.unicode()));
}

UnicodeChar toLower(UnicodeChar c)
{
    return UnicodeChar(QChar::toLower(c.unicode()));
}

// One change of case: capitalised code points are upper-cased with UpperCaseFirst, the others
// lower-cased with LowerCaseOthers; without the flag a code point keeps its case.
UnicodeChar capitalizeChar(UnicodeChar c, bool capitalized, TextCapitalizer::OptionFlags options)
{
    if (capitalized)
        return options.testFlag(TextCapitalizer::UpperCaseFirst) ? toUpper(c) : c;
    return options.testFlag(TextCapitalizer::LowerCaseOthers) ? toLower(c) : c;
}

bool isSegmentSeparator(UnicodeChar c)
{
    switch (c.unicode()) {
    case '!': case '"': case '(': case ')': case '-': case '.': case ':': case '?':
    case '[': case ']': case '{': case '}':
        return true;
    default:
        return false;
    }
}

QString toText(QVector<UnicodeChar> const& chars, int sizeHint)
{
    QString result;
    result.reserve(sizeHint);
    for (UnicodeChar c : chars)
        c.appendTo(result);
    return result;
}

} // namespace

bool TextCapitalizer::isWordCharacter(UnicodeChar c)
{
    switch (QChar::category(c.unicode())) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return c.isApostrophe();
    }
}

QSet<QString> const& TextCapitalizer::englishCapitalizationStoplist()
{
    return Static::constant([] {
        QSet<QString> words;
        for (char const* word : {"a", "an", "the", "and", "'n'", "n'", "but", "or", "nor", "as", "at", "by", "for", "in",
                                 "of", "o'", "on", "to", "but", "cum", "mid", "off", "per", "qua", "re", "up", "via"})
            words.insert(QString::fromLatin1(word));
        return words;
    });
}

QString TextCapitalizer::capitalizeFirstLetter(QString const& text, OptionFlags options)
{
    QVector<UnicodeChar> chars = codePoints(text);
    bool found = false;
    for (UnicodeChar& c : chars) {
        bool const first = !found && isWordCharacter(c);
        c = capitalizeChar(c, first, options);
        found = found || first;
    }
    return toText(chars, text.size());
}

QString TextCapitalizer::capitalizeFirstLetterOfEachWord(QString const& text, OptionFlags options)
{
    QVector<UnicodeChar> chars = codePoints(text);
    bool inWord = false;
    for (UnicodeChar& c : chars) {
        bool const word = isWordCharacter(c);
        c = capitalizeChar(c, word && !inWord, options);
        inWord = word;
    }
    return toText(chars, text.size());
}

QString TextCapitalizer::capitalizeAsEnglishSongTitle(QString const& text, OptionFlags options)
{
    QVector<UnicodeChar> chars = codePoints(text);
    int const n = chars.size();
    // The first code point of every capitalised word.
    QVector<bool> capitalized(n, false);

    int position = 0;
    while (position < n) {
        // One segment: up to the next separator.
        int end = position;
        while (end < n && !isSegmentSeparator(chars.at(end)))
            ++end;
        // Its words as [first, last] positions.
        QVector<QPair<int, int>> words;
        for (int i = position; i < end;) {
            if (!isWordCharacter(chars.at(i))) {
                ++i;
                continue;
            }
            int const first = i;
            while (i < end && isWordCharacter(chars.at(i)))
                ++i;
            words.append({first, i - 1});
        }
        for (int w = 0; w < words.size(); ++w) {
            bool capitalize = w == 0 || w == words.size() - 1;
            if (!capitalize) {
                QString word;
                for (int i = words.at(w).first; i <= words.at(w).second; ++i)
                    chars.at(i).appendTo(word);
                capitalize = !englishCapitalizationStoplist().contains(word.toLower());
            }
            if (capitalize)
                capitalized[words.at(w).first] = true;
        }
        position = end + 1;
    }

    for (int i = 0; i < n; ++i)
        chars[i] = capitalizeChar(chars.at(i), capitalized.at(i), options);
    return toText(chars, text.size());
}

QString TextCapitalizer::capitalizeAfter(QString const& text, QList<UnicodeChar> const& upperCaseAfter)
{
    if (upperCaseAfter.isEmpty())
        return text;
    // Looked up in a set: a long list of characters costs no more per character of the text.
    QSet<unsigned int> after;
    after.reserve(upperCaseAfter.size());
    for (UnicodeChar c : upperCaseAfter)
        after.insert(c.unicode());
    // The code point before is looked at in the text as it came in, not as this walk changes it.
    QVector<UnicodeChar> const before = codePoints(text);
    QVector<UnicodeChar> chars = before;
    for (int i = 1; i < chars.size(); ++i) {
        if (after.contains(before.at(i - 1).unicode()))
            chars[i] = toUpper(chars.at(i));
    }
    return toText(chars, text.size());
}

QString TextCapitalizer::capitalize(QString const& text, CapitalizationStyle style,
                                    QList<UnicodeChar> const& upperCaseAfter, OptionFlags options)
{
    QString const result = style == FirstLetterOfEachWord ? capitalizeFirstLetterOfEachWord(text, options)
                                                          : capitalizeFirstLetter(text, options);
    return capitalizeAfter(result, upperCaseAfter);
}

QString TextCapitalizer::capitalize(QString const& text, CapitalizationStyle style, OptionFlags options)
{
    switch (style) {
    case AutomaticCapitalization:
        return capitalizeAsEnglishSongTitle(text, options);
    case AllLowerCase:
        return text.toLower();
    case FirstLetterOnly:
        return capitalizeFirstLetter(text, options);
    case FirstLetterOfEachWord:
        return capitalizeFirstLetterOfEachWord(text, options);
    case AllUpperCase:
        return text.toUpper();
    case KeepCapitalization:
        break;
    }
    return text;
}
