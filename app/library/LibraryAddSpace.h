#pragma once

#include "app/library/MusicLibrary.h"

#include <QtCore/QList>
#include <QtCore/QString>

class MusicLibraryProcessingData;
struct LibraryAddDecision;

// The room an add needs: what it writes on each file system it writes to (its copies and its
// moves onto another file system), against the space free there.
namespace LibraryAddSpace {

// What the add writes on one file system: a folder on it that exists, and the bytes.
struct Need
{
    QString folder;
    qint64 bytes = 0;
};

// A file system with less free space than the add writes there.
struct Shortage
{
    QString folder;
    qint64 needed = 0;
    qint64 available = 0;
};

// What carrying out the decision writes, by file system of the targets; a file system the add
// writes nothing to is not listed.
QList<Need> needs(LibraryAddDecision const& decision, MusicLibraryProcessingData const* plan, MusicLibrary const* library,
                  MusicLibrary::AddFileOptions const& options);

// The needs the free space of their file systems, as it is now, does not cover.
QList<Shortage> shortages(QList<Need> const& needs);

} // namespace LibraryAddSpace
