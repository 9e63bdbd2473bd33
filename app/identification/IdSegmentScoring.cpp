// The score rules of single segments: version notes, sources, file-name candidates, the track
// sequence, numbers and years, invalid words and split title tags.

#include "app/identification/IdEvaluationHandler.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdStringHandler.h"
#include "app/identification/IdVersionItem.h"
#include "basalkit/text/StringUtil.h"

#include <algorithm>

namespace {

// Hands back a reference to the file's own list, so callers can keep it for a whole loop without a
// copy. Without an audio file it yields an empty list, and each rule then does nothing.
QList<IdSegment*> const& scoredSegments(IdEvaluationHandler::IdParameters const& p)
{
    // Static because the function returns a reference; a plain local list would be gone before the
    // caller reads it.
    static QList<IdSegment*> const none;
    return p.audioFile ? p.audioFile->segments : none;
}

// Whether the segment at j is the first of the file name's segments.
bool isLeadingFileNameSegment(QList<IdSegment*> const& segments, int j)
{
    // Looks back one place only, so it relies on the file name's segments standing together in the
    // list. j must be a valid index.
    return segments.at(j)->stringType() == IdFileName
        && (j == 0 || segments.at(j - 1)->stringType() != IdFileName);
}

// The segment's text read as a base-10 number; false when it is none.
bool readSegmentNumber(IdSegment const* segment, int& number)
{
    // Empty text, text with other characters and a number too large for int all leave ok false and
    // number at 0.
    bool ok = false;
    number = segment->stringData().toInt(&ok, 10);
    return ok;
}

bool isYearNumber(int number)
{
    // Both ends count as years. 1899 is the last number that can still pass for a track in
    // applyPlainNumberRule.
    return number >= 1900 && number <= IdStringHandler::newestYear();
}

bool sameString(IdSegment const* a, IdSegment const* b)
{
    // The type alone is not enough: two segments may share a type yet come from strings with
    // different indexes.
    return a->stringType() == b->stringType() && a->stringIndex() == b->stringIndex();
}

// The least or most shared of the segments (the first of equals), and the runner-up among the
// others; null when there is none.
void rankByCardinality(QList<IdSegment*> const& segments, bool least, IdSegment** best, IdSegment** second)
{
    // Strict comparison, so an equal segment later in the list never displaces an earlier one.
    auto better = [least](IdSegment const* a, IdSegment const* b) {
        return least ? a->cardinality < b->cardinality : a->cardinality > b->cardinality;
    };
    *best = nullptr;
    *second = nullptr;
    for (IdSegment* segment : segments) {
        if (!*best || better(segment, *best))
            *best = segment;
    }
    // The winner is skipped by pointer, not by value, so the runner-up may tie with it: for 3, 1,
    // 1 with least set, the second segment wins and the third is runner-up. A single segment
    // leaves second null.
    for (IdSegment* segment : segments) {
        if (segment != *best && (!*second || better(segment, *second)))
            *second = segment;
    }
}

bool endsWithDash(QString const& text)
{
    // Trailing blanks are skipped, so "Name - " counts as ending in a dash. The test is by Unicode
    // category, which takes in long dashes as well as the hyphen. Blank or empty text gives false.
    for (int i = text.size() - 1; i >= 0; --i) {
        if (!text.at(i).isSpace())
            return text.at(i).category() == QChar::Punctuation_Dash;
    }
    return false;
}

bool beginsWithDash(QString const& text)
{
    for (QChar const c : text) {
        if (!c.isSpace())
            return c.category() == QChar::Punctuation_Dash;
    }
    return false;
}

// One plain neighbour of a disc number or a bracketed folder year, in the same string, is the
// album: the one before (the start of the plain run before it) or the one after.
void applyAlbumNeighbourRule(QList<IdSegment*> const& segments, int j)
{
    IdSegment const* s = segments.at(j);
    IdSegment* before = nullptr;
    // Each plain segment met overwrites the last, so the walk ends with the earliest of the run.
    // For a disc number, word segments of the disc type are stepped over: in "Name", "CD", "2" the
    // walk from "2" passes "CD" and reaches "Name". Another kind of segment, or another string,
    // ends it.
    for (int k = j - 1; k >= 0; --k) {
        IdSegment* candidate = segments.at(k);
        if (!sameString(candidate, s))
            break;
        if (candidate->segmentType == IdPlainText)
            before = candidate;
        else if (!(s->segmentType == IdDiscNumberSegment && candidate->segmentType == IdDiscNumberWordSegment))
            break;
    }
    IdSegment* after = nullptr;
    if (j + 1 < segments.size() && segments.at(j + 1)->segmentType == IdPlainText && sameString(segments.at(j + 1), s))
        after = segments.at(j + 1);

    IdSegment* chosen = nullptr;
    // With two candidates the tests run in order of weight: a non-numeric text beats a number,
    // then one with a cardinality above 2 beats a rarer one, then the dashes decide.
    if (before && after) {
        bool const beforeNumeric = StringUtil::isNumeric(before->stringData());
        bool const afterNumeric = StringUtil::isNumeric(after->stringData());
        bool const beforeShared = before->cardinality > 2;
        bool const afterShared = after->cardinality > 2;
        if (beforeNumeric != afterNumeric) {
            chosen = beforeNumeric ? after : before;
        } else if (beforeShared != afterShared) {
            chosen = beforeShared ? before : after;
        } else {
            bool const dashBefore = endsWithDash(before->stringData());
            bool const dashAfter = beginsWithDash(after->stringData());
            // The side not cut off by a dash wins: in "Name (1999) - Other" the text before is
            // chosen. With dashes on both sides or on neither, chosen stays null and nobody gets
            // points.
            if (!dashBefore && dashAfter)
                chosen = before;
            else if (dashBefore && !dashAfter)
                chosen = after;
        }
    } else {
        chosen = before ? before : after;
    }
    if (chosen)
        chosen->interpretationValue(IdAlbum) += 10;
}

// Runs for every segment type evaluateTrackDiscYear has no case for, so ordinary words come
// through here too. They fail the number test and lose their chances as disc, track and date.
void applyPlainNumberRule(IdEvaluationHandler::IdParameters const& p, QList<IdSegment*> const& segments, int j)
{
    IdSegment* s = segments.at(j);
    int const t = s->stringType();
    int const n = s->cardinality;
    int number = 0;
    bool const valid = readSegmentNumber(s, number);

    if (t != IdDiscNumberTag) {
        // A leading file-name number from 1 to 10 that is as widely shared as the track number
        // segment may be a disc, as the 1 in "1-05 Name". Everything else outside the disc tag
        // loses 50 as disc number.
        bool const discHint = p.trackNumberSegment && p.trackNumberSegment->cardinality == n && t == IdFileName
            && isLeadingFileNameSegment(segments, j) && valid && number >= 1 && number <= 10;
        s->interpretationValue(IdDiscNumber) += discHint ? 10 : -50;
    }

    bool used = true;
    if (!valid) {
        used = false;
    } else if (t == IdFolderNames) {
        // In folder names a number counts only as a year. A folder "12" falls through to the
        // unused case and loses 100 as track and as date.
        if (isYearNumber(number)) {
            s->interpretationValue(IdTrackNumber) -= 100;
            s->interpretationValue(IdReleaseDate) += 5;
        } else {
            used = false;
        }
    } else if (number >= 1 && number <= 1899) {
        // Track and date tags already get their points in evaluateSources, so here they just lose
        // the reading that does not fit: 7 cannot be a date, 1999 cannot be a track.
        if (t == IdTrackNumberTag || t == IdReleaseDateTag) {
            s->interpretationValue(IdReleaseDate) -= 100;
        } else {
            s->interpretationValue(IdTrackNumber) += 2;
            s->interpretationValue(IdReleaseDate) -= 100;
            if (t == IdFileName)
                s->setFileInterpretation(IdTrackNumber);
        }
    } else if (isYearNumber(number)) {
        if (t == IdTrackNumberTag || t == IdReleaseDateTag) {
            s->interpretationValue(IdTrackNumber) -= 100;
        } else {
            s->interpretationValue(IdTrackNumber) -= 100;
            s->interpretationValue(IdReleaseDate) += 5;
            s->setFileInterpretation(IdReleaseDate);
        }
    } else {
        used = false;
    }
    // Reached by text, 0, negative numbers, years still to come and folder numbers that are no
    // year. The early return also spares them the cap below.
    if (!used) {
        s->interpretationValue(IdTrackNumber) -= 100;
        s->interpretationValue(IdReleaseDate) -= 100;
        return;
    }
    if (n < 3) {
        for (IdSegmentInterpretation i : {IdArtist, IdAlbum, IdTitle}) {
            int& score = s->interpretationValue(i);
            // Takes 5 off and then caps at 25: 20 becomes 15, while 40 becomes 25. The cap acts on
            // the points gathered so far, so moving this rule before or after others changes the
            // result.
            score = std::min(25, score - 5);
        }
    }
}

bool isBracketed(QString const& text)
{
    // The kinds of bracket are not compared, so "(1999]" passes as well. A lone bracket fails,
    // since one character cannot both open and close.
    QString const trimmed = text.trimmed();
    return !trimmed.isEmpty() && trimmed.at(0).category() == QChar::Punctuation_Open
        && trimmed.at(trimmed.size() - 1).category() == QChar::Punctuation_Close;
}

} // namespace

void IdEvaluationHandler::evaluateVersionNotes(IdParameters& p)
{
    for (IdSegment* segment : scoredSegments(p)) {
        IdVersionItem const* version = segment->versionItem;
        if (!version)
            continue;
        // Without remaining words the segment is nothing but a version note, so no interpretation
        // should win it. Otherwise a suggested interpretation earns a small push.
        if (!version->hasRemainingWords)
            segment->setAllInterpretationValues(-150);
        else if (version->hasVersion && version->suggestedInterpretation != IdNoInterpretation)
            segment->interpretationValue(version->suggestedInterpretation) += 5;
    }
}

void IdEvaluationHandler::evaluateSources(IdParameters& p)
{
    QList<IdSegment*> const& segments = scoredSegments(p);
    for (int j = 0; j < segments.size(); ++j) {
        IdSegment* s = segments.at(j);
        int const t = s->stringType();
        int const n = s->cardinality;
        switch (t) {
        case IdArtistTag:
            s->interpretationValue(IdArtist) += p.artistTagValue;
            break;
        case IdAlbumTag:
            s->interpretationValue(IdAlbum) += p.albumTagValue;
            break;
        case IdTitleTag:
            s->interpretationValue(IdTitle) += p.titleTagValue;
            break;
        case IdTrackNumberTag:
        case IdDiscNumberTag:
        case IdReleaseDateTag: {
            s->adjustAllInterpretationValues(-50);
            IdSegmentInterpretation const own =
                t == IdTrackNumberTag ? IdTrackNumber : t == IdDiscNumberTag ? IdDiscNumber : IdReleaseDate;
            // The extra 50 makes up for the deduction just made from all interpretations, so the
            // tag's own one gains exactly meanTagValue while the others end 50 lower.
            s->interpretationValue(own) += p.meanTagValue + 50;
            break;
        }
        case IdFolderNames:
            s->interpretationValue(IdTitle) -= 50;
            s->interpretationValue(IdTrackNumber) -= 50;
            s->interpretationValue(IdArtist) -= 2;
            s->interpretationValue(IdAlbum) -= 2;
            // Integer division turns low coherence into a deduction that shrinks as coherence
            // grows: 0 gives -15, 450 gives -8, 899 gives -2. From 900 on nothing is taken.
            if (p.coherencePerMille < 900)
                s->interpretationValue(IdAlbum) += (p.coherencePerMille + 35) / 69 - 15;
            // The same scale for the artist with a lower threshold: 0 gives -15 and 749 gives -2.
            if (p.correlationPerMille < 750)
                s->interpretationValue(IdArtist) += (p.correlationPerMille + 29) / 58 - 15;
            break;
        default:
            break;
        }
        if (t != IdFolderNames) {
            if (n > 2) {
                int const base = t == IdFileName ? p.baseCardinality : 1;
                // A title should belong to few files, so each file beyond the base costs 9 points,
                // up to 100. A tag with cardinality 5 loses 36. The inner max keeps a file-name
                // segment below the base from gaining points.
                s->interpretationValue(IdTitle) -= std::min(100, std::max(0, 9 * (n - base)));
            }
            if (t == IdFileName && isLeadingFileNameSegment(segments, j) && StringUtil::isNumeric(s->stringData())) {
                s->interpretationValue(IdArtist) -= 50;
                s->interpretationValue(IdAlbum) -= 50;
            }
        }
        // A track number shared by many files is unlikely: cardinality 5 costs 2 points, 54 and
        // above cost 100. Folder names are included here.
        if (s->segmentType == IdPlainText && n > 4)
            s->interpretationValue(IdTrackNumber) -= std::min(100, 2 * n - 8);
    }
}

// c is the cardinality of the best title candidate and s that of the runner-up, or -1 when there
// is none. The more clearly the best stands apart, the higher the bonus.
int IdEvaluationHandler::titleBonus(int c, int s)
{
    bool const runnerUp = s >= 0;
    // The gap must be at least 2: c 2 against s 4 earns 40, against s 3 nothing.
    if (c <= 2)
        return !runnerUp || c + 1 < s ? 40 : 0;
    if (c == 3) {
        if (!runnerUp)
            return 40;
        // Grows with the runner-up: s 6 gives 33 - 15 = 18, s 9 gives 34, and from s 10 on it
        // stays at 40.
        return s >= 6 ? std::min(40, 55 * s / 10 - 15) : 0;
    }
    if (c == 4) {
        if (!runnerUp)
            return 43;
        if (s < 7)
            return 0;
        // s 7 gives 270 / 10 = 27 and s 12 gives 43; from s 13 on the first branch holds it at 43.
        return 32 * s >= 394 ? 43 : (32 * s + 46) / 10;
    }
    return 0;
}

void IdEvaluationHandler::evaluateFileNameTitle(IdParameters& p)
{
    QList<IdSegment*> candidates;
    QList<IdSegment*> withNumbers;
    bool noTitleWords = false;
    for (IdSegment* s : scoredSegments(p)) {
        // Segments typed IdNoTitleWords take part in the ranking although they can never receive
        // the bonus; as best or runner-up they hold back a plain rival.
        if (s->stringType() != IdFileName || (s->segmentType != IdPlainText && s->segmentType != IdNoTitleWords))
            continue;
        withNumbers.append(s);
        if (StringUtil::isNumeric(s->stringData()))
            continue;
        candidates.append(s);
        noTitleWords = noTitleWords || s->segmentType == IdNoTitleWords;
    }
    IdSegment* best = nullptr;
    IdSegment* second = nullptr;
    rankByCardinality(candidates, true, &best, &second);
    // One non-numeric IdNoTitleWords segment tightens the limit, so a plain text must then be
    // unique to win here.
    int const limit = noTitleWords ? 1 : 4;
    if (best && best->segmentType == IdPlainText && best->cardinality <= limit) {
        best->interpretationValue(IdTitle) += titleBonus(best->cardinality, second ? second->cardinality : -1);
        return;
    }
    // Second try with the numeric segments let in, for when no worded candidate passed. It demands
    // a cardinality of at most 1.
    rankByCardinality(withNumbers, true, &best, &second);
    if (!best || best->segmentType != IdPlainText || best->cardinality > 1)
        return;
    int bonus = !second || best->cardinality + 1 < second->cardinality ? 40 : 0;
    // A number is a weak title, so its bonus drops from 40 to 10.
    if (StringUtil::isNumeric(best->stringData()))
        bonus = bonus >= 11 ? 10 : 0;
    best->interpretationValue(IdTitle) += bonus;
}

void IdEvaluationHandler::evaluateFileNameArtist(IdParameters& p)
{
    QList<IdSegment*> plain;
    for (IdSegment* s : scoredSegments(p)) {
        if (s->stringType() == IdFileName && s->segmentType == IdPlainText)
            plain.append(s);
    }
    IdSegment* a = nullptr;
    IdSegment* b = nullptr;
    rankByCardinality(plain, false, &a, &b);
    // The most shared text must lead the runner-up by more than a fifth, and the runner-up must
    // itself exceed 3. With 10 against 8, 48 < 50 passes; with 10 against 9, 54 fails.
    if (a && b && b->cardinality > 3 && 6 * b->cardinality < 5 * a->cardinality)
        a->interpretationValue(IdArtist) += 5;
}

void IdEvaluationHandler::evaluateAlbumAgainstTrackSequence(IdParameters& p)
{
    IdSegment const* t = p.trackNumberSegment;
    if (!t)
        return;
    QList<IdSegment*> collected;
    for (IdSegment* s : scoredSegments(p)) {
        if (s->segmentType != IdPlainText || s->stringType() == IdFolderNames)
            continue;
        // An album text should be about as widely shared as the track sequence. With 12 against 9
        // the penalty is 3 * 3 = 9; beyond a distance of 10 it stays at 100. Segments shared more
        // widely than the sequence lose nothing.
        int const d = t->cardinality - s->cardinality;
        int const penalty = d > 10 ? 100 : d * d;
        if (p.isVariousArtistsSong && d <= 3)
            collected.append(s);
        if (d > 0)
            s->interpretationValue(IdAlbum) -= penalty;
    }
    // Two or more candidates would leave the choice open, so the 30 points go out only when
    // exactly one was collected.
    if (p.isVariousArtistsSong && collected.size() == 1)
        collected.first()->interpretationValue(IdAlbum) += 30;
}

void IdEvaluationHandler::evaluateTrackDiscYear(IdParameters& p)
{
    QList<IdSegment*> const& segments = scoredSegments(p);
    for (int j = 0; j < segments.size(); ++j) {
        IdSegment* s = segments.at(j);
        // Since all interpretations lose 50 first, the amount must exceed 50 to be a gain: 80
        // means 30 net, 105 means 55.
        auto own = [s](IdSegmentInterpretation interpretation, int amount) {
            s->adjustAllInterpretationValues(-50);
            s->interpretationValue(interpretation) += amount;
        };
        switch (s->segmentType) {
        case IdTrackNumberGroupWord:
            own(IdTrackNumber, 105);
            break;
        case IdTrackNumberSegment:
            own(IdTrackNumber, 80);
            break;
        case IdTrackCountSegment:
            own(IdTrackCount, 80);
            break;
        case IdDiscNumberSegment:
            own(IdDiscNumber, 90);
            applyAlbumNeighbourRule(segments, j);
            break;
        case IdDiscCountSegment:
            own(IdDiscCount, 80);
            break;
        case IdSplitDiscNumber:
            own(IdDiscNumber, 90);
            break;
        case IdYearSegment:
            own(IdReleaseDate, 90);
            // A bracketed year in a folder, as in "Name (1999)", marks its neighbour as the album;
            // a bare year or one from another source does not.
            if (s->stringType() == IdFolderNames && isBracketed(s->stringData()))
                applyAlbumNeighbourRule(segments, j);
            break;
        default:
            applyPlainNumberRule(p, segments, j);
            break;
        }
    }
}

void IdEvaluationHandler::evaluateInvalidWords(IdParameters& p)
{
    for (IdSegment* s : scoredSegments(p)) {
        // The range test depends on the order in which the enum values are declared; a type
        // inserted between these two would be caught as well.
        if (s->segmentType >= IdDiscNumberWordSegment && s->segmentType <= IdInvalidText)
            s->setAllInterpretationValues(-29);
        if (StringUtil::indexString(s->stringData()).isEmpty())
            s->adjustAllInterpretationValues(-3);
    }
}

void IdEvaluationHandler::evaluateSplitTitleTags(IdParameters& p)
{
    QList<IdSegment*> unique;
    QList<IdSegment*> shared;
    for (IdSegment* s : scoredSegments(p)) {
        // Reads the scores the number rules leave behind, so it must run after them; a title part
        // already favoured as track, disc or date is passed over.
        if (s->stringType() != IdTitleTag || s->interpretationValue(IdTrackNumber) > 0
            || s->interpretationValue(IdDiscNumber) > 0 || s->interpretationValue(IdReleaseDate) > 0)
            continue;
        (s->cardinality <= 2 ? unique : shared).append(s);
    }
    auto mark = [](IdSegment* s, IdSegmentInterpretation interpretation) {
        s->interpretationValue(interpretation) += 3;
        s->interpretationValue(IdTitle) -= 3;
    };
    // The first of several rare parts is taken for the artist and, with three or more, the second
    // for the album, so at least one always remains as title. A lone rare part is left alone.
    if (unique.size() >= 2)
        mark(unique.at(0), IdArtist);
    if (unique.size() >= 3)
        mark(unique.at(1), IdAlbum);
    // A widely shared part is hardly a title, so here a single one is enough to be marked.
    if (!shared.isEmpty())
        mark(shared.at(0), IdArtist);
    if (shared.size() >= 2)
        mark(shared.at(1), IdAlbum);
}
