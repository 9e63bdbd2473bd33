/*
 * Builds the text a matched cell would have after a replacement. replacedString() goes through the
 * matches and splices in what replacementText() makes for each from the query's replacement and
 * that match's captured texts. The entry's own text and matches stay unchanged.
 */
#include "app/script/SearchResultEntry.h"

#include "app/script/SearchQuery.h"

QString SearchResultEntry::replacedString(SearchQuery const* query) const
{
    QString result = text;
    if (!query)
        return result;
    // From the last match to the first, so that the offsets of the earlier ones stay valid.
    for (int i = matches.size() - 1; i >= 0; --i) {
        SearchResultMatch const& match = matches.at(i);
        // A start equal to the size is still valid and appends; a length reaching past the end is
        // cut there by QString::replace().
        if (match.start < 0 || match.start > result.size() || match.length < 0)
            continue;
        // With "abcabc", matches of length 1 at 0 and 3 and the replacement "xy", the text becomes
        // "abcxybc" and then "xybcxybc".
        result.replace(match.start, match.length, replacementText(query, match));
    }
    return result;
}

QString SearchResultEntry::replacementText(SearchQuery const* query, SearchResultMatch const& match)
{
    // The query must not be null here; replacedString() checks it before calling.
    QString const& replacement = query->replacement;
    if (!query->useEscapes)
        return replacement;
    QString out;
    out.reserve(replacement.size());
    // Carries a backslash over to the next code point, which decides its meaning. Nothing is
    // written for the backslash itself, so a single one at the end of the replacement disappears.
    bool escaped = false;
    int i = 0;
    while (i < replacement.size()) {
        // One code point at a time.
        uint code = replacement.at(i).unicode();
        int width = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < replacement.size()
            && replacement.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(replacement.at(i), replacement.at(i + 1));
            width = 2;
        }
        QStringRef const original = replacement.midRef(i, width);
        i += width;
        if (!escaped) {
            if (code == '\\')
                escaped = true;
            else
                out += original;
            continue;
        }
        escaped = false;
        switch (code) {
        case '\\':
            out += QLatin1Char('\\');
            break;
        case 'a':
            out += QChar(0x07);
            break;
        case 'f':
            out += QChar(0x0c);
            break;
        case 'n':
            out += QChar(0x0a);
            break;
        case 'r':
            out += QChar(0x0d);
            break;
        case 't':
            out += QChar(0x09);
            break;
        case 'v':
            out += QChar(0x0b);
            break;
        default:
            // A group reference is one digit long: "\12" gives group 1 followed by the character
            // 2. A group without a captured text gives an empty string, and a decimal digit
            // outside ASCII counts as 0, the whole match.
            if (QChar::category(code) == QChar::Number_DecimalDigit) {
                int const group = (code >= '0' && code <= '9') ? int(code - '0') : 0;
                out += match.capturedTexts.value(group);
            } else {
                // An unknown escape loses only its backslash: "\q" gives "q".
                out += original;
            }
        }
    }
    return out;
}
