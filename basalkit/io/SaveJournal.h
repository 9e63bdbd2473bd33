#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

// The bytes a save in place is about to overwrite, kept in a hidden file until the save is done,
// so that a save killed while bytes move is rolled back: the next load of the folder or save in
// it (or the next start of the program) finds the journal, puts the original bytes back, checks
// them by size and hash and removes it. The save holds its journal locked while it runs, so a
// journal that can be locked is of a save that ended.
//
// A journal lies beside its file or, when that folder takes no new file, in the folder "journals"
// of the per-user data folder; its name is a hidden work file's (WorkFiles) tagged with a digest
// of the target it records. It holds the file's device, inode, birth time and old size, the
// offset and SHA-256 hash of the bytes kept, the target, and the bytes. A journal beside its file
// records the file's name only: it stands for the file of that name in the folder it lies in,
// wherever that folder is now. A journal of the per-user folder records the file's folder by its
// path without links, with the folder's device and inode, and its name. It is written and flushed
// before the first byte of the file changes; its header goes last, so a journal cut short by a
// kill is told by its hash and stands for a file that was never touched.
//
// A journal is acted on only where it is one a save could have written: its recorded target hashes
// to its name, a journal beside a file names one entry of its own folder, the target is reached
// without following a link, and it is the same file (device, inode, birth time). Anything else
// changes no file and leaves the journal where it is, with a warning that says why; so does a
// target that is not there. Journals of earlier versions (".NAME.XXXXXX.journal" beside the file,
// "XXXXXX.journal" in the per-user folder, with the file's path) are read by the same rules, the
// name in their own name standing for the file.
class SaveJournal
{
public:
    ~SaveJournal();

    // Keeps the bytes from start to the old end of the open file fd, which the path names;
    // throws when no journal can be written beside the file or in the per-user folder (the file
    // is not touched).
    static std::unique_ptr<SaveJournal> create_E(int fd, QString const& path, qint64 start, QString const& identifier);

    QString const& path() const { return _path; }

    // The save finished: the journal goes.
    void finish();
    // The save failed half-way: the original bytes are put back, and the journal goes once they
    // read back right. False when they could not be put back (the journal stays for the next try).
    bool rollBack();

    // Rolls back the journals of the folder (beside its files) that saves which did not finish
    // left, of this process or another: only files of this user that no running save holds
    // (where the file system keeps no locks, only those written before this process started),
    // never what a link points to. A journal that was never completed is removed. Lists the
    // folder only for names that journals can have.
    static void recoverFolder(QString const& folder);
    // The same for the journals among names of the entries of the open folder dirFd, whose path
    // is folder (a listing made for more).
    static void recoverFolderAt(int dirFd, QString const& folder, QList<QByteArray> const& names);
    // The same for the per-user folder of journals.
    static void recoverUserFolder();
    // Whether the name is that of a journal beside a file (of this version or an earlier one).
    static bool isJournalName(QByteArray const& name);

private:
    SaveJournal() = default;

    QString _path;
    QString _filePath;
    QByteArray _name;
    int _fd = -1;
    int _dirFd = -1;
    int _targetFd = -1;
};
