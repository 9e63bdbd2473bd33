#pragma once

#include "app/identification/IdTypes.h"
#include "basalkit/text/UnicodeChar.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class IdGroup;
class IdSection;
class IdString;

// One token of an analysed text: a run of letters, a run of numbers, or one other code point.
// Its QObject parent is its section (none while a string is being cut). The later stages read and
// write the fields directly.
class IdWord : public QObject
{
    Q_OBJECT

public:
    IdWord(QString const& text, IdSection* parent);

    QString text;
    IdWordType type = IdRegularWord;
    // The active group that holds the word; null when none does.
    IdGroup* group = nullptr;
    // Position among the regular words of its section, and of its whole string; -1 for the others.
    int sectionRegularIndex = -1;
    int stringRegularIndex = -1;
    // IdSectionSplitFlag bits: the cuts that may end a section after this word.
    int sectionSplitFlags = 0;
    IdSplitType splitType = IdNoSplit;
    IdSegmentType segmentType = IdPlainText;
    // How many strings share the word.
    int cardinality = 1;

    // Recomputes the type from the current text.
    void determineType();
    // The first code point of the text; U+0000 for an empty text.
    UnicodeChar characterData() const;
    bool isRegular() const { return type == IdRegularWord; }

    // The section and the string the word lies in; null when it has none.
    IdSection* section() const;
    IdString* string() const;

    // The type of a text: a dash or a delimiter when it is one such code point, else regular.
    static IdWordType typeOf(QString const& text);

    // Cuts a text into words, runs of letters and runs of numbers kept whole, every other code
    // point a word of its own; the words get the parent. Their texts joined give the text back.
    static QList<IdWord*> createWords(QString const& text, IdSection* parent);

private:
    // The section last found as the parent: the later stages ask for a word's section and file
    // very often, and a word seldom changes its parent.
    mutable IdSection* _section = nullptr;
};
