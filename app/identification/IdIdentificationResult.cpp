// A file's results from its segment groups' scores: which group is the artist, the album, the
// title and the numbers, one group per interpretation.

#include "app/identification/IdEvaluationHandler.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdEvaluationCache.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdInterpretationResult.h"
#include "app/identification/IdMappingHandler.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdSegmentGroup.h"
#include "app/identification/IdSegmentHandler.h"
#include "app/identification/IdString.h"
#include "app/identification/IdTaggingPool.h"
#include "app/identification/IdVersionItem.h"
#include "app/identification/IdWord.h"
#include "basalkit/text/StringUtil.h"

#include <algorithm>

IdInterpretationResult::IdInterpretationResult(IdSegmentGroup* group, QVariant const& value, QObject* parent)
    : QObject(parent)
    , segmentGroup(group)
    , value(value)
{
}

namespace {

using ResultMap = QMap<IdSegmentInterpretation, IdInterpretationResult*>;

bool isNumberInterpretation(IdSegmentInterpretation i)
{
    return i >= IdTrackNumber && i <= IdReleaseDate;
}

// The value a group stands for under the interpretation; invalid when it stands for none (a
// number that is no base-10 int).
QVariant resultValue(IdSegmentGroup const* group, IdSegmentInterpretation interpretation)
{
    group->updateStrings();
    if (interpretation == IdArtist)
        return QVariant::fromValue(group->artistName);
    QString const text = group->stringData();
    if (!isNumberInterpretation(interpretation))
        return text;
    if (!StringUtil::isNumeric(text))
        return QVariant();
    bool ok = false;
    int const number = text.trimmed().toInt(&ok, 10);
    return ok ? QVariant(number) : QVariant();
}

bool hasTrackNumberWordGroup(IdSegmentGroup const* group)
{
    return std::any_of(group->segments.cbegin(), group->segments.cend(), [](IdSegment const* s) {
        return s->wordGroup && s->wordGroup->type() == 2;
    });
}

int highestTrackNumber(IdGroup const* group)
{
    int highest = -1;
    if (auto const* numbers = qobject_cast<IdTrackNumberGroup const*>(group)) {
        for (IdTrackNumberGroupEntry const* entry : numbers->entries)
            highest = std::max(highest, entry->number);
    }
    return highest;
}

void replaceResult(ResultMap& map, IdSegmentInterpretation interpretation, IdInterpretationResult* result)
{
    delete map.take(interpretation);
    map.insert(interpretation, result);
}

// Whether the album merely repeats the artist or the title of the same file name.
bool albumRepeatsAnotherField(ResultMap const& map)
{
    IdInterpretationResult const* album = map.value(IdAlbum);
    IdSegmentGroup const* albumGroup = album ? album->segmentGroup : nullptr;
    if (!albumGroup || !albumGroup->hasStringType(IdFileName, false) || albumGroup->interpretationValue(IdAlbum) >= 30)
        return false;
    IdInterpretationResult const* artist = map.value(IdArtist);
    IdInterpretationResult const* title = map.value(IdTitle);
    IdSegmentGroup const* a = artist ? artist->segmentGroup : nullptr;
    IdSegmentGroup const* t = title ? title->segmentGroup : nullptr;
    QString const text = albumGroup->stringData();
    int const artistScore = a ? a->interpretationValue(IdArtist) : 0;
    int const titleScore = t ? t->interpretationValue(IdTitle) : 0;
    if (!a && t)
        return titleScore >= 30 && t->isRelated(text);
    if (a && !t)
        return artistScore >= 30 && a->isRelated(text);
    if (!a || !t)
        return false;
    if ((artistScore >= 30 || titleScore >= 30) && (a->isRelated(text) || t->isRelated(text)))
        return true;
    return artistScore >= 30 && titleScore >= 30
        && std::all_of(albumGroup->segments.cbegin(), albumGroup->segments.cend(), [](IdSegment const* s) {
               return s->stringType() != IdFolderNames && s->cardinality <= 4;
           });
}

IdSegmentAccuracy accuracyOf(int score)
{
    return score <= -3 ? IdLowAccuracy : score <= 29 ? IdMediumAccuracy : IdHighAccuracy;
}

// The results of the best match of the groups to the interpretations their scores name: one
// group per interpretation with the value it gives, the results owned by owner.
ResultMap bestMatchResults(QList<IdSegmentGroup*> const& groups, QObject* owner)
{
    QList<IdSegmentInterpretation> interpretations;
    for (IdSegmentGroup const* group : groups) {
        group->reComputeInterpretation();
        for (auto it = group->interpretationSums.cbegin(); it != group->interpretationSums.cend(); ++it) {
            if (!interpretations.contains(it.key()))
                interpretations.append(it.key());
        }
    }

    QList<QList<int>> scores;
    for (IdSegmentInterpretation interpretation : interpretations) {
        QList<int> row;
        for (IdSegmentGroup const* group : groups)
            row << std::min(50, std::max(-50, group->interpretationValue(interpretation))) + 50;
        for (int i = 0; i < interpretations.size(); ++i)
            row << 47;
        scores << row;
    }
    QObject local;
    IdMappingMatrix const* marks = IdMappingHandler::bestMultipleCrossMatch(scores, &local);

    ResultMap map;
    for (int r = 0; r < interpretations.size(); ++r) {
        for (int c = 0; c < groups.size(); ++c) {
            if (!marks->marks.at(r).at(c))
                continue;
            QVariant const value = resultValue(groups.at(c), interpretations.at(r));
            if (value.isValid())
                map.insert(interpretations.at(r), new IdInterpretationResult(groups.at(c), value, owner));
        }
    }
    return map;
}

// The highest track number of the file's track-number sequences (each sequence's kept in the
// cache when there is one); -1 without a sequence.
int highestSequenceNumber(IdAudioFile const* file, IdEvaluationCache* cache)
{
    int highest = -1;
    for (IdSegment const* segment : file->segments) {
        IdGroup const* group = segment->wordGroup;
        if (!group || group->type() != 2)
            continue;
        int number = -1;
        if (cache) {
            auto it = cache->highestNumbers.find(group);
            if (it == cache->highestNumbers.end())
                it = cache->highestNumbers.insert(group, highestTrackNumber(group));
            number = it.value();
        } else {
            number = highestTrackNumber(group);
        }
        highest = std::max(highest, number);
    }
    return highest;
}

// The track count is at least the highest track number of the sequences, a track number above
// 100 that no sequence gives holds the disc number in its hundreds, and an album that repeats
// another field is no album. New results are owned by owner.
void correctResults(ResultMap& map, int highest, QObject* owner)
{
    if (highest != -1 && (!map.contains(IdTrackCount) || map.value(IdTrackCount)->value.toInt() < highest))
        replaceResult(map, IdTrackCount, new IdInterpretationResult(nullptr, highest, owner));

    if (IdInterpretationResult* track = map.value(IdTrackNumber)) {
        if (!track->segmentGroup || !hasTrackNumberWordGroup(track->segmentGroup)) {
            int const v = track->value.toInt();
            if (v > 100 && v % 100 != 0) {
                track->value = v % 100;
                if (!map.contains(IdDiscNumber))
                    map.insert(IdDiscNumber, new IdInterpretationResult(nullptr, v / 100, owner));
            }
        }
    }

    if (albumRepeatsAnotherField(map))
        delete map.take(IdAlbum);
}

// The file's only segment of the string type; null when it has none or several.
IdSegment* onlySegmentOf(IdAudioFile const* file, IdStringType type)
{
    IdSegment* only = nullptr;
    for (IdSegment* segment : file->segments) {
        if (segment->stringType() != int(type))
            continue;
        if (only)
            return nullptr;
        only = segment;
    }
    return only;
}

bool holdsStringType(IdInterpretationResult const* result, IdStringType type, int leastCardinality)
{
    IdSegmentGroup const* group = result ? result->segmentGroup : nullptr;
    return group && std::any_of(group->segments.cbegin(), group->segments.cend(), [&](IdSegment const* s) {
               return s->stringType() == int(type) && s->cardinality >= leastCardinality;
           });
}

// Whether the folder's tags are complete and consistent as far as the file tells: every file of
// its track sequence carries the artist and album tags the file carries, and the file's artist,
// album and track number are its tags.
bool tagsAreTheResults(ResultMap const& map, IdSegment const* sequence)
{
    int const n = sequence ? sequence->cardinality : 0;
    return n >= 2 && holdsStringType(map.value(IdArtist), IdArtistTag, n)
        && holdsStringType(map.value(IdAlbum), IdAlbumTag, n)
        && holdsStringType(map.value(IdTrackNumber), IdTrackNumberTag, 1);
}

// The title tag is the user's value, which the names do not overrule. A title read from a group
// that holds the tag, which the tag only adds notes in brackets to (the version notes the analysis
// takes out of every title: "(Remastered)", "(Live)", "[feat. ...]"), is the tag's whole text; a
// web address in brackets is noise and stays out. And in a folder whose tags are complete and
// consistent a title tag of its own (a plain text that scores as a title, whose words one other
// file shares at most) that the title result leaves out for the file name's title is the title all
// the same, unless the name's title is the tag's with a note in brackets added. The notes of the
// names still feed the analysis and stay out of a title the tag does not give them to.
void keepTitleTag(ResultMap& map, IdAudioFile const* file, IdSegment const* sequence, QObject* owner)
{
    IdInterpretationResult* title = map.value(IdTitle);
    if (!title || !title->segmentGroup)
        return;
    // The tag's whole text: its notes may stand in segments of their own. A web address in it is
    // no note.
    for (IdSegment const* segment : title->segmentGroup->segments) {
        if (segment->stringType() != IdTitleTag || !segment->string)
            continue;
        QList<IdWord*> const words = segment->string->words();
        bool web = false;
        for (int i = 0; i < words.size() && !web; ++i)
            web = IdSegmentHandler::startsWebAddress(words, i);
        QString const text = IdSegmentGroup::cleanText(segment->string->text);
        if (!web && IdSegmentGroup::addsBracketedPart(text, title->value.toString()))
            title->value = text;
        return;
    }
    // Plain text (no placeholder such as "Untitled"), shared with one other file at most.
    IdSegment const* tag = onlySegmentOf(file, IdTitleTag);
    if (!tag || !tag->segmentGroup || tag->segmentType != IdPlainText || tag->cardinality > 2 || !tag->versionItem
        || !tag->versionItem->hasRemainingWords || tag->segmentGroup->interpretationValue(IdTitle) <= 0)
        return;
    QString const text = IdSegmentGroup::cleanText(tag->stringData());
    // A name that only adds a note in brackets to the tag's title keeps its note.
    if (IdSegmentGroup::addsBracketedPart(title->value.toString(), text) || !tagsAreTheResults(map, sequence))
        return;
    for (IdInterpretationResult const* result : qAsConst(map)) {
        if (result->segmentGroup == tag->segmentGroup)
            return;
    }
    replaceResult(map, IdTitle, new IdInterpretationResult(tag->segmentGroup, text, owner));
}

// The second pass leaves the results on the file: each value with its accuracy, and the version
// kinds of the results' groups with the longest text of each.
void storeResults(IdAudioFile* file, ResultMap const& map)
{
    QSet<IdVersionType> versionTypes;
    QMap<IdVersionType, QString> versionTexts;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        file->setIdentificationResult(it.key(), it.value()->value);
        IdSegmentGroup const* group = it.value()->segmentGroup;
        if (!group)
            continue;
        group->updateStrings();
        versionTypes.unite(group->versionTypes);
        for (auto text = group->versionTexts.cbegin(); text != group->versionTexts.cend(); ++text) {
            QString& kept = versionTexts[text.key()];
            if (text.value().size() > kept.size())
                kept = text.value();
        }
        file->resultAccuracy.insert(it.key(), accuracyOf(group->interpretationValue(it.key())));
    }
    file->versionTypes = versionTypes;
    file->versionTexts = versionTexts;
}

} // namespace

void IdEvaluationHandler::createAndStoreIdentificationResult(IdParameters& p)
{
    IdAudioFile* file = p.audioFile;
    if (!file)
        return;
    QObject local;
    ResultMap map = bestMatchResults(file->segmentGroups, &local);
    correctResults(map, highestSequenceNumber(file, p.cache), &local);

    if (p.isFirstPass) {
        if (p.taggingPool) {
            if (IdInterpretationResult const* artist = map.value(IdArtist))
                p.taggingPool->addEntry(artist->segmentGroup, IdArtist);
            if (IdInterpretationResult const* album = map.value(IdAlbum))
                p.taggingPool->addEntry(album->segmentGroup, IdAlbum);
        }
        qDeleteAll(file->interpretationResults);
        file->interpretationResults = map;
        for (IdInterpretationResult* result : map)
            result->setParent(file);
        return;
    }
    keepTitleTag(map, file, p.trackNumberSegment, &local);
    storeResults(file, map);
}
