// The segment groups of a file, and whether the file is a song of a various-artists release.

#include "app/identification/IdEvaluationHandler.h"

#include "app/identification/IdArtistName.h"
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdEvaluationCache.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdInterpretationResult.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdSegmentGroup.h"
#include "app/identification/IdVersionItem.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cstdlib>

namespace {

// Both tests must hold. addSegmentsToGroups asks this beside the title score, so that a group with
// a negative score can still count as a candidate for the title.
bool isTitleLikeGroup(IdSegmentGroup const* group)
{
    return group->processForPossibleTitle() && group->isPossibleTitle();
}

IdSegmentGroup* newGroupOf(IdSegment* segment, QObject* parent)
{
    auto* group = new IdSegmentGroup(parent);
    group->addSegment(segment);
    return group;
}

bool hasFeaturingVersion(IdAudioFile const* file)
{
    return std::any_of(file->segments.cbegin(), file->segments.cend(), [](IdSegment const* s) {
        return s->versionItem && s->versionItem->versionTypes.contains(IdFeaturingVersion);
    });
}

// 'NN. Artist - Title' on a compilation: one plain file-name text shared by more than two files
// (the album or the compiler) beside at least two texts of its own.
bool looksLikeCompilationTrack(IdAudioFile const* file)
{
    // A text found in at most two files counts as small, a more common one as big. 'NN. Artist -
    // Title' with a compiler's name in all file names gives big 1 and small 2 and passes; an album
    // of one artist gives big 1 and small 1 and does not.
    int small = 0;
    int big = 0;
    for (IdSegment const* s : file->segments) {
        if (s->stringType() != IdFileName || s->segmentType != IdPlainText || !s->versionItem
            || !s->versionItem->hasRemainingWords)
            continue;
        (s->cardinality <= 2 ? small : big) += 1;
    }
    return big == 1 && small >= 2;
}

bool compilationVerdict(QList<IdAudioFile*> const& files)
{
    // Two votes, each won on a tie: the shape of the file names first, then the featuring notes.
    // Three files alike and three unlike already give true, and so does a list without files.
    int like = 0;
    int unlike = 0;
    for (IdAudioFile const* file : files) {
        if (file)
            (looksLikeCompilationTrack(file) ? like : unlike) += 1;
    }
    if (unlike <= like)
        return true;
    int with = 0;
    int without = 0;
    for (IdAudioFile const* file : files) {
        if (file)
            (hasFeaturingVersion(file) ? with : without) += 1;
    }
    return without <= with;
}

// No artist of the first pass covers 80 % of the sequence.
bool artistResultVerdict(QList<IdAudioFile*> const& files, int entries)
{
    QHash<QString, int> counts;
    int most = 0;
    for (IdAudioFile const* file : files) {
        IdInterpretationResult const* artist = file ? file->interpretationResults.value(IdArtist) : nullptr;
        if (!artist)
            continue;
        // Names are counted by their index form, so that spellings with the same index name add up
        // to one artist.
        QString const name = IdArtistName::fromVariant(artist->value).indexName();
        if (!name.isEmpty())
            most = std::max(most, ++counts[name]);
    }
    // Files without an artist result still count in entries and so weaken the leader. With 10
    // entries, 7 files of one artist give 35 < 40, true; 8 give 40 < 40, false. Without any
    // counted name nothing is concluded.
    return !counts.isEmpty() && 5 * most < 4 * entries;
}

} // namespace

// Greedy: each segment of the type joins a group or opens one at once, and later segments see the
// result, so the direction chosen by inOrder can change the grouping. The work is done on a copy
// of the file's list, which is written back at the end.
void IdEvaluationHandler::addSegmentsToGroups(IdParameters& p, IdStringType type, bool inOrder)
{
    IdAudioFile* file = p.audioFile;
    if (!file)
        return;
    QList<IdSegment*> segments = file->segments;
    if (!inOrder)
        std::reverse(segments.begin(), segments.end());
    QList<IdSegmentGroup*> groups = file->segmentGroups;
    for (IdSegment* s : segments) {
        if (s->stringType() != int(type))
            continue;
        QList<IdSegmentGroup*> candidates;
        // The loose test is tried only when no group passes the strict one.
        for (bool strict : {true, false}) {
            for (IdSegmentGroup* group : groups) {
                if (group->canAddSegment(s, strict))
                    candidates << group;
            }
            if (!candidates.isEmpty())
                break;
        }
        if (candidates.isEmpty()) {
            groups << newGroupOf(s, file);
            continue;
        }
        IdSegmentGroup* best = nullptr;
        int bestDistance = 0;
        // The closest group by the sum of the score differences wins: 10, 0, 5 against 8, 1, 5 is
        // a distance of 3. On a tie the earlier group stays.
        for (IdSegmentGroup* group : candidates) {
            int distance = 0;
            for (IdSegmentInterpretation i : {IdArtist, IdAlbum, IdTitle})
                distance += std::abs(group->interpretationValue(i) - s->interpretationValue(i));
            if (!best || distance < bestDistance) {
                best = group;
                bestDistance = distance;
            }
        }
        // A text of fewer than five files joins at once unless it is a folder name. Shared texts
        // and folder names must pass the title check below.
        bool join = s->cardinality < 5 && s->stringType() != IdFolderNames;
        if (!join) {
            if (best->interpretationValue(IdTitle) < 0 && !isTitleLikeGroup(best)) {
                join = true;
            } else {
                // Here the best group itself counts as title-like, so a count of 1 means that it
                // is the file's sole title candidate. It is then kept free of the shared text,
                // which gets a group of its own.
                int const titleLike = int(std::count_if(groups.cbegin(), groups.cend(), [](IdSegmentGroup const* g) {
                    return g->interpretationValue(IdTitle) >= 0 || isTitleLikeGroup(g);
                }));
                join = titleLike != 1;
            }
        }
        if (join)
            best->addSegment(s);
        else
            groups << newGroupOf(s, file);
    }
    file->setSegmentGroups(groups);
}

void IdEvaluationHandler::determineVariousArtistsSong(IdParameters& p)
{
    p.isVariousArtistsSong = false;
    IdAudioFile const* file = p.audioFile;
    if (!file)
        return;
    if (std::any_of(file->segments.cbegin(), file->segments.cend(),
                    [](IdSegment const* s) { return s->segmentType == IdVariousArtistsWords; })) {
        p.isVariousArtistsSong = true;
        return;
    }
    IdSegment const* t = p.trackNumberSegment;
    if (!t) {
        p.isVariousArtistsSong = hasFeaturingVersion(file);
        return;
    }
    IdGroup const* group = t->wordGroup;
    QList<IdAudioFile*> uncached;
    auto files = [&]() -> QList<IdAudioFile*> const& {
        if (p.cache)
            return p.cache->sequenceFiles(group);
        // The list lives outside the lambda because a reference to it is returned. A second call
        // would append the entries again.
        for (int i = 0; group && i < group->cardinality(); ++i)
            uncached << IdEvaluationCache::entryFile(group, i);
        return uncached;
    };
    QList<IdAudioFile*> const& sequence = files();
    if (p.cache) {
        // The verdict depends on the sequence and not on the single file, so it is kept under the
        // group and worked out once for all files that share it.
        auto it = p.cache->compilationVerdicts.find(group);
        if (it == p.cache->compilationVerdicts.end())
            it = p.cache->compilationVerdicts.insert(group, compilationVerdict(sequence));
        p.isVariousArtistsSong = it.value();
    } else {
        p.isVariousArtistsSong = compilationVerdict(sequence);
    }
    // The artist results are consulted after the first pass only, and only to turn a false verdict
    // into true.
    if (p.isFirstPass || p.isVariousArtistsSong || t->cardinality <= 1 || !group)
        return;
    int const entries = group->cardinality();
    if (p.cache) {
        auto it = p.cache->artistResultVerdicts.find(group);
        if (it == p.cache->artistResultVerdicts.end())
            it = p.cache->artistResultVerdicts.insert(group, artistResultVerdict(sequence, entries));
        p.isVariousArtistsSong = it.value();
    } else {
        p.isVariousArtistsSong = artistResultVerdict(sequence, entries);
    }
}
