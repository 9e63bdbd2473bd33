#pragma once

#include "app/script/CapitalizationStyle.h"
#include "basalkit/text/UnicodeChar.h"

#include <QtCore/QFlags>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

// Changes the capitalisation of a text by fixed rules, one code point at a time (one-to-one case
// mappings: the number of code points never changes). Word characters are letters, numbers and
// apostrophes; every other code point separates words.
class TextCapitalizer
{
public:
    TextCapitalizer() = delete;

    enum OptionFlag {
        // Every code point that is not capitalised is lower-cased.
        LowerCaseOthers = 0x1,
        // Every code point that is capitalised is upper-cased.
        UpperCaseFirst = 0x2,
    };
    Q_DECLARE_FLAGS(OptionFlags, OptionFlag)

    // The first word character of the whole text.
    static QString capitalizeFirstLetter(QString const& text, OptionFlags options);
    // The first character of every word.
    static QString capitalizeFirstLetterOfEachWord(QString const& text, OptionFlags options);
    // English song-title rules: in every segment between separators such as "-" or "(", the first
    // and the last word and every word between that is not a small word of the stop list.
    static QString capitalizeAsEnglishSongTitle(QString const& text, OptionFlags options);

    // Each word for FirstLetterOfEachWord, the first letter for every other style; then every
    // code point that follows one of upperCaseAfter is upper-cased. The tag-script functions use it.
    static QString capitalize(QString const& text, CapitalizationStyle style, QList<UnicodeChar> const& upperCaseAfter,
                              OptionFlags options);
    // The same with the code points of a text as upperCaseAfter, in one walk over the text.
    static QString capitalize(QString const& text, CapitalizationStyle style, QString const& upperCaseAfter,
                              OptionFlags options);
    // Applies the style itself: song-title rules, unchanged, all lower case, first letter, each
    // word or all upper case. The tools menu and the automatic tagger use it.
    static QString capitalize(QString const& text, CapitalizationStyle style, OptionFlags options);

    // The small words that stay lower case inside a song title.
    static QSet<QString> const& englishCapitalizationStoplist();

    static bool isWordCharacter(UnicodeChar c);

private:
    static QString capitalizeAfter(QString const& text, QList<UnicodeChar> const& upperCaseAfter);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TextCapitalizer::OptionFlags)
