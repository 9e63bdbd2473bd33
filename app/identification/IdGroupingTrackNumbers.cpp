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
#include <QtCore/QPair>
#include <QtCore/QVector>
#include <cstdlib>
#include <memory>

#include <algorithm>
#include <vector>

namespace {

// The file of a track-number candidate; null for a word outside one.
IdAudioFile* owningFileOf(IdGroupingTrackEntry const& entry)
{
    return IdGroupingHandler::audioFileOf(entry.word);
}

// The key value more than half of the keys share and more than twice as many as any other; -1
// when none does.
int dominantKey(std::vector<int> const& keys)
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
    bool const dominant = bestCount > int(keys.size()) / 2 && (runnerUp < 0 || bestCount > 2 * runnerUp);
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

namespace {

// The number of regular words of the string, counted without making their list.
int regularWordCountOf(IdString const* string)
{
    int count = 0;
    for (IdSection const* section : string->sections) {
        for (IdWord const* word : section->words)
            count += word->isRegular() ? 1 : 0;
    }
    return count;
}

} // namespace

QList<IdGroupingTrackEntry> IdGroupingHandler::validateTrackNumberEntries(QList<IdGroupingTrackEntry> entries)
{
    int const n = entries.size();
    if (n < 4)
        return {};
    // Candidates mostly come in the order of their numbers already.
    if (!std::is_sorted(entries.cbegin(), entries.cend()))
        sortTrackEntries(entries);
    // At most one entry of each number is accepted: candidates with too few distinct numbers
    // cannot pass the share of accepted entries below, and are refused before the files are read.
    int distinctNumbers = 0;
    for (int k = 0; k < n; ++k)
        distinctNumbers += k == 0 || entries.at(k).number != entries.at(k - 1).number ? 1 : 0;
    if (5 * distinctNumbers < 4 * n)
        return {};
    std::vector<int> positions, endPositions, fileCounts;
    std::vector<IdAudioFile*> files;
    positions.reserve(size_t(n));
    endPositions.reserve(size_t(n));
    fileCounts.reserve(size_t(n));
    files.reserve(size_t(n));
    for (IdGroupingTrackEntry const& entry : entries) {
        IdString const* string = entry.word ? entry.word->string() : nullptr;
        int const position = entry.word ? entry.word->stringRegularIndex : -1;
        positions.push_back(position);
        endPositions.push_back(string ? regularWordCountOf(string) - position : -1);
        files.push_back(owningFileOf(entry));
    }
    // Each file's entries, counted once.
    QHash<IdAudioFile const*, int> entriesOfFile;
    for (IdAudioFile const* file : files)
        ++entriesOfFile[file];
    for (IdAudioFile const* file : files)
        fileCounts.push_back(file ? entriesOfFile.value(file) : 1);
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
    // Without a sequence and without combined numbers the one disc below would hold the same
    // candidates in the same order, which were just refused.
    bool const combined = std::any_of(entries.cbegin(), entries.cend(),
                                      [](IdGroupingTrackEntry const& entry) { return entry.number > 100; });
    if (sequence.isEmpty() && !combined)
        return groups;
    if (!sequence.isEmpty()) {
        groups.append(makeTrackNumberGroup(sequence, -1, parent));
        // Each taken entry leaves the candidates once.
        QHash<QPair<IdWord*, int>, int> taken;
        for (IdGroupingTrackEntry const& entry : sequence)
            ++taken[qMakePair(entry.word, entry.number)];
        QList<IdGroupingTrackEntry> rest;
        for (IdGroupingTrackEntry const& entry : entries) {
            auto const it = taken.find(qMakePair(entry.word, entry.number));
            if (it != taken.end() && *it > 0)
                --*it;
            else
                rest.append(entry);
        }
        entries = rest;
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
    // Words of ASCII digits and words that start with an ASCII letter are read here: the
    // conversion of the string class costs more than the rest of the track-number search.
    QString const& text = word->text;
    ushort const first = text.isEmpty() ? 0 : text.front().unicode();
    if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))
        return 0;
    if (!text.isEmpty() && text.size() <= 9) {
        int value = 0;
        bool digits = true;
        for (QChar const c : text) {
            if (c.unicode() < '0' || c.unicode() > '9') {
                digits = false;
                break;
            }
            value = 10 * value + (c.unicode() - '0');
        }
        if (digits)
            return value >= 1 && value <= 1899 ? value : 0;
    }
    bool ok = false;
    int const value = text.toInt(&ok, 10);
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

// Whether the rows hold at least four words that may be track numbers.
bool hasFourTrackNumbers(IdTable<IdWord*> const* table)
{
    int numberWords = 0;
    for (QList<IdWord*> const& row : table->rows) {
        for (IdWord const* word : row) {
            numberWords += trackNumberOf(word) != 0 ? 1 : 0;
            if (numberWords >= 4)
                return true;
        }
    }
    return false;
}

// Cuts the string of each row's first word as the search of the sections cuts it.
void cutSectionsForSearch(IdTable<IdWord*> const* table)
{
    for (QList<IdWord*> const& row : table->rows) {
        if (IdString* string = row.isEmpty() ? nullptr : row.first()->string())
            string->setSectionSplitMask(IdDashSplit | IdLeadingNumberSplit | IdBracketedNumberSplit);
    }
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
        // Most rows hold no track-number word: their regular words are not listed.
        bool const any = std::any_of(row.cbegin(), row.cend(), [](IdWord const* word) {
            return word->isRegular() && IdStringHandler::isTrackNumberWord(word->text);
        });
        if (!any)
            continue;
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
    // Every place takes its candidates from the number words of the rows, and a sequence needs
    // four: rows with fewer (a folder's tags of names and titles) only get their sections cut as
    // the search of the sections would cut them.
    if (!hasFourTrackNumbers(table)) {
        cutSectionsForSearch(table);
        return {};
    }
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

namespace {

// The first row of each file in the table.
QHash<IdAudioFile const*, int> firstRowsOfFiles(IdTable<IdWord*> const* table)
{
    QHash<IdAudioFile const*, int> rowOfFile;
    for (int r = 0; r < table->rows.size(); ++r) {
        QList<IdWord*> const& row = table->rows.at(r);
        if (IdAudioFile const* file = row.isEmpty() ? nullptr : IdGroupingHandler::audioFileOf(row.first()))
            rowOfFile.insert(file, std::min(r, rowOfFile.value(file, r)));
    }
    return rowOfFile;
}

// The groups among the rows of the files of each default group; rowOfFile holds the first row of
// each file of the table.
QList<IdTrackNumberGroup*> trackNumberGroupsWithinGroups(IdTable<IdWord*> const* table,
                                                         QHash<IdAudioFile const*, int> const& rowOfFile,
                                                         QList<IdDefaultGroup*> const& defaultGroups,
                                                         QObject* parent)
{
    QList<IdTrackNumberGroup*> groups;
    for (IdDefaultGroup const* defaultGroup : defaultGroups) {
        IdTable<IdWord*> rows;
        for (IdDefaultGroupEntry const* entry : defaultGroup->entries) {
            // The file of the entry's string; the entry's words are regular words of it.
            IdAudioFile const* file = entry->containingFile();
            auto const row = file ? rowOfFile.constFind(file) : rowOfFile.constEnd();
            if (row != rowOfFile.constEnd())
                rows.appendRow(table->rows.at(*row));
        }
        groups += repeatedGroupSearch(&rows, parent);
    }
    return groups;
}

} // namespace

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
        // The rows stay while the groups change: each file's first row is found once.
        QHash<IdAudioFile const*, int> const rowOfFile =
            defaultGroups.isEmpty() ? QHash<IdAudioFile const*, int>() : firstRowsOfFiles(&words);
        // The rows of a group are rows of the table: when the whole table holds fewer than four
        // number words, each group's search would only cut its rows' sections, which the search
        // of the whole table beside it (in both orders) cuts as well.
        auto withinGroups = [&] {
            if (!hasFourTrackNumbers(&words))
                return QList<IdTrackNumberGroup*>();
            return trackNumberGroupsWithinGroups(&words, rowOfFile, defaultGroups, parent);
        };
        QList<IdTrackNumberGroup*> retained;
        for (bool extended = true; extended;) {
            // Groups left inactive are held by no word any more: they are not kept until the end
            // of the run.
            setTrackNumberGroupsActive(retained, false);
            qDeleteAll(retained);
            QList<IdTrackNumberGroup*> orderA = withinGroups();
            orderA += repeatedGroupSearch(&words, parent);
            setTrackNumberGroupsActive(orderA, false);
            QList<IdTrackNumberGroup*> orderB = repeatedGroupSearch(&words, parent);
            orderB += withinGroups();
            if (cardinalitySum(orderA) > cardinalitySum(orderB)) {
                setTrackNumberGroupsActive(orderB, false);
                setTrackNumberGroupsActive(orderA, true);
                qDeleteAll(orderB);
                retained = orderA;
            } else {
                qDeleteAll(orderA);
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
            if (IdAudioFile* file = audioFileOf(first))
                file->inActiveTrackNumberGroup = active;
        }
    }
}
