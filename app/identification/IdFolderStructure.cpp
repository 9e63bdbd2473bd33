// Folder names read as artist or album: which of them reappear in the tags or the file name, and
// how the folder levels are laid out ('Artist/Album/', 'Artist - Album/').

#include "app/identification/IdEvaluationHandler.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdString.h"
#include "app/identification/IdWord.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QVector>

namespace {

unsigned int const invalidFolderIndexId = 0x3aa365fd;

// A folder segment and the artist and album scores of the segments elsewhere that repeat it.
struct IdFolderSegmentMapEntry {
    IdSegment* segment = nullptr;
    int artistSum = 0;
    int albumSum = 0;
};

using FolderLevels = QVector<QList<IdSegment*>>;
using FolderEntries = QVector<QList<IdFolderSegmentMapEntry>>;

bool isFolderPartner(IdSegment* t, bool strict)
{
    return t->stringType() != IdFolderNames && t->segmentType == IdPlainText
        && t->interpretationValue(IdTitle) < 30 && t->interpretationValue(IdTrackNumber) < 30
        && t->interpretationValue(IdDiscNumber) < 30 && t->interpretationValue(IdReleaseDate) < 30
        && (!strict || t->cardinality > 4);
}

// The entries of the folder segments that match partners; the number of matches.
int matchFolderSegments(QList<IdSegment*> const& segments, FolderLevels const& levels, bool strict,
                        FolderEntries& entries)
{
    entries = FolderEntries(3);
    int matches = 0;
    for (int level = 0; level < 3; ++level) {
        for (IdSegment* s : levels.at(level)) {
            IdFolderSegmentMapEntry entry{s, 0, 0};
            int found = 0;
            QString const folderText = s->stringData();
            for (IdSegment* t : segments) {
                if (!isFolderPartner(t, strict) || !StringUtil::isSimilar(folderText, t->stringData()))
                    continue;
                ++found;
                entry.artistSum += t->interpretationValue(IdArtist);
                entry.albumSum += t->interpretationValue(IdAlbum);
            }
            matches += found;
            if (found > 0)
                entries[level].append(entry);
        }
    }
    return matches;
}

void penaliseFolderLevels(FolderLevels const& levels, int from)
{
    for (int level = from; level < 3; ++level) {
        for (IdSegment* s : levels.at(level)) {
            s->interpretationValue(IdArtist) -= 30;
            s->interpretationValue(IdAlbum) -= 30;
        }
    }
}

void addFolderScore(IdSegment* s, IdSegmentInterpretation interpretation, int amount)
{
    s->interpretationValue(interpretation) += amount;
}

bool isBracket(IdWord const* word, QChar::Category category)
{
    return !word->isRegular() && QChar::category(word->characterData().unicode()) == category;
}

// Whether the segment is a part in brackets after the folder's name ('[FLAC]', '[320]', '(Vinyl
// Rip)'): a note on the name, not a field of its own.
bool isBracketedNote(IdSegment const* s)
{
    if (!s->string || s->words.isEmpty())
        return false;
    QList<IdWord*> const words = s->string->words();
    int const first = int(words.indexOf(s->words.first()));
    if (first < 0)
        return false;
    // The opening bracket of the part the segment begins in, and a word of the name before it.
    int depth = 0;
    int opening = -1;
    for (int i = 0; i <= first; ++i) {
        IdWord const* word = words.at(i);
        if (isBracket(word, QChar::Punctuation_Open)) {
            if (depth++ == 0)
                opening = i;
        } else if (isBracket(word, QChar::Punctuation_Close) && depth > 0) {
            --depth;
        }
    }
    if (depth == 0 || opening < 0)
        return false;
    for (int i = 0; i < opening; ++i) {
        if (words.at(i)->isRegular())
            return true;
    }
    return false;
}

// The plain folder segments of the file by folder level (0 the nearest), in the file's segment
// order; false, with the error logged, for a segment of a level beyond the third. Notes in
// brackets after a folder's name are left out: they are no second field of its layout.
bool collectFolderLevels(QList<IdSegment*> const& segments, FolderLevels& levels)
{
    levels = FolderLevels(3);
    for (IdSegment* s : segments) {
        if (s->stringType() != IdFolderNames || s->segmentType != IdPlainText || isBracketedNote(s))
            continue;
        int const level = s->stringIndex();
        if (level < 0 || level > 2) {
            Logger::logError(invalidFolderIndexId, {level});
            return false;
        }
        levels[level].append(s);
    }
    return true;
}

// Moves the folders above an empty first or second level down, so that the nearest named
// folder is level 0.
void closeEmptyLevels(FolderLevels& levels, FolderEntries& entries)
{
    for (int level : {1, 0}) {
        if (levels.at(level).isEmpty()) {
            levels.removeAt(level);
            levels.append(QList<IdSegment*>());
            entries.removeAt(level);
            entries.append(QList<IdFolderSegmentMapEntry>());
        }
    }
}

// A various-artists song: the highest matched folder (else the nearest) is the album.
void scoreVariousArtistsFolders(FolderLevels const& levels, FolderEntries const& entries, int h)
{
    if (h >= 0) {
        addFolderScore(entries.at(h).first().segment, IdAlbum, 1);
        penaliseFolderLevels(levels, h + 1);
    } else if (!levels.at(0).isEmpty()) {
        addFolderScore(levels.at(0).first(), IdAlbum, 1);
        penaliseFolderLevels(levels, 1);
    }
}

// No folder text recurs: the layout alone ('Artist - Album/', 'Artist/Album/') decides.
void scoreUnmatchedFolders(FolderLevels const& levels)
{
    QList<IdSegment*> const& nearest = levels.at(0);
    if (nearest.size() == 1 && levels.at(1).isEmpty()) {
        addFolderScore(nearest.first(), IdArtist, 1);
        penaliseFolderLevels(levels, 1);
    } else if (nearest.size() >= 2) {
        addFolderScore(nearest.first(), IdArtist, 1);
        for (int i = 1; i < nearest.size(); ++i)
            addFolderScore(nearest.at(i), IdAlbum, 1);
        penaliseFolderLevels(levels, 1);
    } else if (nearest.size() == 1) {
        for (IdSegment* s : levels.at(1))
            addFolderScore(s, IdArtist, 1);
        addFolderScore(nearest.first(), IdAlbum, 1);
        penaliseFolderLevels(levels, 2);
    }
}

// One folder segment recurs elsewhere, at level h.
void scoreSingleMatch(FolderLevels const& levels, FolderEntries const& entries, int h)
{
    IdFolderSegmentMapEntry const e = entries.at(h).first();
    int nearer = 0;
    for (int level = 0; level < h; ++level)
        nearer += levels.at(level).size();
    if (h > 0 && nearer > 0) {
        addFolderScore(e.segment, IdArtist, 33);
        for (int level = 0; level < h; ++level) {
            for (IdSegment* s : levels.at(level))
                addFolderScore(s, IdAlbum, nearer == 1 ? 33 : 10);
        }
        penaliseFolderLevels(levels, h + 1);
    } else if (levels.at(h).size() == 1) {
        if (e.artistSum <= 4 && e.albumSum > 4 && h != 2 && !levels.at(h + 1).isEmpty()) {
            addFolderScore(levels.at(h + 1).first(), IdArtist, 1);
            addFolderScore(e.segment, IdAlbum, 1);
            penaliseFolderLevels(levels, h + 2);
        } else {
            addFolderScore(e.segment, IdArtist, 1);
            penaliseFolderLevels(levels, h + 1);
        }
    } else {
        IdSegmentInterpretation const main = e.albumSum > 4 ? IdAlbum : IdArtist;
        IdSegmentInterpretation const other = main == IdAlbum ? IdArtist : IdAlbum;
        addFolderScore(e.segment, main, 5);
        for (IdSegment* s : levels.at(h)) {
            if (s != e.segment)
                addFolderScore(s, other, 1);
        }
        penaliseFolderLevels(levels, h + 1);
    }
}

// Several folder texts recur elsewhere; h is the highest level with one.
void scoreSeveralMatches(FolderLevels const& levels, FolderEntries const& entries, int h, int matches)
{
    QList<IdFolderSegmentMapEntry> const& mapped = entries.at(h);
    int const n = mapped.size();
    if (matches <= n) {
        bool anyArtist = false;
        bool anyAlbum = false;
        for (IdFolderSegmentMapEntry const& e : mapped) {
            anyArtist = anyArtist || e.artistSum > 4;
            anyAlbum = anyAlbum || e.albumSum > 4;
        }
        if (anyArtist && !anyAlbum) {
            for (IdFolderSegmentMapEntry const& e : mapped) {
                if (e.artistSum <= 4)
                    addFolderScore(e.segment, IdAlbum, 1);
            }
        } else if (anyAlbum && !anyArtist) {
            for (IdFolderSegmentMapEntry const& e : mapped) {
                if (e.albumSum <= 4)
                    addFolderScore(e.segment, IdArtist, 1);
            }
        } else if (!anyArtist && !anyAlbum) {
            for (int i = 0; i < n; ++i)
                addFolderScore(mapped.at(i).segment, i == 0 ? IdArtist : IdAlbum, 1);
        }
        penaliseFolderLevels(levels, h + 1);
        return;
    }
    int const a = n == 1 && matches == 2 ? 33 : 30;
    for (IdFolderSegmentMapEntry const& e : mapped)
        addFolderScore(e.segment, IdArtist, a);
    for (int level = h - 1; level >= 0; --level) {
        for (IdFolderSegmentMapEntry const& e : entries.at(level))
            addFolderScore(e.segment, IdAlbum, a);
    }
    penaliseFolderLevels(levels, h + 1);
}

} // namespace

void IdEvaluationHandler::evaluateFolderStructure(IdParameters& p)
{
    if (!p.audioFile)
        return;
    QList<IdSegment*> const& segments = p.audioFile->segments;
    FolderLevels levels;
    if (!collectFolderLevels(segments, levels))
        return;
    // Folder segments are visited in the file's segment order within each level; the partners'
    // scores are read before any folder score changes.
    FolderEntries entries;
    int matches = matchFolderSegments(segments, levels, true, entries);
    if (matches == 0 && !segments.isEmpty())
        matches = matchFolderSegments(segments, levels, false, entries);
    closeEmptyLevels(levels, entries);
    int h = -1;
    for (int level = 2; level >= 0 && h < 0; --level) {
        if (!entries.at(level).isEmpty())
            h = level;
    }

    if (p.isVariousArtistsSong)
        scoreVariousArtistsFolders(levels, entries, h);
    else if (matches == 0)
        scoreUnmatchedFolders(levels);
    else if (h < 0)
        return;
    else if (matches == 1)
        scoreSingleMatch(levels, entries, h);
    else
        scoreSeveralMatches(levels, entries, h, matches);
}
