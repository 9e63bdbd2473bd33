#include "app/script/TextCapitalizer.h"

#include "basalkit/common/Static.h"
#include "basalkit/text/StringIterator.h"

#include <QtCore/QChar>
#include <QtCore/QSet>
#include <QtCore/QVector>

#include <algorithm>
#include <vector>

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

// Calls function with every code point of the text: a high surrogate followed by a low one is
// one, every other unit one on its own, as StringIterator walks. Works on the raw units: the tag
// scripts give texts of a quarter of a million of them.
template <typename Function>
void forEachCodePoint(QString const& text, Function function)
{
    QChar const* const data = text.constData();
    int const size = text.size();
    for (int i = 0; i < size; ++i) {
        unsigned int code = data[i].unicode();
        if (UnicodeChar::isHighSurrogate(code) && i + 1 < size && UnicodeChar::isLowSurrogate(data[i + 1].unicode()))
            code = UnicodeChar::fromSurrogates(code, data[++i].unicode());
        function(code);
    }
}

// Builds a text code point by code point into units allocated once (a case mapping keeps the
// number of units but for a rare plane change, which makes room).
class CodePointWriter
{
public:
    explicit CodePointWriter(int sizeHint)
        : _text(sizeHint, Qt::Uninitialized)
        , _data(_text.data())
    {
    }

    void append(unsigned int code)
    {
        if (code > 0x10FFFF)
            code = QChar::ReplacementCharacter;
        int const units = code >= 0x10000 ? 2 : 1;
        if (_size + units > _text.size()) {
            _text.resize(std::max(2 * _text.size(), _size + units));
            _data = _text.data();
        }
        if (units == 2) {
            _data[_size++] = QChar(ushort(0xD7C0 + (code >> 10)));
            _data[_size++] = QChar(ushort(0xDC00 + (code & 0x3FF)));
        } else {
            _data[_size++] = QChar(ushort(code));
        }
    }

    QString take()
    {
        _text.truncate(_size);
        return std::move(_text);
    }

private:
    QString _text;
    QChar* _data = nullptr;
    int _size = 0;
};

// The code points after which a letter is upper-cased: a bit per code point of the basic plane,
// a sorted list for the others.
class CodePointSet
{
public:
    template <typename Range>
    explicit CodePointSet(Range const& codes)
    {
        for (unsigned int code : codes)
            insert(code);
        finish();
    }
    explicit CodePointSet(QString const& text)
    {
        if (text.isEmpty())
            return;
        _empty = false;
        _basic.assign(0x10000, 0);
        QChar const* const data = text.constData();
        int const size = text.size();
        for (int i = 0; i < size; ++i) {
            unsigned int const unit = data[i].unicode();
            if (UnicodeChar::isHighSurrogate(unit) && i + 1 < size && UnicodeChar::isLowSurrogate(data[i + 1].unicode()))
                _others.push_back(UnicodeChar::fromSurrogates(unit, data[++i].unicode()));
            else
                _basic[unit] = 1;
        }
        finish();
    }

    bool isEmpty() const { return _empty; }
    bool contains(unsigned int code) const
    {
        if (code < 0x10000)
            return !_basic.empty() && _basic[code] != 0;
        return std::binary_search(_others.begin(), _others.end(), code);
    }

private:
    void insert(unsigned int code)
    {
        _empty = false;
        if (code < 0x10000) {
            if (_basic.empty())
                _basic.assign(0x10000, 0);
            _basic[code] = 1;
        } else {
            _others.push_back(code);
        }
    }
    void finish()
    {
        std::sort(_others.begin(), _others.end());
        _others.erase(std::unique(_others.begin(), _others.end()), _others.end());
    }

    std::vector<unsigned char> _basic;
    std::vector<unsigned int> _others;
    bool _empty = true;
};

// The first character of every word (or of the whole text with firstOnly) capitalised, the others
// as the options say; then, with a set, every code point after one of it (as the first step left
// it) upper-cased. One walk over the text.
QString capitalizeWords(QString const& text, bool firstOnly, TextCapitalizer::OptionFlags options,
                        CodePointSet const* upperCaseAfter)
{
    CodePointWriter writer(text.size());
    bool inWord = false;
    bool found = false;
    bool first = true;
    unsigned int previous = 0;
    bool const upperCaseFirst = options.testFlag(TextCapitalizer::UpperCaseFirst);
    bool const lowerCaseOthers = options.testFlag(TextCapitalizer::LowerCaseOthers);
    forEachCodePoint(text, [&](unsigned int code) {
        // ASCII, the most of most texts, without the Unicode tables: letters and digits are its
        // word characters, and "'" and "`" its apostrophes.
        bool const ascii = code < 0x80;
        bool const lower = ascii && code >= 'a' && code <= 'z';
        bool const upper = ascii && code >= 'A' && code <= 'Z';
        bool const word = ascii ? lower || upper || (code >= '0' && code <= '9') || code == '\'' || code == '`'
                                : TextCapitalizer::isWordCharacter(UnicodeChar(code));
        bool const capitalized = firstOnly ? !found && word : word && !inWord;
        found = found || (word && firstOnly);
        inWord = word;
        unsigned int styled = code;
        if (!ascii)
            styled = capitalizeChar(UnicodeChar(code), capitalized, options).unicode();
        else if (capitalized && upperCaseFirst && lower)
            styled = code - 'a' + 'A';
        else if (!capitalized && lowerCaseOthers && upper)
            styled = code - 'A' + 'a';
        unsigned int out = styled;
        if (upperCaseAfter && !first && upperCaseAfter->contains(previous)) {
            if (styled >= 'a' && styled <= 'z')
                out = styled - 'a' + 'A';
            else if (styled >= 0x80)
                out = toUpper(UnicodeChar(styled)).unicode();
        }
        first = false;
        previous = styled;
        writer.append(out);
    });
    return writer.take();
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
    return capitalizeWords(text, true, options, nullptr);
}

QString TextCapitalizer::capitalizeFirstLetterOfEachWord(QString const& text, OptionFlags options)
{
    return capitalizeWords(text, false, options, nullptr);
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
    QList<unsigned int> codes;
    codes.reserve(upperCaseAfter.size());
    for (UnicodeChar c : upperCaseAfter)
        codes.append(c.unicode());
    CodePointSet const after(codes);
    // The code point before is looked at in the text as it came in, not as this walk changes it.
    CodePointWriter writer(text.size());
    bool first = true;
    unsigned int previous = 0;
    forEachCodePoint(text, [&](unsigned int code) {
        writer.append(!first && after.contains(previous) ? toUpper(UnicodeChar(code)).unicode() : code);
        first = false;
        previous = code;
    });
    return writer.take();
}

QString TextCapitalizer::capitalize(QString const& text, CapitalizationStyle style,
                                    QList<UnicodeChar> const& upperCaseAfter, OptionFlags options)
{
    QString const result = style == FirstLetterOfEachWord ? capitalizeFirstLetterOfEachWord(text, options)
                                                          : capitalizeFirstLetter(text, options);
    return capitalizeAfter(result, upperCaseAfter);
}

QString TextCapitalizer::capitalize(QString const& text, CapitalizationStyle style, QString const& upperCaseAfter,
                                    OptionFlags options)
{
    CodePointSet const after(upperCaseAfter);
    return capitalizeWords(text, style != FirstLetterOfEachWord, options, after.isEmpty() ? nullptr : &after);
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
