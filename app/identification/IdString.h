#pragma once

#include "app/identification/IdSection.h"
#include "app/identification/IdTypes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class IdAudioFile;
class IdStringList;

// One analysed text (a folder name, the file name or a tag value), cut into sections at the
// marks its mask selects. It owns its sections; its QObject parent is its list (or nothing, for
// a string of its own).
class IdString : public QObject
{
    Q_OBJECT

public:
    // Made with mask 1 and no sections; the maker calls createSections().
    explicit IdString(QString const& text, QObject* parent = nullptr);

    QString text;
    int sectionSplitMask = IdDashSplit;
    QList<IdSection*> sections;

    // The list the string belongs to; null when it has none.
    IdStringList* stringList() const;

    // The first call cuts the text into words and marks where it may be cut; every call cuts the
    // words into sections at the marks of the mask. Later calls keep the words and their marks.
    void createSections();
    // Cuts the string again when the mask changes.
    void setSectionSplitMask(int mask);

    // All words of all sections, in order.
    QList<IdWord*> words() const;
    QList<IdWord*> regularWords() const;

    // After a section changed: rebuilds the text from the sections and numbers the positions.
    void update();
    // Numbers the sections and the regular words of the whole string.
    void updateStringPositions();

private:
    static void markSplits(QList<IdWord*> const& words);
    void cutSections(QList<IdWord*> const& words);

    // The list last found as the parent (see IdWord).
    mutable IdStringList* _list = nullptr;
};

// The strings of one kind of one file, in the order of their source texts.
class IdStringList : public QObject
{
    Q_OBJECT

public:
    IdStringList(IdStringType type, QObject* parent);

    QList<IdString*> strings;
    IdStringType type;

    // The analysed file the list belongs to; null when it has none.
    IdAudioFile* audioFile() const;

private:
    // The file last found as the parent (see IdWord).
    mutable IdAudioFile* _file = nullptr;
};
