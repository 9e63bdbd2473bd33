#include "app/identification/IdSegmentHandler.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdString.h"
#include "app/identification/IdStringHandler.h"
#include "app/identification/IdTable.h"
#include "basalkit/text/StringUtil.h"

#include <algorithm>

namespace {

QChar::Category firstCategory(IdWord const* word)
{
    return QChar::category(word->characterData().unicode());
}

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
    return list ? qobject_cast<IdAudioFile const*>(list->parent()) : nullptr;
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

} // namespace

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
        bool everyStringHasOne = true;
        for (IdString const* string : strings) {
            QList<IdWord*> const words = string->words();
            QList<int> found;
            for (int i = 0; i < words.size(); ++i) {
                if (isDelimiterCandidate(words, i))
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
            for (int s = 0; s < strings.size(); ++s) {
                int const i = positions.at(s);
                setHardSplit(allWords.at(s).at(i));
                if (i > 0)
                    setHardSplit(allWords.at(s).at(i - 1));
            }
        }
    }
}

void IdSegmentHandler::markTagDataSplits(IdString* string)
{
    IdStringList const* list = listOf(string);
    IdAudioFile const* file = fileOf(string);
    if (!list || list->type != IdFileName || !file)
        return;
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
            tag->setSectionSplitMask(IdDashSplit | IdBracketedNumberSplit);
            tagSections += tag->sections;
        }
    }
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

void IdSegmentHandler::markYearSplits(IdString* string)
{
    QList<IdWord*> const words = string->words();
    int const newest = IdStringHandler::newestYear();
    for (int i = 0; i < words.size(); ++i) {
        IdWord* year = words.at(i);
        bool ok = false;
        int const value = year->text.toInt(&ok, 10);
        if (!year->isRegular() || !ok || value < 1900 || value > newest)
            continue;
        int opener = -1, closer = -1;
        bool passed = false;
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
        if (opener >= 0) {
            if (opener > 0)
                setHardSplit(words.at(opener - 1));
            setHardSplit(words.at(opener));
        }
        if (i > 0)
            setHardSplit(words.at(i - 1));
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

void IdSegmentHandler::markInvalidWebAddressSplits(IdString* string)
{
    QList<IdWord*> const words = string->words();
    int const n = words.size();
    for (int i = 0; i + 1 < n;) {
        IdWord const* word = words.at(i);
        unsigned int const next = words.at(i + 1)->characterData().unicode();
        bool const web = (word->isRegular()
                          && (word->text.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
                              || word->text.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
                          && next == ':')
            || (word->isRegular() && word->text.compare(QLatin1String("www"), Qt::CaseInsensitive) == 0 && next == '.');
        if (!web) {
            ++i;
            continue;
        }
        int end = n;
        for (int k = i + 2; k < n; ++k) {
            unsigned int const code = words.at(k)->characterData().unicode();
            QChar::Category const category = QChar::category(code);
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
        setHardSplit(words.at(end - 1));
        i = end + 1;
    }
}
