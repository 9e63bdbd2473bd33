/*
 * Runs a batch of files through a fixed sequence of identification stages and leaves the proposed
 * tag changes in a model update operation. The driver at the end works through the stage numbers
 * in order. The word groups found early feed both the segment stage and the file grouping, and the
 * file groups then feed the server lookup and the capitalization of the new tags. Cancellation is
 * checked after each stage, and the restriction to the user's update set comes last. The
 * capitalization rules are kept apart from the stages, as functions that work on a single text or
 * an update set.
 */
#include "app/identification/IdMainHandler.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdAudioFileGroup.h"
#include "app/identification/IdCapsAndTypoHandler.h"
#include "app/identification/IdConsistentArtistHandler.h"
#include "app/identification/IdEvaluationHandler.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdSegmentHandler.h"
#include "app/identification/IdServerLookupHandler.h"
#include "app/identification/IdString.h"
#include "app/identification/IdTable.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/UpdateSet.h"
#include "app/script/CapitalizationStyle.h"
#include "app/script/TextCapitalizer.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/text/StringIterator.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtCore/QVector>

#include <algorithm>
#include <memory>

namespace {

// The child of the folder's progress object at the stage's place; null without one.
ProgressObject* stageProgress(CombinedProgressObject* progress, int stage)
{
    if (!progress)
        return nullptr;
    // Children are matched to stages by position alone, so this depends on identify_E adding one
    // child per stage in stage order. A stage beyond the list gives null, which the callers
    // accept.
    QList<CombinedProgressObject::ChildProgress> const children = progress->childProgresses();
    return stage < children.size() ? children.at(stage).child : nullptr;
}

LinearProgressObject* linearStageProgress(CombinedProgressObject* progress, int stage)
{
    // The cast gives null for the server lookup stage, whose child is a combined object, as well
    // as for a run without progress.
    return qobject_cast<LinearProgressObject*>(stageProgress(progress, stage));
}

// The file whose string lists hold the string.
IdAudioFile* fileOfString(IdString const* string)
{
    if (!string)
        return nullptr;
    // A string reaches its file through the QObject parent of its list. A list with any other
    // parent gives null.
    IdStringList const* list = string->stringList();
    return list ? qobject_cast<IdAudioFile*>(list->parent()) : nullptr;
}

// Stage 1's pass over one table of every file's file name, folder names, artist, album and title
// sections.
void fixWholeTableCapsAndTypos(QList<IdAudioFile*> const& files, LinearProgressObject* progress)
{
    QObject temporary;
    auto* table = new IdTable<IdSection*>(&temporary);
    for (IdAudioFile* file : files) {
        // One step per file here is the last quarter of the 4 * files.size() that identify_E sets
        // as the stage's target.
        if (progress)
            progress->increaseCurrentValue(1);
        for (IdStringType const type : {IdFileName, IdFolderNames, IdArtistTag, IdAlbumTag, IdTitleTag}) {
            if (IdStringList const* list = file->stringList(type))
                IdCapsAndTypoHandler::appendRegularSectionRows(table, list);
        }
    }
    // The fix runs once, after the loop, so that rows of different files and fields meet in the
    // same table.
    IdCapsAndTypoHandler::fixCapsAndTypos(table, -1);
}

} // namespace

// Files are handed out from the factory's remaining set: a file leaves it when a track sequence
// takes it, so no second sequence can claim it. What the sequences leave over is grouped by album
// and artist names.
QList<IdAudioFileGroup const*> IdMainHandler::createFileGroups(QList<IdAudioFile*> const& selectedFiles,
                                                               QList<IdAudioFile*> const& files,
                                                               QList<IdGroup*> const& wordGroups, QObject* parent)
{
    IdAudioFileGroup::Factory factory;
    factory.remainingFiles = QSet<IdAudioFile*>(files.begin(), files.end());
    factory.selectedFiles = QSet<IdAudioFile*>(selectedFiles.begin(), selectedFiles.end());

    QList<IdGroup*> trackGroups;
    for (IdGroup* group : wordGroups) {
        if (group->type() == 2)
            trackGroups.append(group);
    }
    // The longest sequence chooses first, so a file that stands in two sequences goes to the
    // larger one. The stable sort keeps the order of wordGroups among equals, which makes the
    // result repeatable.
    std::stable_sort(trackGroups.begin(), trackGroups.end(),
                     [](IdGroup const* a, IdGroup const* b) { return a->cardinality() > b->cardinality(); });
    for (IdGroup const* group : qAsConst(trackGroups)) {
        if (factory.remainingFiles.isEmpty())
            break;
        int const cardinality = group->cardinality();
        QList<IdAudioFile*> entryFiles;
        QStringList names;
        for (int i = 0; i < cardinality; ++i) {
            IdGroupEntry const* entry = group->entry(i);
            IdAudioFile* file = entry ? fileOfString(entry->containingString()) : nullptr;
            // An entry without a file still adds a null file and an empty name, so names has as
            // many elements as the cardinality that the share below is measured against.
            entryFiles.append(file);
            names.append(file ? IdAudioFileGroup::artistResult(file).indexName() : QString());
        }
        int count = 0;
        StringUtil::frequentString(names, &count);
        // The integer division rounds the threshold down: for 10 entries it is 7, so a count of 7
        // makes a single-artist album and 6 a various-artists one. With one entry the threshold is
        // 0 and the type is always single artist. The whole sequence decides, including files that
        // a larger sequence has already taken.
        AudioFileGroupType const type = count < cardinality * 75 / 100 ? AudioFileGroupType::VariousArtistsAlbum
                                                                        : AudioFileGroupType::SingleArtistAlbum;
        QList<IdAudioFile*> taken;
        for (IdAudioFile* file : qAsConst(entryFiles)) {
            if (factory.remainingFiles.isEmpty())
                break;
            // remove() is true just for a file that was still in the set, which filters out
            // repeated entries, files taken by an earlier sequence and files outside the batch.
            if (file && factory.remainingFiles.remove(file))
                taken.append(file);
        }
        factory.appendChunks(taken, IdAudioFileGroup::Factory::albumChunkSize, type, parent);
    }
    factory.createGroupsBasedOnAlbumAndArtistNames(parent);
    return factory.groups;
}

namespace {

// The texts of the file's own tag (as it was before the run) of the type.
QStringList ownTagTexts(AudioFile const* file, TagItemType type)
{
    // Without a file or a tag the list is empty, so no value counts as the user's own spelling.
    AudioTag const* tag = file ? file->tag(AudioTagType::All) : nullptr;
    return tag ? tag->tagStrings(type, TagItem::dataFormat) : QStringList();
}

// Stage 8: the new tags of the groups' selected files in the style of the settings. In the
// automatic style a value the run leaves as the file's own tag held it is the user's spelling,
// whatever its case: only the values the run brings in are written in the style.
void capitalizeNewTags(QList<IdAudioFileGroup const*> const& groups, ModelUpdateOperation* operation)
{
    int const style = Settings::intValue(IdMainHandler::capitalizationStyleSetting);
    // A style the settings dialog does not offer leaves the tags as they are.
    if (style == KeepCapitalization || style < AutomaticCapitalization || style > AllUpperCase || !operation)
        return;
    QList<TagItemType> const types =
        IdMainHandler::capitalizedTypes(UpdateSet::readFromSettings(IdMainHandler::capitalizationUpdateSetSetting));
    if (types.isEmpty())
        return;
    for (IdAudioFileGroup const* group : groups) {
        for (IdAudioFile* file : group->selectedFiles) {
            for (TagItemType const type : types) {
                AudioTag* tag = operation->newAudioTag(file->audioFile);
                QList<TagItem*> const items = tag->tagItems(type);
                // Not null here, because capitalizedTypes leaves out types without a prototype.
                TagItem const* prototype = TagItem::_prototypes.value(type);
                QStringList const own =
                    style == AutomaticCapitalization ? ownTagTexts(file->audioFile, type) : QStringList();
                for (int k = 0; k < items.size(); ++k) {
                    QString const text = items.at(k)->toString(TagItem::dataFormat);
                    // The text is compared exactly and with every old value of the type, not just
                    // the one at position k, so a value that merely moved within the list also
                    // keeps its spelling.
                    if (own.contains(text))
                        continue;
                    QString const converted = IdMainHandler::capitalizedValue(text, type, style);
                    if (converted == text)
                        continue;
                    // The holder owns the clone until the value is accepted. If setValue fails,
                    // the clone is deleted with the holder and the tag keeps its old item;
                    // otherwise the clone is detached first, so that the holder does not delete
                    // what the tag was given.
                    auto holder = std::make_unique<QObject>();
                    TagItem* item = prototype->clone(holder.get());
                    if (item->setValue(QVariant(converted))) {
                        item->setParent(nullptr);
                        tag->setTagItem(item, k);
                    }
                }
            }
        }
    }
}

} // namespace

// Indexed by stage number. identify_E reads one entry for every stage, so a new stage needs a
// weight at the same position.
QList<double> const& IdMainHandler::stageWeights()
{
    static QList<double> const weights{10, 100, 100, 100, 1000, 25, 25, 1500, 25};
    return weights;
}

// Identifiers, addresses, codes and raw fields, where a change of letter case could change the
// meaning. capitalizedTypes drops them even when the update set names them.
QSet<TagItemType> const& IdMainHandler::neverCapitalizedTypes()
{
    static QSet<TagItemType> const types{
        TagItemType::AcoustId, TagItemType::AlbumArtistMbid, TagItemType::AlbumMbid, TagItemType::AlbumWebsiteUrl,
        TagItemType::AlbumWikipediaUrl, TagItemType::AmazonAsin, TagItemType::ArtistMbid,
        TagItemType::ArtistWebsiteUrl, TagItemType::ArtistWikipediaUrl, TagItemType::AudioSourceWebsiteUrl,
        TagItemType::Barcode, TagItemType::CatalogNumber, TagItemType::CommercialWebsiteUrl,
        TagItemType::DiscIdMusicBrainz, TagItemType::DiscToc, TagItemType::FileIdentifier, TagItemType::Fingerprint,
        TagItemType::Isrc, TagItemType::Language, TagItemType::OriginalAlbumMbid, TagItemType::OriginalArtistMbid,
        TagItemType::PaymentWebsiteUrl, TagItemType::PodcastGuid, TagItemType::PodcastUrl,
        TagItemType::RadioStationWebsiteUrl, TagItemType::RecordingMbid, TagItemType::RecordLabelWebsiteUrl,
        TagItemType::ReleaseCountry, TagItemType::ReleaseGroupMbid, TagItemType::Script,
        TagItemType::SongWebsiteUrl, TagItemType::TrackMbid, TagItemType::UserDefinedLink, TagItemType::WorkMbid,
        TagItemType::UnknownApeData, TagItemType::UnknownAsfData, TagItemType::UnknownAsfString,
        TagItemType::UnknownId3v2Data, TagItemType::UnknownId3v2String, TagItemType::UnknownLyrics3String,
        TagItemType::UnknownMatroskaData, TagItemType::UnknownMp4Data, TagItemType::UnknownMp4String,
        TagItemType::UnknownRiffData, TagItemType::UnknownRiffString};
    return types;
}

// Names of people and labels, which may be rightly spelled in capitals. capitalizedValue consults
// this set just for texts without a lower-case letter; a name written all in lower case is still
// styled.
QSet<TagItemType> const& IdMainHandler::nameTypes()
{
    static QSet<TagItemType> const types{
        TagItemType::AlbumArtist,    TagItemType::AlbumArtistSortName, TagItemType::Arranger,
        TagItemType::Artist,         TagItemType::ArtistSortName,      TagItemType::Composer,
        TagItemType::ComposerSortName, TagItemType::Conductor,         TagItemType::Engineer,
        TagItemType::Lyricist,       TagItemType::MixDj,               TagItemType::Mixer,
        TagItemType::OriginalArtist, TagItemType::OriginalLyricist,    TagItemType::Producer,
        TagItemType::RecordLabel,    TagItemType::Remixer,             TagItemType::Writer};
    return types;
}

namespace {

// A word (a run of word characters) of two or more letters, all of them capitals.
struct CapitalWord {
    // Positions in the string's own units with the end exclusive, so end - begin is the length to
    // cut out or replace.
    int begin = 0;
    int end = 0;
};

// The abbreviations that English title rules keep in lower case after the first word, each
// followed by a dot in the text: "feat.", "ft.", "vs." (a title may begin with "Ft." for a fort).
QString lowerCaseAbbreviations(QString const& text)
{
    static QStringList const abbreviations{QStringLiteral("feat"), QStringLiteral("ft"), QStringLiteral("vs")};
    QString result = text;
    int const n = result.size();
    // The first run of letters or digits is left alone whatever it is: "Ft. Example" stays, while
    // "Song Feat. Other" becomes "Song feat. Other".
    bool first = true;
    for (int i = 0; i < n;) {
        if (!result.at(i).isLetterOrNumber()) {
            ++i;
            continue;
        }
        int end = i;
        while (end < n && result.at(end).isLetterOrNumber())
            ++end;
        // Runs are split at anything but letters and digits, while the capitalizer may count
        // further characters as part of a word. A run right after such a character continues a
        // word and is no abbreviation.
        bool const wordStart = i == 0 || !TextCapitalizer::isWordCharacter(UnicodeChar(result.at(i - 1).unicode()));
        if (!first && wordStart && end < n && result.at(end) == QLatin1Char('.')
            && abbreviations.contains(result.mid(i, end - i), Qt::CaseInsensitive))
            result.replace(i, end - i, result.mid(i, end - i).toLower());
        first = false;
        i = end;
    }
    return result;
}

} // namespace

// The automatic style changes a text in two cases. Without any lower-case letter it is restyled as
// a title, unless it is a name or has no word of capitals. With lower-case letters but no capital
// outside the words of capitals it is restyled and those words are kept. Every other text is taken
// as deliberately spelled: "Hello world" comes back unchanged.
QString IdMainHandler::capitalizedValue(QString const& text, TagItemType type, int style)
{
    if (style == KeepCapitalization || style < AutomaticCapitalization || style > AllUpperCase)
        return text;
    // A style chosen by name is what the user asked for, for every value.
    if (style != AutomaticCapitalization)
        return TextCapitalizer::capitalize(text, CapitalizationStyle(style), TextCapitalizer::OptionFlags(3));
    // Letter case outside the words of capitals, and those words.
    bool lowerSeen = false;
    bool upperSeen = false;
    QVector<CapitalWord> capitalWords;
    StringIterator it(text);
    while (it.hasNext()) {
        int const begin = it.position();
        if (!TextCapitalizer::isWordCharacter(it.next()))
            continue;
        int upper = 0;
        int lower = 0;
        // Back to the word's first character, which the test above has already consumed, so that
        // the inner loop counts it too.
        it.setPosition(begin);
        while (it.hasNext()) {
            int const position = it.position();
            UnicodeChar const c = it.next();
            if (!TextCapitalizer::isWordCharacter(c)) {
                // Steps back before the character that ended the word; otherwise position() below
                // would put the word's end one character too far.
                it.setPosition(position);
                break;
            }
            uint const code = c.unicode();
            upper += QChar::isUpper(code) || QChar::category(code) == QChar::Letter_Titlecase ? 1 : 0;
            lower += QChar::isLower(code) ? 1 : 0;
        }
        // In "hello DJ world", "DJ" has two capitals and no small letter and is set aside. A lone
        // "I" counts as an ordinary capital instead, and a word of digits sets neither flag.
        if (lower == 0 && upper >= 2) {
            capitalWords.append({begin, it.position()});
        } else {
            lowerSeen = lowerSeen || lower > 0;
            upperSeen = upperSeen || upper > 0;
        }
    }
    if (!lowerSeen) {
        // All in capitals (or no letter with a case at all).
        if (capitalWords.isEmpty() || nameTypes().contains(type))
            return text;
        // Nothing is put back here: where the whole text is in capitals, an abbreviation cannot be
        // told from an ordinary word.
        return lowerCaseAbbreviations(TextCapitalizer::capitalizeAsEnglishSongTitle(text, TextCapitalizer::OptionFlags(3)));
    }
    if (upperSeen)
        return text;
    QString styled = TextCapitalizer::capitalizeAsEnglishSongTitle(text, TextCapitalizer::OptionFlags(3));
    // The styles change letter case one code point at a time, so the words keep their places.
    if (styled.size() == text.size()) {
        // The recorded positions refer to text, hence the length check before using them on
        // styled. "hello DJ world" gets its "DJ" back, whatever the styling made of it.
        for (CapitalWord const& word : qAsConst(capitalWords))
            styled.replace(word.begin, word.end - word.begin, text.mid(word.begin, word.end - word.begin));
    }
    // Must follow the restoring above: in "song FEAT. other" the word "FEAT" is first put back as
    // a word of capitals and then lowered to "feat.".
    return lowerCaseAbbreviations(styled);
}

QList<TagItemType> IdMainHandler::capitalizedTypes(UpdateSet const& set)
{
    // An update set with id 0 stands for all tag item types. For any other set just the keys count
    // here, not the values stored with them.
    QList<ModelDataType> const candidates =
        set.id == 0 ? ModelDataType::byTypeCategory(ModelDataTypeCategory::TagItemTypeCategory) : set.updateTypes.keys();
    QList<TagItemType> types;
    for (ModelDataType const& candidate : candidates) {
        // The cast below is meaningful only for tag items, and a set may hold other kinds of model
        // data.
        if (!candidate.isTagItem())
            continue;
        TagItemType const type = TagItemType(candidate.type);
        if (neverCapitalizedTypes().contains(type))
            continue;
        TagItem const* prototype = TagItem::_prototypes.value(type);
        if (prototype && prototype->hasStringRepresentation())
            types.append(type);
    }
    return types;
}

// The hook runs after each stage and stays in place until another call replaces it; an empty hook
// turns it off.
void IdMainHandler::setStageHookForTests(StageHook hook)
{
    _stageHook = std::move(hook);
}

void IdMainHandler::restrictOperation(ModelUpdateOperation* operation)
{
    // This update set has its own setting, separate from the one that chooses the types to
    // capitalize.
    if (operation)
        operation->restrictByUpdateSet(UpdateSet::readFromSettings(updateSetSetting));
}

// The stages depend on each other through the files, wordGroups and fileGroups, so their order is
// part of the logic. A canceled run returns after the stage in progress, with the operation not
// yet restricted and the overall progress not finished.
void IdMainHandler::identify_E(QList<IdAudioFile*> const& selectedFiles, QList<IdAudioFile*> const& files,
                               CombinedProgressObject* progress, ModelUpdateOperation* operation, bool restrict)
{
    // Passed as the parent of the stage progress objects, the word groups and the file groups,
    // which are needed no longer than this call.
    QObject temporary;
    if (progress) {
        // All children are added before the first stage runs, since stageProgress finds them by
        // index. The server lookup takes a combined object; a linear one would turn into null in
        // the cast at its call.
        for (int stage = 0; stage < stageCount; ++stage) {
            ProgressObject* child = stage == ServerLookupStage
                                        ? static_cast<ProgressObject*>(new CombinedProgressObject(&temporary))
                                        : static_cast<ProgressObject*>(new LinearProgressObject(&temporary));
            progress->addChildProgress(child, stageWeights().at(stage), true);
        }
    }

    QList<IdGroup*> wordGroups;
    QList<IdAudioFileGroup const*> fileGroups;
    for (int stage = 0; stage < stageCount; ++stage) {
        ProgressObject* current = stageProgress(progress, stage);
        switch (stage) {
        case ConsistentArtistNamesStage:
            IdConsistentArtistHandler::ensureArtistNameConsistency(files, IdFileName);
            IdConsistentArtistHandler::ensureArtistNameConsistency(files, IdArtistTag);
            break;
        case StringCapsAndTyposStage: {
            LinearProgressObject* linear = linearStageProgress(progress, stage);
            // Four passes over the files: one for each of the three string types and one for the
            // whole table.
            if (linear)
                linear->setTargetValue(4 * files.size());
            for (IdStringType const type : {IdFileName, IdArtistTag, IdAlbumTag})
                IdCapsAndTypoHandler::fixCapsAndTypos(files, type, linear);
            fixWholeTableCapsAndTypos(files, linear);
            break;
        }
        case WordGroupsStage:
            wordGroups = IdGroupingHandler::findGroups(files, &temporary);
            break;
        case SegmentsStage:
            IdSegmentHandler::findSegments(files, wordGroups);
            break;
        case EvaluationStage:
            IdEvaluationHandler::evaluateFiles(files, linearStageProgress(progress, stage), files.size());
            break;
        case ResultCapsAndTyposStage:
            // Runs after the evaluation, which produces the results, and before the file groups,
            // which compare the artist results by index name.
            IdCapsAndTypoHandler::fixInterpretationCapsAndTypos(files, IdArtist);
            IdCapsAndTypoHandler::fixInterpretationCapsAndTypos(files, IdAlbum);
            break;
        case FileGroupsStage:
            fileGroups = createFileGroups(selectedFiles, files, wordGroups, &temporary);
            break;
        case ServerLookupStage:
            IdServerLookupHandler::performServerLookup_E(
                fileGroups, qobject_cast<CombinedProgressObject*>(stageProgress(progress, stage)), operation);
            break;
        case CapitalizationStyleStage:
            // Has to follow the lookup, which is given the same operation, so that the tags it
            // adds are styled too.
            capitalizeNewTags(fileGroups, operation);
            break;
        }
        // Called before the cancellation check, so the hook also sees the last stage of a canceled
        // run.
        if (_stageHook)
            _stageHook(stage, files, operation);
        if (progress && progress->isCanceled())
            return;
        // Several stages receive no progress object, so finishing the child here is what completes
        // their share.
        if (current)
            current->finish();
    }
    // Comes after the last stage, so that the restriction also covers the capitalized tags.
    if (restrict)
        restrictOperation(operation);
    if (progress)
        progress->finish();
}
