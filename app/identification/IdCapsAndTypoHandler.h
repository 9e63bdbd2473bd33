#pragma once

#include "app/identification/IdTable.h"
#include "app/identification/IdTypes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class IdAudioFile;
class IdSection;
class IdStringList;
class LinearProgressObject;

// The sections of one text (compared in lower case) and whether each one's spelling counts: a
// folder name that all files of a folder share counts once per folder level.
class IdCapsAndTypoEntry : public QObject
{
    Q_OBJECT

public:
    explicit IdCapsAndTypoEntry(QObject* parent);

    void addSection(IdSection* section);
    int votes() const;

    QList<IdSection*> sections;
    QList<bool> voteFlags;
    QList<int> folderNameIndices;

    inline static unsigned int const sectionNotInListId = 0x5364d302;
};

// One letter case and one spelling for the texts of a folder's files, chosen by majority: letter
// case code point by code point, and a rare spelling similar to a clearly more frequent one is
// replaced by it.
class IdCapsAndTypoHandler
{
public:
    IdCapsAndTypoHandler() = delete;

    // Cuts every string of the list at the marks of the first cut and appends one row per string
    // to the table: its sections that hold a regular word.
    static void appendRegularSectionRows(IdTable<IdSection*>* table, IdStringList const* list);

    // The one spelling of texts that differ in letter case only; null when they differ beyond it
    // or there is none. Each cased code point takes the case most spellings give it (upper on a
    // tie); the first spelling whole when some spelling has another character there.
    static QString fixCaps(QStringList const& spellings);

    // The strings of the type of all files, column by column of their sections.
    static void fixCapsAndTypos(QList<IdAudioFile*> const& files, IdStringType type, LinearProgressObject* progress);
    // The sections of one column of the table, or of the whole table for column -1; then a rare
    // spelling is replaced only by one found in the same file.
    static void fixCapsAndTypos(IdTable<IdSection*> const* table, int column);
    // The files' results of the interpretation.
    static void fixInterpretationCapsAndTypos(QList<IdAudioFile*> const& files, IdSegmentInterpretation interpretation);

    // The votes a similar text needs to replace one of the given votes.
    static int typoThreshold(int votes);

    inline static int const maximumReplaceableVotes = 6;
    inline static unsigned int const noSpellingId = 0x769dcd95;
};
