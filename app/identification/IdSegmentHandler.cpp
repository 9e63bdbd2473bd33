/*
 * Cuts the folder names, file names and tags of audio files into segments. The markers write split
 * marks and types onto the words, and createSegments turns the runs between marks into IdSegment
 * objects. A mark cuts after its word, so a piece is isolated by marking the word before it and
 * its own last word. The order in findSegments matters: what groups share across files comes
 * first, then the patterns of single strings, then the comparison of one file's strings. Markers
 * type words that are still plain text, so the type given by an earlier marker stays.
 */
#include "app/identification/IdSegmentHandler.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdString.h"
#include "app/identification/IdStringHandler.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdTable.h"
#include "app/identification/IdVersionItem.h"
#include "basalkit/common/Static.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/StringUtil.h"
#include "quillkit/model/AudioStream.h"

#include <QtCore/QSet>

#include <algorithm>

namespace {

unsigned int const unknownValidityId = 0xbb2f0171;
unsigned int const segmentMixedGroupsId = 0xbeac2d1b;
unsigned int const segmentMixedSplitTypesId = 0xb31925c5;
unsigned int const segmentMixedSegmentTypesId = 0xd180c871;

QChar::Category firstCategory(IdWord const* word)
{
    return QChar::category(word->characterData().unicode());
}

// Symbols such as '+' or '|' are in Unicode's symbol categories, not in punctuation, and give
// false here.
bool isPunctuationCategory(QChar::Category category)
{
    switch (category) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

// Whether the nearest regular word from i on in the direction belongs to no group; false when
// there is none.
bool freeRegularWordBeside(QList<IdWord*> const& words, int i, int step)
{
    for (i += step; i >= 0 && i < words.size(); i += step) {
        if (words.at(i)->isRegular())
            return words.at(i)->group == nullptr;
    }
    return false;
}

// A candidate is a dash or punctuation mark with a regular word on both sides, neither of them in
// a group. The excluded characters ! " & ' , . ? occur inside names and sentences too often to
// separate fields.
bool isDelimiterCandidate(QList<IdWord*> const& words, int i)
{
    IdWord const* word = words.at(i);
    if (word->isRegular())
        return false;
    unsigned int const code = word->characterData().unicode();
    bool const excluded = code == 0x21 || code == 0x22 || code == 0x26 || code == 0x27 || code == 0x2C
        || code == 0x2E || code == 0x3F;
    bool const kind = word->type == IdDashWord || (isPunctuationCategory(firstCategory(word)) && !excluded);
    return kind && freeRegularWordBeside(words, i, -1) && freeRegularWordBeside(words, i, 1);
}

// False outside the list, so that callers can ask for i - 1 and i + 1 at either end.
bool isDelimiterWordAt(QList<IdWord*> const& words, int i)
{
    return i >= 0 && i < words.size() && words.at(i)->type == IdDelimiterWord;
}

// Whether the words hold a dash with a blank beside it: a separator written with blanks.
bool hasSpacedDash(QList<IdWord*> const& words)
{
    for (int i = 0; i < words.size(); ++i) {
        if (words.at(i)->type == IdDashWord && (isDelimiterWordAt(words, i - 1) || isDelimiterWordAt(words, i + 1)))
            return true;
    }
    return false;
}

// Whether the word at i is a hyphen without blanks in a text whose separators have them
// ('01 - Slow-Motion Girl'): part of a word, however many names share one.
bool isHyphenInsideSpacedText(QList<IdWord*> const& words, int i, bool spacedDash)
{
    return spacedDash && words.at(i)->type == IdDashWord && !isDelimiterWordAt(words, i - 1)
        && !isDelimiterWordAt(words, i + 1);
}

// The cut comes after the word. A soft mark is overwritten, while soft marks are set only on words
// without a mark, so a hard one is not weakened.
void setHardSplit(IdWord* word)
{
    word->splitType = IdHardSplit;
}

IdStringList const* listOf(IdString const* string)
{
    return string ? string->stringList() : nullptr;
}

IdAudioFile const* fileOf(IdString const* string)
{
    IdStringList const* list = listOf(string);
    return list ? list->audioFile() : nullptr;
}

// The nearest regular word from i on in the direction; null when there is none.
IdWord const* nearestRegular(QList<IdWord*> const& words, int i, int step)
{
    for (i += step; i >= 0 && i < words.size(); i += step) {
        if (words.at(i)->isRegular())
            return words.at(i);
    }
    return nullptr;
}

bool isOpeningBracketWord(IdWord const* word)
{
    return firstCategory(word) == QChar::Punctuation_Open;
}

bool isClosingBracketWord(IdWord const* word)
{
    return firstCategory(word) == QChar::Punctuation_Close;
}

// Gives the words first..last that are still plain text the type.
void typeSegmentWords(QList<IdWord*> const& words, int first, int last, IdSegmentType type)
{
    // The range is clamped to the list, and an empty one changes nothing. Words that already have
    // another type keep it, so the order of the markers decides.
    for (int i = std::max(first, 0); i <= last && i < words.size(); ++i) {
        if (words.at(i)->segmentType == IdPlainText)
            words.at(i)->segmentType = type;
    }
}

// The first regular word from i on; -1 when there is none.
int firstRegularFrom(QList<IdWord*> const& words, int i)
{
    for (; i < words.size(); ++i) {
        if (words.at(i)->isRegular())
            return i;
    }
    return -1;
}

// The entry's words with the delimiters beside them are cut out of its string; the words of a
// track-number group are typed as such, and every word takes the group's cardinality.
void markGroupEntry(IdGroup const* group, IdGroupEntry const* entry)
{
    IdString const* string = entry ? entry->containingString() : nullptr;
    QList<IdWord*> const entryWords = entry ? entry->words() : QList<IdWord*>();
    if (!string || entryWords.isEmpty())
        return;
    QList<IdWord*> const words = string->words();
    // Positions are found by pointer, so the entry must hold the string's own word objects;
    // otherwise nothing is marked.
    int const first = words.indexOf(entryWords.first());
    int const last = words.indexOf(entryWords.last());
    if (first < 0 || last < first)
        return;
    // The piece grows over the delimiter words on both sides. In 'Abba - 03 - Song', with blanks
    // as delimiter words and dashes as dash words, the entry '03' grows to ' 03 ', and the marks
    // go on the first dash and on the blank after the number.
    int k = first;
    while (k >= 1 && words.at(k - 1)->type == IdDelimiterWord)
        --k;
    if (k >= 1)
        setHardSplit(words.at(k - 1));
    int j = last;
    while (j < words.size() - 1 && words.at(j + 1)->type == IdDelimiterWord)
        ++j;
    setHardSplit(words.at(j));
    for (int i = k; i <= j; ++i) {
        if (group->type() == 2 && words.at(i)->segmentType == IdPlainText)
            words.at(i)->segmentType = IdTrackNumberGroupWord;
        // Delimiters inside the piece take the cardinality too, but makeSegmentOfRun reads it from
        // regular words only.
        words.at(i)->cardinality = group->cardinality();
    }
}

// A bracket of at least six short numbers and nothing else is invalid text ("(1 2 3 4 5 6)").
void markNumberBrackets(IdString const* string)
{
    QList<IdWord*> const words = string->words();
    int i = 0;
    while (i < words.size()) {
        if (!isOpeningBracketWord(words.at(i))) {
            ++i;
            continue;
        }
        // Searches for the closing bracket and counts the numbers on the way. A word of five or
        // more characters, or one that is not a number, ends the search without a closer; blanks
        // and other punctuation are passed over.
        int count = 0, closer = -1;
        for (int j = i + 1; j < words.size(); ++j) {
            IdWord const* word = words.at(j);
            if (word->isRegular()) {
                if (word->text.size() >= 5 || !StringUtil::isNumeric(word->text))
                    break;
                ++count;
            } else if (isClosingBracketWord(word)) {
                closer = j;
                break;
            }
        }
        // Moves on by one word only, so that a bracket nested in a rejected one is still tried.
        if (closer < 0 || count < 6) {
            ++i;
            continue;
        }
        if (i > 0)
            setHardSplit(words.at(i - 1));
        typeSegmentWords(words, i, closer, IdInvalidText);
        setHardSplit(words.at(closer));
        i = closer + 1;
    }
}

// The names of the audio formats the program reads, lower case: the suffixes of the stream types
// (those of the catch-all type aside, which are words as often as formats).
QSet<QString> const& audioFormatNames()
{
    return Static::constant([] {
        QSet<QString> names;
        for (AudioStream::Description const& description : AudioStream::streamDescriptions()) {
            if (description.type == AudioStreamType::Other)
                continue;
            for (QString const& suffix : description.suffixes)
                names.insert(suffix.toLower());
        }
        return names;
    });
}

// What a piece of a bracket's text says: a technical note ('FLAC', 'kbps', '24bit', '96kHz'), a
// bare number, or anything else.
enum class NotePiece { Technical, Number, Other };

NotePiece notePiece(QString const& piece)
{
    QString const lower = piece.toLower();
    if (audioFormatNames().contains(lower) || IdStringHandler::invalidGeneralWords().contains(lower))
        return NotePiece::Technical;
    // Digits alone are a number unless they read as a year. Digits followed by one to four letters
    // are a quantity: '24bit' has 2 digits and a unit of 3, '2CD' 1 and 2. A word without leading
    // digits that neither list holds is Other.
    int digits = 0;
    while (digits < lower.size() && lower.at(digits).isDigit())
        ++digits;
    if (digits == lower.size())
        return IdStringHandler::toYear(lower) >= 0 ? NotePiece::Other : NotePiece::Number;
    // A quantity with its unit glued to it.
    int const unit = lower.size() - digits;
    bool const letters = std::all_of(lower.cbegin() + digits, lower.cend(), [](QChar c) { return c.isLetter(); });
    return digits > 0 && unit <= 4 && letters ? NotePiece::Technical : NotePiece::Other;
}

// A bracket after the name of a folder that holds nothing but technical notes and numbers
// ('[FLAC]', '[MP3 320]', '[24bit-96kHz]', '(2CD)'): invalid text, cut off, so that it neither
// joins the name nor stands for a name of its own. A year or any other word keeps the bracket.
void markTechnicalNotes(IdString const* string)
{
    IdStringList const* list = listOf(string);
    if (!list || list->type != IdFolderNames)
        return;
    QList<IdWord*> const words = string->words();
    // Set once a regular word has been seen. A bracket at the very start is therefore left alone,
    // and words.at(i - 1) below exists whenever a bracket is cut.
    bool named = false;
    int i = 0;
    while (i < words.size()) {
        IdWord const* word = words.at(i);
        if (!isOpeningBracketWord(word) || !named) {
            named = named || word->isRegular();
            ++i;
            continue;
        }
        // The bracket's pieces: runs of regular words without anything between them.
        int closer = -1;
        bool technical = false;
        bool other = false;
        // Neighbouring regular words are joined before they are judged, so that a quantity such as
        // '24bit' is read as one piece even when its digits and letters are separate words.
        QString piece;
        auto endPiece = [&] {
            if (piece.isEmpty())
                return;
            NotePiece const kind = notePiece(piece);
            technical = technical || kind == NotePiece::Technical;
            other = other || kind == NotePiece::Other;
            piece.clear();
        };
        for (int j = i + 1; j < words.size() && closer < 0 && !other; ++j) {
            IdWord const* inner = words.at(j);
            if (inner->isRegular()) {
                piece += inner->text;
                continue;
            }
            // Whatever is not a regular word ends the piece, the closing bracket included, so the
            // last piece has been judged by the time closer is set.
            endPiece();
            if (isClosingBracketWord(inner))
                closer = j;
            else if (isOpeningBracketWord(inner))
                other = true;
        }
        // At least one technical piece is needed, as numbers alone prove nothing: '[MP3 320]' goes
        // if 'mp3' is a format name, '[320]' stays.
        if (closer < 0 || other || !technical) {
            ++i;
            continue;
        }
        setHardSplit(words.at(i - 1));
        typeSegmentWords(words, i, closer, IdInvalidText);
        setHardSplit(words.at(closer));
        i = closer + 1;
    }
}

// The parts between dashes and brackets that are placeholders ("Unknown Artist") or technical
// words are typed as such and cut off.
void markInvalidParts(IdString const* string)
{
    QList<IdWord*> const words = string->words();
    int start = 0;
    // Runs one step past the last word, so that the part after the last dash or bracket is judged
    // too.
    for (int i = 0; i <= words.size(); ++i) {
        if (i < words.size()) {
            IdWord const* word = words.at(i);
            if (word->type != IdDashWord && !isOpeningBracketWord(word) && !isClosingBracketWord(word))
                continue;
        }
        int const validity = IdStringHandler::validateString(words.mid(start, i - start));
        // The part is cut off on both sides, and only its own words get the type; the dash or
        // bracket that ends it keeps its own. The guards on start and i cover a part at the
        // beginning of the string and a string that begins with a separator.
        if (validity != IdValidString) {
            if (start > 0)
                setHardSplit(words.at(start - 1));
            IdSegmentType type = IdInvalidText;
            switch (validity) {
            case IdInvalidString:
                type = IdInvalidText;
                break;
            case IdVariousArtistsString:
                type = IdVariousArtistsWords;
                break;
            case IdArtistPlaceholderString:
                type = IdArtistPlaceholder;
                break;
            case IdAlbumPlaceholderString:
                type = IdAlbumPlaceholder;
                break;
            case IdTitlePlaceholderString:
                type = IdNoTitleWords;
                break;
            // An unknown result is logged and handled as invalid text, the type set before the
            // switch.
            default:
                Logger::logError(unknownValidityId, {validity});
                break;
            }
            typeSegmentWords(words, start, i - 1, type);
            if (i > 0)
                setHardSplit(words.at(i - 1));
        }
        start = i + 1;
    }
}

// The last word of every section that no marker cut gets a soft mark; neighbours of different
// types are cut apart.
void markSectionEndsAndTypeChanges(IdString const* string)
{
    // The sections are those of the mask set in findSegments. A mark that is already there is
    // kept, so a hard cut at the end of a section stays hard.
    for (IdSection const* section : string->sections) {
        if (!section->words.isEmpty() && section->words.last()->splitType == IdNoSplit)
            section->words.last()->splitType = IdSoftSplit;
    }
    // Needs the final types and so comes after all markers that set them. From here on, words of
    // different types are separated by a mark, and makeSegmentOfRun relies on this for the single
    // type of a segment.
    QList<IdWord*> const words = string->words();
    for (int k = 1; k < words.size(); ++k) {
        if (words.at(k - 1)->segmentType != words.at(k)->segmentType)
            setHardSplit(words.at(k - 1));
    }
}

// The number 1..1899 a word's text gives in base 10; -1 for any other text.
int wordTrackNumber(IdWord const* word)
{
    bool ok = false;
    // Base 10 is given explicitly, and a leading zero does no harm: '03' and '3' are both 3.
    // Numbers from 1900 on are left out, as markYearSplits may take them for years.
    int const value = word->text.toInt(&ok, 10);
    return ok && value >= 1 && value <= 1899 ? value : -1;
}

// The one track number the file's track-number tag and track-number words give; -1 when they
// give none or more than one.
int fileTrackNumber(IdAudioFile const* file)
{
    // Must run after the markers have typed the words of all the file's strings, since outside the
    // track-number tag only typed words count. A repeated number is fine, but a second, different
    // one makes the answer -1, and markSubSectionSplits then keeps no leading-number cuts.
    int number = -1;
    for (IdStringList const* list : file->stringLists) {
        for (IdString const* string : list->strings) {
            for (IdWord const* word : string->words()) {
                if (list->type != IdTrackNumberTag && word->segmentType != IdTrackNumberGroupWord
                    && word->segmentType != IdTrackNumberSegment)
                    continue;
                int const value = wordTrackNumber(word);
                if (value < 0)
                    continue;
                if (number < 0)
                    number = value;
                else if (value != number)
                    return -1;
            }
        }
    }
    return number;
}

IdSegmentInterpretation tagListInterpretation(IdStringType type)
{
    switch (type) {
    case IdArtistTag:
        return IdArtist;
    case IdAlbumTag:
        return IdAlbum;
    case IdTitleTag:
        return IdTitle;
    case IdTrackNumberTag:
        return IdTrackNumber;
    case IdDiscNumberTag:
        return IdDiscNumber;
    case IdReleaseDateTag:
        return IdReleaseDate;
    default:
        return IdNoInterpretation;
    }
}

// Builds one segment from a run of createSegments, with the file as its QObject parent. Where
// words of the run disagree on group, mark or type, the first value found is kept and an error is
// logged.
IdSegment* makeSegmentOfRun(IdString* string, IdStringType type, QList<IdWord*> const& run, IdAudioFile* file)
{
    auto* segment = new IdSegment(file);
    segment->string = string;
    segment->words = run;
    IdGroup* group = nullptr;
    int splitType = IdNoSplit;
    int segmentType = 0;
    int cardinality = 0;
    for (IdWord const* word : run) {
        if (word->group) {
            if (group && group != word->group)
                Logger::logError(segmentMixedGroupsId);
            else
                group = word->group;
        }
        // createSegments ends a run at its first marked word, so at most the last word carries a
        // mark, and the segment takes that one. A run that ends with the string and has no mark
        // counts as softly split.
        if (word->splitType != IdNoSplit) {
            if (splitType != IdNoSplit && splitType != word->splitType)
                Logger::logError(segmentMixedSplitTypesId);
            else
                splitType = word->splitType;
        }
        if (segmentType == 0 || segmentType == word->segmentType)
            segmentType = word->segmentType;
        else
            Logger::logError(segmentMixedSegmentTypesId);
        // The smallest cardinality of the regular words counts, as a text is no more common than
        // its rarest word: words found in 12 files and in 1 give 1. The value is raised to 1 when
        // no word has one.
        if (word->isRegular() && (cardinality == 0 || cardinality > word->cardinality))
            cardinality = word->cardinality;
    }
    segment->wordGroup = group;
    segment->splitType = splitType == IdNoSplit ? IdSoftSplit : IdSplitType(splitType);
    segment->segmentType = IdSegmentType(segmentType);
    segment->cardinality = cardinality == 0 ? 1 : cardinality;
    // A tag's segment is read as a tag at once: initialising it again sets every result anew.
    bool const tag = type != IdFolderNames && type != IdFileName;
    segment->versionItem = tag ? new IdVersionItem(run, true, tagListInterpretation(type), segment)
                               : new IdVersionItem(run, segment);
    // Needs the version item first: the artist name is read from the text that remains beside the
    // version notes.
    segment->artistName.setName(segment->versionItem->remainingText);
    return segment;
}

} // namespace

// Works in three rounds: marks from the groups, marks from delimiters that sequences of files
// share, then each file by itself. Null groups are skipped.
void IdSegmentHandler::findSegments(QList<IdAudioFile*> const& files, QList<IdGroup*> const& groups)
{
    for (IdGroup const* group : groups) {
        for (int i = 0; group && i < group->cardinality(); ++i)
            markGroupEntry(group, group->entry(i));
    }
    // Type 2 is a track-number group. Only sequences of five or more files are used, since in
    // fewer a shared character may be chance.
    for (IdGroup const* group : groups) {
        if (!group || group->type() != 2 || group->cardinality() <= 4)
            continue;
        for (IdStringType type : {IdFileName, IdArtistTag, IdAlbumTag, IdTitleTag})
            markCommonDelimiterSplits(group, type);
    }
    for (IdAudioFile* file : files) {
        for (IdStringList const* list : file->stringLists) {
            for (IdString* string : list->strings) {
                // The mask decides the sections that markTagDataSplits and
                // markSectionEndsAndTypeChanges read, so it is set before any marker runs.
                string->setSectionSplitMask(IdDashSplit | IdBracketedNumberSplit);
                // Track numbers come before disc numbers and both before years, so a number after
                // a keyword already has its type when markYearSplits looks at it.
                markNumberSplits(string, false);
                markNumberSplits(string, true);
                markTagDataSplits(string);
                markYearSplits(string);
                markNumberBrackets(string);
                markTechnicalNotes(string);
                markInvalidWebAddressSplits(string);
                markInvalidParts(string);
                markSectionEndsAndTypeChanges(string);
            }
        }
        // Compares the strings of the file with one another and reads the types of their words, so
        // it has to wait until the loop above has finished all of them. createSegments then needs
        // the complete set of marks.
        markSubSectionSplits(file);
        createSegments(file);
    }
}

// Finds a keyword, an optional bridge word and a number, then optionally a separator and a second
// number, and gives each its own type and cut. One call looks for either track or disc numbers.
// Folder names are searched for disc numbers only.
void IdSegmentHandler::markNumberSplits(IdString* string, bool disc)
{
    IdStringList const* list = listOf(string);
    if (!disc && list && list->type == IdFolderNames)
        return;
    IdSegmentType const keywordType = disc ? IdDiscNumberWordSegment : IdNoTitleWords;
    IdSegmentType const numberType = disc ? IdDiscNumberSegment : IdTrackNumberSegment;
    IdSegmentType const countType = disc ? IdDiscCountSegment : IdTrackCountSegment;
    QList<IdWord*> const words = string->words();
    int const n = words.size();
    int i = 0;
    while (i < n) {
        int k = i;
        while (k < n && !(disc ? IdStringHandler::isDiscNumberWord(words.at(k)->text)
                               : IdStringHandler::isTrackNumberWord(words.at(k)->text)))
            ++k;
        if (k >= n)
            return;
        // The default for every early continue below: the search resumes right after the keyword,
        // so the loop always advances.
        i = k + 1;
        int keywordEnd = k;
        int const bridge = firstRegularFrom(words, k + 1);
        if (bridge >= 0 && IdStringHandler::isNumberBridgeWord(words.at(bridge)->text))
            keywordEnd = bridge;
        int const numberStart = keywordEnd + 1;
        // The number must be the next regular word after the keyword or bridge; blanks and
        // punctuation may stand between. If that word is no number, nothing is marked.
        int const numberAt = firstRegularFrom(words, numberStart);
        int const number = numberAt >= 0 ? IdStringHandler::toTrackDiscNumber(words.at(numberAt)->text) : -1;
        if (number < 0)
            continue;
        if (k > 0)
            setHardSplit(words.at(k - 1));
        typeSegmentWords(words, k, keywordEnd, keywordType);
        setHardSplit(words.at(keywordEnd));
        // The range starts right after the keyword, so that blanks between the two get the
        // number's type and no further cut separates them from it.
        typeSegmentWords(words, numberStart, numberAt, numberType);
        setHardSplit(words.at(numberAt));
        i = numberAt + 1;

        int separator = -1;
        for (int j = numberAt + 1; j < n; ++j) {
            // The separator test comes before the test for a regular word, because a separator may
            // itself be a regular word. Any other regular word ends the search, and the number
            // stands alone.
            if (IdStringHandler::isNumberSeparatorWord(words.at(j)->text)) {
                separator = j;
                break;
            }
            if (words.at(j)->isRegular())
                break;
        }
        if (separator < 0)
            continue;
        int const countAt = firstRegularFrom(words, separator + 1);
        int const count = countAt >= 0 ? IdStringHandler::toTrackDiscNumber(words.at(countAt)->text) : -1;
        if (count < 0)
            continue;
        typeSegmentWords(words, numberAt + 1, separator, IdInvalidText);
        setHardSplit(words.at(separator));
        // The larger number is the count. In '3/12', if '/' is a separator word, 3 <= 12 makes 12
        // the count. In '12/3' the 3 becomes the number, and the loop below turns the 12 into the
        // count.
        typeSegmentWords(words, separator + 1, countAt, number <= count ? countType : numberType);
        setHardSplit(words.at(countAt));
        if (count < number) {
            // The first number is the larger: it is the count.
            for (int j = numberStart; j <= numberAt; ++j) {
                // Only words that got the number's type are changed, so that a type from an
                // earlier marker, such as that of a track-number group, stays.
                if (words.at(j)->segmentType == numberType)
                    words.at(j)->segmentType = countType;
            }
        }
        i = countAt + 1;
    }
}

// Finds cuts by comparing the strings of one file. Each string becomes rows of cells, and where
// two cells have the same text but different neighbours, that text evidently stands on its own and
// is cut off in both places.
void IdSegmentHandler::markSubSectionSplits(IdAudioFile* file)
{
    int const number = fileTrackNumber(file);
    IdTable<IdSegmentSplitEntry> table;
    for (IdStringList const* list : file->stringLists) {
        bool const keepLeadingNumbers = number >= 0 && (list->type == IdFileName || list->type == IdTitleTag);
        for (IdString* string : list->strings) {
            for (IdWord* word : string->words()) {
                // A leading number is cut off only in the file name and title tag, and only if it
                // is the file's track number and in no group: for track 7, '07 Song' keeps its cut
                // and '99 Balloons' loses it. The flags must be cleared before the sections are
                // read below.
                if (!keepLeadingNumbers || word->group || wordTrackNumber(word) != number)
                    word->sectionSplitFlags &= ~IdLeadingNumberSplit;
            }
            string->setSectionSplitMask(IdDashSplit | IdLeadingNumberSplit | IdBracketedNumberSplit | IdShortHyphenSplit);
            // A row is a run between the marks already set. A mark inside a section (a track
            // number that lost its leading-number cut, 'NN Artist') ends the cell and the row
            // there too, so that the number is not compared as part of the text after it.
            QList<IdSegmentSplitEntry> row;
            for (IdSection const* section : string->sections) {
                if (!section->hasRegularWord || section->words.isEmpty())
                    continue;
                QString text;
                bool regular = false;
                for (int w = 0; w < section->words.size(); ++w) {
                    IdWord* word = section->words.at(w);
                    text += word->text;
                    regular = regular || word->isRegular();
                    bool const marked = word->splitType != IdNoSplit;
                    if (!marked && w + 1 < section->words.size())
                        continue;
                    // The cell remembers its last word, since that is where a cut after the cell
                    // goes. Stretches without a regular word give no cell.
                    if (regular)
                        row.append({StringUtil::indexString(text), word});
                    if (marked && !row.isEmpty()) {
                        table.appendRow(row);
                        row.clear();
                    }
                    text.clear();
                    regular = false;
                }
            }
            if (!row.isEmpty())
                table.appendRow(row);
        }
    }

    // Whether a cell and the one after it in its row are the two halves of a hyphenated word or
    // name (a row holds no mark before its end, so a cell ends there only at a cut of the mask).
    auto hyphenJoined = [](IdSegmentSplitEntry const& cell) {
        return (cell.word->sectionSplitFlags & IdShortHyphenSplit) != 0;
    };
    QList<QList<IdSegmentSplitEntry>> const& rows = table.rows;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            IdSegmentSplitEntry const& x = rows.at(r).at(c);
            // Starting at row r, and there after column c, compares each pair of cells once and no
            // cell with itself.
            for (int r2 = r; r2 < rows.size(); ++r2) {
                for (int c2 = r2 == r ? c + 1 : 0; c2 < rows.at(r2).size(); ++c2) {
                    IdSegmentSplitEntry const& y = rows.at(r2).at(c2);
                    if (x.text != y.text)
                        continue;
                    // A piece that is half of a hyphenated word in both places ('Hip-Hop Hooray'
                    // and 'Hip-Hop Classics') shows no seam: neither place holds it alone.
                    bool const xBefore = c > 0, yBefore = c2 > 0;
                    // Both cells have a predecessor. If the predecessors are equal, the shared
                    // text begins further left and there is no seam here; if they differ, both are
                    // cut off.
                    if (xBefore && yBefore) {
                        IdSegmentSplitEntry const& a = rows.at(r).at(c - 1);
                        IdSegmentSplitEntry const& b = rows.at(r2).at(c2 - 1);
                        if (a.text != b.text && !(hyphenJoined(a) && hyphenJoined(b))) {
                            setHardSplit(a.word);
                            setHardSplit(b.word);
                        }
                    } else if (xBefore) {
                        setHardSplit(rows.at(r).at(c - 1).word);
                    } else if (yBefore) {
                        setHardSplit(rows.at(r2).at(c2 - 1).word);
                    }
                    bool const xAfter = c + 1 < rows.at(r).size(), yAfter = c2 + 1 < rows.at(r2).size();
                    bool const sameAfter = xAfter && yAfter && rows.at(r).at(c + 1).text == rows.at(r2).at(c2 + 1).text;
                    bool const bothJoined = xAfter && yAfter && hyphenJoined(x) && hyphenJoined(y);
                    // The same check on the right side. A cell at the end of its row has no
                    // successor, so sameAfter and bothJoined are false and both places are cut.
                    if (!sameAfter && !bothJoined) {
                        setHardSplit(x.word);
                        setHardSplit(y.word);
                    }
                }
            }
        }
    }
}

// A run ends at a marked word or at the end of the string, and the next begins right after it. The
// segments keep the order of the lists, strings and words, which addSegmentsToGroups later follows
// or reverses.
void IdSegmentHandler::createSegments(IdAudioFile* file)
{
    QList<IdSegment*> segments;
    for (IdStringList const* list : file->stringLists) {
        for (IdString* string : list->strings) {
            QList<IdWord*> const words = string->words();
            int start = 0;
            for (int i = 0; i < words.size(); ++i) {
                if (words.at(i)->splitType == IdNoSplit && i + 1 < words.size())
                    continue;
                QList<IdWord*> const run = words.mid(start, i - start + 1);
                start = i + 1;
                // Runs of separators and blanks alone give no segment. This is how a delimiter
                // that was cut on both sides disappears.
                if (std::any_of(run.cbegin(), run.cend(), [](IdWord const* word) { return word->isRegular(); }))
                    segments.append(makeSegmentOfRun(string, list->type, run, file));
            }
        }
    }
    file->segments = segments;
}

// Looks for a character that separates fields in the same way throughout a sequence of files. One
// row of the table holds the strings of one file, so a column compares the strings at the same
// place in each; files without a list of this type add no row.
void IdSegmentHandler::markCommonDelimiterSplits(IdGroup const* group, IdStringType type)
{
    if (!group)
        return;
    IdTable<IdString*> table;
    for (int i = 0; i < group->cardinality(); ++i) {
        IdGroupEntry const* entry = group->entry(i);
        IdAudioFile const* file = entry ? fileOf(entry->containingString()) : nullptr;
        if (IdStringList const* list = file ? file->stringList(type) : nullptr)
            table.appendRow(list->strings);
    }
    for (int c = 0; c < table.columnCount; ++c) {
        QList<IdString*> const strings = table.column(c);
        QList<QList<IdWord*>> allWords;
        QList<QList<int>> candidates;
        // One string without any candidate rules out the whole column, as no character could then
        // occur in all of its strings.
        bool everyStringHasOne = true;
        for (IdString const* string : strings) {
            QList<IdWord*> const words = string->words();
            bool const spacedDash = hasSpacedDash(words);
            QList<int> found;
            for (int i = 0; i < words.size(); ++i) {
                if (isDelimiterCandidate(words, i) && !isHyphenInsideSpacedText(words, i, spacedDash))
                    found.append(i);
            }
            everyStringHasOne = everyStringHasOne && !found.isEmpty();
            allWords.append(words);
            candidates.append(found);
        }
        if (!everyStringHasOne)
            continue;
        QList<unsigned int> characters;
        for (int s = 0; s < strings.size(); ++s) {
            for (int i : candidates.at(s)) {
                unsigned int const code = allWords.at(s).at(i)->characterData().unicode();
                if (!characters.contains(code))
                    characters.append(code);
            }
        }
        for (unsigned int code : characters) {
            QList<int> positions;
            // The character must be a candidate exactly once in each string, otherwise it is
            // unclear which one separates. A '-' found once in each of five file names is used; if
            // one of the names has two, it is left alone in all five.
            bool once = true;
            for (int s = 0; s < strings.size() && once; ++s) {
                int count = 0, at = -1;
                for (int i : candidates.at(s)) {
                    if (allWords.at(s).at(i)->characterData().unicode() == code) {
                        ++count;
                        at = i;
                    }
                }
                once = count == 1;
                positions.append(at);
            }
            if (!once)
                continue;
            // Marks the delimiter and the word before it, which leaves the delimiter in a run of
            // its own.
            for (int s = 0; s < strings.size(); ++s) {
                int const i = positions.at(s);
                setHardSplit(allWords.at(s).at(i));
                if (i > 0)
                    setHardSplit(allWords.at(s).at(i - 1));
            }
        }
    }
}

// Cuts a file name with the help of the file's tags: looks for the words at its start that
// resemble an artist, album or title tag and puts a soft mark after them. At most one mark is set
// per call.
void IdSegmentHandler::markTagDataSplits(IdString* string)
{
    IdStringList const* list = listOf(string);
    IdAudioFile const* file = fileOf(string);
    if (!list || list->type != IdFileName || !file)
        return;
    // Skips leading sections that hold only a number, such as a track number before a dash.
    auto const first = std::find_if(string->sections.cbegin(), string->sections.cend(), [](IdSection const* s) {
        return s->hasRegularWord && !StringUtil::isNumeric(s->text);
    });
    if (first == string->sections.cend())
        return;
    IdSection const* section = *first;

    QList<IdSection*> tagSections;
    for (IdStringList const* tags : file->stringLists) {
        if (tags->type != IdArtistTag && tags->type != IdAlbumTag && tags->type != IdTitleTag)
            continue;
        for (IdString* tag : tags->strings) {
            // The loop in findSegments may not have reached the tags yet, so their mask is set
            // here, to the same value it uses.
            tag->setSectionSplitMask(IdDashSplit | IdBracketedNumberSplit);
            tagSections += tag->sections;
        }
    }
    // Longest first, so that a long tag text is tried before a shorter one that may be just its
    // beginning. The stable sort keeps the order of the tags for equal lengths.
    std::stable_sort(tagSections.begin(), tagSections.end(), [](IdSection const* a, IdSection const* b) {
        return StringUtil::unicodeSize(a->text) > StringUtil::unicodeSize(b->text);
    });

    QList<IdWord*> const words = section->words;
    for (IdSection const* tagSection : tagSections) {
        QString const key = StringUtil::indexString(tagSection->text);
        if (key.isEmpty())
            continue;
        QString prefix, bestPrefix;
        int bestDistance = -1, bestEnd = -1;
        // Adds word after word and stops when the distance to the tag grows. For the key 'abcd'
        // and the words 'ab', 'cd', 'ef' the distances are 2 and 0, so the match ends at 'cd'. On
        // an equal distance the longer prefix is taken. Numbers before the first other word are
        // skipped.
        for (int i = 0; i < words.size(); ++i) {
            IdWord const* word = words.at(i);
            if (!word->isRegular() || (prefix.isEmpty() && StringUtil::isNumeric(word->text)))
                continue;
            prefix += StringUtil::indexString(word->text);
            int const distance = StringUtil::editDistance(prefix, key);
            if (bestEnd >= 0 && bestDistance < distance)
                break;
            bestEnd = i;
            bestPrefix = prefix;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
        if (bestEnd < 0 || !StringUtil::isSimilarIndexString(bestPrefix, key))
            continue;
        IdStringList const* tagList = listOf(tagSection->string());
        bool mark = false;
        // In a file name without any section cut, a match with the artist or album tag is enough.
        // Otherwise the rest must hold a regular word and resemble another tag section, or the
        // next tag section is tried.
        if (string->sections.size() == 1 && tagList && (tagList->type == IdArtistTag || tagList->type == IdAlbumTag)) {
            mark = true;
        } else {
            QString rest;
            bool regular = false;
            for (int i = bestEnd + 1; i < words.size(); ++i) {
                rest += words.at(i)->text;
                regular = regular || words.at(i)->isRegular();
            }
            if (!regular)
                continue;
            for (IdSection const* other : tagSections) {
                if (other != tagSection && StringUtil::isSimilar(rest, other->text)) {
                    mark = true;
                    break;
                }
            }
        }
        if (mark) {
            if (words.at(bestEnd)->splitType == IdNoSplit)
                words.at(bestEnd)->splitType = IdSoftSplit;
            return;
        }
    }
}

// Types a number from 1900 up to the newest year as a year when no other word stands directly
// beside it: it must be enclosed by dashes, brackets or the ends of the string. '(1999)' and '1999
// - Album' qualify, 'Party 1999' does not.
void IdSegmentHandler::markYearSplits(IdString* string)
{
    QList<IdWord*> const words = string->words();
    // Read from the clock only when a number could be a year: most strings hold none.
    int newest = -1;
    for (int i = 0; i < words.size(); ++i) {
        IdWord* year = words.at(i);
        bool ok = false;
        int const value = year->text.toInt(&ok, 10);
        if (!year->isRegular() || !ok || value < 1900)
            continue;
        if (newest < 0)
            newest = IdStringHandler::newestYear();
        if (value > newest)
            continue;
        int opener = -1, closer = -1;
        bool passed = false;
        // Looks left for the nearest dash or opening bracket, then right for a dash or closing
        // bracket. A regular word met first sets passed and disqualifies the year; reaching the
        // end of the string does not.
        for (int k = i - 1; k >= 0; --k) {
            IdWord const* word = words.at(k);
            if (word->isRegular()) {
                passed = true;
                break;
            }
            if (word->type == IdDashWord || firstCategory(word) == QChar::Punctuation_Open) {
                opener = k;
                break;
            }
        }
        for (int k = i + 1; k < words.size() && !passed; ++k) {
            IdWord const* word = words.at(k);
            if (word->isRegular()) {
                passed = true;
                break;
            }
            if (word->type == IdDashWord || firstCategory(word) == QChar::Punctuation_Close) {
                closer = k;
                break;
            }
        }
        if (passed)
            continue;
        // Keeps ranges together. In '1998 - 2001' the 2001 is skipped here because 1998 before the
        // dash is smaller, and the 1998 is skipped below because 2001 after the dash is larger.
        // Two years in falling order are not taken for a range.
        if (opener >= 0 && words.at(opener)->type == IdDashWord) {
            IdWord const* before = nearestRegular(words, i, -1);
            int const other = before ? IdStringHandler::toYear(before->text) : -1;
            if (other >= 0 && other < value)
                continue;
        }
        if (closer >= 0 && words.at(closer)->type == IdDashWord) {
            IdWord const* after = nearestRegular(words, i, 1);
            int const other = after ? IdStringHandler::toYear(after->text) : -1;
            if (other >= 0 && other > value)
                continue;
        }
        // The opener is cut off on both sides, and the cut right before the year also keeps blanks
        // between the two out of the year's segment.
        if (opener >= 0) {
            if (opener > 0)
                setHardSplit(words.at(opener - 1));
            setHardSplit(words.at(opener));
        }
        if (i > 0)
            setHardSplit(words.at(i - 1));
        // A number that already has a type, for example a track number, keeps it, but the cuts
        // around it are made all the same.
        if (year->segmentType == IdPlainText)
            year->segmentType = IdYearSegment;
        setHardSplit(year);
        if (closer >= 0) {
            if (closer + 1 < words.size())
                setHardSplit(words.at(closer + 1));
            setHardSplit(words.at(closer));
        }
    }
}

// Needs a word after i: 'http' or 'https' counts only with ':' behind it and 'www' only with '.',
// so that these words alone in a title are not taken for an address.
bool IdSegmentHandler::startsWebAddress(QList<IdWord*> const& words, int i)
{
    if (i < 0 || i + 1 >= words.size())
        return false;
    IdWord const* word = words.at(i);
    unsigned int const next = words.at(i + 1)->characterData().unicode();
    return (word->isRegular()
            && (word->text.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
                || word->text.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
            && next == ':')
        || (word->isRegular() && word->text.compare(QLatin1String("www"), Qt::CaseInsensitive) == 0 && next == '.');
}

void IdSegmentHandler::markInvalidWebAddressSplits(IdString* string)
{
    QList<IdWord*> const words = string->words();
    int const n = words.size();
    for (int i = 0; i + 1 < n;) {
        if (!startsWebAddress(words, i)) {
            ++i;
            continue;
        }
        // The address reaches to the next blank or bracket, or to the end of the string if there
        // is none. The search starts two words on, past the ':' or '.' that startsWebAddress has
        // checked.
        int end = n;
        for (int k = i + 2; k < n; ++k) {
            unsigned int const code = words.at(k)->characterData().unicode();
            QChar::Category const category = QChar::category(code);
            // Tab, line feed and the other characters from 0x09 to 0x0D are control characters in
            // Unicode, not separators, and so need a test of their own.
            if ((code >= 0x09 && code <= 0x0D) || category == QChar::Separator_Space
                || category == QChar::Separator_Line || category == QChar::Separator_Paragraph
                || category == QChar::Punctuation_Open || category == QChar::Punctuation_Close) {
                end = k;
                break;
            }
        }
        if (i > 0)
            setHardSplit(words.at(i - 1));
        for (int k = i; k < end; ++k) {
            if (words.at(k)->segmentType == IdPlainText)
                words.at(k)->segmentType = IdInvalidText;
        }
        // The word at end is the blank or bracket and stays outside the address. It cannot start
        // another one, so the scan resumes after it.
        setHardSplit(words.at(end - 1));
        i = end + 1;
    }
}
