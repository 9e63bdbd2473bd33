/*
 * Unifies letter case and replaces rare misspellings by similar, more frequent ones. Sections are
 * gathered into a table, grouped by their lower-case text into entries, and each entry counts
 * votes. The case pass runs first and settles each word by majority; the typo pass then lets an
 * entry with few votes take over the words of a similar one with clearly more. The last method
 * applies the same typo rule to stored identification results instead of sections.
 */
#include "app/identification/IdCapsAndTypoHandler.h"

#include "app/identification/IdArtistName.h"
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdSection.h"
#include "app/identification/IdString.h"
#include "app/identification/IdWord.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QVector>

namespace {

// Values beyond the last Unicode code point become U+FFFD, the replacement character, so that the
// result can be encoded again.
uint caseMapped(uint mapped)
{
    return mapped > 0x10FFFF ? 0xFFFD : mapped;
}

// The file whose string lists hold the section.
IdAudioFile const* fileOfSection(IdSection const* section)
{
    // Relies on appendStringList() making the file the QObject parent of its lists; a section
    // without a string or list gives null.
    IdString const* string = section->string();
    IdStringList const* list = string ? string->stringList() : nullptr;
    return list ? qobject_cast<IdAudioFile const*>(list->parent()) : nullptr;
}

// The k-th regular word of the section; null when it has fewer.
IdWord* regularWordAt(IdSection const* section, int k)
{
    for (IdWord* word : section->words) {
        // The && decrements k only for regular words, so other words in between do not shift the
        // count; k starts at 0.
        if (word->isRegular() && k-- == 0)
            return word;
    }
    return nullptr;
}

} // namespace

IdCapsAndTypoEntry::IdCapsAndTypoEntry(QObject* parent)
    : QObject(parent)
{
}

int IdCapsAndTypoEntry::votes() const
{
    return int(voteFlags.count(true));
}

// Files in one folder repeat its name, which would let a large folder outvote the rest. A folder
// name therefore votes once per level: the same parent name from 30 files adds 30 sections but one
// vote. The sections that do not vote are still corrected along with the others.
void IdCapsAndTypoEntry::addSection(IdSection* section)
{
    sections.append(section);
    bool vote = true;
    IdString* string = section->string();
    IdStringList const* list = string ? string->stringList() : nullptr;
    if (list && list->type == IdFolderNames) {
        int const position = list->strings.indexOf(string);
        if (position < 0) {
            Logger::logError(sectionNotInListId, {string->text});
        } else if (folderNameIndices.contains(position)) {
            vote = false;
        } else {
            folderNameIndices.append(position);
        }
    }
    // Appended for each section, whatever its vote, because voteFlags is read by the index of
    // sections.
    voteFlags.append(vote);
}

// Chooses the case of each character by majority: "the Who", "The who" and "The Who" give "The
// Who". An empty result means that there is nothing to unify, as when the spellings differ in more
// than case, and callers then leave their texts alone.
QString IdCapsAndTypoHandler::fixCaps(QStringList const& spellings)
{
    if (spellings.isEmpty())
        return QString();
    if (spellings.size() == 1)
        return spellings.first();
    QString const& first = spellings.first();
    for (QString const& spelling : spellings) {
        if (spelling.compare(first, Qt::CaseInsensitive) != 0)
            return QString();
    }
    QList<QVector<uint>> codes;
    // UCS-4 makes one index one whole character, including those that need two UTF-16 units.
    for (QString const& spelling : spellings)
        codes.append(spelling.toUcs4());
    QVector<uint> const& reference = codes.first();
    QVector<uint> result;
    result.reserve(reference.size());
    for (int i = 0; i < reference.size(); ++i) {
        uint const c = reference.at(i);
        uint const lower = caseMapped(QChar::toLower(c));
        uint const upper = caseMapped(QChar::toUpper(c));
        // Digits, blanks and other characters without case need no vote.
        if (lower == upper) {
            result.append(lower);
            continue;
        }
        int lowerCount = 0;
        int upperCount = 0;
        for (QVector<uint> const& code : qAsConst(codes)) {
            if (i >= code.size())
                continue;
            lowerCount += code.at(i) == lower ? 1 : 0;
            upperCount += code.at(i) == upper ? 1 : 0;
        }
        // Some spelling has neither form here, because it is shorter or holds a titlecase
        // character such as U+01C5, whose lower and upper forms are two other characters. The vote
        // would be incomplete, so the first spelling wins whole.
        if (lowerCount + upperCount != spellings.size())
            return first;
        // A tie goes to the capital: "live" against "Live" gives "Live".
        result.append(upperCount >= lowerCount ? upper : lower);
    }
    return QString::fromUcs4(result.constData(), result.size());
}

// The votes a spelling needs to replace one with the given votes: half as many again, rounded
// down, but at least 3. So 1 and 2 votes need 3, 3 need 4, and 4 need 6.
int IdCapsAndTypoHandler::typoThreshold(int votes)
{
    return 3 * votes <= 5 ? 3 : 3 * votes / 2;
}

void IdCapsAndTypoHandler::appendRegularSectionRows(IdTable<IdSection*>* table, IdStringList const* list)
{
    for (IdString* string : list->strings) {
        string->setSectionSplitMask(3);
        QList<IdSection*> row;
        for (IdSection* section : qAsConst(string->sections)) {
            // Columns count only sections with a regular word: if the first of three sections has
            // none, the second one lands in column 0.
            if (section->hasRegularWord)
                row.append(section);
        }
        table->appendRow(row);
    }
}

// With a column of 0 or more, only that column's sections are compared with each other. A negative
// column mixes the sections of the whole table, and then a spelling can be replaced only by one
// that shares a file with it.
void IdCapsAndTypoHandler::fixCapsAndTypos(IdTable<IdSection*> const* table, int column)
{
    QObject temporary;
    QMap<QString, IdCapsAndTypoEntry*> entries;
    auto add = [&](IdSection* section) {
        if (!section)
            return;
        // Spellings that differ only in case meet in one entry. The key is kept from before the
        // corrections, and the typo pass compares these keys.
        QString const key = section->text.toLower();
        IdCapsAndTypoEntry*& entry = entries[key];
        if (!entry)
            entry = new IdCapsAndTypoEntry(&temporary);
        entry->addSection(section);
    };
    for (QList<IdSection*> const& row : table->rows) {
        if (column < 0) {
            for (IdSection* section : row)
                add(section);
        } else if (column < row.size()) {
            add(row.at(column));
        }
    }

    // Letter case, word position by word position.
    for (IdCapsAndTypoEntry const* entry : qAsConst(entries)) {
        // Ends at the first position where fewer than two sections still have a regular word, so
        // an entry with a single section is left at once.
        for (int k = 0;; ++k) {
            QList<IdWord*> words;
            QStringList spellings;
            for (int i = 0; i < entry->sections.size(); ++i) {
                IdWord* word = regularWordAt(entry->sections.at(i), k);
                if (!word)
                    continue;
                words.append(word);
                // Only voting sections supply a spelling, but words holds the others too, so they
                // receive the result.
                if (entry->voteFlags.at(i))
                    spellings.append(word->text);
            }
            if (words.size() < 2)
                break;
            if (spellings.isEmpty()) {
                Logger::logError(noSpellingId);
                continue;
            }
            QString const unified = fixCaps(spellings);
            if (unified.isEmpty())
                continue;
            for (IdWord* word : qAsConst(words)) {
                if (word->text == unified)
                    continue;
                word->text = unified;
                // The type and the section were worked out from the old text, so both are
                // refreshed after the change.
                word->determineType();
                if (IdSection* section = word->section())
                    section->update();
            }
        }
    }

    // Rare spellings.
    bool const sameFileOnly = column < 0;
    QMap<IdCapsAndTypoEntry const*, QSet<IdAudioFile const*>> filesOfEntry;
    if (sameFileOnly) {
        for (IdCapsAndTypoEntry const* entry : qAsConst(entries)) {
            QSet<IdAudioFile const*>& set = filesOfEntry[entry];
            for (IdSection const* section : entry->sections)
                set.insert(fileOfSection(section));
        }
    }
    for (auto e = entries.cbegin(); e != entries.cend(); ++e) {
        IdCapsAndTypoEntry const* entry = e.value();
        // Votes come from the flags, which no correction alters, so replacing one entry does not
        // change the chances of those after it.
        int const votes = entry->votes();
        if (votes > maximumReplaceableVotes)
            continue;
        int const threshold = typoThreshold(votes);
        IdCapsAndTypoEntry const* best = nullptr;
        int bestVotes = 0;
        for (auto f = entries.cbegin(); f != entries.cend(); ++f) {
            IdCapsAndTypoEntry const* other = f.value();
            if (other == entry || other->sections.isEmpty())
                continue;
            int const otherVotes = other->votes();
            // The strict comparison with bestVotes keeps the earlier key when two candidates have
            // equal votes. For an entry with 1 vote, candidates with 3 and 5 votes both qualify
            // and the one with 5 wins.
            if (otherVotes < threshold || otherVotes <= bestVotes)
                continue;
            if (sameFileOnly && !filesOfEntry.value(entry).intersects(filesOfEntry.value(other)))
                continue;
            if (!StringUtil::isSimilar(e.key(), f.key()))
                continue;
            best = other;
            bestVotes = otherVotes;
        }
        if (!best)
            continue;
        // Only the words are respelled: a section that ends in a blank or a bracket before a
        // number keeps it, so that the number is not glued to the words.
        QString const text = best->sections.first()->regularSpanText();
        for (IdSection* section : entry->sections)
            section->setRegularSpanData(text);
    }
}

void IdCapsAndTypoHandler::fixCapsAndTypos(QList<IdAudioFile*> const& files, IdStringType type,
                                           LinearProgressObject* progress)
{
    // Owns the table, which goes away with it; the sections belong to the files and keep their
    // corrections.
    QObject temporary;
    auto* table = new IdTable<IdSection*>(&temporary);
    for (IdAudioFile* file : files) {
        if (progress)
            progress->increaseCurrentValue(1);
        if (IdStringList const* list = file->stringList(type))
            appendRegularSectionRows(table, list);
    }
    // Each column is handled on its own, so an artist in one position is not measured against a
    // title in another.
    for (int column = 0; column < table->columnCount; ++column)
        fixCapsAndTypos(table, column);
}

void IdCapsAndTypoHandler::fixInterpretationCapsAndTypos(QList<IdAudioFile*> const& files,
                                                         IdSegmentInterpretation interpretation)
{
    bool const artist = interpretation == IdArtist;
    QMap<QString, QList<IdAudioFile*>> texts;
    for (IdAudioFile* file : files) {
        if (!file->identificationResult.contains(interpretation))
            continue;
        QVariant const value = file->identificationResult.value(interpretation);
        // The key keeps its case here, unlike the section entries, so "Abc" and "abc" are separate
        // texts with separate counts.
        texts[artist ? IdArtistName::fromVariant(value).name(true) : value.toString()].append(file);
    }
    for (auto e = texts.cbegin(); e != texts.cend(); ++e) {
        int const n = e.value().size();
        if (n > maximumReplaceableVotes)
            continue;
        int const threshold = typoThreshold(n);
        auto best = texts.cend();
        int bestCount = 0;
        for (auto f = texts.cbegin(); f != texts.cend(); ++f) {
            int const count = f.value().size();
            // A text needs no test against itself: the threshold is always above its own count,
            // for example 3 for 2 files and 4 for 3.
            if (count < threshold || count <= bestCount || !StringUtil::isSimilar(e.key(), f.key()))
                continue;
            best = f;
            bestCount = count;
        }
        if (best == texts.cend())
            continue;
        if (artist) {
            QStringList floating;
            QStringList fixed;
            for (IdAudioFile const* file : best.value()) {
                IdArtistName const name = IdArtistName::fromVariant(file->identificationResult.value(IdArtist));
                floating.append(name.floatingPart);
                fixed.append(name.fixedPart);
            }
            // The two parts are unified separately so that the name keeps its division. A part
            // whose spellings differ in more than case comes back empty, and the file then keeps
            // its own.
            QString const unifiedFloating = fixCaps(floating);
            QString const unifiedFixed = fixCaps(fixed);
            for (IdAudioFile* file : e.value()) {
                IdArtistName name = IdArtistName::fromVariant(file->identificationResult.value(IdArtist));
                if (!unifiedFloating.isEmpty())
                    name.setFloatingPart(unifiedFloating);
                if (!unifiedFixed.isEmpty())
                    name.setFixedPart(unifiedFixed);
                file->setIdentificationResult(IdArtist, QVariant::fromValue(name));
            }
        } else {
            QStringList spellings;
            for (IdAudioFile const* file : best.value())
                spellings.append(file->identificationResult.value(interpretation).toString());
            QString const unified = fixCaps(spellings);
            if (unified.isEmpty())
                continue;
            // Only the value is replaced; the accuracy stored for the rare spelling stays with the
            // file.
            for (IdAudioFile* file : e.value())
                file->setIdentificationResult(interpretation, unified);
        }
    }
}
