#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class LinearProgressObject;

// The file-system steps the relocation's ways share.
namespace RelocationFolders {

// The path with the platform's separators and without a trailing one, for messages.
QString native(QString const& path);
// Renames a folder without replacing anything; fails with the rename message.
void rename_E(QString const& from, QString const& to);
// The folders of the path that do not exist yet, the outermost first.
QStringList missingFoldersOf(QString const& folder);
// Removes those of the folders that are empty, the last first.
void removeEmpty(QStringList const& folders);
// The number of files below the folder; 0 when it cannot be listed.
int fileCount(QString const& folder);

} // namespace RelocationFolders

// Moves the content of one folder tree into another entry by entry, merging into folders that
// exist there. The steps come in this order: list, checkConflicts_E, makeFolders_E,
// transferFiles_E, removeCopiedSources_E, removeEmptiedFolders; after a failure or a cancel
// between them, rollBack puts back what moved. Files on one file system are renamed; across file
// systems each is copied under a name that shows only once the copy is whole (a symbolic link is
// made again, pointing where it pointed), and the sources go only after every copy has been
// written out and only where another file holds them, so that at any moment each file is whole
// in one place at least.
class LibraryEntryMove
{
public:
    // Both roots as slash paths (with a trailing '/').
    LibraryEntryMove(QString const& oldRoot, QString const& newRoot);
    ~LibraryEntryMove();
    LibraryEntryMove(LibraryEntryMove const&) = delete;
    LibraryEntryMove& operator=(LibraryEntryMove const&) = delete;

    // A file below the new root that is another file than its source with the size and the bytes
    // of it (a symbolic link with the same target) is a copy an interrupted run of this move made:
    // it is taken as made, not as a conflict, and its source goes with the other copied ones.
    bool acceptOwnCopies = false;
    // Counts the folders and files; may be null.
    LinearProgressObject* progress = nullptr;
    // Asked before each file; true stops the transfer.
    std::function<bool()> canceled;
    // Called before each file is moved (it may throw) and after each step of a file ("transferred"
    // and "sourceRemoved" with the file's index, "flushed" with -1).
    std::function<void(int)> beforeFile;
    std::function<void(char const*, int)> afterStep;

    // One listing of the old tree; a folder that cannot be read fails it.
    void list_E();
    // Fails with the conflict message when a listed file would replace an entry below the new root.
    void checkConflicts_E();
    // The new root and every listed folder below it.
    void makeFolders_E();
    // Renames or copies every file; false when canceled was true before a file.
    bool transferFiles_E();
    // Writes the copies out, then removes their sources.
    void removeCopiedSources_E();
    // Puts back what moved and removes the folders this move made; false when something could not
    // go back (an error naming both folders is logged then).
    bool rollBack();
    // Removes the folders of the old tree that are empty now, the deepest first, and the old root
    // when it is empty.
    void removeEmptiedFolders();

    int fileCount() const { return _files.size(); }

private:
    struct Entry
    {
        QString folder;
        QString name;
        bool regular = true;
        bool link = false;
        bool ownCopy = false;
        QString relativePath() const { return folder.isEmpty() ? name : folder + QLatin1Char('/') + name; }
    };

    struct FolderPair;

    void walk_E(QByteArray const& root, QString const& relative);
    bool isOwnCopy(Entry const& entry) const;
    void transferFile_E(int index, FolderPair& openFolders);

    QString _oldRoot;
    QString _newRoot;
    QStringList _folders;
    QList<Entry> _files;
    bool _sameFileSystem = false;
    QStringList _created;
    // Files whose source is gone (renamed, or copied and then removed), and files copied whose
    // source is still there, with the index of each copied one.
    QList<QPair<QString, QString>> _moved;
    QList<QPair<QString, QString>> _copied;
    QList<int> _copiedIndex;

    static constexpr unsigned int unreadableFolderId = 0xd4a59819;
    static constexpr unsigned int copyFailedId = 0xd2010c73;
    static constexpr unsigned int removeFailedId = 0x78903771;
    // Error: a source is kept because the entry at its target is no other file holding it.
    static constexpr unsigned int notACopyId = 0x94bc030d;
};
