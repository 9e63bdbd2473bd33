/*
 * Implements two kinds of word group and their entries: default groups hold equal runs of words,
 * track-number groups hold one number word per entry. Entries point at words they do not own, and
 * a word points back through its group field. In this code only setActive() writes that field, so
 * listing, removing or destroying an entry leaves it as it was. Constructing an entry makes it a
 * child of its group, but it counts towards the cardinality only once it stands in the entries
 * list.
 */
#include "app/identification/IdGroup.h"

#include "app/identification/IdString.h"
#include "basalkit/messages/Logger.h"

#include <algorithm>

namespace {

// QList<IdGroup*> and QList<IdDefaultGroup*> are unrelated types, so a template serves both public
// sorts.
template <typename T>
void sortGroupsByCardinality(QList<T*>& groups)
{
    std::stable_sort(groups.begin(), groups.end(),
                     [](T const* a, T const* b) { return a->cardinality() > b->cardinality(); });
}

QString stringText(IdWord const* word)
{
    // Tolerates a missing word or string, so that an error message can be built from either.
    IdString const* string = word ? word->string() : nullptr;
    return string ? string->text : QString();
}

} // namespace

IdGroup::IdGroup(QObject* parent)
    : QObject(parent)
{
}

void IdGroup::sortByCardinality(QList<IdGroup*>& groups)
{
    sortGroupsByCardinality(groups);
}

bool IdGroup::checkIndex(int i, int count)
{
    if (i >= 0 && i < count)
        return true;
    Logger::logError(indexOutOfRangeId, {i, count});
    return false;
}

bool operator<(IdGroup const& a, IdGroup const& b)
{
    // Ascending, the reverse of sortByCardinality(), which puts the largest group first.
    return a.cardinality() < b.cardinality();
}

IdGroupEntry::IdGroupEntry(QObject* parent)
    : QObject(parent)
{
}

IdGroup* IdGroupEntry::parentGroup() const
{
    return qobject_cast<IdGroup*>(parent());
}

IdDefaultGroup::IdDefaultGroup(QObject* parent)
    : IdGroup(parent)
{
}

IdGroupEntry* IdDefaultGroup::entry(int i) const
{
    return checkIndex(i, entries.size()) ? entries.at(i) : nullptr;
}

void IdDefaultGroup::setActive(bool active)
{
    // Deactivating writes null whatever group the word had at that moment.
    for (IdDefaultGroupEntry const* entry : entries) {
        for (IdWord* word : entry->words())
            word->group = active ? this : nullptr;
    }
}

void IdDefaultGroup::removeWord(IdWord* word)
{
    if (!word || word->group != this)
        return;
    for (int e = 0; e < entries.size(); ++e) {
        IdDefaultGroupEntry* entry = entries.at(e);
        // This copy dates from before the removal and still contains the word, which is why the
        // check for a remaining regular word has to skip it.
        QList<IdWord*> const words = entry->words();
        int const at = words.indexOf(word);
        if (at < 0)
            continue;
        entry->removeWordAt(at);
        bool const hasRegular = std::any_of(words.cbegin(), words.cend(), [word](IdWord const* w) {
            return w != word && w->isRegular();
        });
        if (!hasRegular) {
            entries.removeAt(e);
            delete entry;
        }
        return;
    }
}

int IdDefaultGroup::wordSize() const
{
    return entries.isEmpty() ? 0 : entries.first()->words().size();
}

QString IdDefaultGroup::wordStringData(int i) const
{
    if (entries.isEmpty())
        return QString();
    QList<IdWord*> const words = entries.first()->words();
    return checkIndex(i, words.size()) ? words.at(i)->text : QString();
}

bool IdDefaultGroup::appendEntry(IdDefaultGroupEntry* entry)
{
    entry->setParent(this);
    // The first entry is taken unchecked and becomes the reference. After "Live At", an entry
    // "live at" is listed, while "live in" or "live" alone is refused.
    if (!entries.isEmpty()) {
        QList<IdWord*> const reference = entries.first()->words();
        QList<IdWord*> const words = entry->words();
        if (words.size() != reference.size()) {
            Logger::logError(entryWordCountMismatchId, {words.size(), reference.size()});
            return false;
        }
        for (int i = 0; i < words.size(); ++i) {
            if (words.at(i)->text.compare(reference.at(i)->text, Qt::CaseInsensitive) != 0) {
                Logger::logError(entryWordMismatchId, {words.at(i)->text, reference.at(i)->text});
                return false;
            }
        }
    }
    entries.append(entry);
    return true;
}

void IdDefaultGroup::removeEntryAt(int i)
{
    if (!checkIndex(i, entries.size()))
        return;
    // The words keep their group pointer, so a caller that wants them free must clear it before
    // the entry and its word list are gone.
    delete entries.takeAt(i);
}

void IdDefaultGroup::sortByCardinality(QList<IdDefaultGroup*>& groups)
{
    sortGroupsByCardinality(groups);
}

IdDefaultGroupEntry::IdDefaultGroupEntry(QList<IdWord*> const& words, IdDefaultGroup* group)
    : IdGroupEntry(group)
{
    for (IdWord* word : words)
        appendWord(word);
}

IdString* IdDefaultGroupEntry::containingString() const
{
    if (_words.isEmpty())
        return nullptr;
    // Only a found string is kept; after a null result the next call asks again. The same holds
    // for the file in containingFile().
    if (!_string)
        _string = _words.first()->string();
    return _string;
}

IdAudioFile* IdDefaultGroupEntry::containingFile() const
{
    if (!_file) {
        IdString const* string = containingString();
        IdStringList const* list = string ? string->stringList() : nullptr;
        _file = list ? list->audioFile() : nullptr;
    }
    return _file;
}

void IdDefaultGroupEntry::appendWord(IdWord* word)
{
    // The first word fixes the string of the entry, which lets containingString() ask that word
    // alone.
    if (!_words.isEmpty() && word->string() != _words.first()->string()) {
        Logger::logError(wordMismatchId, {stringText(word), stringText(_words.first())});
        return;
    }
    _words.append(word);
}

void IdDefaultGroupEntry::sortWords()
{
    // Runs found in reversed rows were appended last word first; sorting by index restores reading
    // order.
    std::stable_sort(_words.begin(), _words.end(), [](IdWord const* a, IdWord const* b) {
        return a->stringRegularIndex < b->stringRegularIndex;
    });
}

IdTrackNumberGroup::IdTrackNumberGroup(QObject* parent)
    : IdGroup(parent)
{
}

IdGroupEntry* IdTrackNumberGroup::entry(int i) const
{
    return checkIndex(i, entries.size()) ? entries.at(i) : nullptr;
}

void IdTrackNumberGroup::setActive(bool active)
{
    for (IdTrackNumberGroupEntry const* entry : entries)
        entry->word->group = active ? this : nullptr;
}

void IdTrackNumberGroup::removeWord(IdWord* word)
{
    if (!word || word->group != this)
        return;
    for (int e = 0; e < entries.size(); ++e) {
        if (entries.at(e)->word == word) {
            // An entry has a single word, so it goes as a whole.
            delete entries.takeAt(e);
            return;
        }
    }
}

// The constructor does not add the entry to the group's list; that is left to the caller.
IdTrackNumberGroupEntry::IdTrackNumberGroupEntry(IdWord* word, int number, IdTrackNumberGroup* group)
    : IdGroupEntry(group)
    , word(word)
    , number(number)
{
}

IdString* IdTrackNumberGroupEntry::containingString() const
{
    return word ? word->string() : nullptr;
}
