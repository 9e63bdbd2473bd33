/*
 * Tests words against fixed lists, turns texts into years or track numbers, trims texts and judges
 * whether a run of words is real data. Each list has its own accessor that loads it through
 * readCsvFile(), and the membership tests look the lower-cased text up there. isTrackNumberWord()
 * instead joins two of the lists into endings. validateString() weighs regular words by their code
 * points, so long words count for more than short ones.
 */
#include "app/identification/IdStringHandler.h"

#include "app/identification/IdWord.h"
#include "basalkit/common/DateTimeUtil.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/StringIterator.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"

#include <algorithm>

namespace {

struct SuffixWord {
    QString text;
    int size; // in code points
};

// Sorted, because a QSet has no fixed iteration order and the endings should come out the same in
// each run.
QList<SuffixWord> suffixWords(QSet<QString> const& set)
{
    QStringList texts(set.begin(), set.end());
    std::sort(texts.begin(), texts.end());
    QList<SuffixWord> words;
    for (QString const& text : texts)
        words.append({text, StringUtil::unicodeSize(text)});
    return words;
}

bool isSectionDelimiter(unsigned int code)
{
    // Unicode puts tab to carriage return in the control category, so the category test below
    // would miss them.
    if (code >= 0x09 && code <= 0x0D)
        return true;
    QChar::Category const category = QChar::category(code);
    return category == QChar::Separator_Space || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph || category == QChar::Punctuation_Dash;
}

bool inList(QSet<QString> const& set, QString const& text)
{
    // Only the text is lower-cased: an entry holding an upper-case letter can never match.
    return set.contains(text.toLower());
}

} // namespace

QSet<QString> IdStringHandler::readCsvFile(QString const& path)
{
    QString text;
    try {
        text = FileStream::readTextFile_E(path, TextCodec::utf8);
    } catch (Exception const&) {
        // With the empty set, each membership test on this list simply answers false.
        Logger::logError(csvLoadFailedId, {path});
        return {};
    }
    QStringList const lines = text.split(QLatin1Char('\n'));
    QSet<QString> entries;
    for (int i = 1; i < lines.size(); ++i)
        entries.insert(lines.at(i));
    return entries;
}

QSet<QString> const& IdStringHandler::articles()
{
    return Static::constant([] { return readCsvFile(articlesFile); });
}

QSet<QString> const& IdStringHandler::commonWords()
{
    return Static::constant([] { return readCsvFile(commonWordsFile); });
}

QSet<QString> const& IdStringHandler::trackNumberWords()
{
    return Static::constant([] { return readCsvFile(trackNumberWordsFile); });
}

QSet<QString> const& IdStringHandler::numberBridgeWords()
{
    return Static::constant([] { return readCsvFile(numberBridgeWordsFile); });
}

QSet<QString> const& IdStringHandler::discNumberWords()
{
    return Static::constant([] { return readCsvFile(discNumberWordsFile); });
}

QSet<QString> const& IdStringHandler::numberSeparatorWords()
{
    return Static::constant([] { return readCsvFile(numberSeparatorWordsFile); });
}

QSet<QString> const& IdStringHandler::invalidSingleWords()
{
    return Static::constant([] { return readCsvFile(invalidSingleWordsFile); });
}

QSet<QString> const& IdStringHandler::invalidArtistWords()
{
    return Static::constant([] { return readCsvFile(invalidArtistWordsFile); });
}

QSet<QString> const& IdStringHandler::invalidAlbumWords()
{
    return Static::constant([] { return readCsvFile(invalidAlbumWordsFile); });
}

QSet<QString> const& IdStringHandler::invalidTitleWords()
{
    return Static::constant([] { return readCsvFile(invalidTitleWordsFile); });
}

QSet<QString> const& IdStringHandler::invalidGeneralWords()
{
    return Static::constant([] { return readCsvFile(invalidGeneralWordsFile); });
}

QSet<QString> const& IdStringHandler::invalidVariousArtistsWords()
{
    return Static::constant([] { return readCsvFile(invalidVariousArtistsWordsFile); });
}

QSet<QString> const& IdStringHandler::invalidAdditionalWords()
{
    return Static::constant([] { return readCsvFile(invalidAdditionalWordsFile); });
}

bool IdStringHandler::isArticle(QString const& text)
{
    return inList(articles(), text);
}

bool IdStringHandler::isCommonWord(QString const& text)
{
    return inList(commonWords(), text);
}

bool IdStringHandler::isDiscNumberWord(QString const& text)
{
    return inList(discNumberWords(), text);
}

bool IdStringHandler::isNumberBridgeWord(QString const& text)
{
    return inList(numberBridgeWords(), text);
}

bool IdStringHandler::isNumberSeparatorWord(QString const& text)
{
    return inList(numberSeparatorWords(), text);
}

bool IdStringHandler::isTrackNumberWord(QString const& text)
{
    // The track words alone, then each followed by each number word, in that order.
    static auto const& endings = Static::constant([] {
        QList<SuffixWord> const trackWords = suffixWords(IdStringHandler::trackNumberWords());
        QList<SuffixWord> const bridgeWords = suffixWords(IdStringHandler::numberBridgeWords());
        // Two track words and three number words give 2 + 2 * 3 = 8 endings.
        QList<SuffixWord> all = trackWords;
        for (SuffixWord const& track : trackWords) {
            for (SuffixWord const& bridge : bridgeWords)
                all.append({track.text + bridge.text, track.size + bridge.size});
        }
        return all;
    });
    // The case-folded last units of the endings (three, or as many as the shortest ending has):
    // a text whose last units fold to no ending's ends with none, which spares the case-blind
    // comparisons for nearly every word. No tails (every text compared in full) when an ending
    // is empty or has a surrogate among those units.
    // The tail length, and the keys of the endings' tails: each unit folded, 16 bits a unit.
    struct Tails {
        int length = 0;
        QSet<quint64> keys;
    };
    // Packs the last length units into one number: "ack" gives 0x00610063006B, 48 of the 64 bits.
    // The text must have at least length units, or the index would start below zero. plain is only
    // ever cleared here, so the caller sets it to true first.
    static auto const tailKey = [](QString const& text, int length, bool* plain) {
        quint64 key = 0;
        for (int i = text.size() - length; i < text.size(); ++i) {
            QChar const c = text.at(i);
            *plain = *plain && !c.isSurrogate();
            key = key << 16 | c.toCaseFolded().unicode();
        }
        return key;
    };
    static auto const& tails = Static::constant([] {
        Tails result;
        int length = 3;
        for (SuffixWord const& ending : endings)
            length = std::min(length, int(ending.text.size()));
        if (length == 0)
            return result;
        for (SuffixWord const& ending : endings) {
            bool plain = true;
            result.keys.insert(tailKey(ending.text, length, &plain));
            // Folding unit by unit cannot fold a surrogate pair, so a key could rule out a real
            // match. The fresh Tails drops the keys gathered so far and has length 0.
            if (!plain)
                return Tails();
        }
        result.length = length;
        return result;
    });
    if (text.isEmpty())
        return false;
    if (tails.length > 0) {
        if (text.size() < tails.length)
            return false;
        bool plain = true;
        quint64 const key = tailKey(text, tails.length, &plain);
        // A stored key proves only that the last units agree, so such a text still needs the full
        // comparison.
        if (plain && !tails.keys.contains(key))
            return false;
    }
    int const n = StringUtil::unicodeSize(text);
    for (SuffixWord const& ending : endings) {
        // With an ending of 5 code points the limit is 12: "soundtrack" has 10 and passes, "the
        // soundtrack" has 14 and does not.
        if (n <= ending.size + 7 && text.endsWith(ending.text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

int IdStringHandler::buildYear()
{
    // The compiler's build date reads "Mmm dd yyyy".
    static char const date[] = __DATE__;
    return QString::fromLatin1(date).right(4).toInt();
}

int IdStringHandler::newestYear()
{
    // The build year is a floor for a clock that runs behind: clock 2001 and build 2020 give 2021.
    return std::max(DateTimeUtil::currentYear(), buildYear()) + 1;
}

int IdStringHandler::toYear(QString const& text)
{
    bool ok = false;
    int const value = text.toInt(&ok, 10);
    return ok && value >= 1900 && value <= newestYear() ? value : -1;
}

int IdStringHandler::toTrackDiscNumber(QString const& text)
{
    bool ok = false;
    int const value = text.toInt(&ok, 10);
    // The range ends right below the first year that toYear() accepts, so no text is both. "07"
    // gives 7, "0" gives -1.
    return ok && value >= 1 && value <= 1899 ? value : -1;
}

QString IdStringHandler::trimSectionDelimiters(QString const& text)
{
    StringIterator front(text);
    int start = 0;
    while (front.hasNext() && isSectionDelimiter(front.next().unicode()))
        start = front.position();
    StringIterator back(text, text.size());
    int end = text.size();
    // Stopping at start keeps the ends from crossing, so a text of delimiters alone gives an empty
    // result. " - Title –" gives start 3 and end 8, hence "Title".
    while (back.position() > start) {
        unsigned int code = back.previous().unicode();
        if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (!isSectionDelimiter(code))
            break;
        end = back.position();
    }
    return text.mid(start, end - start);
}

IdStringValidityType IdStringHandler::validateString(QList<IdWord*> const& words)
{
    if (words.isEmpty())
        return IdInvalidString;
    // Delimiters and dashes are left out, so they neither add weight nor come between a number and
    // its unit.
    QList<IdWord const*> regular;
    for (IdWord const* word : words) {
        if (word->type == IdRegularWord)
            regular.append(word);
    }
    if (regular.size() == 1 && inList(invalidSingleWords(), regular.first()->text))
        return IdInvalidString;
    qint32 total = 0, artist = 0, album = 0, title = 0, general = 0, various = 0, additional = 0;
    for (int i = 0; i < regular.size(); ++i) {
        IdWord const* word = regular.at(i);
        QString const lower = word->text.toLower();
        qint32 const length = StringUtil::unicodeSize(word->text);
        total += length;
        // A number right before a technical word is its quantity ('320 kbps'): technical too, or
        // a bit-rate note, whose digits outweigh the unit, would pass for a name.
        bool const quantity = i + 1 < regular.size() && StringUtil::isNumeric(word->text)
                              && invalidGeneralWords().contains(regular.at(i + 1)->text.toLower());
        // "320 kbps" has 7 code points, all technical when the number counts as general; otherwise
        // only 4 would be, and 40 is below the 49 needed below. A word found in several lists
        // counts once, for the first.
        if (quantity)
            general += length;
        else if (invalidArtistWords().contains(lower))
            artist += length;
        else if (invalidAlbumWords().contains(lower))
            album += length;
        else if (invalidTitleWords().contains(lower))
            title += length;
        else if (invalidGeneralWords().contains(lower))
            general += length;
        else if (invalidVariousArtistsWords().contains(lower))
            various += length;
        else if (invalidAdditionalWords().contains(lower))
            additional += length;
    }
    // Without additional words the five tallies together need 70 percent of the total: 7 of 10
    // code points are enough, 6 are not. A run without regular words gives 0 >= 0 and is invalid.
    if (additional == 0) {
        if ((artist + album + title + general + various) * 10 >= total * 7)
            return various > 0 && artist > 0 ? IdVariousArtistsString : IdInvalidString;
        return IdValidString;
    }
    // With additional words the largest single tally decides. A tie goes to the earlier one in the
    // order artist, album, title, general. The various-artists tally is no candidate; it only adds
    // to the total.
    qint32 largest = artist;
    IdStringValidityType verdict = IdArtistPlaceholderString;
    if (album > largest) {
        largest = album;
        verdict = IdAlbumPlaceholderString;
    }
    if (title > largest) {
        largest = title;
        verdict = IdTitlePlaceholderString;
    }
    if (general > largest) {
        largest = general;
        verdict = IdInvalidString;
    }
    // Additional words alone leave largest at 0 while verdict still names the artist, so that case
    // is caught first. Additional 7 and artist 6 of 15 give 130 >= 105 and keep the verdict; of
    // 19, 130 < 133 makes the text valid.
    if (largest == 0 || (additional + largest) * 10 < total * 7)
        return IdValidString;
    return verdict;
}
