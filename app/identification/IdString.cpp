#include "app/identification/IdString.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdParentCache.h"
#include "app/identification/IdStringHandler.h"
#include "app/identification/IdVersionItem.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QVarLengthArray>
#include <QtCore/QVector>

namespace {

bool isBracketOf(IdWord const* word, QChar::Category category)
{
    return !word->isRegular() && QChar::category(word->characterData().unicode()) == category;
}

// The number of a word that may cut a section: 1 to 1899; 0 otherwise.
int splitNumber(IdWord const* word)
{
    bool ok = false;
    int const value = word->text.toInt(&ok, 10);
    return ok && value >= 1 && value <= 1899 ? value : 0;
}

// The nearest regular word from position i on in the direction (delimiters passed over, a dash
// ends the search); -1 when there is none.
int nearestRegularWord(QList<IdWord*> const& words, int i, int step)
{
    for (; i >= 0 && i < words.size(); i += step) {
        IdWord const* word = words.at(i);
        if (word->type == IdDashWord)
            return -1;
        if (word->isRegular())
            return i;
    }
    return -1;
}

bool isDelimiterAt(QList<IdWord*> const& words, int i)
{
    return i >= 0 && i < words.size() && words.at(i)->type == IdDelimiterWord;
}

// Whether the words from the dash outward up to the next dash (or the end) hold exactly one
// regular word, and that is a common word.
bool isLoneCommonWordSide(QList<IdWord*> const& words, int dash, int step)
{
    IdWord const* regular = nullptr;
    for (int i = dash + step; i >= 0 && i < words.size(); i += step) {
        IdWord const* word = words.at(i);
        if (word->type == IdDashWord)
            break;
        if (word->isRegular()) {
            if (regular)
                return false;
            regular = word;
        }
    }
    return regular && IdStringHandler::isCommonWord(regular->text);
}

// Whether the words from the dash outward hold a single regular word before the next cut of
// any mask: a dash, a bracket, a number that cuts, or the end of the text.
bool isSingleWordSide(QList<IdWord*> const& words, int dash, int step)
{
    int regular = 0;
    for (int i = dash + step; i >= 0 && i < words.size(); i += step) {
        IdWord const* word = words.at(i);
        if (word->type == IdDashWord || isBracketOf(word, QChar::Punctuation_Open)
            || isBracketOf(word, QChar::Punctuation_Close))
            break;
        if (!word->isRegular())
            continue;
        if (splitNumber(word) > 0)
            break;
        ++regular;
    }
    return regular == 1;
}

// Whether the dash stands between two letters or between a letter and a digit ('Lund-Berg',
// 'Slow-Motion', 'Forty-2').
bool joinsLettersOrDigits(QList<IdWord*> const& words, int dash)
{
    if (dash < 1 || dash + 1 >= words.size())
        return false;
    QString const& before = words.at(dash - 1)->text;
    QString const& after = words.at(dash + 1)->text;
    if (before.isEmpty() || after.isEmpty())
        return false;
    uint const last = before.size() >= 2 && before.at(before.size() - 1).isLowSurrogate()
                          ? QChar::surrogateToUcs4(before.at(before.size() - 2), before.at(before.size() - 1))
                          : before.at(before.size() - 1).unicode();
    uint const first = after.size() >= 2 && after.at(0).isHighSurrogate()
                           ? QChar::surrogateToUcs4(after.at(0), after.at(1))
                           : after.at(0).unicode();
    return (QChar::isLetter(last) && QChar::isLetterOrNumber(first)) || (QChar::isNumber(last) && QChar::isLetter(first));
}

// The marks of single words: before and after a number that splits, around a bracket of numbers
// only and at a dash; a bracket of version notes only is passed over as one regular word.
void markWordSplits(QList<IdWord*> const& words)
{
    int const n = words.size();
    bool regularSeen = false;
    for (int i = 0; i < n;) {
        IdWord* word = words.at(i);
        IdWord* prev = i > 0 ? words.at(i - 1) : nullptr;
        if (splitNumber(word) > 0) {
            int const bits = regularSeen ? IdNumberSplit : IdNumberSplit | IdLeadingNumberSplit;
            if (prev)
                prev->sectionSplitFlags |= bits;
            word->sectionSplitFlags |= bits;
            regularSeen = true;
        } else if (word->isRegular()) {
            regularSeen = true;
        } else if (isBracketOf(word, QChar::Punctuation_Open)) {
            bool numbersOnly = false;
            for (int k = i + 1; k < n; ++k) {
                IdWord* inner = words.at(k);
                if (inner->isRegular()) {
                    if (!StringUtil::isNumeric(inner->text))
                        break;
                    numbersOnly = true;
                } else if (isBracketOf(inner, QChar::Punctuation_Close)) {
                    if (numbersOnly) {
                        if (prev)
                            prev->sectionSplitFlags |= IdBracketedNumberSplit;
                        word->sectionSplitFlags |= IdBracketedNumberSplit;
                        words.at(k - 1)->sectionSplitFlags |= IdBracketedNumberSplit;
                        inner->sectionSplitFlags |= IdBracketedNumberSplit;
                    }
                    break;
                }
            }
            int closing = -1;
            for (int k = i + 1; k < n && closing < 0; ++k) {
                if (isBracketOf(words.at(k), QChar::Punctuation_Close))
                    closing = k;
            }
            if (closing >= 0) {
                IdVersionItem const bracket(words.mid(i, closing - i + 1), nullptr);
                if (!bracket.hasRemainingWords) {
                    regularSeen = true;
                    i = closing + 1;
                    continue;
                }
            }
        } else if (word->type == IdDashWord) {
            if (prev)
                prev->sectionSplitFlags |= IdDashSplit;
            word->sectionSplitFlags |= IdDashSplit;
        }
        ++i;
    }
}

// A dash between two years, the second the later, is a range: its marks say only that.
void markYearRanges(QList<IdWord*> const& words)
{
    int const n = words.size();
    if (n < 3)
        return;
    for (int dash = 1; dash < n; ++dash) {
        if (words.at(dash)->type != IdDashWord)
            continue;
        int const before = nearestRegularWord(words, dash - 1, -1);
        int const first = before >= 0 ? IdStringHandler::toYear(words.at(before)->text) : -1;
        if (first < 0)
            continue;
        int const after = nearestRegularWord(words, dash + 1, 1);
        int const second = after >= 0 ? IdStringHandler::toYear(words.at(after)->text) : -1;
        if (second > first) {
            words.at(dash - 1)->sectionSplitFlags = IdYearRangeSplit;
            words.at(dash)->sectionSplitFlags = IdYearRangeSplit;
        }
    }
}

// A hyphen without blanks beside it whose side is short, or that joins one word to its
// neighbour, is a short hyphen; dashes are the positions of the dashes among the words.
void markShortHyphens(QList<IdWord*> const& words, QVector<int> const& dashes)
{
    int const n = words.size();
    bool spacedDash = false;
    for (int i : dashes)
        spacedDash = spacedDash || isDelimiterAt(words, i - 1) || isDelimiterAt(words, i + 1);
    int const threshold = spacedDash ? 8 : 4;
    for (int d = 0; d < dashes.size(); ++d) {
        int const j = dashes.at(d);
        IdWord* dash = words.at(j);
        if (j == 0 || (dash->sectionSplitFlags & IdYearRangeSplit) || isDelimiterAt(words, j - 1)
            || isDelimiterAt(words, j + 1))
            continue;
        int const p = d > 0 ? dashes.at(d - 1) : 0;
        int const q = d + 1 < dashes.size() ? dashes.at(d + 1) : n;
        int const left = IdSection::wordLength(words, p, j - 1);
        int const right = IdSection::wordLength(words, j + 1, q);
        // A hyphen that joins one word to its neighbour belongs to a name or a word ('Anna
        // Lund-Berg', 'Slow-Motion Girl', 'Jean-Luc', 'Forty-2 Lanterns'), however long the parts:
        // it is cut only where the texts of the files show a seam there. A side of numbers alone
        // ('Artist-01-Title', '01-Title') is no word.
        bool const joinsOneWord = joinsLettersOrDigits(words, j)
                                  && (isSingleWordSide(words, j, -1) || isSingleWordSide(words, j, 1));
        if (left != -1 && right != -1 && (std::min(left, right) < threshold || joinsOneWord)) {
            words.at(j - 1)->sectionSplitFlags = IdShortHyphenSplit;
            dash->sectionSplitFlags = IdShortHyphenSplit;
        }
    }
}

// A dash beside a lone common word is marked so (and the word before it), of its other marks
// keeping the short hyphen's only.
void markCommonWordDashes(QList<IdWord*> const& words, QVector<int> const& dashes)
{
    for (int i : dashes) {
        bool const qualifies = (i > 0 && isLoneCommonWordSide(words, i, -1)) || isLoneCommonWordSide(words, i, 1);
        if (!qualifies)
            continue;
        if (i > 0) {
            int& flags = words.at(i - 1)->sectionSplitFlags;
            flags = (flags & IdShortHyphenSplit) | IdCommonWordDashSplit;
        }
        int& flags = words.at(i)->sectionSplitFlags;
        flags = (flags & IdShortHyphenSplit) | IdCommonWordDashSplit;
    }
}

} // namespace

IdString::IdString(QString const& text, QObject* parent)
    : QObject(parent)
    , text(text)
{
}

IdStringList* IdString::stringList() const
{
    return cachedParentAs(this, _list);
}

void IdString::createSections()
{
    if (sections.isEmpty()) {
        QList<IdWord*> const all = IdWord::createWords(text, nullptr);
        markSplits(all);
        cutSections(all);
        return;
    }
    // A new mask mostly moves a few cuts: a section whose words stay together is kept and
    // renewed as a new one would be made, so its words are not moved between parents.
    QList<IdWord*> const all = words();
    QList<IdSection*> old = sections;
    QVarLengthArray<int, 16> sizeOfOld;
    for (IdSection const* section : old)
        sizeOfOld.append(section->words.size());
    sections.clear();
    int oldIndex = 0;
    int oldStart = 0;
    auto appendSection = [&](int start, int end) {
        while (oldIndex < old.size() && oldStart < start)
            oldStart += sizeOfOld.at(oldIndex++);
        if (oldIndex < old.size() && oldStart == start && sizeOfOld.at(oldIndex) == end - start) {
            IdSection* kept = old.at(oldIndex);
            old[oldIndex] = nullptr;
            kept->renew();
            sections.append(kept);
        } else {
            sections.append(new IdSection(all.mid(start, end - start), this));
        }
    };
    int start = 0;
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i)->sectionSplitFlags & sectionSplitMask) {
            appendSection(start, i + 1);
            start = i + 1;
        }
    }
    if (start < all.size())
        appendSection(start, all.size());
    // Sections left over hold no listed word any more; they go with whatever else they own.
    qDeleteAll(old);
    updateStringPositions();
}

void IdString::setSectionSplitMask(int mask)
{
    if (mask == sectionSplitMask)
        return;
    sectionSplitMask = mask;
    createSections();
}

void IdString::markSplits(QList<IdWord*> const& words)
{
    markWordSplits(words);
    markYearRanges(words);
    QVector<int> dashes;
    for (int i = 0; i < words.size(); ++i) {
        if (words.at(i)->type == IdDashWord)
            dashes.append(i);
    }
    markShortHyphens(words, dashes);
    markCommonWordDashes(words, dashes);
}

void IdString::cutSections(QList<IdWord*> const& all)
{
    int start = 0;
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i)->sectionSplitFlags & sectionSplitMask) {
            sections.append(new IdSection(all.mid(start, i - start + 1), this));
            start = i + 1;
        }
    }
    if (start < all.size())
        sections.append(new IdSection(all.mid(start), this));
    updateStringPositions();
}

QList<IdWord*> IdString::words() const
{
    // Most strings are asked for their words many times: one section's list is shared, several
    // are joined into one allocation.
    if (sections.size() == 1)
        return sections.first()->words;
    int total = 0;
    for (IdSection const* section : sections)
        total += section->words.size();
    QList<IdWord*> all;
    all.reserve(total);
    for (IdSection const* section : sections)
        all.append(section->words);
    return all;
}

QList<IdWord*> IdString::regularWords() const
{
    int total = 0;
    for (IdSection const* section : sections)
        total += section->words.size();
    QList<IdWord*> regular;
    regular.reserve(total);
    for (IdSection const* section : sections) {
        for (IdWord* word : section->words) {
            if (word->isRegular())
                regular.append(word);
        }
    }
    return regular;
}

void IdString::update()
{
    text.clear();
    for (IdSection const* section : sections)
        text += section->text;
    updateStringPositions();
}

void IdString::updateStringPositions()
{
    int regular = 0;
    for (int s = 0; s < sections.size(); ++s) {
        IdSection* section = sections.at(s);
        section->index = s;
        for (IdWord* word : section->words)
            word->stringRegularIndex = word->isRegular() ? regular++ : -1;
    }
}

IdStringList::IdStringList(IdStringType type, QObject* parent)
    : QObject(parent)
    , type(type)
{
}

IdAudioFile* IdStringList::audioFile() const
{
    QObject* const p = parent();
    if (p && p == static_cast<QObject*>(_file))
        return _file;
    IdAudioFile* const file = qobject_cast<IdAudioFile*>(p);
    if (file)
        _file = file;
    return file;
}
