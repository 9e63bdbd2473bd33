#include "app/identification/IdGroupingHandler.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdString.h"
#include "app/identification/IdStringHandler.h"
#include "basalkit/common/ListUtil.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QVector>
#include <cstdlib>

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

namespace {

// The audio file view that holds the word; null for a word outside one.
IdAudioFile const* audioFileOf(IdWord const* word)
{
    IdString const* string = word->string();
    IdStringList const* list = string ? string->stringList() : nullptr;
    return list ? qobject_cast<IdAudioFile const*>(list->parent()) : nullptr;
}

// A word table of the regular words of each row of sections; rows left empty are dropped.
IdTable<IdWord*>* wordTableOf(QList<QList<IdSection*>> const& sectionRows, QObject* owner)
{
    auto* table = new IdTable<IdWord*>(owner);
    for (QList<IdSection*> const& sections : sectionRows) {
        QList<IdWord*> row;
        for (IdSection const* section : sections) {
            for (IdWord* word : section->words) {
                if (word->isRegular())
                    row.append(word);
            }
        }
        if (!row.isEmpty())
            table->appendRow(row);
    }
    return table;
}

} // namespace

QList<int> IdGroupingHandler::defaultGroupThresholds(int fileCount)
{
    if (fileCount <= 25)
        return {4, 3, 3};
    if (fileCount <= 40)
        return {5, 4, 3};
    if (fileCount <= 55)
        return {6, 5, 4};
    return {7, 6, 5};
}

QList<IdDefaultGroup*> IdGroupingHandler::findDefaultGroups(QList<IdAudioFile*> const& files, IdStringType type,
                                                            QObject* parent)
{
    QObject owner;
    IdTable<IdString*> strings(&owner);
    for (IdAudioFile const* file : files) {
        if (IdStringList const* list = file->stringList(type))
            strings.appendRow(list->strings);
    }
    int const fileCount = files.size();
    QList<IdDefaultGroup*> groups;
    for (int c = 0; c < strings.columnCount; ++c) {
        QList<QList<IdSection*>> sectionRows;
        for (IdString* string : strings.column(c)) {
            string->setSectionSplitMask(IdDashSplit | IdLeadingNumberSplit | IdBracketedNumberSplit);
            QList<IdSection*> row;
            for (IdSection* section : string->sections) {
                if (section->hasRegularWord)
                    row.append(section);
            }
            sectionRows.append(row);
        }
        int const rowCount = sectionRows.size();
        QHash<QString, int> counts;
        for (QList<IdSection*> const& row : sectionRows) {
            for (IdSection const* section : row)
                ++counts[StringUtil::indexString(section->text)];
        }
        QList<QList<IdSection*>> frequentRows;
        for (QList<IdSection*> const& row : sectionRows) {
            QList<IdSection*> frequent;
            for (IdSection* section : row) {
                int const k = counts.value(StringUtil::indexString(section->text));
                section->frequent = k > 2 || k >= rowCount / 2;
                if (section->frequent)
                    frequent.append(section);
            }
            if (!frequent.isEmpty())
                frequentRows.append(frequent);
        }
        groups += findDefaultGroups(wordTableOf(frequentRows, &owner), fileCount, false, parent);
        if (fileCount <= 75)
            groups += findDefaultGroups(wordTableOf(sectionRows, &owner), fileCount, true, parent);
    }
    return groups;
}

QList<IdDefaultGroup*> IdGroupingHandler::findDefaultGroups(IdTable<IdWord*> const* table, int fileCount,
                                                            bool requireGroupedPrefix, QObject* parent)
{
    QList<IdDefaultGroup*> groups = findDefaultGroupsFromLeftToRight(table, fileCount, requireGroupedPrefix, parent);
    IdTable<IdWord*> reversed;
    for (QList<IdWord*> row : table->rows)
        reversed.appendRow(ListUtil::reverse(row));
    groups += findDefaultGroupsFromLeftToRight(&reversed, fileCount, requireGroupedPrefix, parent);
    return groups;
}

QList<IdDefaultGroup*> IdGroupingHandler::findDefaultGroupsFromLeftToRight(IdTable<IdWord*> const* table,
                                                                           int fileCount, bool requireGroupedPrefix,
                                                                           QObject* parent)
{
    QList<int> const thresholds = defaultGroupThresholds(fileCount);
    int const t1 = thresholds.at(0), t2 = thresholds.at(1), t3 = thresholds.at(2);
    QList<QList<IdWord*>> const& rows = table->rows;
    int const rowCount = rows.size();
    // The index strings of the cells, and per column the rows by the index string of their word.
    QList<QStringList> keys;
    for (QList<IdWord*> const& row : rows) {
        QStringList rowKeys;
        for (IdWord const* word : row)
            rowKeys.append(StringUtil::indexString(word->text));
        keys.append(rowKeys);
    }
    QVector<QHash<QString, QList<int>>> rowsByKey(table->columnCount);
    for (int x = 0; x < rowCount; ++x) {
        for (int c = 0; c < keys.at(x).size(); ++c)
            rowsByKey[c][keys.at(x).at(c)].append(x);
    }

    QList<IdDefaultGroup*> accepted;
    QObject owner;
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < (rows.at(r).size() + 1) / 2; ++c) {
            IdWord const* w = rows.at(r).at(c);
            if (w->group)
                continue;
            QList<int> matching;
            for (int x : rowsByKey.at(c).value(keys.at(r).at(c))) {
                if (rows.at(x).at(c)->group)
                    continue;
                if (requireGroupedPrefix && c > 0) {
                    bool const grouped = std::all_of(rows.at(x).cbegin(), rows.at(x).cbegin() + c,
                                                     [](IdWord const* word) { return word->group != nullptr; });
                    if (!grouped)
                        continue;
                }
                matching.append(x);
            }
            if (matching.size() < t3) {
                if (matching.size() > 1) {
                    for (int x : matching)
                        rows.at(x).at(c)->cardinality = matching.size();
                }
                continue;
            }
            bool numberFlag = StringUtil::isNumeric(w->text);
            bool commonFlag = !numberFlag && IdStringHandler::isCommonWord(w->text);
            auto* group = new IdDefaultGroup(&owner);
            for (int x : matching)
                group->appendEntry(new IdDefaultGroupEntry({rows.at(x).at(c)}, group));

            bool startRow = false;
            bool abandoned = false;
            for (int j = c + 1;; ++j) {
                QMap<QString, QList<int>> subsets;
                for (int x : matching) {
                    if (rows.at(x).size() <= j)
                        continue;
                    IdWord const* v = rows.at(x).at(j);
                    if (v->group || (numberFlag && IdStringHandler::isCommonWord(v->text)))
                        continue;
                    if (std::abs(v->stringRegularIndex - rows.at(x).at(j - 1)->stringRegularIndex) > 1)
                        continue;
                    subsets[keys.at(x).at(j)].append(x);
                }
                QList<int> best;
                for (QList<int> const& subset : subsets) {
                    if (subset.size() > best.size())
                        best = subset;
                }
                if (best.size() < t3)
                    break;
                if (!numberFlag && !commonFlag) {
                    if (5 * best.size() < 4 * matching.size())
                        break;
                    if (best.contains(r)) {
                        startRow = true;
                    } else if (!startRow) {
                        abandoned = true;
                        break;
                    }
                }
                if (group->cardinality() != matching.size() || group->cardinality() < best.size()) {
                    Logger::logError(0x4149cb99);
                } else {
                    for (int t = matching.size() - 1; t >= 0; --t) {
                        if (!best.contains(matching.at(t)))
                            group->removeEntryAt(t);
                    }
                    if (group->cardinality() != best.size()) {
                        Logger::logError(0xe77e47f2, {group->cardinality(), best.size()});
                    } else {
                        for (int t = 0; t < best.size(); ++t)
                            group->entries.at(t)->appendWord(rows.at(best.at(t)).at(j));
                    }
                }
                matching = best;
                numberFlag = false;
                commonFlag = false;
            }
            if (abandoned) {
                delete group;
                continue;
            }
            int const cardinality = group->cardinality();
            bool const smallNumberGroup = numberFlag && cardinality * 10 < rowCount * 3 && cardinality <= 4;
            if (cardinality == 0) {
                delete group;
                continue;
            }
            bool accept = false;
            if (!commonFlag && !smallNumberGroup) {
                int const wordSize = group->wordSize();
                accept = cardinality >= (wordSize >= 3 ? t3 : wordSize == 2 ? t2 : t1);
            }
            if (!accept) {
                if (cardinality > 1) {
                    for (IdDefaultGroupEntry const* entry : group->entries) {
                        for (IdWord* word : entry->words())
                            word->cardinality = cardinality;
                    }
                }
                delete group;
                continue;
            }
            for (IdDefaultGroupEntry* entry : group->entries)
                entry->sortWords();
            group->setActive(true);
            accepted.append(group);
        }
    }
    for (IdDefaultGroup* group : accepted)
        group->setParent(parent);
    return accepted;
}

IdTable<IdWord*>* IdGroupingHandler::remainingWordTable(IdTable<IdWord*> const* table, QObject* parent)
{
    auto* remaining = new IdTable<IdWord*>(parent);
    for (QList<IdWord*> const& row : table->rows) {
        QList<IdWord*> kept;
        for (IdWord* word : row) {
            IdAudioFile const* file = audioFileOf(word);
            if (!file || !file->inActiveTrackNumberGroup)
                kept.append(word);
        }
        if (!kept.isEmpty())
            remaining->appendRow(kept);
    }
    return remaining;
}

namespace {

// The file of a track-number candidate; null for a word outside one.
IdAudioFile* owningFileOf(IdGroupingTrackEntry const& entry)
{
    return entry.word ? const_cast<IdAudioFile*>(audioFileOf(entry.word)) : nullptr;
}

// The key value more than half of the keys share and more than twice as many as any other; -1
// when none does.
int dominantKey(QList<int> const& keys)
{
    QMap<int, int> counts;
    for (int key : keys)
        ++counts[key];
    int best = -1, bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    int runnerUp = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() != best)
            runnerUp = std::max(runnerUp, it.value());
    }
    bool const dominant = bestCount > keys.size() / 2 && (runnerUp < 0 || bestCount > 2 * runnerUp);
    return dominant ? best : -1;
}

IdTrackNumberGroup* makeTrackNumberGroup(QList<IdGroupingTrackEntry> const& entries, int discNumber,
                                         QObject* parent)
{
    auto* group = new IdTrackNumberGroup(parent);
    group->discNumber = discNumber;
    for (IdGroupingTrackEntry const& entry : entries)
        group->entries.append(new IdTrackNumberGroupEntry(entry.word, entry.number, group));
    return group;
}

} // namespace

QList<IdGroupingTrackEntry> IdGroupingHandler::validateTrackNumberEntries(QList<IdGroupingTrackEntry> entries)
{
    int const n = entries.size();
    if (n < 4)
        return {};
    sortTrackEntries(entries);
    QList<int> positions, endPositions, fileCounts;
    QList<IdAudioFile*> files;
    for (IdGroupingTrackEntry const& entry : entries) {
        IdString const* string = entry.word ? entry.word->string() : nullptr;
        int const position = entry.word ? entry.word->stringRegularIndex : -1;
        positions.append(position);
        endPositions.append(string ? string->regularWords().size() - position : -1);
        files.append(owningFileOf(entry));
    }
    for (IdAudioFile* file : files) {
        int count = 0;
        for (IdAudioFile const* other : files)
            count += other == file ? 1 : 0;
        fileCounts.append(file ? count : 1);
    }
    int const dominantPosition = dominantKey(positions);
    int const dominantEndPosition = dominantKey(endPositions);
    for (IdAudioFile* file : files) {
        if (file)
            file->trackNumberEntryAccepted = false;
    }

    QList<IdGroupingTrackEntry> accepted, alternates;
    for (int start = 0; start < n;) {
        int end = start;
        while (end < n && entries.at(end).number == entries.at(start).number)
            ++end;
        int choice = -1;
        bool preferred = false;
        for (int k = start; k < end; ++k) {
            if (files.at(k) && files.at(k)->trackNumberEntryAccepted)
                continue;
            if (choice < 0 || fileCounts.at(k) < fileCounts.at(choice)) {
                choice = k;
                preferred = true;
            } else if (fileCounts.at(k) == fileCounts.at(choice)) {
                if (positions.at(k) == positions.at(choice)) {
                    preferred = false;
                } else if ((dominantPosition >= 0 && positions.at(k) == dominantPosition)
                           || (dominantEndPosition >= 0 && endPositions.at(k) == dominantEndPosition)) {
                    choice = k;
                    preferred = true;
                } else {
                    preferred = false;
                }
            }
        }
        if (choice >= 0) {
            if (preferred) {
                accepted.append(entries.at(choice));
                if (files.at(choice))
                    files.at(choice)->trackNumberEntryAccepted = true;
            } else {
                alternates.append(entries.at(choice));
            }
        }
        start = end;
    }
    if (5 * accepted.size() < 4 * n)
        return {};
    QList<IdGroupingTrackEntry> const result = accepted + alternates;
    if (result.size() <= 3)
        return {};
    int low = result.first().number, high = low;
    for (IdGroupingTrackEntry const& entry : result) {
        low = std::min(low, entry.number);
        high = std::max(high, entry.number);
    }
    int const c = result.size();
    int const span = 5 * (high - low + 1);
    return 4 * c <= span && span <= 6 * c ? result : QList<IdGroupingTrackEntry>();
}

QList<IdTrackNumberGroup*> IdGroupingHandler::findTrackNumberGroups(QList<IdGroupingTrackEntry> entries,
                                                                    QObject* parent)
{
    QList<IdTrackNumberGroup*> groups;
    QList<IdGroupingTrackEntry> const sequence = validateTrackNumberEntries(entries);
    if (!sequence.isEmpty()) {
        groups.append(makeTrackNumberGroup(sequence, -1, parent));
        for (IdGroupingTrackEntry const& taken : sequence) {
            for (int i = 0; i < entries.size(); ++i) {
                if (entries.at(i).word == taken.word && entries.at(i).number == taken.number) {
                    entries.removeAt(i);
                    break;
                }
            }
        }
    }
    QMap<int, QList<IdGroupingTrackEntry>> discs;
    for (IdGroupingTrackEntry const& entry : entries) {
        if (entry.number > 100)
            discs[entry.number / 100].append({entry.word, entry.number % 100});
        else
            discs[-1].append(entry);
    }
    for (auto it = discs.cbegin(); it != discs.cend(); ++it) {
        QList<IdGroupingTrackEntry> const disc = validateTrackNumberEntries(it.value());
        if (!disc.isEmpty())
            groups.append(makeTrackNumberGroup(disc, it.key(), parent));
    }
    for (IdTrackNumberGroup* group : groups) {
        for (IdTrackNumberGroupEntry const* entry : group->entries) {
            IdWord* word = entry->word;
            if (word->group)
                word->group->removeWord(word);
            word->group = group;
            if (IdAudioFile* file = owningFileOf({word, entry->number}))
                file->inActiveTrackNumberGroup = true;
        }
    }
    return groups;
}

namespace {

// The number of a word that may be a track number: a regular word 1 to 1899 in no track-number
// group; 0 otherwise.
int trackNumberOf(IdWord const* word)
{
    if (!word || !word->isRegular() || (word->group && word->group->type() == 2))
        return 0;
    bool ok = false;
    int const value = word->text.toInt(&ok, 10);
    return ok && value >= 1 && value <= 1899 ? value : 0;
}

void appendCandidate(QList<IdGroupingTrackEntry>& entries, IdWord* word)
{
    if (int const number = trackNumberOf(word))
        entries.append({word, number});
}

// Whether only delimiters and number-separator words stand between the two words of a string.
bool onlySeparatorsBetween(IdWord const* first, IdWord const* second)
{
    IdString const* string = first->string();
    if (!string || string != second->string())
        return false;
    QList<IdWord*> const words = string->words();
    int const a = words.indexOf(const_cast<IdWord*>(first));
    int const b = words.indexOf(const_cast<IdWord*>(second));
    if (a < 0 || b <= a)
        return false;
    for (int i = a + 1; i < b; ++i) {
        IdWord const* word = words.at(i);
        if (word->type != IdDelimiterWord && !IdStringHandler::isNumberSeparatorWord(word->text))
            return false;
    }
    return true;
}

// The sections with a regular word of the string of each row's first word, cut with mask 13.
IdTable<IdSection*>* sectionTableOf(IdTable<IdWord*> const* table, QObject* owner)
{
    auto* sections = new IdTable<IdSection*>(owner);
    for (QList<IdWord*> const& row : table->rows) {
        if (row.isEmpty())
            continue;
        IdString* string = row.first()->string();
        if (!string)
            continue;
        string->setSectionSplitMask(IdDashSplit | IdLeadingNumberSplit | IdBracketedNumberSplit);
        QList<IdSection*> kept;
        for (IdSection* section : string->sections) {
            if (section->hasRegularWord)
                kept.append(section);
        }
        sections->appendRow(kept);
    }
    return sections;
}

int cardinalitySum(QList<IdTrackNumberGroup*> const& groups)
{
    int sum = 0;
    for (IdTrackNumberGroup const* group : groups)
        sum += group->cardinality();
    return sum;
}

// The group search run again and again until a run finds nothing.
QList<IdTrackNumberGroup*> repeatedGroupSearch(IdTable<IdWord*> const* table, QObject* parent)
{
    QList<IdTrackNumberGroup*> all;
    for (;;) {
        QList<IdTrackNumberGroup*> const found = IdGroupingHandler::findTrackNumberGroups(table, parent);
        if (found.isEmpty())
            return all;
        all += found;
    }
}

} // namespace

QList<IdGroupingTrackEntry> IdGroupingHandler::findTrackNumbersAtTheBeginning(IdTable<IdWord*> const* table)
{
    QList<IdGroupingTrackEntry> entries;
    for (QList<IdWord*> const& row : table->rows) {
        auto const first = std::find_if(row.cbegin(), row.cend(), [](IdWord const* w) { return w->isRegular(); });
        if (first != row.cend())
            appendCandidate(entries, *first);
    }
    return entries;
}

QList<IdGroupingTrackEntry> IdGroupingHandler::findTrackNumbersAtTheEnd(IdTable<IdWord*> const* table)
{
    QList<IdGroupingTrackEntry> entries;
    for (QList<IdWord*> const& row : table->rows) {
        auto const last = std::find_if(row.crbegin(), row.crend(), [](IdWord const* w) { return w->isRegular(); });
        if (last != row.crend())
            appendCandidate(entries, *last);
    }
    return entries;
}

QList<IdGroupingTrackEntry> IdGroupingHandler::findTrackNumbersAfterTrackNumberWords(IdTable<IdWord*> const* table)
{
    QList<IdGroupingTrackEntry> entries;
    for (QList<IdWord*> const& row : table->rows) {
        QList<IdWord*> regular;
        for (IdWord* word : row) {
            if (word->isRegular())
                regular.append(word);
        }
        for (int i = 0; i < regular.size(); ++i) {
            if (!IdStringHandler::isTrackNumberWord(regular.at(i)->text))
                continue;
            int k = i + 1;
            if (k < regular.size() && IdStringHandler::isNumberBridgeWord(regular.at(k)->text))
                ++k;
            if (k < regular.size())
                appendCandidate(entries, regular.at(k));
        }
    }
    return entries;
}

QList<IdGroupingTrackEntry> IdGroupingHandler::findTrackNumbersAtAnyPosition(IdTable<IdWord*> const* table)
{
    QList<IdGroupingTrackEntry> entries;
    for (QList<IdWord*> const& row : table->rows) {
        IdWord const* taken = nullptr;
        for (IdWord* word : row) {
            int const number = trackNumberOf(word);
            if (number == 0)
                continue;
            if (taken && onlySeparatorsBetween(taken, word))
                continue;
            entries.append({word, number});
            taken = word;
        }
    }
    return entries;
}

QList<IdGroupingTrackEntry> IdGroupingHandler::findTrackNumbersInSections(IdTable<IdSection*> const* table)
{
    QList<IdGroupingTrackEntry> entries;
    for (QList<IdSection*> const& row : table->rows) {
        for (IdSection const* section : row) {
            IdWord* regular = nullptr;
            int count = 0;
            for (IdWord* word : section->words) {
                if (word->isRegular()) {
                    regular = word;
                    ++count;
                }
            }
            if (count == 1)
                appendCandidate(entries, regular);
        }
    }
    return entries;
}

QList<IdGroupingTrackEntry> IdGroupingHandler::findTrackNumbersAtTheBeginningOfSections(
    QList<IdSection*> const& sections)
{
    QList<IdGroupingTrackEntry> entries;
    for (IdSection const* section : sections) {
        auto const first = std::find_if(section->words.cbegin(), section->words.cend(),
                                        [](IdWord const* w) { return w->isRegular(); });
        if (first != section->words.cend())
            appendCandidate(entries, *first);
    }
    return entries;
}

QList<IdTrackNumberGroup*> IdGroupingHandler::findTrackNumberGroups(IdTable<IdWord*> const* table, QObject* parent)
{
    QList<IdTrackNumberGroup*> groups = findTrackNumberGroups(findTrackNumbersAtTheBeginning(table), parent);
    if (!groups.isEmpty())
        return groups;
    groups = findTrackNumberGroups(findTrackNumbersAtTheEnd(table), parent);
    if (!groups.isEmpty())
        return groups;
    QObject owner;
    IdTable<IdSection*> const* sections = sectionTableOf(table, &owner);
    groups = findTrackNumberGroups(findTrackNumbersInSections(sections), parent);
    if (!groups.isEmpty())
        return groups;
    for (int c = 0; c < sections->columnCount; ++c) {
        groups = findTrackNumberGroups(findTrackNumbersAtTheBeginningOfSections(sections->column(c)), parent);
        if (!groups.isEmpty())
            return groups;
    }
    groups = findTrackNumberGroups(findTrackNumbersAfterTrackNumberWords(table), parent);
    if (!groups.isEmpty())
        return groups;
    return findTrackNumberGroups(findTrackNumbersAtAnyPosition(table), parent);
}

QList<IdTrackNumberGroup*> IdGroupingHandler::findTrackNumberGroupsWithinGroups(
    IdTable<IdWord*> const* table, QList<IdDefaultGroup*> const& defaultGroups, QObject* parent)
{
    QList<IdTrackNumberGroup*> groups;
    for (IdDefaultGroup const* defaultGroup : defaultGroups) {
        IdTable<IdWord*> rows;
        for (IdDefaultGroupEntry const* entry : defaultGroup->entries) {
            IdString const* string = entry->containingString();
            IdWord const* first = string && !string->regularWords().isEmpty() ? string->regularWords().first() : nullptr;
            IdAudioFile const* file = first ? audioFileOf(first) : nullptr;
            if (!file)
                continue;
            for (QList<IdWord*> const& row : table->rows) {
                if (!row.isEmpty() && audioFileOf(row.first()) == file) {
                    rows.appendRow(row);
                    break;
                }
            }
        }
        groups += repeatedGroupSearch(&rows, parent);
    }
    return groups;
}

QList<IdTrackNumberGroup*> IdGroupingHandler::findTrackNumberGroups(QList<IdAudioFile*> const& files,
                                                                    IdStringType type,
                                                                    QList<IdDefaultGroup*> const& defaultGroups,
                                                                    QObject* parent)
{
    QObject owner;
    IdTable<IdString*> strings(&owner);
    for (IdAudioFile const* file : files) {
        if (IdStringList const* list = file->stringList(type))
            strings.appendRow(list->strings);
    }
    QList<IdTrackNumberGroup*> result;
    for (int c = 0; c < strings.columnCount; ++c) {
        IdTable<IdWord*> words;
        for (IdString const* string : strings.column(c))
            words.appendRow(string->regularWords());
        QList<IdTrackNumberGroup*> retained;
        for (bool extended = true; extended;) {
            setTrackNumberGroupsActive(retained, false);
            QList<IdTrackNumberGroup*> orderA = findTrackNumberGroupsWithinGroups(&words, defaultGroups, parent);
            orderA += repeatedGroupSearch(&words, parent);
            setTrackNumberGroupsActive(orderA, false);
            QList<IdTrackNumberGroup*> orderB = repeatedGroupSearch(&words, parent);
            orderB += findTrackNumberGroupsWithinGroups(&words, defaultGroups, parent);
            if (cardinalitySum(orderA) > cardinalitySum(orderB)) {
                setTrackNumberGroupsActive(orderB, false);
                setTrackNumberGroupsActive(orderA, true);
                retained = orderA;
            } else {
                retained = orderB;
            }
            QObject pass;
            retained += repeatedGroupSearch(remainingWordTable(&words, &pass), parent);

            IdTable<IdWord*> const* remaining = remainingWordTable(&words, &pass);
            IdTable<IdSection*> const* sections = sectionTableOf(remaining, &pass);
            QList<QList<IdGroupingTrackEntry>> offers{findTrackNumbersAfterTrackNumberWords(remaining),
                                                      findTrackNumbersAtTheBeginning(remaining),
                                                      findTrackNumbersAtTheEnd(remaining),
                                                      findTrackNumbersInSections(sections)};
            for (int s = 0; s < sections->columnCount; ++s)
                offers.append(findTrackNumbersAtTheBeginningOfSections(sections->column(s)));
            offers.append(findTrackNumbersAtAnyPosition(remaining));
            extended = false;
            for (QList<IdGroupingTrackEntry> const& list : offers) {
                for (IdGroupingTrackEntry const& entry : list) {
                    for (IdTrackNumberGroup* group : retained)
                        extended = addEntryToTrackNumberGroup(entry, group) || extended;
                }
            }
        }
        result += retained;
    }
    return result;
}

void IdGroupingHandler::setTrackNumberGroupsActive(QList<IdTrackNumberGroup*> const& groups, bool active)
{
    for (IdTrackNumberGroup* group : groups) {
        group->setActive(active);
        for (IdTrackNumberGroupEntry const* entry : group->entries) {
            IdString const* string = entry->containingString();
            IdWord const* first = string && !string->words().isEmpty() ? string->words().first() : nullptr;
            if (IdAudioFile* file = first ? const_cast<IdAudioFile*>(audioFileOf(first)) : nullptr)
                file->inActiveTrackNumberGroup = active;
        }
    }
}

namespace {

// Where the sections of an entry's run begin when the run is cut at dashes and short hyphens:
// the positions, within the entry's words, of the first regular word of each later section.
QList<int> sectionStartsOf(IdDefaultGroupEntry const* entry)
{
    QList<int> starts;
    QList<IdWord*> const words = entry->words();
    IdString const* string = entry->containingString();
    if (words.isEmpty() || !string)
        return starts;
    int const first = words.first()->stringRegularIndex;
    int const last = words.last()->stringRegularIndex;
    QString joined;
    bool inside = false;
    for (IdWord const* word : string->words()) {
        if (!inside && word->isRegular() && word->stringRegularIndex == first)
            inside = true;
        if (inside)
            joined += word->text;
        if (inside && word->isRegular() && word->stringRegularIndex == last)
            break;
    }
    IdString cut(joined);
    cut.createSections();
    cut.setSectionSplitMask(IdDashSplit | IdShortHyphenSplit);
    for (IdSection const* section : cut.sections) {
        auto const regular = std::find_if(section->words.cbegin(), section->words.cend(),
                                          [](IdWord const* w) { return w->isRegular(); });
        if (regular != section->words.cend() && (*regular)->stringRegularIndex > 0)
            starts.append((*regular)->stringRegularIndex);
    }
    return starts;
}

} // namespace

QList<IdDefaultGroup*> IdGroupingHandler::splitGroupsByThemselves(QList<IdDefaultGroup*> groups, QObject* parent)
{
    QObject owner;
    IdTable<IdGroupingSplitEntry> table(&owner);
    for (IdDefaultGroup* group : groups) {
        if (group->entries.isEmpty())
            continue;
        int const wordSize = group->wordSize();
        bool const equalLengths = std::all_of(group->entries.cbegin(), group->entries.cend(),
                                              [wordSize](IdDefaultGroupEntry const* e) {
                                                  return e->words().size() == wordSize;
                                              });
        QList<int> points;
        if (equalLengths) {
            for (IdDefaultGroupEntry const* entry : group->entries)
                points += sectionStartsOf(entry);
        } else {
            Logger::logError(0xe95baf90, {group->wordStringData(0), group->cardinality()});
        }
        points.append(wordSize);
        std::sort(points.begin(), points.end());
        QList<IdGroupingSplitEntry> row;
        int start = 0;
        for (int point : points) {
            if (point <= start || point > wordSize)
                continue;
            QString joined;
            for (int k = start; k < point; ++k)
                joined += group->wordStringData(k);
            row.append({group, StringUtil::indexString(joined), start, point - start, false});
            start = point;
        }
        table.appendRow(row);
    }

    QList<QPair<int, int>> cells;
    for (int r = 0; r < table.rows.size(); ++r) {
        for (int c = 0; c < table.rows.at(r).size(); ++c)
            cells.append({r, c});
    }
    for (int a = 0; a < cells.size(); ++a) {
        for (int b = a + 1; b < cells.size(); ++b) {
            int const rx = cells.at(a).first, cx = cells.at(a).second;
            int const ry = cells.at(b).first, cy = cells.at(b).second;
            if (table.cell(rx, cx).text != table.cell(ry, cy).text)
                continue;
            bool const xBefore = cx > 0, yBefore = cy > 0;
            if (xBefore != yBefore) {
                if (xBefore)
                    table.cell(rx, cx - 1).mark = true;
                else
                    table.cell(ry, cy - 1).mark = true;
            } else if (xBefore && table.cell(rx, cx - 1).text != table.cell(ry, cy - 1).text) {
                table.cell(rx, cx - 1).mark = true;
                table.cell(ry, cy - 1).mark = true;
            }
            bool const xAfter = table.hasCell(rx, cx + 1), yAfter = table.hasCell(ry, cy + 1);
            if (!(xAfter && yAfter && table.cell(rx, cx + 1).text == table.cell(ry, cy + 1).text)) {
                table.cell(rx, cx).mark = true;
                table.cell(ry, cy).mark = true;
            }
        }
    }

    for (QList<IdGroupingSplitEntry> const& row : table.rows) {
        if (row.size() < 2)
            continue;
        QList<int> cuts;
        for (int c = 0; c < row.size(); ++c) {
            if (c > 0 && row.at(c).group != row.at(c - 1).group)
                Logger::logError(0x1feea873);
            if (c + 1 < row.size() && row.at(c).mark)
                cuts.append(row.at(c).firstWord + row.at(c).wordCount);
        }
        if (cuts.isEmpty())
            continue;
        IdDefaultGroup* old = row.first().group;
        old->setActive(false);
        groups.removeAll(old);
        cuts.append(old->wordSize());
        int from = 0;
        for (int to : cuts) {
            auto* piece = new IdDefaultGroup(parent);
            for (IdDefaultGroupEntry const* entry : old->entries) {
                QList<IdWord*> const words = entry->words();
                auto* part = new IdDefaultGroupEntry({}, piece);
                for (int k = from; k < to && k < words.size(); ++k)
                    part->appendWord(words.at(k));
                piece->appendEntry(part);
            }
            piece->setActive(true);
            groups.append(piece);
            from = to;
        }
    }
    return groups;
}
