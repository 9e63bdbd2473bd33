#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

struct stat;

// The hidden files the program writes beside a file of the user while it makes that file anew: a
// save's new copy (".saving"), the journal of a save in place (".journal"), the copy that a copy or
// move makes where the file system has no unnamed files. Each has a short name of fixed length,
// ".brindletune-", an optional tag and "-", twelve random letters or digits and the suffix, so
// that it fits wherever the file it stands for fits, whatever that file's name. Its writer holds it
// locked (flock) from before anyone else can take it until it is removed or has taken its final
// name: a hidden file of ours that anyone can lock was left by a writer that ended without
// removing it. Before the first one is made in a folder, the folder is noted in a record of the
// process in the per-user folder (see below), so that the next start finds what a killed process
// left there.
namespace WorkFiles {

// A hidden file made for writing: its descriptor, open for reading and writing and locked, and
// its name in the folder.
struct Created
{
    int fd = -1;
    QByteArray name;
};

// Makes a new hidden file with the tag and suffix (".saving") in the open folder dirFd, with the
// mode (less the umask), and notes the folder (its path, as given; none when empty) in the
// process's record first. 0 on success, else the error number.
int create(int dirFd, QString const& folder, QByteArray const& tag, QByteArray const& suffix, unsigned int mode,
           Created* created);

// Whether the name is one that create gives with the suffix; the tag it carries, where asked for.
bool isName(QByteArray const& name, QByteArray const& suffix, QByteArray* tag = nullptr);

// A hidden file of this user found in an open folder, opened for reading: regular, not a link,
// not held by a running writer.
struct Found
{
    int fd = -1;
    // Its lock was taken: no writer holds it. False where the file system keeps no locks.
    bool locked = false;
    // Last written before this process started.
    bool earlier = false;
};
// Opens the entry and takes its lock without waiting; fd -1 when it is no regular file of this
// user or a running writer holds it. The caller closes the descriptor.
Found openUnheld(int dirFd, QByteArray const& name);
// Removes the entry when it still names the open file; false otherwise.
bool removeEntry(int dirFd, QByteArray const& name, int fd);

// Whether the status was last changed before this process started.
bool isBeforeProcessStart(struct stat const& info);

// The per-user folder of journals and records ("journals" in the per-user data folder); empty
// when there is none.
QString userFolder();

// Calls visit with each folder that a process which has ended without removing its record noted,
// and removes the record once visit returned true for all of its folders (false: a folder that
// is not there now; the record stays for a later call). Records of running processes are left
// alone.
void visitFoldersOfEndedProcesses(std::function<bool(QString const&)> const& visit);

} // namespace WorkFiles
