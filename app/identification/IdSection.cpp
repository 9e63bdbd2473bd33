#include "app/identification/IdSection.h"

#include "app/identification/IdParentCache.h"
#include "app/identification/IdString.h"
#include "basalkit/text/StringUtil.h"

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
    if (newText == text)
        return;
    qDeleteAll(words);
    text = newText;
    words = IdWord::createWords(text, this);
    updateRegularWords();
    if (IdString* s = string())
        s->update();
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

void IdSection::updateRegularWords()
{
    int regular = 0;
    for (IdWord* word : words)
        word->sectionRegularIndex = word->isRegular() ? regular++ : -1;
    hasRegularWord = regular > 0;
}

int IdSection::wordLength(QList<IdWord*> const& words, int first, int last)
{
    int const count = words.size();
    if (last < 0 || first >= count)
        return -1;
    first = std::max(first, 0);
    last = std::min(last, count - 1);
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
