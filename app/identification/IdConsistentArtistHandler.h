#pragma once

#include "app/identification/IdArtistName.h"
#include "app/identification/IdTypes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class IdAudioFile;
class IdSection;

// The sections at one place of a folder's strings whose texts name one artist (one index name).
class IdConsistentArtistEntry : public QObject
{
    Q_OBJECT

public:
    explicit IdConsistentArtistEntry(QObject* parent);

    // Adds the section and its name while every name shares one index name; a name with another
    // one makes the entry inconsistent, and it takes nothing more.
    void addSection(IdSection* section, IdArtistName const& name);

    bool consistent = true;
    QList<IdSection*> sections;
    QList<IdArtistName> names;
    QString commonIndexName;
    QStringList floatingParts;
};

// One written form for the forms of one artist name (with or without a leading article, first
// name first or behind a comma) found at the same place in a folder's strings.
class IdConsistentArtistHandler
{
public:
    IdConsistentArtistHandler() = delete;

    // Rewrites the sections that hold one name in different forms into its inverted form, with
    // the most frequent floating part (an article used by at most half of them dropped).
    static void ensureArtistNameConsistency(QList<IdAudioFile*> const& files, IdStringType type);
};
