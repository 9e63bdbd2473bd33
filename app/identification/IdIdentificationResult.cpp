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

// The index strings of the regular words, in order, those without letters or digits left out.
QStringList regularWordKeys(QList<IdWord*> const& words)
{
    QStringList keys;
    for (IdWord const* word : words) {
        if (!word->isRegular())
            continue;
        QString const key = StringUtil::indexString(word->text);
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

// Whether the keys hold the run as consecutive keys.
bool holdsKeyRun(QStringList const& keys, QStringList const& run)
{
    for (int start = 0; start + run.size() <= keys.size(); ++start) {
        int k = 0;
        while (k < run.size() && keys.at(start + k) == run.at(k))
            ++k;
        if (k == run.size())
            return true;
    }
    return false;
}

// Whether the segment stands for another text result of the file than the field's: it belongs to
// that result's group, or its text is that result's value. An album is no other result for a
// title: a title may name its album ('Harbour Lights - Radio Edit' on 'Harbour Lights').
bool standsForAnotherResult(ResultMap const& map, IdSegment const* segment, IdSegmentInterpretation field)
{
    for (IdSegmentInterpretation const other : {IdArtist, IdAlbum, IdTitle}) {
        IdInterpretationResult const* result = map.value(other);
        if (other == field || (other == IdAlbum && field == IdTitle) || !result || !result->segmentGroup)
            continue;
        if (segment->segmentGroup == result->segmentGroup)
            return true;
        QString const text = segment->stringData();
        bool const same = other == IdArtist
                              ? IdArtistName(text).indexName() == IdArtistName::fromVariant(result->value).indexName()
                              : StringUtil::indexString(text) == StringUtil::indexString(result->value.toString());
        if (same)
            return true;
    }
    return false;
}

// What a part of a tag is to the tag's text around a result.
enum class TagPart { Result, Text, OtherResult, Noise };

// A part is the result's when it belongs to the result's group. A number of the folder's track
// sequence, a disc number, and a part that stands for another text result are other results; a
// placeholder or invalid text is noise. Everything else belongs to the text, also numbers that
// are no track number ('(Part 2)') and years ('(Remastered 2011)').
TagPart tagPartKind(ResultMap const& map, IdSegment const* part, IdSegmentInterpretation field, IdSegment const* sequence)
{
    IdSegmentGroup const* resultGroup = map.value(field)->segmentGroup;
    if (part->segmentGroup == resultGroup)
        return TagPart::Result;
    switch (part->segmentType) {
    case IdPlainText:
        return standsForAnotherResult(map, part, field) ? TagPart::OtherResult : TagPart::Text;
    case IdYearSegment:
        return TagPart::Text;
    case IdTrackNumberGroupWord:
    case IdTrackNumberSegment:
    case IdTrackCountSegment: {
        bool const ofSequence = part->wordGroup && sequence && part->wordGroup == sequence->wordGroup;
        bool const ofResult = std::any_of(map.cbegin(), map.cend(), [part](IdInterpretationResult const* r) {
            return r->segmentGroup && r->segmentGroup == part->segmentGroup;
        });
        return ofSequence || ofResult ? TagPart::OtherResult : TagPart::Text;
    }
    case IdDiscNumberSegment:
    case IdDiscCountSegment:
    case IdSplitDiscNumber:
    case IdDiscNumberWordSegment:
        return TagPart::OtherResult;
    default:
        return TagPart::Noise;
    }
}

// The text of the field's tag around the result, as the earlier stages spell its words, when the
// result was read from a part of the tag: the whole tag, less parts at its start or end that
// stand for another result of the file ('Artist - ' before a title, a track number). Empty when a
// part inside stands for another result, when the tag holds noise or a web address, or when what
// is left opens a bracket it does not close.
QString tagTextAroundResult(ResultMap const& map, IdAudioFile const* file, IdString const* tag,
                            IdSegmentInterpretation field, IdSegment const* sequence)
{
    QList<IdSegment const*> parts;
    for (IdSegment const* segment : file->segments) {
        if (segment->string == tag && !segment->words.isEmpty())
            parts.append(segment);
    }
    QList<IdWord*> const words = tag->words();
    std::sort(parts.begin(), parts.end(), [&words](IdSegment const* a, IdSegment const* b) {
        return words.indexOf(a->words.first()) < words.indexOf(b->words.first());
    });
    QList<TagPart> kinds;
    for (IdSegment const* part : qAsConst(parts))
        kinds.append(tagPartKind(map, part, field, sequence));
    while (!kinds.isEmpty() && kinds.first() == TagPart::OtherResult) {
        kinds.removeFirst();
        parts.removeFirst();
    }
    while (!kinds.isEmpty() && kinds.last() == TagPart::OtherResult) {
        kinds.removeLast();
        parts.removeLast();
    }
    if (!kinds.contains(TagPart::Result) || kinds.contains(TagPart::OtherResult) || kinds.contains(TagPart::Noise))
        return QString();
    int const first = words.indexOf(parts.first()->words.first());
    int const last = words.indexOf(parts.last()->words.last());
    QString text;
    int open = 0;
    for (int i = first; i >= 0 && i <= last; ++i) {
        IdWord const* word = words.at(i);
        if (IdSegmentHandler::startsWebAddress(words, i))
            return QString();
        if (!word->isRegular()) {
            QChar::Category const category = QChar::category(word->characterData().unicode());
            open += category == QChar::Punctuation_Open ? 1 : category == QChar::Punctuation_Close ? -1 : 0;
        }
        text += word->text;
    }
    return open == 0 ? IdSegmentGroup::cleanText(text) : QString();
}

// Whether the names of the file (the file name; for the artist and the album also the folder
// names) hold every word of the text, in the text's order.
bool namesCarry(IdAudioFile const* file, QString const& text, bool folderNames)
{
    QList<IdWord*> const words = IdWord::createWords(text, nullptr);
    QStringList const keys = regularWordKeys(words);
    qDeleteAll(words);
    if (keys.isEmpty())
        return false;
    for (IdStringType const type : {IdFileName, IdFolderNames}) {
        IdStringList const* list = type == IdFileName || folderNames ? file->stringList(type) : nullptr;
        for (int i = 0; list && i < list->strings.size(); ++i) {
            if (holdsKeyRun(regularWordKeys(list->strings.at(i)->words()), keys))
                return true;
        }
    }
    return false;
}

// A value that the file's tag and its names agree on is the value, whatever dashes, brackets,
// notes or hyphens it holds: an artist, album or title result read from a part of the file's tag
// is the tag's text when the file's names carry that text word for word. The cuts of such a text
// ('Sonata No. 2 - Allegro', 'Live in NYC (Remastered 2011)', 'Forty-2 Lanterns') are the
// analysis's guesses; the two places the user wrote agree against them. In a folder whose tags
// are complete and consistent the title tag is the user's title even where the name gives only a
// part of it ('Allegro'). The tag's text is taken without parts at its ends that stand for
// another result ('Artist - Title' in a title tag); a tag with such a part inside, a
// placeholder or a web address is left to the analysis.
void keepAgreedTagValues(ResultMap& map, IdAudioFile const* file, IdSegment const* sequence)
{
    struct Field {
        IdSegmentInterpretation interpretation;
        IdStringType tagType;
    };
    static Field const fields[] = {{IdArtist, IdArtistTag}, {IdAlbum, IdAlbumTag}, {IdTitle, IdTitleTag}};
    for (Field const& field : fields) {
        IdInterpretationResult* result = map.value(field.interpretation);
        IdStringList const* tags = file->stringList(field.tagType);
        if (!result || !result->segmentGroup || !tags || tags->strings.size() != 1)
            continue;
        IdString const* tag = tags->strings.first();
        QString const text = tagTextAroundResult(map, file, tag, field.interpretation, sequence);
        if (text.isEmpty())
            continue;
        bool const artist = field.interpretation == IdArtist;
        QString const current =
            artist ? IdArtistName::fromVariant(result->value).indexName() : StringUtil::indexString(result->value.toString());
        if (current == (artist ? IdArtistName(text).indexName() : StringUtil::indexString(text)))
            continue;
        bool const title = field.interpretation == IdTitle;
        if (!namesCarry(file, text, !title) && !(title && tagsAreTheResults(map, sequence)))
            continue;
        result->value = artist ? QVariant::fromValue(IdArtistName(text)) : QVariant(text);
    }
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
    keepAgreedTagValues(map, file, p.trackNumberSegment);
    storeResults(file, map);
}
