#pragma once

#include "app/identification/IdTypes.h"

#include <QtCore/QList>

class IdAudioFile;
class IdEvaluationCache;
class IdSegment;
class IdTaggingPool;
class LinearProgressObject;

// The evaluation of a folder's segmented files: every segment is scored for what it may mean,
// the segments of a file are gathered into groups, the folder's files vote on artist and album,
// and each file's groups are assigned to artist, album, title, numbers and date. Two passes over
// all files: the first decides each file on its own and gathers votes and naming patterns, the
// second decides again with them and leaves the results on the files.
class IdEvaluationHandler
{
public:
    IdEvaluationHandler() = delete;

    // What the evaluation knows of one file while it scores it.
    struct IdParameters {
        IdAudioFile* audioFile = nullptr;
        IdTaggingPool* taggingPool = nullptr;
        bool isFirstPass = false;
        int fileCount = 0;
        // 0 to 100: how strongly the folder's files share words.
        int correlation = 0;
        int correlationPerMille = 0;
        // 0 to 1000: falls with the square of the number of files when they share little.
        int coherencePerMille = 0;
        // The cardinality of the file name's least shared plain segment plus one, or 1.
        int baseCardinality = 0;
        // The file's segment of a track-number group shared by the most files; null when none.
        IdSegment* trackNumberSegment = nullptr;
        // 1 to 45: how consistently the files of the track sequence carry the tag.
        int artistTagValue = 0;
        int albumTagValue = 0;
        int titleTagValue = 0;
        int meanTagValue = 0;
        bool isVariousArtistsSong = false;
        // What the run computes once per track sequence; null computes it each time.
        IdEvaluationCache* cache = nullptr;
    };

    // Both passes over the files; count is their number. The progress (may be null) gets twice
    // the number of files as its target and one step per file; a cancel ends the run after the
    // file being evaluated.
    static void evaluateFiles(QList<IdAudioFile*> const& files, LinearProgressObject* progress, int count);

    // 0 to 100: 100 when three quarters of the files have fewer than two file-name segments,
    // else the mean of each file's most shared word, as a share of the number of files.
    static int determineCorrelationCoefficient(QList<IdAudioFile*> const& files, int count);
    // 1000 when the files share words strongly, falling with the square of their number otherwise.
    static int determineCoherencePerMille(int correlation, int count);
    // 1 to 45: how consistently the files of the track sequence carry the tag of the type (2
    // artist, 3 album, 4 title); 45 without a sequence.
    static int determineTagValue(IdParameters& p, IdStringType type);
    static int determineBaseCardinality(IdAudioFile const* file);
    static IdSegment* determineTrackNumberSegment(IdAudioFile const* file);

    // The score rules, in the order the evaluation applies them.
    // Version notes: a segment of nothing but version notes is nothing.
    static void evaluateVersionNotes(IdParameters& p);
    // Where each segment comes from, how many files share it, leading numbers.
    static void evaluateSources(IdParameters& p);
    // The least shared plain segment of the file name as its title.
    static void evaluateFileNameTitle(IdParameters& p);
    // The most shared plain segment of the file name as its artist.
    static void evaluateFileNameArtist(IdParameters& p);
    // Album texts shared by fewer files than the track sequence.
    static void evaluateAlbumAgainstTrackSequence(IdParameters& p);
    // Track, disc and year numbers, and plain numbers.
    static void evaluateTrackDiscYear(IdParameters& p);
    // Placeholders and invalid texts.
    static void evaluateInvalidWords(IdParameters& p);
    // Folder names as artist or album.
    static void evaluateFolderStructure(IdParameters& p);
    // A title tag cut in two or three: artist first, album second.
    static void evaluateSplitTitleTags(IdParameters& p);
    // The bonus of a title candidate of cardinality c against a runner-up of cardinality s
    // (negative: none).
    static int titleBonus(int c, int s);

    // The segments of the string type joined to the file's segment groups.
    static void addSegmentsToGroups(IdParameters& p, IdStringType type, bool inOrder);
    static void determineVariousArtistsSong(IdParameters& p);
    // Fixes what each plain file-name segment stands for.
    static void evaluateFileName(IdParameters& p);
    // The file's results from its group scores; voted (first pass) or stored (second pass).
    static void createAndStoreIdentificationResult(IdParameters& p);

    // Steps of one file's evaluation between the grouping and the result.
    static void applyGroupTitleBonus(IdParameters& p);
    static void applyTaggingPoolOverrule(IdParameters& p);
    static void mergeContinuedGroups(IdParameters& p);

    // All steps of one file in one pass.
    static void evaluateFile(IdParameters& p);
    // Every segment's scores, group link and file interpretation cleared.
    static void resetSegments(IdAudioFile* file);
};
