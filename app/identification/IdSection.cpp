/*
 * Keeps a section's joined text and the numbering of its regular words in step with its word list.
 * An edit either replaces all words or only the span between the first and last regular word, then
 * rebuilds text and indices and lets the string update itself. Renewing does the same rebuilding
 * but leaves the string alone.
 */
#include "app/identification/IdSection.h"

#include "app/identification/IdParentCache.h"
#include "app/identification/IdString.h"
#include "basalkit/text/StringUtil.h"

#include <utility>

IdSection::IdSection(QList<IdWord*> const& words, IdString* parent)
    : QObject(parent)
    , words(words)
{
    for (IdWord* word : words) {
        word->setParent(this);
        text += word->text;
    }
    updateRegularWords();
}

IdString* IdSection::string() const
{
    return cachedParentAs(this, _string);
}

void IdSection::setStringData(QString const& newText)
{
    // Returning here keeps the present words and their marks.
    if (newText == text)
        return;
    // Pointers to the old words are dead from here on.
    qDeleteAll(words);
    text = newText;
    words = IdWord::createWords(text, this);
    updateRegularWords();
    if (IdString* s = string())
        s->update();
}

namespace {

// The positions of the first and the last regular word; -1 for both without one.
std::pair<int, int> regularSpan(QList<IdWord*> const& words)
{
    int first = -1;
    int last = -1;
    for (int i = 0; i < words.size(); ++i) {
        if (!words.at(i)->isRegular())
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    return {first, last};
}

} // namespace

QString IdSection::regularSpanText() const
{
    auto const [first, last] = regularSpan(words);
    QString span;
    for (int i = first; i >= 0 && i <= last; ++i)
        span += words.at(i)->text;
    return span;
}

void IdSection::setRegularSpanData(QString const& newText)
{
    auto const [first, last] = regularSpan(words);
    if (first < 0) {
        setStringData(newText);
        return;
    }
    QList<IdWord*> fresh = IdWord::createWords(newText, this);
    // Only the new text's own span counts: its blanks and dashes at the ends would double ours.
    auto const [newFirst, newLast] = regularSpan(fresh);
    QString span;
    for (int i = newFirst; i >= 0 && i <= newLast; ++i)
        span += fresh.at(i)->text;
    // Without a regular word, or with the span unchanged, the fresh words are thrown away and the
    // old ones stay with their marks.
    if (newFirst < 0 || span == regularSpanText()) {
        qDeleteAll(fresh);
        return;
    }
    for (int i = 0; i < fresh.size(); ++i) {
        if (i < newFirst || i > newLast)
            delete fresh.at(i);
    }
    fresh = fresh.mid(newFirst, newLast - newFirst + 1);
    // With first 1 and last 3 of five words, words 1 to 3 are deleted and words 0 and 4 are kept
    // around the fresh ones.
    for (int i = first; i <= last; ++i)
        delete words.at(i);
    words = words.mid(0, first) + fresh + words.mid(last + 1);
    update();
}

void IdSection::update()
{
    text.clear();
    for (IdWord const* word : words)
        text += word->text;
    updateRegularWords();
    if (IdString* s = string())
        s->update();
}

void IdSection::renew()
{
    text.clear();
    for (IdWord* word : words) {
        if (word->parent() != this)
            word->setParent(this);
        text += word->text;
    }
    index = -1;
    frequent = false;
    updateRegularWords();
}

// Regular words count up from 0 and the others get -1, so regular, blank, regular becomes 0, -1,
// 1.
void IdSection::updateRegularWords()
{
    int regular = 0;
    for (IdWord* word : words)
        word->sectionRegularIndex = word->isRegular() ? regular++ : -1;
    hasRegularWord = regular > 0;
}

// Words between the outer regular ones add to the length, delimiters too, but only regular words
// decide whether the span is just numbers: 'Abc', a blank and '12' give 6.
int IdSection::wordLength(QList<IdWord*> const& words, int first, int last)
{
    int const count = words.size();
    if (last < 0 || first >= count)
        return -1;
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    // Without a regular word, first runs past last and the span counts as empty.
    while (first <= last && !words.at(first)->isRegular())
        ++first;
    while (last >= first && !words.at(last)->isRegular())
        --last;
    if (last < first)
        return -1;
    int length = 0;
    bool numbersOnly = true;
    for (int i = first; i <= last; ++i) {
        IdWord const* word = words.at(i);
        length += StringUtil::unicodeSize(word->text);
        if (word->isRegular() && !StringUtil::isNumeric(word->text))
            numbersOnly = false;
    }
    return numbersOnly ? -1 : length;
}
