#pragma once

#include "app/identification/IdWord.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class IdString;

// A run of words of a string between two cuts. It owns its words (their QObject parent); its
// QObject parent is its string.
class IdSection : public QObject
{
    Q_OBJECT

public:
    // Takes the words and becomes their parent.
    IdSection(QList<IdWord*> const& words, IdString* parent);

    // The words' texts joined.
    QString text;
    QList<IdWord*> words;
    bool hasRegularWord = false;
    // Position in the string; -1 until the string numbers its sections.
    int index = -1;
    // Whether the section's text recurs across the files of a folder (set by the grouping).
    bool frequent = false;

    // The string the section lies in; null when it has none.
    IdString* string() const;

    // Replaces the words by the words of a new text (fresh words without marks) and updates the
    // string; nothing happens when the text is the current one.
    void setStringData(QString const& text);
    // Replaces the words from the first regular word to the last by those of a new text (from
    // its first regular word to its last); the delimiters and dashes around them stay as they
    // are, with their marks, so that the section still meets its neighbours where it did. A new
    // text without a regular word changes nothing; a section without one takes the whole text
    // (setStringData).
    void setRegularSpanData(QString const& text);
    // The text from the first regular word to the last; empty without a regular word.
    QString regularSpanText() const;
    // After words were edited: rebuilds the text and the indices, then updates the string.
    void update();
    // Makes the section what a new section of its words would be (text, indices, not frequent,
    // the words' parent), without telling the string.
    void renew();

    // The code points from the first to the last regular word of words[first..last] (bounds
    // clamped); -1 for an empty or inverted span and for a span of numbers only.
    static int wordLength(QList<IdWord*> const& words, int first, int last);

private:
    void updateRegularWords();

    // The string last found as the parent (see IdWord).
    mutable IdString* _string = nullptr;
};
