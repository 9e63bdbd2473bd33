/*
 * Gathers votes for texts across files and lets them overrule the scores of one file's groups.
 * addEntry() sorts a group's score into the tally found by voteKey(); itemEntry() and bestGroup()
 * read tallies back, and apply() adjusts the winning group. apply() sees just the votes counted so
 * far, so votes that should matter must be added before it. Looking up a tally also refreshes the
 * flag support() depends on.
 */
#include "app/identification/IdTaggingPool.h"

#include "app/identification/IdArtistName.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdSegmentGroup.h"
#include "basalkit/text/StringUtil.h"

#include <algorithm>

namespace {

bool hasNonFolderMember(IdSegmentGroup const* group)
{
    return std::any_of(group->segments.cbegin(), group->segments.cend(),
                       [](IdSegment const* s) { return s->stringType() != IdFolderNames; });
}

IdSegmentGroup* highestScoring(QList<IdSegmentGroup*> const& groups, IdSegmentInterpretation interpretation)
{
    IdSegmentGroup* best = nullptr;
    int bestScore = 0;
    for (IdSegmentGroup* group : groups) {
        int const score = group->interpretationValue(interpretation);
        // The first group is taken whatever its score, so negative scores can win too; an empty
        // list gives null.
        if (!best || score > bestScore) {
            best = group;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

IdTaggingPoolItemEntry::IdTaggingPoolItemEntry(QObject* parent)
    : QObject(parent)
{
}

int IdTaggingPoolItemEntry::support() const
{
    return weakCount + (nonFolderGroup ? negativeCount : 0);
}

bool IdTaggingPoolItemEntry::canOverrule(IdTaggingPoolItemEntry const* other) const
{
    if (!other)
        return true;
    // Three times the other's strong votes are needed; against none, 0 is enough.
    if (strongCount < 3 * other->strongCount)
        return false;
    int const otherSupport = other->support();
    // One strong vote outweighs 10 support: 2 win against 20, but against 21 the support test
    // decides.
    if (strongCount > 0 && 10 * strongCount >= otherSupport)
        return true;
    int const ownSupport = support();
    // Support alone must lead by at least 4 and be half as large again: against 10, 14 fails the
    // second test (15 > 14) and 15 passes.
    if (otherSupport + 3 >= ownSupport)
        return false;
    return otherSupport + otherSupport / 2 <= ownSupport;
}

// Copies of an item share both tallies; the parent destroys them, not the item.
IdTaggingPool::Item::Item(QObject* parent)
    : artistEntry(new IdTaggingPoolItemEntry(parent))
    , otherEntry(new IdTaggingPoolItemEntry(parent))
{
}

IdTaggingPool::IdTaggingPool(QObject* parent)
    : QObject(parent)
{
}

QString IdTaggingPool::voteKey(IdSegmentGroup const* group, IdSegmentInterpretation interpretation)
{
    QString const text = group->stringData();
    return interpretation == IdArtist ? IdArtistName(text).indexName() : StringUtil::indexString(text);
}

void IdTaggingPool::addEntry(IdSegmentGroup const* group, IdSegmentInterpretation interpretation)
{
    if (!group)
        return;
    QString const key = voteKey(group, interpretation);
    auto it = items.find(key);
    if (it == items.end())
        it = items.insert(key, Item(this));
    IdTaggingPoolItemEntry* entry = interpretation == IdArtist ? it->artistEntry : it->otherEntry;
    int const score = group->interpretationValue(interpretation);
    if (score >= 30)
        ++entry->strongCount;
    else if (score >= 0)
        ++entry->weakCount;
    else
        ++entry->negativeCount;
}

IdTaggingPoolItemEntry* IdTaggingPool::itemEntry(IdSegmentGroup const* group,
                                                 IdSegmentInterpretation interpretation) const
{
    if (!group)
        return nullptr;
    auto it = items.constFind(voteKey(group, interpretation));
    if (it == items.cend())
        return nullptr;
    IdTaggingPoolItemEntry* entry = interpretation == IdArtist ? it->artistEntry : it->otherEntry;
    entry->nonFolderGroup = hasNonFolderMember(group);
    return entry;
}

IdSegmentGroup* IdTaggingPool::bestGroup(QList<IdSegmentGroup*> const& groups, IdSegmentInterpretation interpretation,
                                         bool nonFolderOnly, IdTaggingPoolItemEntry** entry) const
{
    IdTaggingPoolItemEntry* held = nullptr;
    IdSegmentGroup* best = nullptr;
    for (IdSegmentGroup* group : groups) {
        if (nonFolderOnly && group->hasStringType(IdFolderNames, true))
            continue;
        IdTaggingPoolItemEntry* e = itemEntry(group, interpretation);
        if (!e)
            continue;
        // Groups with the same key meet the same tally, which never beats itself, so the first one
        // stays.
        if (!held || e->strongCount > held->strongCount
            || (e->strongCount == held->strongCount && e->support() > held->support())) {
            held = e;
            best = group;
        }
    }
    if (entry)
        *entry = held;
    return best;
}

int IdTaggingPool::overruleAdjustment(int v, int strongCount, bool folderOnly)
{
    // v plus the result is the new score. Folder-only groups end at 15 at most, so v = 20 gives
    // -5. Otherwise strong votes lift the score to at least 30 (v = 10 gives 20, v = 29 gives 3),
    // and weak ones add 3 or lift a negative score to 3.
    bool const strong = strongCount > 0;
    if (v < 0)
        return !strong ? 3 - v : folderOnly ? 15 - v : 30 - v;
    if (!strong)
        return v + 3 < 16 ? 3 : folderOnly ? 15 - v : 3;
    return folderOnly ? 15 - v : std::max(v + 3, 30) - v;
}

bool IdTaggingPool::apply(QList<IdSegmentGroup*> const& groups, IdSegmentInterpretation interpretation,
                          bool nonFolderOnly) const
{
    IdSegmentGroup const* current = highestScoring(groups, interpretation);
    IdTaggingPoolItemEntry const* currentEntry = itemEntry(current, interpretation);
    IdTaggingPoolItemEntry* e = nullptr;
    IdSegmentGroup* best = bestGroup(groups, interpretation, nonFolderOnly, &e);
    // At least 4 support or one strong vote is needed. A found tally implies a found group, so
    // best is not null below.
    if (!e || (e->support() <= 3 && e->strongCount <= 0))
        return false;
    if (best != current && !e->canOverrule(currentEntry))
        return false;
    // The group's own title score acts as a rival with one vote. At 30 or more, 3 strong votes are
    // needed to win; from 1 to 29, one strong vote or a support of 5 is enough.
    IdTaggingPoolItemEntry title;
    int const titleScore = best->interpretationValue(IdTitle);
    title.strongCount = titleScore >= 30 ? 1 : 0;
    title.weakCount = titleScore >= 1 && titleScore <= 29 ? 1 : 0;
    if (!e->canOverrule(&title) || !e->canOverrule(itemEntry(best, IdAlbum)))
        return false;
    int const v = best->interpretationValue(interpretation);
    best->interpretationAdjustments.insert(
        interpretation, overruleAdjustment(v, e->strongCount, best->hasStringType(IdFolderNames, true)));
    // The adjustment went straight into the map, so the group has to be told separately.
    best->markInterpretationStale();
    for (IdSegment* s : best->segments) {
        if (s->stringType() == IdFileName)
            s->setFileInterpretation(interpretation);
    }
    return true;
}
