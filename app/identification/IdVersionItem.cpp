/*
 * Finds version notes in a list of words: a signal phrase from a table, the name standing beside
 * it, and the text left over. The phrase rows come from a tab-separated resource. A run of
 * process() first works out which words are inside brackets, then marks matching phrases in a list
 * with one state per word, then lets recordVersions() claim the neighbouring names, and last joins
 * the words that are still free. That state list links the steps, so their order matters: names
 * stop at marked phrases, and the remaining text is what neither step has taken.
 */
#include "app/identification/IdVersionItem.h"

#include "app/identification/IdWord.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/StringIterator.h"
#include "basalkit/text/TextCodec.h"

#include <QtCore/QVector>

namespace {

// The phrase list of the process, deleted at exit.
struct VersionPhraseTable {
    explicit VersionPhraseTable(QList<IdVersionSignalPhrase*> const& phrases)
        : phrases(phrases)
    {
    }
    // The destructor deletes the phrases, so a copy holding the same pointers would delete them a
    // second time.
    VersionPhraseTable(VersionPhraseTable const&) = delete;
    VersionPhraseTable& operator=(VersionPhraseTable const&) = delete;
    ~VersionPhraseTable() { qDeleteAll(phrases); }

    QList<IdVersionSignalPhrase*> phrases;
};

QChar::Category wordCategory(IdWord const* word)
{
    return QChar::category(word->characterData().unicode());
}

bool isOpeningBracket(IdWord const* word)
{
    // The category is that of the first code point alone, so the regular test keeps out a longer
    // text that merely begins with a bracket. Kinds of bracket are not told apart: a round one may
    // be closed by a square one.
    return !word->isRegular() && wordCategory(word) == QChar::Punctuation_Open;
}

bool isClosingBracket(IdWord const* word)
{
    return !word->isRegular() && wordCategory(word) == QChar::Punctuation_Close;
}

bool isLetterOrNumber(unsigned int code)
{
    return QChar::isLetterOrNumber(code);
}

// The name without anything but a letter or a number at its ends.
QString trimName(QString const& name)
{
    // Walks by code point from both ends and cuts by position. For ", The Band " the front stops
    // at 2 and the back at 10, which gives "The Band". With no letter or number in the name, start
    // stays at its size, the second loop does not run and the result is empty.
    StringIterator front(name);
    int start = name.size();
    while (front.hasNext()) {
        int const position = front.position();
        if (isLetterOrNumber(front.next().unicode())) {
            start = position;
            break;
        }
    }
    StringIterator back(name, name.size());
    int end = start;
    while (back.position() > start) {
        int const position = back.position();
        if (isLetterOrNumber(back.previous().unicode())) {
            end = position;
            break;
        }
    }
    return name.mid(start, end - start);
}

// Whether the phrase matches the words from position i on; the position after its last word
// through end.
bool matchPhrase(QList<IdWord*> const& words, int i, IdVersionSignalPhrase const* phrase, int* end)
{
    // t runs through the text while the loop runs through the phrase, and the two need not advance
    // in step, since separators in the text may be passed over. The phrase "live at" (three words
    // with the space) thus matches "Live - at" with end 5, but not "live-at", which has no space
    // before "at". The caller's end is written on success alone.
    int const n = words.size();
    int t = i;
    for (IdWord const* phraseWord : phrase->words) {
        if (phraseWord->isRegular()) {
            // Separators before a regular phrase word are skipped, so extra spaces or punctuation
            // in the text do not prevent a match.
            while (t < n && !words.at(t)->isRegular())
                ++t;
            if (t >= n || words.at(t)->text.compare(phraseWord->text, Qt::CaseInsensitive) != 0)
                return false;
        } else {
            // A separator of the phrase has to be found before the next regular word; other
            // separators on the way are passed over.
            while (t < n && !words.at(t)->isRegular() && words.at(t)->text != phraseWord->text)
                ++t;
            if (t >= n || words.at(t)->isRegular())
                return false;
        }
        ++t;
    }
    *end = t;
    return true;
}

} // namespace

IdVersionSignalPhrase::IdVersionSignalPhrase(QObject* parent)
    : QObject(parent)
{
}

QList<IdVersionSignalPhrase*> const& IdVersionSignalPhrase::phrases()
{
    // The reference stays usable because the table holding the list is kept; callers must not
    // delete the phrases.
    return Static::constant([] { return VersionPhraseTable(readPhrases(versionPhrasesFile)); }).phrases;
}

QList<IdVersionSignalPhrase*> IdVersionSignalPhrase::readPhrases(QString const& path)
{
    QList<IdVersionSignalPhrase*> phrases;
    try {
        QStringList const lines = FileStream::readTextFile_E(path, TextCodec::utf8).split(QLatin1Char('\n'));
        // Starts at 1, so the first line of the file is not taken as a phrase.
        for (int i = 1; i < lines.size(); ++i) {
            QStringList const columns = lines.at(i).split(QLatin1Char('\t'));
            if (columns.size() != 5)
                continue;
            auto* phrase = new IdVersionSignalPhrase;
            // toInt() gives 0 for a column that is not a number, so such a row is kept with the
            // enumerator of value 0 and is not skipped.
            phrase->versionType = IdVersionType(columns.at(0).toInt(nullptr, 10));
            phrase->words = IdWord::createWords(columns.at(1), nullptr);
            // createWords() takes a section as parent and a phrase is none, so the words are made
            // without one and handed over here; the phrase then deletes them with itself.
            for (IdWord* word : phrase->words)
                word->setParent(phrase);
            phrase->signalType = IdVersionSignalPhraseType(columns.at(2).toInt(nullptr, 10));
            phrase->mustBeInBrackets = columns.at(3).toLower() == QLatin1String("true");
            phrase->interpretation = IdSegmentInterpretation(columns.at(4).toInt(nullptr, 10));
            phrases.append(phrase);
        }
    } catch (Exception const&) {
        Logger::logError(phrasesLoadFailedId);
    }
    return phrases;
}

IdVersionItem::IdVersionItem(QList<IdWord*> const& words, QObject* parent)
    : QObject(parent)
{
    initialize(words, false, IdNoInterpretation);
}

IdVersionItem::IdVersionItem(QList<IdWord*> const& words, bool segmentMode, IdSegmentInterpretation interpretation,
                             QObject* parent)
    : QObject(parent)
{
    initialize(words, segmentMode, interpretation);
}

void IdVersionItem::initialize(QList<IdWord*> const& words, bool segmentMode, IdSegmentInterpretation interpretation)
{
    this->words = words;
    text.clear();
    for (IdWord const* word : words)
        text += word->text;
    this->segmentMode = segmentMode;
    this->interpretation = interpretation;
    hasRemainingWords = false;
    hasVersion = false;
    suggestedInterpretation = IdNoInterpretation;
    // Has to come last: the run reads the words, the mode and the interpretation, and it may set
    // hasVersion and suggestedInterpretation, which the lines above reset.
    process({});
}

void IdVersionItem::process(QSet<IdVersionType> const& acceptedTypes)
{
    process(acceptedTypes, IdVersionSignalPhrase::phrases());
}

namespace {

// The position of the only regular word; -1 when there are none or several.
int singleRegularWord(QList<IdWord*> const& words)
{
    // The words "(", "Live", ")" give 1, while "Live 2" has two regular words and gives -1. As -1
    // equals no index, the caller can compare with it directly.
    int single = -1;
    int regularCount = 0;
    for (int i = 0; i < words.size(); ++i) {
        if (words.at(i)->isRegular()) {
            ++regularCount;
            single = i;
        }
    }
    return regularCount == 1 ? single : -1;
}

// For each word whether it stands inside brackets (an opening bracket counts as inside only
// within another pair, a closing one likewise).
QVector<bool> bracketDepths(QList<IdWord*> const& words)
{
    // Despite the name the result holds flags, not depths. For "(a [b])" the outer brackets get
    // false and everything between them true, the inner brackets included. A closing bracket
    // without a partner leaves the depth at 0, and an opening one that is not closed keeps the
    // words after it inside.
    int const n = words.size();
    QVector<bool> inBrackets(n, false);
    int depth = 0;
    for (int i = 0; i < n; ++i) {
        IdWord const* word = words.at(i);
        if (isOpeningBracket(word)) {
            inBrackets[i] = depth >= 1;
            ++depth;
        } else if (isClosingBracket(word) && depth > 0) {
            --depth;
            inBrackets[i] = depth >= 1;
        } else {
            inBrackets[i] = depth >= 1;
        }
    }
    return inBrackets;
}

// Marks the words of every phrase that matches where it may: inside brackets, as the only
// regular word, anywhere when it need not stand in brackets or its kind is accepted.
void markPhrases(IdVersionItem const& item, QList<IdVersionSignalPhrase*> const& phrases,
                 QVector<bool> const& inBrackets, QVector<IdVersionItem::WordSignalState>& states)
{
    QList<IdWord*> const& words = item.words;
    int const n = words.size();
    int const single = singleRegularWord(words);
    for (IdVersionSignalPhrase const* phrase : phrases) {
        // Without this test first() below would be called on an empty list.
        if (phrase->words.isEmpty())
            continue;
        // A phrase tied to an interpretation counts in segment mode alone, and there just for the
        // same interpretation.
        if (phrase->interpretation != IdNoInterpretation
            && !(item.segmentMode && item.interpretation == phrase->interpretation))
            continue;
        QString const& first = phrase->words.first()->text;
        for (int i = 0; i < n; ++i) {
            if (!(item.acceptedTypes.contains(phrase->versionType) || !phrase->mustBeInBrackets || inBrackets.at(i)
                  || i == single))
                continue;
            IdWord const* word = words.at(i);
            // Pins the match to start at the phrase's first word. matchPhrase() skips leading
            // separators, so without this test a match could begin at a space before the phrase
            // and mark that space as well.
            if (!word->isRegular() || word->text.compare(first, Qt::CaseInsensitive) != 0)
                continue;
            int end = 0;
            if (!matchPhrase(words, i, phrase, &end))
                continue;
            // The whole stretch is marked, skipped separators included. A later row overwrites an
            // earlier one on the same words: "live" marks one word, and a later "live at" then
            // marks that word again together with the two after it.
            for (int k = i; k < end; ++k)
                states[k] = {1, phrase->versionType, phrase->signalType};
        }
    }
}

// The free words with every pair of brackets that holds no regular word taken out.
QList<IdWord*> remainingWords(QList<IdWord*> const& words, QVector<IdVersionItem::WordSignalState> const& states)
{
    QList<IdWord*> remaining;
    for (int i = 0; i < words.size(); ++i) {
        if (states.at(i).state == 0)
            remaining.append(words.at(i));
    }
    bool removed = true;
    // Removing an inner pair can leave its outer pair empty, so the scan repeats until a pass
    // removes nothing. In "[()]" the first pass takes out "()" and the second "[]".
    while (removed) {
        removed = false;
        int closing = -1;
        // Going from the end, closing is the nearest closing bracket with no regular word between
        // it and p. Erasing from p on leaves the lower indexes valid, so the scan can go on
        // downwards.
        for (int p = remaining.size() - 1; p >= 0; --p) {
            IdWord const* word = remaining.at(p);
            if (word->isRegular()) {
                closing = -1;
            } else if (isClosingBracket(word)) {
                closing = p;
            } else if (isOpeningBracket(word) && closing != -1) {
                remaining.erase(remaining.begin() + p, remaining.begin() + closing + 1);
                closing = -1;
                removed = true;
            }
        }
    }
    return remaining;
}

} // namespace

void IdVersionItem::process(QSet<IdVersionType> const& acceptedTypes, QList<IdVersionSignalPhrase*> const& phrases)
{
    versionTypes.clear();
    versionTexts.clear();
    // Stored before the marking, because markPhrases() reads the accepted kinds from the item.
    this->acceptedTypes = acceptedTypes;
    QVector<bool> const inBrackets = bracketDepths(words);
    QVector<WordSignalState> states(words.size());
    markPhrases(*this, phrases, inBrackets, states);
    recordVersions(inBrackets, states);

    remainingText.clear();
    hasRemainingWords = false;
    for (IdWord const* word : remainingWords(words, states)) {
        remainingText += word->text;
        // Separators do not count here: when just " - " is left, remainingText is not empty but
        // hasRemainingWords stays false.
        hasRemainingWords = hasRemainingWords || word->isRegular();
    }
}

void IdVersionItem::recordVersions(QVector<bool> const& inBrackets, QVector<WordSignalState>& states)
{
    int const n = words.size();
    for (int j = 0; j < n; ++j) {
        if (states.at(j).state != 1)
            continue;
        // The words this mark uses, kept so that they can be freed again if no name is found.
        QList<int> taken{j};
        QString name;
        // Ends a name where the bracket flag differs from the phrase's, at a word already used, or
        // at a bracket. A dash ends it just for a phrase outside brackets when the words are not
        // one segment; within a segment a dash may be part of the name.
        auto stops = [&](int k, bool dashStops) {
            IdWord const* word = words.at(k);
            return inBrackets.at(k) != inBrackets.at(j) || states.at(k).state != 0 || isOpeningBracket(word)
                || isClosingBracket(word)
                || (dashStops && !segmentMode && !inBrackets.at(j) && word->type == IdDashWord);
        };
        int const signalType = states.at(j).signalType;
        if (signalType == IdNameBeforePhrase) {
            // Walks away from the phrase, so the words are prepended to keep their text order.
            for (int k = j - 1; k >= 0 && !stops(k, true); --k) {
                name.prepend(words.at(k)->text);
                states[k].state = 2;
                taken.append(k);
            }
        } else if (signalType == IdNameAfterPhrase) {
            for (int k = j + 1; k < n && !stops(k, true); ++k) {
                name.append(words.at(k)->text);
                states[k].state = 2;
                taken.append(k);
            }
            // Within brackets of a segment not read as an artist, a featuring phrase may have
            // names on both sides. "(X feat Y)" gives " Y" after and "X " before, joined to " Y, X
            // " and trimmed below to "Y, X".
            if (inBrackets.at(j) && segmentMode && interpretation != IdArtist
                && states.at(j).versionType == IdFeaturingVersion) {
                QString before;
                for (int k = j - 1; k >= 0 && !stops(k, false); --k) {
                    before.prepend(words.at(k)->text);
                    states[k].state = 2;
                    taken.append(k);
                }
                if (!before.isEmpty())
                    name = name.isEmpty() ? before : name + QStringLiteral(", ") + before;
            }
        }
        name = trimName(name);
        hasVersion = true;
        // Set again for each marked word, so the last one visited decides between title and
        // artist.
        suggestedInterpretation = IdTitle;
        auto const type = IdVersionType(states.at(j).versionType);
        auto record = [&] {
            versionTypes.insert(type);
            QString const recorded = versionTexts.value(type);
            // A phrase of several words comes here once per word. For "live at Rome" the visit of
            // "live" stops at the next phrase word with an empty name, and the visit of "at" finds
            // "Rome". Keeping the longer name makes the result independent of that order; of two
            // equally long names the first stays.
            versionTexts.insert(type, name.size() > recorded.size() ? name : recorded);
        };
        switch (type) {
        // These kinds are recorded without a name, so versionText() stays empty for them.
        case IdUnpluggedVersion:
        case IdInstrumentalVersion:
            versionTypes.insert(type);
            break;
        case IdFeaturingVersion:
            // Without a name the word is not recorded as a note: it and what it claimed become
            // free again and can appear in the remaining text.
            if (name.isEmpty()) {
                for (int k : taken)
                    states[k].state = 0;
            } else {
                record();
                // Featured names outside brackets point to an artist text, those inside brackets
                // to a title.
                if (!inBrackets.at(j))
                    suggestedInterpretation = IdArtist;
            }
            break;
        default:
            record();
            break;
        }
    }
}

QString IdVersionItem::versionText(IdVersionType type) const
{
    return versionTexts.value(type);
}
