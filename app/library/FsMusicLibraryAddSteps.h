#pragma once

#include "basalkit/io/FileIdentity.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

class AudioFile;

// The file steps an add to a library is made of, each whole or undone.
namespace LibraryAddSteps {

// The errors of the library's own checks that the add and its steps both raise.
constexpr unsigned int duplicateOutsideRootId = 0x2f6a0d97;
constexpr unsigned int keptFileMissingId = 0x58e1b3c4;

// A step to undo when a file fails: the entry now at current goes back to original.
struct Undo
{
    QString current;
    QString original;
};

// Undoes the steps, the last first; a step that cannot be undone is logged.
void undoAll(QList<Undo> const& steps);
// The folders of the path that do not exist, the outermost first.
QStringList missingFolders(QString const& folder);
// Removes the folders made (listed outermost first) that are empty again, innermost first.
void removeCreatedFolders(QStringList const& created);
// Stores what was written to the file system of the folder: 0, or the error number.
int flushFileSystemOf(QString const& folder);
// A copy into the library: whole under its name or not there, never in place of an entry, and
// not flushed one by one (the add stores everything it wrote at once).
void copyIntoLibrary_E(QString const& source, QString const& target);
// Throws when the file on disk is no longer the one that was loaded (another program re-tagged,
// replaced or cut it since, or wrote it and put its size and time back: its change time shows
// that): what is added is what the user saw. A file never read is not checked.
void checkUnchanged_E(AudioFile const* file);
// Moves a library file into the set-aside folder under its own path below the root, whatever its
// names: it is there already. Returns where it went.
QString setAside_E(QString const& rootPath, QString const& path);
// Moves or copies a file to its place in the duplicate folder.
void placeDuplicate_E(QString const& path, QString const& target, bool move);
// Whether the two files hold the same bytes.
bool sameContent(QString const& a, QString const& b);

} // namespace LibraryAddSteps

// What one add wrote, in order, and the deletions that wait until it is stored.
struct FsMusicLibraryAddRecord
{
    // An entry the add made or moved: a copy to remove, or an entry to move back to original.
    struct Step
    {
        QString current;
        QString original;
        bool copy = false;
        // The planned file whose step it is, when that file may have to come back alone.
        AudioFile const* file = nullptr;
    };
    // An entry that goes once the kept file is stored, with the way back when it cannot go.
    struct Deletion
    {
        QString path;
        unsigned int messageId = 0;
        QString keptPath;
        QList<Step> undo;
        // The file as it was loaded; it only goes unchanged.
        FileIdentity identity;
    };
    QList<Step> steps;
    QList<Deletion> deletions;

    void copied(QString const& path, AudioFile const* file = nullptr) { steps.append({path, QString(), true, file}); }
    void moved(QString const& current, QString const& original, AudioFile const* file = nullptr)
    {
        steps.append({current, original, false, file});
    }

    // Undoes and forgets the steps of the file: a loser whose kept file could not be placed.
    void putBack(AudioFile const* file);
    // Stores everything written (one flush per file system written to); false when that failed.
    bool flush() const;
    // Undoes every step, the last first.
    void undo() const;
    // Deletes what waited for the flush, each only while its kept file is there and it is as it
    // was loaded; what cannot go comes back. Returns the deletions that did not happen.
    QList<Deletion> deleteWaiting() const;
};

// The related files of one add, source to target, and what became of those moved or copied
// before their turn (the picture files that re-tagged files link to).
struct FsMusicLibraryRelatedFiles
{
    QMap<QString, QString> const& planned;
    bool move = false;
    // Source to whether its target holds it afterwards.
    QHash<QString, bool> done;
};
