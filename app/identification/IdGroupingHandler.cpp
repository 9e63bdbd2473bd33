#include "app/identification/IdGroupingHandler.h"

#include "app/identification/IdGroup.h"
#include "app/identification/IdString.h"

#include <algorithm>

bool IdGroupingHandler::addEntryToTrackNumberGroup(IdGroupingTrackEntry const& entry, IdTrackNumberGroup* group)
{
    if (!group || group->entries.isEmpty() || !entry.word)
        return false;
    int smallest = group->entries.first()->number;
    int largest = smallest;
    for (IdTrackNumberGroupEntry const* member : group->entries) {
        if (member->number == entry.number)
            return false;
        smallest = std::min(smallest, member->number);
        largest = std::max(largest, member->number);
    }
    if (entry.number > largest + 1 || entry.number < smallest - 1)
        return false;

    // The default groups of the member strings, in the order first met.
    QList<IdDefaultGroup*> defaultGroups;
    for (IdTrackNumberGroupEntry const* member : group->entries) {
        IdString const* string = member->containingString();
        if (!string)
            continue;
        for (IdWord const* word : string->regularWords()) {
            if (word->group && word->group->type() == 1) {
                auto* defaultGroup = static_cast<IdDefaultGroup*>(word->group);
                if (!defaultGroups.contains(defaultGroup))
                    defaultGroups.append(defaultGroup);
            }
        }
    }

    IdString const* target = entry.word->string();
    if (!target)
        return false;
    bool extended = false;
    for (IdDefaultGroup* defaultGroup : defaultGroups) {
        QList<IdWord*> const words = target->words();
        int const size = defaultGroup->wordSize();
        QList<IdWord*> found;
        int p = 0;
        for (int k = 0; k < size; ++k) {
            QString const wanted = defaultGroup->wordStringData(k);
            int at = p;
            while (at < words.size()
                   && (words.at(at)->group || words.at(at)->text.compare(wanted, Qt::CaseInsensitive) != 0))
                ++at;
            if (at >= words.size())
                break;
            found.append(words.at(at));
            p = at + 1;
        }
        if (size == 0 || found.size() != size)
            continue;
        for (IdWord* word : found)
            word->group = defaultGroup;
        defaultGroup->appendEntry(new IdDefaultGroupEntry(found, defaultGroup));
        extended = true;
    }
    return extended;
}

void IdGroupingHandler::sortTrackEntries(QList<IdGroupingTrackEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end());
}
