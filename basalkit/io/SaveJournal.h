#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

// The bytes a save in place is about to overwrite, kept in a hidden file until the save is done,
// so that a save killed while bytes move is rolled back: the next load of the folder or save in
// it (or the next start of the program, for the journals of the per-user data folder) finds the
// journal, puts the original bytes back, checks them by size and hash and removes it. The save
// holds its journal locked while it runs, so a journal that can be locked is of a save that ended.
//
// A journal lies beside its file (".NAME.XXXXXX.journal") or, when that folder takes no new file,
// in the folder "journals" of the per-user data folder. It holds the file's device, inode and old
// size, the offset and SHA-256 hash of the bytes kept, the file's path, and the bytes. It is
// written and flushed before the first byte of the file changes; its header goes last, so a
// journal cut short by a kill is told by its hash and stands for a file that was never touched.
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
    // never what a link points to. A journal that was never completed is removed once it is
    // older than this process. Lists the folder only for names that journals can have.
    static void recoverFolder(QString const& folder);
    // The same for the journals among names of the folder's entries (a listing made for more).
    static void recoverFolder(QString const& folder, QStringList const& names);
    // The same for the per-user folder of journals.
    static void recoverUserFolder();
    // Whether the name is that of a journal beside a file.
    static bool isJournalName(QString const& name);
    // The name filter (as QDir takes it) that every journal's name matches.
    static QString journalNameFilter();
    // A regular file of this user, not a link, last written before this process started: no save
    // of this process is still writing it.
    static bool isOwnFileOfEarlierProcess(QString const& path);

private:
    SaveJournal() = default;

    QString _path;
    QString _filePath;
    int _fd = -1;
    qint64 _start = 0;
    qint64 _oldSize = 0;
};
