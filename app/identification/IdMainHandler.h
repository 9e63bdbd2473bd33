#pragma once

#include "app/server/MetadataApiCall.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>

class CombinedProgressObject;
class IdAudioFile;
class IdAudioFileGroup;
class IdGroup;
class ModelUpdateOperation;
class UpdateSet;
enum class TagItemType : int;

// The automatic tagger's identification of one folder: nine stages in a fixed order, each with a
// fixed share of the folder's progress, cancellation polled after each. Also the keys of the
// settings that steer the tagger, which the settings dialog edits.
class IdMainHandler
{
public:
    IdMainHandler() = delete;

    // The update set that restricts the tagger's result.
    inline static QString const updateSetSetting = QStringLiteral("identification/updateSet");
    inline static QString const capitalizationStyleSetting = QStringLiteral("identification/capitalization/style");
    // The update set whose fields the capitalisation step changes.
    inline static QString const capitalizationUpdateSetSetting =
        QStringLiteral("identification/capitalization/updateSet");
    inline static QString const artistNameFormatSetting = MetadataApiCall::artistNameFormatSetting;
    inline static QString const sortableArtistNameFormatSetting = MetadataApiCall::sortableArtistNameFormatSetting;
    inline static QString const standardizeArtistNameChangesSetting =
        MetadataApiCall::standardizeArtistNameChangesSetting;
    inline static QString const localizeArtistNamesSetting = MetadataApiCall::localizeArtistNamesSetting;
    inline static QString const localizeSpecialArtistNamesSetting = MetadataApiCall::localizeSpecialArtistNamesSetting;
    inline static QString const removeContributingArtistNamesSetting =
        MetadataApiCall::removeContributingArtistNamesSetting;
    inline static QString const preferOriginalReleasesSetting = QStringLiteral("identification/preferOriginalReleases");
    inline static QString const datePrecisionSetting = MetadataApiCall::datePrecisionSetting;
    inline static QString const originalReleaseDateSetting = MetadataApiCall::originalReleaseDateSetting;
    inline static QString const considerPreferredCountrySetting = MetadataApiCall::considerPreferredCountrySetting;

    // The stages and their weights in a folder's progress.
    enum Stage {
        ConsistentArtistNamesStage = 0,
        StringCapsAndTyposStage = 1,
        WordGroupsStage = 2,
        SegmentsStage = 3,
        EvaluationStage = 4,
        ResultCapsAndTyposStage = 5,
        FileGroupsStage = 6,
        ServerLookupStage = 7,
        CapitalizationStyleStage = 8,
    };
    inline static int const stageCount = 9;
    static QList<double> const& stageWeights();

    // Identifies the folder's files: the selected ones, and all of them (the selected first, then
    // the context files) on which every stage works. The progress object (may be null) gets nine
    // children and is finished at the end; the operation receives the new tags of the selected
    // files and, with restrict, is restricted by the tagger's update set. Returns early when the
    // progress object is canceled after a stage. Throws what the stages throw.
    static void identify_E(QList<IdAudioFile*> const& selectedFiles, QList<IdAudioFile*> const& files,
                           CombinedProgressObject* progress, ModelUpdateOperation* operation, bool restrict = true);

    // Stage 6: the file groups of the folder's track-number groups (largest first; the type by
    // whether one artist holds 75 % of a group's files), then the factory's groups of the files
    // left. The groups are children of the parent.
    static QList<IdAudioFileGroup const*> createFileGroups(QList<IdAudioFile*> const& selectedFiles,
                                                           QList<IdAudioFile*> const& files,
                                                           QList<IdGroup*> const& wordGroups, QObject* parent);

    // Restricts the operation by the update set of the tagger's settings.
    static void restrictOperation(ModelUpdateOperation* operation);

    // The tag item types the capitalisation stage changes for a capitalisation update set:
    // every tag item type with a text for the built-in set, else the set's tag item types; never
    // one of neverCapitalizedTypes().
    static QList<TagItemType> capitalizedTypes(UpdateSet const& set);
    // Identifiers, codes, addresses and raw data: their letter case is part of the value.
    static QSet<TagItemType> const& neverCapitalizedTypes();
    // Names of people and groups: written in capitals they are spelled so ("ABBA", "AC/DC").
    static QSet<TagItemType> const& nameTypes();

    // The capitalisation stage's text for one value of the type in the style (a
    // CapitalizationStyle). A style the user picked by name (lower case, first letter, each word,
    // upper case) is applied to every value as it stands. The automatic style never makes a
    // deliberate capital wrong: a value in mixed case is the spelling someone chose and stays; so
    // does a name written all in capitals (nameTypes()); any other value in capitals, and every
    // value in lower case, gets English title rules, a word of two or more capitals inside a
    // lower-case value (an abbreviation, a Roman numeral) keeps them, and the abbreviations
    // "feat.", "ft." and "vs." are written in lower case. Words of capitals do not make a value
    // mixed. The value itself when it stays.
    static QString capitalizedValue(QString const& text, TagItemType type, int style);

    // Called after every stage with its number, the folder's files and the operation; a test
    // makes a stage write, throw or cancel through it. Null removes it.
    using StageHook = std::function<void(int stage, QList<IdAudioFile*> const& files, ModelUpdateOperation*)>;
    static void setStageHookForTests(StageHook hook);

private:
    inline static StageHook _stageHook;
};
