#pragma once

#include "app/identification/IdTypes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class IdAudioFile;
class IdGroupEntry;
class IdString;
class IdWord;

// Words that repeat across the strings of a folder's files, with one entry per string that takes
// part. An active group is the group of each of its words. A group owns its entries.
class IdGroup : public QObject
{
    Q_OBJECT

public:
    // How often a pattern of interpretations occurred among the group's files.
    struct IdGroupPatternCounter {
        QList<IdSegmentInterpretation> pattern;
        int count = 0;
    };

    explicit IdGroup(QObject* parent);

    // 1 for a default group, 2 for a track-number group.
    virtual int type() const = 0;
    // The number of entries.
    virtual int cardinality() const = 0;
    // Entry i; null (and an error logged) for an index outside the entries.
    virtual IdGroupEntry* entry(int i) const = 0;
    virtual void setActive(bool active) = 0;
    virtual void removeWord(IdWord* word) = 0;

    QList<IdGroupPatternCounter> patternCounters;

    // Sorts by cardinality, largest first; groups of equal cardinality keep their order.
    static void sortByCardinality(QList<IdGroup*>& groups);

protected:
    // Logs an index outside the range; true when the index lies inside.
    static bool checkIndex(int i, int count);

private:
    static constexpr unsigned int indexOutOfRangeId = 0x357b4b42;
};

// By cardinality.
bool operator<(IdGroup const& a, IdGroup const& b);

// One string's part of a group; a QObject child of its group.
class IdGroupEntry : public QObject
{
    Q_OBJECT

public:
    explicit IdGroupEntry(QObject* parent);

    virtual IdGroup* parentGroup() const;
    virtual IdString* containingString() const = 0;
    virtual QList<IdWord*> words() const = 0;
};

class IdDefaultGroupEntry;

// A run of equal words (compared without case) found in several strings; the first entry is the
// reference of the others.
class IdDefaultGroup : public IdGroup
{
    Q_OBJECT

public:
    explicit IdDefaultGroup(QObject* parent);

    int type() const override { return 1; }
    int cardinality() const override { return entries.size(); }
    IdGroupEntry* entry(int i) const override;
    void setActive(bool active) override;
    // Takes the word out of the first entry that holds it; an entry left without a regular word
    // is destroyed. Only for a word whose group is this one; the word's group stays.
    void removeWord(IdWord* word) override;

    // The number of words of the first entry; 0 without entries.
    int wordSize() const;
    // The text of word i of the first entry; empty without entries or for an index outside them.
    QString wordStringData(int i) const;
    // Becomes the entry's parent, then lists it unless its words differ from the first entry's
    // (in count or text): such an entry is refused with an error and dies with the group.
    bool appendEntry(IdDefaultGroupEntry* entry);
    // Destroys entry i; nothing (but an error logged) for an index outside the entries.
    void removeEntryAt(int i);

    // Sorts by cardinality, largest first; groups of equal cardinality keep their order.
    static void sortByCardinality(QList<IdDefaultGroup*>& groups);

    QList<IdDefaultGroupEntry*> entries;

private:
    static constexpr unsigned int entryWordCountMismatchId = 0x2eca298c;
    static constexpr unsigned int entryWordMismatchId = 0xb8a7381b;
};

// The words of one string in a default group (not owned).
class IdDefaultGroupEntry : public IdGroupEntry
{
    Q_OBJECT

public:
    // A child of the group, not yet listed by it; the words are added as by appendWord().
    IdDefaultGroupEntry(QList<IdWord*> const& words, IdDefaultGroup* group);

    IdString* containingString() const override;
    // The analysed file of that string; null when there is none.
    IdAudioFile* containingFile() const;
    QList<IdWord*> words() const override { return _words; }

    // Adds a word of the entry's string; a word of another string is refused with an error.
    void appendWord(IdWord* word);
    // Orders the words by their position in the string; equal positions keep their order.
    void sortWords();
    void removeWordAt(int i) { _words.removeAt(i); }

private:
    QList<IdWord*> _words;
    // The string of the first word and its file, once asked for: the words of an entry never
    // leave their string.
    mutable IdString* _string = nullptr;
    mutable IdAudioFile* _file = nullptr;

    static constexpr unsigned int wordMismatchId = 0xca1e2759;
};

class IdTrackNumberGroupEntry;

// A column of numbers that count up from string to string.
class IdTrackNumberGroup : public IdGroup
{
    Q_OBJECT

public:
    explicit IdTrackNumberGroup(QObject* parent);

    int type() const override { return 2; }
    int cardinality() const override { return entries.size(); }
    IdGroupEntry* entry(int i) const override;
    void setActive(bool active) override;
    // Destroys the first entry of the word; only for a word whose group is this one.
    void removeWord(IdWord* word) override;

    QList<IdTrackNumberGroupEntry*> entries;
    // The disc of numbers that came as disc x 100 + track; -1 when they did not.
    int discNumber = -1;
};

// One number word of a track-number group and its track number.
class IdTrackNumberGroupEntry : public IdGroupEntry
{
    Q_OBJECT

public:
    IdTrackNumberGroupEntry(IdWord* word, int number, IdTrackNumberGroup* group);

    IdString* containingString() const override;
    QList<IdWord*> words() const override { return {word}; }

    IdWord* word;
    int number;
};
