#pragma once

#include <QtCore/QString>

// The automatic tagger's driver. For now it holds the keys of the settings that steer the tagger,
// which the settings dialog edits.
class IdMainHandler
{
public:
    // The update set that restricts the tagger's result.
    inline static QString const updateSetSetting = QStringLiteral("identification/updateSet");
    inline static QString const capitalizationStyleSetting = QStringLiteral("identification/capitalization/style");
    // The update set whose fields the capitalisation step changes.
    inline static QString const capitalizationUpdateSetSetting =
        QStringLiteral("identification/capitalization/updateSet");
    inline static QString const artistNameFormatSetting = QStringLiteral("identification/artistNameFormat");
    inline static QString const sortableArtistNameFormatSetting =
        QStringLiteral("identification/sortableArtistNameFormat");
    inline static QString const standardizeArtistNameChangesSetting =
        QStringLiteral("identification/standardizeArtistNameChanges");
    inline static QString const localizeArtistNamesSetting = QStringLiteral("identification/localizeArtistNames");
    inline static QString const localizeSpecialArtistNamesSetting =
        QStringLiteral("identification/localizeSpecialArtistNames");
    inline static QString const removeContributingArtistNamesSetting =
        QStringLiteral("identification/removeContributingArtistNames");
    inline static QString const preferOriginalReleasesSetting = QStringLiteral("identification/preferOriginalReleases");
    inline static QString const datePrecisionSetting = QStringLiteral("identification/datePrecision");
    inline static QString const originalReleaseDateSetting = QStringLiteral("identification/originalReleaseDate");
    inline static QString const considerPreferredCountrySetting =
        QStringLiteral("identification/considerPreferredCountry");
};
