#include "app/identification/IdSection.h"

IdSection::IdSection(QList<IdWord*> const& words, QObject* parent)
    : QObject(parent)
    , words(words)
{
    for (IdWord* word : words) {
        word->setParent(this);
        text += word->text;
    }
}

IdString* IdSection::string() const
{
    return nullptr;
}
