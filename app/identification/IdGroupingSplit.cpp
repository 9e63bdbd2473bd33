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

namespace {

unsigned int const mixedWordCountsId = 0xe95baf90;
unsigned int const splitFailedId = 0x1feea873;

// Where the sections of an entry's run begin when the run is cut at dashes and short hyphens:
// the positions, within the entry's words, of the first regular word of each later section.
// They follow from the run's text alone: the entries of a group mostly share it, so each text is
// cut once and its starts kept in the cache.
QList<int> sectionStartsOf(IdDefaultGroupEntry const* entry, QHash<QString, QList<int>>& cache)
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
    auto const known = cache.constFind(joined);
    if (known != cache.constEnd())
        return *known;
    IdString cut(joined);
    cut.createSections();
    cut.setSectionSplitMask(IdDashSplit | IdShortHyphenSplit);
    for (IdSection const* section : cut.sections) {
        auto const regular = std::find_if(section->words.cbegin(), section->words.cend(),
                                          [](IdWord const* w) { return w->isRegular(); });
        if (regular != section->words.cend() && (*regular)->stringRegularIndex > 0)
            starts.append((*regular)->stringRegularIndex);
    }
    cache.insert(joined, starts);
    return starts;
}

// The cells of a group's row: its words cut where the sections of any of its entries begin
// (when all its entries are of one length), each cell with the index text of its words.
QList<IdGroupingSplitEntry> splitCellsOf(IdDefaultGroup* group, QHash<QString, QList<int>>& startsOfText)
{
    int const wordSize = group->wordSize();
    bool const equalLengths = std::all_of(group->entries.cbegin(), group->entries.cend(),
                                          [wordSize](IdDefaultGroupEntry const* e) {
                                              return e->words().size() == wordSize;
                                          });
    QList<int> points;
    if (equalLengths) {
        for (IdDefaultGroupEntry const* entry : group->entries)
            points += sectionStartsOf(entry, startsOfText);
    } else {
        Logger::logError(mixedWordCountsId, {group->wordStringData(0), group->cardinality()});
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
    return row;
}

// Marks the cells after which a group is cut: where two cells of equal text differ in the cell
// before them, or in the one after them.
void markSplitCells(IdTable<IdGroupingSplitEntry>& table)
{
    // Only cells of equal text are compared, and marks are only ever set: the cells are met per
    // text, in table order, which gives the marks of comparing every pair.
    QHash<QString, QVector<QPair<int, int>>> cellsOfText;
    QVector<QString> texts;
    for (int r = 0; r < table.rows.size(); ++r) {
        for (int c = 0; c < table.rows.at(r).size(); ++c) {
            QString const& text = table.rows.at(r).at(c).text;
            auto it = cellsOfText.find(text);
            if (it == cellsOfText.end()) {
                it = cellsOfText.insert(text, {});
                texts.append(text);
            }
            it->append({r, c});
        }
    }
    for (QString const& text : texts) {
        QVector<QPair<int, int>> const& cells = cellsOfText.value(text);
        for (int a = 0; a < cells.size(); ++a) {
            for (int b = a + 1; b < cells.size(); ++b) {
                int const rx = cells.at(a).first, cx = cells.at(a).second;
                int const ry = cells.at(b).first, cy = cells.at(b).second;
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
    }
}

// Replaces the group of the row, when a cell of it before its last is marked, by the groups of
// its words between the marks.
void cutGroupAtMarks(QList<IdGroupingSplitEntry> const& row, QList<IdDefaultGroup*>& groups, QObject* parent)
{
    QList<int> cuts;
    for (int c = 0; c < row.size(); ++c) {
        if (c > 0 && row.at(c).group != row.at(c - 1).group)
            Logger::logError(splitFailedId);
        if (c + 1 < row.size() && row.at(c).mark)
            cuts.append(row.at(c).firstWord + row.at(c).wordCount);
    }
    if (cuts.isEmpty())
        return;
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

} // namespace

QList<IdDefaultGroup*> IdGroupingHandler::splitGroupsByThemselves(QList<IdDefaultGroup*> groups, QObject* parent)
{
    QObject owner;
    IdTable<IdGroupingSplitEntry> table(&owner);
    QHash<QString, QList<int>> startsOfText;
    for (IdDefaultGroup* group : groups) {
        if (!group->entries.isEmpty())
            table.appendRow(splitCellsOf(group, startsOfText));
    }
    markSplitCells(table);
    for (QList<IdGroupingSplitEntry> const& row : table.rows) {
        if (row.size() >= 2)
            cutGroupAtMarks(row, groups, parent);
    }
    return groups;
}
