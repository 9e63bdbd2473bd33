/*
 * Scores the segments of a folder's files in two passes and turns the scores into results. One
 * parameter record per file lives through both passes, and all records point to the same tagging
 * pool and cache. For each file the old scores are cleared, the basic values computed, the score
 * rules run, and only then are the segments gathered into groups, on which the title bonus, the
 * pool and the final assignment work. The second pass starts after every file has had its first,
 * because the pool's overrule needs what the whole folder has shown.
 */
#include "app/identification/IdEvaluationHandler.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdEvaluationCache.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdSection.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdSegmentGroup.h"
#include "app/identification/IdString.h"
#include "app/identification/IdTaggingPool.h"
#include "app/identification/IdVersionItem.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QObject>
#include <QtCore/QSet>

#include <algorithm>

// Climbs from the entry to its string, the string's list and the list's parent. Any missing link
// gives null, and so does a parent that is not an audio file.
IdAudioFile* IdEvaluationCache::entryFile(IdGroup const* group, int i)
{
    IdGroupEntry const* entry = group ? group->entry(i) : nullptr;
    IdString const* string = entry ? entry->containingString() : nullptr;
    IdStringList const* list = string ? string->stringList() : nullptr;
    return list ? qobject_cast<IdAudioFile*>(list->parent()) : nullptr;
}

// Filled on the first request for a group and kept across both passes, as beginPass clears only
// the verdicts. The reference points into the hash, so it should not be held across a call for
// another group, whose insertion may move the entries.
QList<IdAudioFile*> const& IdEvaluationCache::sequenceFiles(IdGroup const* group)
{
    auto it = _sequenceFiles.find(group);
    if (it == _sequenceFiles.end()) {
        QList<IdAudioFile*> files;
        int const count = group ? group->cardinality() : 0;
        for (int i = 0; i < count; ++i)
            files.append(entryFile(group, i));
        it = _sequenceFiles.insert(group, files);
    }
    return it.value();
}

int IdEvaluationHandler::determineCorrelationCoefficient(QList<IdAudioFile*> const& files, int count)
{
    if (count <= 0)
        return 0;
    int few = 0;
    for (IdAudioFile const* file : files) {
        int fileNameSegments = 0;
        for (IdSegment const* segment : file->segments)
            fileNameSegments += segment->stringType() == IdFileName ? 1 : 0;
        few += fileNameSegments < 2 ? 1 : 0;
    }
    // Multiplied out so that no division rounds: of 10 files, 8 with few segments give 32 >= 30
    // and return 100, while 7 give 28 and go on.
    if (4 * qint64(few) >= 3 * qint64(count))
        return 100;
    qint64 sum = 0;
    for (IdAudioFile const* file : files) {
        // Starting at 1 lets a file without words count as one that shares nothing.
        int most = 1;
        for (IdStringList const* list : file->stringLists) {
            for (IdString const* string : list->strings) {
                for (IdSection const* section : string->sections) {
                    for (IdWord const* word : section->words)
                        most = std::max(most, word->cardinality);
                }
            }
        }
        sum += most;
    }
    // With 10 files whose most shared words each have cardinality 5, the sum is 50 and the result
    // 50 * 100 / 10 / 10 = 50. The cap holds when words have a higher cardinality than there are
    // files.
    return int(std::min<qint64>(100, sum * 100 / count / count));
}

int IdEvaluationHandler::determineCoherencePerMille(int correlation, int count)
{
    qint64 const distance = 100 - correlation;
    qint64 const n = count;
    // Correlation 50 costs 90 with 10 files, which leaves 910; with 40 files it would cost 1440,
    // so the result stops at 0. At correlation 100 nothing is lost, whatever the count.
    return int(std::max<qint64>(0, 1000 - 9 * distance * distance * n * n / 25000));
}

int IdEvaluationHandler::determineTagValue(IdParameters& p, IdStringType type)
{
    IdSegment const* t = p.trackNumberSegment;
    if (!t)
        return 45;
    IdGroup const* group = t->wordGroup;
    auto countTagged = [group, type](QList<IdAudioFile*> const& files) {
        int k = 0;
        for (IdAudioFile const* file : files) {
            IdStringList const* list = file ? file->stringList(type) : nullptr;
            if (!list)
                continue;
            bool const tagged = std::any_of(list->strings.cbegin(), list->strings.cend(), [](IdString const* s) {
                // Judged by the index string, so a text that has none counts as untagged even when
                // it is not empty.
                return !StringUtil::indexString(s->text).isEmpty();
            });
            k += tagged ? 1 : 0;
        }
        return k;
    };
    int k = 0;
    if (p.cache) {
        QPair<IdGroup const*, int> const key(group, int(type));
        auto it = p.cache->taggedFileCounts.find(key);
        // The count is kept per group and tag type for the whole run, so the other files of the
        // sequence, and the second pass, find it ready.
        if (it == p.cache->taggedFileCounts.end())
            it = p.cache->taggedFileCounts.insert(key, countTagged(p.cache->sequenceFiles(group)));
        k = it.value();
    } else {
        QList<IdAudioFile*> files;
        for (int i = 0; group && i < group->cardinality(); ++i)
            files.append(IdEvaluationCache::entryFile(group, i));
        k = countTagged(files);
    }
    int const n = std::max(1, t->cardinality);
    // For 12 files, 3 tagged ones give 44 - 43 = 1, 6 give 66 - 43 = 23 and 9 give 88 - 43 = 45.
    // The added 3 means that up to three untagged files cost nothing.
    return std::min(88, std::max(44, 88 * (k + 3) / n)) - 43;
}

int IdEvaluationHandler::determineBaseCardinality(IdAudioFile const* file)
{
    int least = -1;
    for (IdSegment const* segment : file->segments) {
        if (segment->stringType() != IdFileName)
            continue;
        if (segment->segmentType == IdNoTitleWords)
            return 1;
        bool const regular = segment->versionItem && segment->versionItem->hasRemainingWords;
        if (segment->segmentType != IdPlainText || !regular || StringUtil::isNumeric(segment->stringData()))
            continue;
        if (least < 0 || segment->cardinality < least) {
            least = segment->cardinality;
            // No later segment can change the result from here on, except to the same 1.
            if (least <= 2)
                return 1;
        }
    }
    // Only 3 to 6 count: a least cardinality of 4 gives 5, while 7 or more, or no suitable segment
    // at all (-1), gives 1.
    return least >= 3 && least <= 6 ? least + 1 : 1;
}

IdSegment* IdEvaluationHandler::determineTrackNumberSegment(IdAudioFile const* file)
{
    IdSegment* best = nullptr;
    for (IdSegment* segment : file->segments) {
        // The strict comparison keeps the earlier segment on a tie.
        if (segment->wordGroup && segment->wordGroup->type() == 2 && (!best || segment->cardinality > best->cardinality))
            best = segment;
    }
    return best;
}

void IdEvaluationHandler::resetSegments(IdAudioFile* file)
{
    for (IdSegment* segment : file->segments) {
        // The group has to be told before the link to it is cut. The word group is left alone, so
        // the naming patterns counted there in the first pass are still present in the second.
        if (segment->segmentGroup)
            segment->segmentGroup->markInterpretationStale();
        segment->segmentGroup = nullptr;
        segment->interpretationValues.clear();
        segment->defaultValue = 0;
        segment->fileInterpretationSet = false;
        segment->fileInterpretation = IdNoInterpretation;
    }
}

void IdEvaluationHandler::applyGroupTitleBonus(IdParameters& p)
{
    int limit = 4;
    IdSegmentGroup* best = nullptr;
    IdSegmentGroup* second = nullptr;
    for (IdSegmentGroup* g : p.audioFile->segmentGroups) {
        if (!g->processForPossibleTitle())
            continue;
        // One candidate group with such a segment lowers the limit for all: the bonus then goes
        // only to a group of cardinality 1.
        if (std::any_of(g->segments.cbegin(), g->segments.cend(),
                        [](IdSegment const* s) { return s->segmentType == IdNoTitleWords; }))
            limit = 1;
        if (!best) {
            best = g;
            second = nullptr;
        } else if (g->cardinality() < best->cardinality()) {
            // The former best is the new runner-up. Cardinalities 6, 2, 3 end with best 2 and
            // second 3; a group equal to the best can become second, so a tie shows in the bonus.
            second = best;
            best = g;
        } else if (!second || second->cardinality() > g->cardinality()) {
            second = g;
        }
    }
    if (!best)
        return;
    int const c = best->cardinality();
    bool const noTitleWords = std::any_of(best->segments.cbegin(), best->segments.cend(),
                                          [](IdSegment const* s) { return s->segmentType == IdNoTitleWords; });
    if (c >= 5 || noTitleWords || c > limit)
        return;
    int const bonus = titleBonus(c, second ? second->cardinality() : -1);
    if (bonus == 0)
        return;
    for (IdSegment* s : best->segments) {
        // Every segment of the group gets the bonus, those from tags and folders too, but only
        // file-name segments are fixed as title.
        s->interpretationValue(IdTitle) += bonus;
        if (s->stringType() == IdFileName)
            s->setFileInterpretation(IdTitle);
    }
}

void IdEvaluationHandler::applyTaggingPoolOverrule(IdParameters& p)
{
    QList<IdSegmentGroup*> const& groups = p.audioFile->segmentGroups;
    IdTaggingPool const* pool = p.taggingPool;
    if (groups.isEmpty() || !pool)
        return;
    bool const applied = pool->apply(groups, IdArtist, p.correlationPerMille < 750);
    IdSegmentGroup* current = nullptr;
    for (IdSegmentGroup* g : groups) {
        // The group with the highest album score so far, the earlier one on a tie.
        if (!current || g->interpretationValue(IdAlbum) > current->interpretationValue(IdAlbum))
            current = g;
    }
    IdTaggingPoolItemEntry const* currentEntry = pool->itemEntry(current, IdAlbum);
    IdTaggingPoolItemEntry* e = nullptr;
    IdSegmentGroup* best = pool->bestGroup(groups, IdAlbum, p.coherencePerMille < 900 && !applied, &e);
    // The pool's choice needs support above 3 or a strong vote, and must also beat the present
    // album group unless it is that group itself.
    bool const overrules = e && (e->support() > 3 || e->strongCount > 0) && (best == current || e->canOverrule(currentEntry));
    if (overrules) {
        // The group's own title score is put as an entry so that it can be compared like votes: 30
        // or more is one strong vote, 1 to 29 one weak vote, 0 or less none.
        IdTaggingPoolItemEntry title;
        int const titleScore = best->interpretationValue(IdTitle);
        title.strongCount = titleScore >= 30 ? 1 : 0;
        title.weakCount = titleScore >= 1 && titleScore <= 29 ? 1 : 0;
        if (e->canOverrule(&title) && e->canOverrule(pool->itemEntry(best, IdArtist))) {
            int const v = best->interpretationValue(IdAlbum);
            best->interpretationAdjustments.insert(
                IdAlbum, IdTaggingPool::overruleAdjustment(v, e->strongCount, best->hasStringType(IdFolderNames, true)));
            // The adjustment has just changed, so a score computed before it must not be used
            // again.
            best->markInterpretationStale();
            for (IdSegment* s : best->segments) {
                if (s->stringType() == IdFileName)
                    s->setFileInterpretation(IdAlbum);
            }
            // The album decision has changed the scores the first call worked with, so the artist
            // is applied once more.
            if (p.correlationPerMille < 750)
                pool->apply(groups, IdArtist, false);
        }
    }
}

void IdEvaluationHandler::mergeContinuedGroups(IdParameters& p)
{
    QList<IdSegmentGroup*> const groups = p.audioFile->segmentGroups;
    QSet<IdSegmentGroup*> merged;
    bool progress = true;
    while (progress) {
        progress = false;
        for (IdSegmentGroup* g : groups) {
            for (IdSegmentGroup* other : groups) {
                // A join can make further joins possible, so the walk repeats until one passes
                // without any. Joined groups are not skipped here, so the loop ends only because
                // append refuses them; a change to append must keep that.
                if (other != g && g->append(other)) {
                    merged.insert(other);
                    progress = true;
                    break;
                }
            }
        }
    }
    if (merged.isEmpty())
        return;
    QList<IdSegmentGroup*> kept;
    for (IdSegmentGroup* g : groups) {
        if (!merged.contains(g))
            kept << g;
    }
    p.audioFile->setSegmentGroups(kept);
}

void IdEvaluationHandler::evaluateFile(IdParameters& p)
{
    IdAudioFile* file = p.audioFile;
    // The rules add to the scores, so without this the second pass would build on those of the
    // first.
    resetSegments(file);
    p.baseCardinality = determineBaseCardinality(file);
    p.trackNumberSegment = determineTrackNumberSegment(file);
    p.artistTagValue = determineTagValue(p, IdArtistTag);
    p.albumTagValue = determineTagValue(p, IdAlbumTag);
    p.titleTagValue = determineTagValue(p, IdTitleTag);
    p.meanTagValue = (p.artistTagValue + p.albumTagValue + p.titleTagValue) / 3;
    determineVariousArtistsSong(p);
    evaluateVersionNotes(p);
    evaluateSources(p);
    evaluateFileNameTitle(p);
    evaluateFileNameArtist(p);
    evaluateAlbumAgainstTrackSequence(p);
    evaluateTrackDiscYear(p);
    evaluateInvalidWords(p);
    evaluateFolderStructure(p);
    evaluateSplitTitleTags(p);
    // Groups of the previous pass go first; the file name's segments are then the first to be
    // grouped, before folder names and tags.
    file->setSegmentGroups({});
    addSegmentsToGroups(p, IdFileName, true);
    addSegmentsToGroups(p, IdFolderNames, false);
    for (IdStringType type : {IdTitleTag, IdArtistTag, IdAlbumTag, IdTrackNumberTag, IdDiscNumberTag, IdReleaseDateTag})
        addSegmentsToGroups(p, type, true);
    applyGroupTitleBonus(p);
    if (!p.isFirstPass)
        applyTaggingPoolOverrule(p);
    // Reads the segment and group scores and the interpretations already fixed, so it has to
    // follow the title bonus and the pool's overrule.
    evaluateFileName(p);
    mergeContinuedGroups(p);
    createAndStoreIdentificationResult(p);
}

void IdEvaluationHandler::evaluateFiles(QList<IdAudioFile*> const& files, LinearProgressObject* progress, int count)
{
    QObject local;
    // Owned by the local object, so it is freed on every return, a cancel included; the records
    // that point to it end with it.
    auto* pool = new IdTaggingPool(&local);
    IdEvaluationCache cache;
    int const correlation = determineCorrelationCoefficient(files, count);
    QList<IdParameters> records;
    records.reserve(files.size());
    for (IdAudioFile* file : files) {
        IdParameters p;
        p.audioFile = file;
        p.taggingPool = pool;
        p.isFirstPass = true;
        p.fileCount = count;
        p.correlation = correlation;
        p.correlationPerMille = 10 * correlation;
        p.coherencePerMille = determineCoherencePerMille(correlation, count);
        p.cache = &cache;
        records.append(p);
    }
    if (progress)
        progress->setTargetValue(2 * files.size());
    for (int pass = 0; pass < 2; ++pass) {
        cache.beginPass();
        for (IdParameters& p : records) {
            evaluateFile(p);
            // Switched per record after its first evaluation, so in the second round every record
            // is past its first pass.
            p.isFirstPass = false;
            if (progress) {
                // Checked after the file is done and before its step is counted. A cancel in the
                // second round leaves the remaining files as the first pass left them.
                if (progress->isCanceled())
                    return;
                progress->increaseCurrentValue(1);
            }
        }
    }
}
