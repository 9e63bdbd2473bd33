// What each plain file-name segment stands for: fixed by clear scores, by the fields still
// expected, or by the naming pattern most files of the track sequence show.

#include "app/identification/IdEvaluationHandler.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdSegmentGroup.h"

#include <QtCore/QSet>
#include <QtCore/QVector>

#include <algorithm>

namespace {

bool isNameInterpretation(IdSegmentInterpretation i)
{
    return i == IdArtist || i == IdAlbum || i == IdTitle;
}

// Which of artist, album and title the segment's scores still allow.
QList<IdSegmentInterpretation> reachOf(IdSegment* s)
{
    QList<IdSegmentInterpretation> reach;
    for (IdSegmentInterpretation i : {IdArtist, IdAlbum, IdTitle}) {
        if (s->interpretationValue(i) >= -20)
            reach << i;
    }
    return reach;
}

IdSegmentInterpretation fixedInterpretation(IdSegment const* s)
{
    return s->fileInterpretationSet ? s->fileInterpretation : IdNoInterpretation;
}

void assignFileInterpretation(IdSegment* s, IdSegmentInterpretation i)
{
    s->setFileInterpretation(i);
    s->interpretationValue(i) += 2;
}

// The dominant pattern of the sequence's files: the most frequent one when the runner-up was seen
// at most 4 times and at least 5 times less; empty when there is none.
bool dominantPattern(IdGroup const* group, QList<IdSegmentInterpretation>& pattern)
{
    QList<IdGroup::IdGroupPatternCounter> const& counters = group->patternCounters;
    if (counters.size() < 2)
        return false;
    int first = 0;
    for (int i = 1; i < counters.size(); ++i) {
        if (counters.at(i).count > counters.at(first).count)
            first = i;
    }
    int second = -1;
    for (int i = 0; i < counters.size(); ++i) {
        if (i != first && (second < 0 || counters.at(i).count > counters.at(second).count))
            second = i;
    }
    int const top = counters.at(first).count;
    int const next = counters.at(second).count;
    if (next > 4 || top <= next + 4)
        return false;
    pattern = counters.at(first).pattern;
    return true;
}

// Pairs the pattern's entries with the candidates whose fixed interpretation they name, then
// gives the unpaired candidates the unpaired entries, run by run.
void alignWithPattern(QList<IdSegmentInterpretation> const& d, QList<IdSegment*> const& c)
{
    QVector<bool> pairedEntry(d.size(), false);
    QVector<bool> pairedCandidate(c.size(), false);
    for (int i = 0; i < d.size() && i < c.size(); ++i) {
        if (!pairedEntry.at(i)) {
            for (int j = i; j < c.size(); ++j) {
                if (!pairedCandidate.at(j) && fixedInterpretation(c.at(j)) == d.at(i)) {
                    pairedEntry[i] = pairedCandidate[j] = true;
                    break;
                }
            }
        }
        IdSegmentInterpretation const own = fixedInterpretation(c.at(i));
        if (!pairedCandidate.at(i) && own != IdNoInterpretation) {
            for (int j = i; j < d.size(); ++j) {
                if (!pairedEntry.at(j) && d.at(j) == own) {
                    pairedEntry[j] = pairedCandidate[i] = true;
                    break;
                }
            }
        }
    }

    int di = 0;
    int ci = 0;
    while (di < d.size() && ci < c.size()) {
        QList<IdSegmentInterpretation> runD;
        while (di < d.size() && !pairedEntry.at(di))
            runD << d.at(di++);
        ++di;
        QList<IdSegment*> runC;
        while (ci < c.size() && !pairedCandidate.at(ci))
            runC << c.at(ci++);
        ++ci;
        if (runD.isEmpty() || runC.isEmpty())
            continue;
        for (IdSegmentInterpretation dropped : {IdAlbum, IdArtist}) {
            while (runD.size() > runC.size() && runD.contains(dropped))
                runD.removeAt(runD.indexOf(dropped));
        }
        if (runD.size() < runC.size()) {
            int at = -1;
            for (IdSegmentInterpretation copied : {IdTitle, IdArtist, IdAlbum}) {
                at = runD.indexOf(copied);
                if (at >= 0)
                    break;
            }
            if (at < 0)
                continue;
            IdSegmentInterpretation const copy = runD.at(at);
            while (runD.size() < runC.size())
                runD.insert(at, copy);
        }
        for (int k = 0; k < runC.size(); ++k)
            assignFileInterpretation(runC.at(k), runD.at(k));
    }
}

// The interpretations a segment of the file name has for certain: from a placeholder of its
// string, or from a score of 10 or more of its own or of its group.
void setFixedFileInterpretations(QList<IdSegment*> const& fileName)
{
    for (IdSegment* s : fileName) {
        if (s->segmentType == IdArtistPlaceholder)
            s->setFileInterpretation(IdArtist);
        else if (s->segmentType == IdAlbumPlaceholder)
            s->setFileInterpretation(IdAlbum);
        else if (s->segmentType == IdNoTitleWords)
            s->setFileInterpretation(IdTitle);
        IdSegmentGroup const* g = s->segmentGroup;
        auto clear = [s, g](IdSegmentInterpretation i) {
            return s->interpretationValue(i) >= 10 || (g && g->interpretationValue(i) >= 10);
        };
        for (IdSegmentInterpretation i : {IdArtist, IdAlbum, IdTitle}) {
            if (clear(i)) {
                s->setFileInterpretation(i);
                break;
            }
        }
    }
}

// Without a pattern to follow: the candidates that more files share than the base cardinality and
// one take the artist and the album the file name does not name yet, the others that may be a name
// the names still missing.
void assignByCardinality(QList<IdSegment*> const& fileName, QList<IdSegment*> const& candidates, int base,
                         bool variousArtistsSong)
{
    QSet<IdSegmentInterpretation> noted;
    for (IdSegment const* s : fileName) {
        IdSegmentInterpretation const i = fixedInterpretation(s);
        if (isNameInterpretation(i))
            noted.insert(i);
    }
    QList<IdSegment*> shared;
    for (IdSegment* s : candidates) {
        QList<IdSegmentInterpretation> const reach = reachOf(s);
        if (!s->fileInterpretationSet && s->cardinality > base + 1
            && (reach.contains(IdArtist) || reach.contains(IdAlbum)))
            shared << s;
    }
    QList<IdSegmentInterpretation> expected;
    if (!noted.contains(IdArtist) && !variousArtistsSong)
        expected << IdArtist;
    if (!noted.contains(IdAlbum))
        expected << IdAlbum;
    if (!shared.isEmpty() && !expected.isEmpty()) {
        if (expected.size() == 2 && shared.size() == 1)
            expected.removeAll(IdAlbum);
        for (int k = 0; k < shared.size(); ++k) {
            IdSegmentInterpretation const i = expected.at(std::min(k, int(expected.size()) - 1));
            assignFileInterpretation(shared.at(k), i);
            noted.insert(i);
        }
    }

    QList<IdSegment*> unique;
    for (IdSegment* s : candidates) {
        if (!s->fileInterpretationSet && s->cardinality <= base + 1 && !reachOf(s).isEmpty())
            unique << s;
    }
    expected.clear();
    for (IdSegmentInterpretation i : {IdArtist, IdAlbum, IdTitle}) {
        if (!noted.contains(i))
            expected << i;
    }
    if (!unique.isEmpty() && !expected.isEmpty()) {
        if (expected.size() == 3 && unique.size() < 3)
            expected.removeAll(IdAlbum);
        if (expected.size() == 2 && unique.size() == 1) {
            expected.removeAll(IdAlbum);
            if (expected.size() == 2)
                expected.removeAll(IdArtist);
        }
        for (int k = 0; k < unique.size(); ++k)
            assignFileInterpretation(unique.at(k), expected.at(std::min(k, int(expected.size()) - 1)));
    }
}

// In the first pass, the file name's pattern of names is counted in the track number's sequence.
void countFileNamePattern(QList<IdSegment*> const& fileName, IdGroup* sequence)
{
    QList<IdSegmentInterpretation> own;
    for (IdSegment const* s : fileName) {
        IdSegmentInterpretation const i = fixedInterpretation(s);
        if (isNameInterpretation(i))
            own << i;
    }
    bool counted = false;
    for (IdGroup::IdGroupPatternCounter& counter : sequence->patternCounters) {
        if (counter.pattern == own) {
            ++counter.count;
            counted = true;
            break;
        }
    }
    if (!counted)
        sequence->patternCounters.append({own, 1});
}

} // namespace

void IdEvaluationHandler::evaluateFileName(IdParameters& p)
{
    if (!p.audioFile)
        return;
    QList<IdSegment*> fileName;
    for (IdSegment* s : p.audioFile->segments) {
        if (s->stringType() == IdFileName)
            fileName << s;
    }

    setFixedFileInterpretations(fileName);

    IdSegment const* t = p.trackNumberSegment;
    IdGroup* sequence = t ? t->wordGroup : nullptr;

    QList<IdSegment*> candidates;
    for (IdSegment* s : fileName) {
        if (s->segmentType == IdPlainText && s->interpretationValue(IdTrackNumber) <= 0
            && s->interpretationValue(IdDiscNumber) <= 0 && s->interpretationValue(IdReleaseDate) <= 0)
            candidates << s;
    }

    QList<IdSegmentInterpretation> pattern;
    QList<IdSegment*> reaching;
    for (IdSegment* s : candidates) {
        if (!reachOf(s).isEmpty())
            reaching << s;
    }
    if (!p.isFirstPass && sequence && dominantPattern(sequence, pattern) && !reaching.isEmpty())
        alignWithPattern(pattern, reaching);
    else
        assignByCardinality(fileName, candidates, p.baseCardinality, p.isVariousArtistsSong);

    if (p.isFirstPass && sequence)
        countFileNamePattern(fileName, sequence);
}
