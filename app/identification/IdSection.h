#pragma once

#include "app/identification/IdWord.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class IdString;

// A run of words of a string between two cuts. It owns its words (their QObject parent).
class IdSection : public QObject
{
    Q_OBJECT

public:
    // Takes the words and becomes their parent.
    IdSection(QList<IdWord*> const& words, QObject* parent = nullptr);

    QString text;
    QList<IdWord*> words;

    // The string the section lies in; null when it has none.
    IdString* string() const;
};
