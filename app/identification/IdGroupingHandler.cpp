/*
 * Finds words that recur across the strings of a folder and gathers them into default groups, and
 * combines these with the track-number groups. Strings become tables of words, one row per string,
 * and runs are grown column by column, first from the left and then on reversed rows. A word's
 * group pointer is the shared state: a run becomes active as soon as it is accepted, and later
 * searches pass over its words, so the order of the passes decides which group gets a word.
 * Temporary tables and rejected groups belong to local owner objects, and accepted groups move to
 * the caller's parent at the end. findGroups() runs the whole sequence.
 */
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
#include <memory>

#include <algorithm>

bool IdGroupingHandler::addEntryToTrackNumberGroup(IdGroupingTrackEntry const& entry, IdTrackNumberGroup* group)
{
    if (!group || group->entries.isEmpty() || !entry.word)
        return false;
    // The new number must be free and touch the range: with members 3, 4 and 5, the numbers 2 and
    // 6 pass, 4 is taken and 7 lies too far off.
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
        // Only the default groups (type 1) matter here; the cast below relies on this check.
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
    // One extended default group is enough for success. Default groups whose words are not all
    // found are passed over without a change.
    bool extended = false;
    for (IdDefaultGroup* defaultGroup : defaultGroups) {
        QList<IdWord*> const words = target->words();
        int const size = defaultGroup->wordSize();
        QList<IdWord*> found;
        // The words must appear in the group's order, but other words may stand between them,
        // because the search goes on behind the last hit. For a group "live at", the string "live
        // now at" matches and "at live" does not.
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
        // A partial match is dropped here, before any word has been marked.
        if (size == 0 || found.size() != size)
            continue;
        // Marking the words at once keeps the default groups that follow in this loop from
        // claiming them again.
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

IdAudioFile* IdGroupingHandler::audioFileOf(IdWord const* word)
{
    IdString const* string = word ? word->string() : nullptr;
    IdStringList const* list = string ? string->stringList() : nullptr;
    return list ? list->audioFile() : nullptr;
}

namespace {

unsigned int const appendRowsInvalidId = 0x4149cb99;
unsigned int const appendRowsCardinalityId = 0xe77e47f2;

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
    // Owns the string table and the word tables made below, which are destroyed on return; the
    // groups themselves go to the parent.
    QObject owner;
    IdTable<IdString*> strings(&owner);
    for (IdAudioFile const* file : files) {
        if (IdStringList const* list = file->stringList(type))
            strings.appendRow(list->strings);
    }
    // Counts all files, also those without a list of this type, so the thresholds follow the size
    // of the folder and not the number of rows.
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
            // Rows without a regular section are kept, so they count in rowCount below;
            // wordTableOf() drops them later.
            sectionRows.append(row);
        }
        int const rowCount = sectionRows.size();
        // Each section's index string, made once for counting and for looking up.
        QVector<QString> sectionKeys;
        QHash<QString, int> counts;
        for (QList<IdSection*> const& row : sectionRows) {
            for (IdSection const* section : row) {
                sectionKeys.append(StringUtil::indexString(section->text));
                ++counts[sectionKeys.constLast()];
            }
        }
        QList<QList<IdSection*>> frequentRows;
        // Walks sectionKeys in exactly the order in which the loop above filled it; both loops
        // must visit the same sections in the same order.
        int keyIndex = 0;
        for (QList<IdSection*> const& row : sectionRows) {
            QList<IdSection*> frequent;
            for (IdSection* section : row) {
                int const k = counts.value(sectionKeys.at(keyIndex++));
                // Three occurrences are enough in any folder, fewer in a small one because the
                // half is rounded down: with 5 rows two suffice, with 3 rows one does. Occurrences
                // are counted per section, so a text that stands twice in one string counts twice.
                section->frequent = k > 2 || k >= rowCount / 2;
                if (section->frequent)
                    frequent.append(section);
            }
            if (!frequent.isEmpty())
                frequentRows.append(frequent);
        }
        // The frequent sections go first and their groups are active when the second pass starts.
        // That pass takes all sections, but lets a run start behind column 0 only where the words
        // before it are already grouped, a condition that relies on the first pass.
        groups += findDefaultGroups(wordTableOf(frequentRows, &owner), fileCount, false, parent);
        if (fileCount <= 75)
            groups += findDefaultGroups(wordTableOf(sectionRows, &owner), fileCount, true, parent);
    }
    return groups;
}

namespace {

// The index strings of the words of each row.
QList<QStringList> indexStringsOf(IdTable<IdWord*> const* table)
{
    QList<QStringList> keys;
    keys.reserve(table->rows.size());
    for (QList<IdWord*> const& row : table->rows) {
        QStringList rowKeys;
        rowKeys.reserve(row.size());
        for (IdWord const* word : row)
            rowKeys.append(StringUtil::indexString(word->text));
        keys.append(rowKeys);
    }
    return keys;
}

// Declared ahead for the member functions that call it before its definition. The keys must have
// the shape of the table: keys[r][c] belongs to rows[r][c].
QList<IdDefaultGroup*> defaultGroupsFromLeftToRight(IdTable<IdWord*> const* table, QList<QStringList> const& keys,
                                                    int fileCount, bool requireGroupedPrefix, QObject* parent);

} // namespace

QList<IdDefaultGroup*> IdGroupingHandler::findDefaultGroups(IdTable<IdWord*> const* table, int fileCount,
                                                            bool requireGroupedPrefix, QObject* parent)
{
    // The index strings serve both directions.
    QList<QStringList> const keys = indexStringsOf(table);
    QList<IdDefaultGroup*> groups =
        defaultGroupsFromLeftToRight(table, keys, fileCount, requireGroupedPrefix, parent);
    // Reversing lines up the ends of rows of different length: "a b live" and "c live" share no
    // column from the left, but both have "live" in column 0 when reversed. Words grouped by the
    // first direction are already marked and are skipped here.
    IdTable<IdWord*> reversed;
    QList<QStringList> reversedKeys;
    reversedKeys.reserve(keys.size());
    for (int r = 0; r < table->rows.size(); ++r) {
        // Row and keys are copied before they are reversed, so the caller's table keeps its order,
        // and both are turned alike to stay parallel.
        QList<IdWord*> row = table->rows.at(r);
        reversed.appendRow(ListUtil::reverse(row));
        QStringList rowKeys = keys.at(r);
        reversedKeys.append(ListUtil::reverse(rowKeys));
    }
    groups += defaultGroupsFromLeftToRight(&reversed, reversedKeys, fileCount, requireGroupedPrefix, parent);
    return groups;
}

QList<IdDefaultGroup*> IdGroupingHandler::findDefaultGroupsFromLeftToRight(IdTable<IdWord*> const* table,
                                                                           int fileCount, bool requireGroupedPrefix,
                                                                           QObject* parent)
{
    return defaultGroupsFromLeftToRight(table, indexStringsOf(table), fileCount, requireGroupedPrefix, parent);
}

namespace {

// The runs that start in the left half of the table's rows; keys holds the index string of each
// cell.
QList<IdDefaultGroup*> defaultGroupsFromLeftToRight(IdTable<IdWord*> const* table, QList<QStringList> const& keys,
                                                    int fileCount, bool requireGroupedPrefix, QObject* parent)
{
    QList<int> const thresholds = IdGroupingHandler::defaultGroupThresholds(fileCount);
    int const t1 = thresholds.at(0), t2 = thresholds.at(1), t3 = thresholds.at(2);
    QList<QList<IdWord*>> const& rows = table->rows;
    int const rowCount = rows.size();
    // Per column the rows by the index string of their word.
    QVector<QHash<QString, QList<int>>> rowsByKey(table->columnCount);
    for (int x = 0; x < rowCount; ++x) {
        for (int c = 0; c < keys.at(x).size(); ++c)
            rowsByKey[c][keys.at(x).at(c)].append(x);
    }

    QList<IdDefaultGroup*> accepted;
    QObject owner;
    for (int r = 0; r < rowCount; ++r) {
        // A run may start up to and including the middle column: 0 to 2 in a row of five words, 0
        // and 1 in a row of four. Starts further right are left to the search in the other
        // direction.
        for (int c = 0; c < (rows.at(r).size() + 1) / 2; ++c) {
            IdWord const* w = rows.at(r).at(c);
            if (w->group)
                continue;
            QList<int> matching;
            // Candidates are all rows with the same word in this column, also rows above r, unless
            // an accepted group already holds that word.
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
            // Starting takes only t3 rows, although a run that stays at one word needs t1, because
            // it may still grow to three words. With fewer rows the words just record how many
            // strings share them.
            if (matching.size() < t3) {
                if (matching.size() > 1) {
                    for (int x : matching)
                        rows.at(x).at(c)->cardinality = matching.size();
                }
                continue;
            }
            // These two flags describe a run that is still a single number or a single common
            // word. Both are cleared once the run has been extended, since it is then judged by
            // its length alone.
            bool numberFlag = StringUtil::isNumeric(w->text);
            bool commonFlag = !numberFlag && IdStringHandler::isCommonWord(w->text);
            auto* group = new IdDefaultGroup(&owner);
            for (int x : matching)
                group->appendEntry(new IdDefaultGroupEntry({rows.at(x).at(c)}, group));

            bool startRow = false;
            bool abandoned = false;
            // Each round looks at the next column, splits the matching rows by their word there
            // and goes on with the largest part. The run ends when that part has fewer than t3
            // rows.
            for (int j = c + 1;; ++j) {
                QMap<QString, QList<int>> subsets;
                for (int x : matching) {
                    if (rows.at(x).size() <= j)
                        continue;
                    IdWord const* v = rows.at(x).at(j);
                    // A number at the start is not extended by a common word.
                    if (v->group || (numberFlag && IdStringHandler::isCommonWord(v->text)))
                        continue;
                    // The words must be neighbours in the string itself, because the table may
                    // have left out sections between them. The absolute value is needed since
                    // indexes fall along a reversed row.
                    if (std::abs(v->stringRegularIndex - rows.at(x).at(j - 1)->stringRegularIndex) > 1)
                        continue;
                    subsets[keys.at(x).at(j)].append(x);
                }
                QList<int> best;
                for (QList<int> const& subset : subsets) {
                    // Of parts of equal size the one with the smallest key wins, because QMap
                    // iterates in key order and the comparison is strict.
                    if (subset.size() > best.size())
                        best = subset;
                }
                if (best.size() < t3)
                    break;
                if (!numberFlag && !commonFlag) {
                    // An extension may lose at most a fifth of the rows: from 10 rows to 8 passes
                    // (40 against 40), to 7 ends the run (35 against 40). Runs that start with a
                    // number or a common word are exempt in their first step.
                    if (5 * best.size() < 4 * matching.size())
                        break;
                    // The row that started the run must be part of its first extension judged by
                    // this rule; otherwise the group is dropped and the search goes on with the
                    // next column of row r. Once it has taken part, it may fall out later.
                    if (best.contains(r)) {
                        startRow = true;
                    } else if (!startRow) {
                        abandoned = true;
                        break;
                    }
                }
                // Entry t has to belong to row matching[t]. An entry refused by appendEntry()
                // would break this pairing, and words would then go to the wrong rows, so the
                // counts are compared first.
                if (group->cardinality() != matching.size() || group->cardinality() < best.size()) {
                    Logger::logError(appendRowsInvalidId);
                } else {
                    // Runs from the back, so that a removal does not shift the entries still to be
                    // checked. What remains stands in the order of best, which lets the words be
                    // appended by position.
                    for (int t = matching.size() - 1; t >= 0; --t) {
                        if (!best.contains(matching.at(t)))
                            group->removeEntryAt(t);
                    }
                    if (group->cardinality() != best.size()) {
                        Logger::logError(appendRowsCardinalityId, {group->cardinality(), best.size()});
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
            // A lone number found in at most 4 rows must cover at least 30 percent of them: 4 of
            // 20 is refused (40 is less than 60), 4 of 12 goes on to the thresholds (40 is not
            // less than 36).
            bool const smallNumberGroup = numberFlag && cardinality * 10 < rowCount * 3 && cardinality <= 4;
            if (cardinality == 0) {
                delete group;
                continue;
            }
            bool accept = false;
            // A common word on its own never forms a group, however often it recurs.
            if (!commonFlag && !smallNumberGroup) {
                int const wordSize = group->wordSize();
                // For 30 files the thresholds are 5, 4 and 3: a run in 4 strings is accepted with
                // two words but not with one.
                accept = cardinality >= (wordSize >= 3 ? t3 : wordSize == 2 ? t2 : t1);
            }
            if (!accept) {
                // The words of a refused run keep its size as their cardinality; their group
                // pointer was never set, so they stay open to other runs.
                if (cardinality > 1) {
                    for (IdDefaultGroupEntry const* entry : group->entries) {
                        for (IdWord* word : entry->words())
                            word->cardinality = cardinality;
                    }
                }
                delete group;
                continue;
            }
            // Must come before the group is used: wordStringData() and the search in
            // addEntryToTrackNumberGroup() go by the order of the words.
            for (IdDefaultGroupEntry* entry : group->entries)
                entry->sortWords();
            // Activated at once, not at the end, so that later starting points skip these words.
            group->setActive(true);
            accepted.append(group);
        }
    }
    // Until here the local owner held the groups and would destroy them on return.
    for (IdDefaultGroup* group : accepted)
        group->setParent(parent);
    return accepted;
}

} // namespace

IdTable<IdWord*>* IdGroupingHandler::remainingWordTable(IdTable<IdWord*> const* table, QObject* parent)
{
    auto* remaining = new IdTable<IdWord*>(parent);
    for (QList<IdWord*> const& row : table->rows) {
        QList<IdWord*> kept;
        // Words of one section lie in one file: its file is looked up once.
        QObject const* section = nullptr;
        IdAudioFile const* file = nullptr;
        for (IdWord* word : row) {
            if (!section || word->parent() != section) {
                section = word->parent();
                file = audioFileOf(word);
            }
            // A word without a file is kept as well. Rows that lose all their words are dropped,
            // so row numbers do not match those of the given table.
            if (!file || !file->inActiveTrackNumberGroup)
                kept.append(word);
        }
        if (!kept.isEmpty())
            remaining->appendRow(kept);
    }
    return remaining;
}

namespace {

QList<IdDefaultGroup*> defaultGroupsOfNamesAndTags(QList<IdAudioFile*> const& files, QObject* parent)
{
    // The order of the types matters only for the order of the result, which the stable sort in
    // findGroups() keeps among groups of equal size.
    QList<IdDefaultGroup*> groups;
    for (IdStringType type : {IdFileName, IdArtistTag, IdAlbumTag, IdTitleTag})
        groups += IdGroupingHandler::findDefaultGroups(files, type, parent);
    return groups;
}

// The largest track-number group that holds a regular word of the file; -1 when none does.
int largestTrackSequence(IdAudioFile const* file)
{
    int largest = -1;
    // Looks through all string lists of the file, so a sequence found in one tag also counts for
    // groups found in another.
    for (IdStringList const* list : file->stringLists) {
        for (IdString const* string : list->strings) {
            for (IdWord const* word : string->regularWords()) {
                if (word->group && word->group->type() == 2)
                    largest = std::max(largest, word->group->cardinality());
            }
        }
    }
    return largest;
}

// The disc number of each entry of a group of combined numbers as a word of its own before the
// track number, gathered in an inactive default group; null when no entry has a section.
IdDefaultGroup* splitDiscNumbers(IdTrackNumberGroup const* group, QObject* parent)
{
    // Destroys the new group if it stays empty; setParent() at the end takes it out of this
    // owner's hands.
    auto const owner = std::make_unique<QObject>();
    auto* discs = new IdDefaultGroup(owner.get());
    QString const disc = QString::number(group->discNumber);
    for (IdTrackNumberGroupEntry const* entry : group->entries) {
        IdWord* word = entry->word;
        IdSection* section = word ? word->section() : nullptr;
        if (!section)
            continue;
        QString const track = QString::number(entry->number);
        // For disc 1 and track 5, the word "105" becomes "5" here and a new word "1" is put in
        // front of it. A word that already reads as the track number is left untouched.
        if (word->text != track) {
            word->text = track;
            word->determineType();
            section->update();
        }
        // The disc word goes before the first word with the same regular index as the number, or
        // to the end of the section if none has it.
        int position = section->words.size();
        for (int i = 0; i < section->words.size(); ++i) {
            if (section->words.at(i)->sectionRegularIndex == word->sectionRegularIndex) {
                position = i;
                break;
            }
        }
        auto* discWord = new IdWord(disc, section);
        section->words.insert(position, discWord);
        section->update();
        discWord->segmentType = IdSplitDiscNumber;
        discs->appendEntry(new IdDefaultGroupEntry({discWord}, discs));
    }
    // The group is not activated, so the new words have no group through it and the next search
    // for default groups may still claim them.
    if (discs->entries.isEmpty())
        return nullptr;
    discs->setParent(parent);
    return discs;
}

} // namespace

QList<IdGroup*> IdGroupingHandler::findGroups(QList<IdAudioFile*> const& files, QObject* parent)
{
    QList<IdDefaultGroup*> defaultGroups = defaultGroupsOfNamesAndTags(files, parent);
    // Sorted before the track-number search, which receives this list.
    IdDefaultGroup::sortByCardinality(defaultGroups);
    QList<IdTrackNumberGroup*> trackNumberGroups;
    for (IdStringType type : {IdFileName, IdArtistTag, IdAlbumTag, IdTitleTag, IdTrackNumberTag})
        trackNumberGroups += findTrackNumberGroups(files, type, defaultGroups, parent);
    for (IdTrackNumberGroup const* group : trackNumberGroups) {
        if (group->discNumber >= 1) {
            if (IdDefaultGroup* discs = splitDiscNumbers(group, parent))
                defaultGroups.append(discs);
        }
    }
    // The second search sees the texts as changed by the disc split and finds runs only among
    // words that are still ungrouped.
    if (!trackNumberGroups.isEmpty())
        defaultGroups += defaultGroupsOfNamesAndTags(files, parent);

    // Remembers the result per file, since one file can occur in many groups. The values stay
    // valid because the loop changes default groups only.
    QHash<IdAudioFile const*, int> sequences;
    for (IdDefaultGroup* group : defaultGroups) {
        // Runs from the back because removeEntryAt() shifts the entries behind the removed one.
        for (int e = group->entries.size() - 1; e >= 0; --e) {
            IdDefaultGroupEntry const* entry = group->entries.at(e);
            IdAudioFile const* file = entry->containingFile();
            if (!file)
                continue;
            auto it = sequences.find(file);
            if (it == sequences.end())
                it = sequences.insert(file, largestTrackSequence(file));
            int const m = it.value();
            // The bound is rounded down: for a sequence of 10 tracks it is 6, so an entry goes
            // while its group has 5 or fewer. The cardinality is read anew each time and shrinks
            // with every removal.
            if (m == -1 || group->cardinality() >= (2 * m) / 3)
                continue;
            // Frees the words first, because removeEntryAt() destroys the entry without touching
            // their group pointer.
            for (IdWord* word : entry->words())
                word->group = nullptr;
            group->removeEntryAt(e);
        }
    }
    // Emptied groups only leave the list; they remain children of the parent. The split that
    // follows thus receives no group without entries.
    for (int g = defaultGroups.size() - 1; g >= 0; --g) {
        if (defaultGroups.at(g)->cardinality() == 0)
            defaultGroups.removeAt(g);
    }
    defaultGroups = splitGroupsByThemselves(defaultGroups, parent);

    QList<IdGroup*> groups;
    for (IdDefaultGroup* group : defaultGroups)
        groups.append(group);
    for (IdTrackNumberGroup* group : trackNumberGroups)
        groups.append(group);
    return groups;
}
