/*
 * Finds the places in a folder's strings where one artist is written in different ways and gives
 * those sections one form. The strings go into a table with a row per file, and the sections of
 * each of its columns into a second table, so the texts compared come from the same position in
 * every file. Sections of a position are gathered in entries by index name, and only an entry with
 * differing texts is rewritten.
 */
#include "app/identification/IdConsistentArtistHandler.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdSection.h"
#include "app/identification/IdString.h"
#include "app/identification/IdStringHandler.h"
#include "app/identification/IdTable.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QMap>

IdConsistentArtistEntry::IdConsistentArtistEntry(QObject* parent)
    : QObject(parent)
{
}

void IdConsistentArtistEntry::addSection(IdSection* section, IdArtistName const& name)
{
    if (!consistent)
        return;
    QString const key = name.indexName();
    // An empty index name never conflicts: its section is taken, and the common name stays open
    // for the next one.
    if (commonIndexName.isEmpty()) {
        commonIndexName = key;
    } else if (!key.isEmpty() && key != commonIndexName) {
        consistent = false;
        return;
    }
    sections.append(section);
    names.append(name);
    // Names without a floating part add nothing here, so this list can be shorter than the names.
    if (!name.floatingPart.isEmpty())
        floatingParts.append(name.floatingPart);
}

void IdConsistentArtistHandler::ensureArtistNameConsistency(QList<IdAudioFile*> const& files, IdStringType type)
{
    QObject temporary;
    auto* strings = new IdTable<IdString*>(&temporary);
    for (IdAudioFile* file : files) {
        if (IdStringList const* list = file->stringList(type))
            strings->appendRow(list->strings);
    }
    for (int c = 0; c < strings->columnCount; ++c) {
        QObject positionParent;
        auto* sections = new IdTable<IdSection*>(&positionParent);
        for (IdString* string : strings->column(c)) {
            string->setSectionSplitMask(3);
            QList<IdSection*> row;
            for (IdSection* section : qAsConst(string->sections)) {
                // Skipped sections leave no gap, so a column of the table counts only sections
                // with a regular word.
                if (section->hasRegularWord)
                    row.append(section);
            }
            sections->appendRow(row);
        }
        for (int d = 0; d < sections->columnCount; ++d) {
            QMap<QString, IdConsistentArtistEntry*> entries;
            for (IdSection* section : sections->column(d)) {
                if (section->text.isEmpty())
                    continue;
                IdArtistName const name(section->text);
                // The reference points into the map: a new key starts as null, and the assignment
                // below stores the entry there.
                IdConsistentArtistEntry*& entry = entries[name.indexName()];
                if (!entry)
                    entry = new IdConsistentArtistEntry(&positionParent);
                entry->addSection(section, name);
            }
            for (IdConsistentArtistEntry const* entry : qAsConst(entries)) {
                if (!entry->consistent || entry->sections.size() < 2)
                    continue;
                bool allEqual = true;
                for (IdSection const* section : entry->sections)
                    allEqual = allEqual && section->text == entry->sections.first()->text;
                if (allEqual)
                    continue;
                int count = 0;
                QString floating = StringUtil::frequentString(entry->floatingParts, &count);
                // An article needs more than half of the names: of 5 names, 2 uses drop it and 3
                // keep it. A floating part that is no article stays however rare it is.
                if (IdStringHandler::isArticle(floating) && count <= entry->names.size() / 2)
                    floating.clear();
                // The sections are rewritten after the walk: a rewritten section must not be
                // read again as a section of this position.
                QList<QPair<IdSection*, QString>> rewrites;
                for (int i = 0; i < entry->sections.size(); ++i) {
                    IdArtistName name = entry->names.at(i);
                    name.setFloatingPart(floating);
                    rewrites.append({entry->sections.at(i), name.name(true)});
                }
                for (auto const& rewrite : qAsConst(rewrites))
                    rewrite.first->setRegularSpanData(rewrite.second);
            }
        }
    }
}
