#pragma once

#include "app/identification/IdTypes.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

class IdWord;

// The automatic tagger's fixed vocabulary (word lists read from the application's resources on
// first use and kept for the run) and the small text tests built on it.
class IdStringHandler
{
public:
    IdStringHandler() = delete;

    // The entries of a word list resource: every line but the header, unchanged. A resource that
    // cannot be read is logged and gives the empty set.
    static QSet<QString> readCsvFile(QString const& path);

    static QSet<QString> const& articles();
    static QSet<QString> const& commonWords();
    static QSet<QString> const& trackNumberWords();
    static QSet<QString> const& numberBridgeWords();
    static QSet<QString> const& discNumberWords();
    static QSet<QString> const& numberSeparatorWords();
    static QSet<QString> const& invalidSingleWords();
    static QSet<QString> const& invalidArtistWords();
    static QSet<QString> const& invalidAlbumWords();
    static QSet<QString> const& invalidTitleWords();
    static QSet<QString> const& invalidGeneralWords();
    static QSet<QString> const& invalidVariousArtistsWords();
    static QSet<QString> const& invalidAdditionalWords();

    // Membership of the lower-cased text in the list; no trimming, no accent folding.
    static bool isArticle(QString const& text);
    static bool isCommonWord(QString const& text);
    static bool isDiscNumberWord(QString const& text);
    static bool isNumberBridgeWord(QString const& text);
    static bool isNumberSeparatorWord(QString const& text);
    // Whether the text ends with a track-number word, directly followed by a number word or not,
    // with at most 7 code points before it ("Track", "soundtrack", "tracknr"; not "track 5").
    static bool isTrackNumberWord(QString const& text);

    // The newest year a text may name: the later of the clock's year and the build year, plus one.
    static int newestYear();
    // The year of the build.
    static int buildYear();
    // The number when the whole text is one from 1900 to newestYear(); else -1.
    static int toYear(QString const& text);
    // The number when the whole text is one from 1 to 1899; else -1.
    static int toTrackDiscNumber(QString const& text);
    // The text without blanks, control characters 9 to 13, separators and dashes at both ends.
    static QString trimSectionDelimiters(QString const& text);
    // Whether the words are real data or a placeholder ("Unknown Artist") or technical words.
    static IdStringValidityType validateString(QList<IdWord*> const& words);

    inline static QString const articlesFile = QStringLiteral(":/data/articles.csv");
    inline static QString const commonWordsFile = QStringLiteral(":/data/commonWords.csv");
    inline static QString const trackNumberWordsFile = QStringLiteral(":/data/trackNumberWords.csv");
    inline static QString const numberBridgeWordsFile = QStringLiteral(":/data/numberBridgeWords.csv");
    inline static QString const discNumberWordsFile = QStringLiteral(":/data/discNumberWords.csv");
    inline static QString const numberSeparatorWordsFile = QStringLiteral(":/data/numberSeparatorWords.csv");
    inline static QString const invalidSingleWordsFile = QStringLiteral(":/data/invalidSingleWords.csv");
    inline static QString const invalidArtistWordsFile = QStringLiteral(":/data/invalidArtistWords.csv");
    inline static QString const invalidAlbumWordsFile = QStringLiteral(":/data/invalidAlbumWords.csv");
    inline static QString const invalidTitleWordsFile = QStringLiteral(":/data/invalidTitleWords.csv");
    inline static QString const invalidGeneralWordsFile = QStringLiteral(":/data/invalidGeneralWords.csv");
    inline static QString const invalidVariousArtistsWordsFile =
        QStringLiteral(":/data/invalidVariousArtistsWords.csv");
    inline static QString const invalidAdditionalWordsFile = QStringLiteral(":/data/invalidAdditionalWords.csv");

private:
    static constexpr unsigned int csvLoadFailedId = 0xef5ee2c0;
};
