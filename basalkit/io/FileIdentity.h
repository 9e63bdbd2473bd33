#pragma once

#include <QtCore/QString>

struct stat;

// What tells a file apart from another one at the same path and from itself after a change: the
// device and inode that hold it, its size and its modification time (to the nanosecond). A save
// compares the file with what it was when its tags were read, so that it never writes what was
// read from one file into another, nor over the changes another program made since.
struct FileIdentity
{
    bool valid = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    // The status change time, which every write and every change of its attributes sets, also
    // one that puts the modification time back; compared by isUnchangedSince only.
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
    // What the same answer of the system tells besides; no part of the identity.
    quint64 links = 0;
    quint32 mode = 0;
    quint32 owner = 0;
    quint32 group = 0;

    // The identity of the open file; invalid when the system cannot tell it.
    static FileIdentity ofDescriptor(int fd);
    // The identity of the file the path names (a link followed); invalid when there is none.
    static FileIdentity ofPath(QString const& path);
    // The identity a status of the system gives; invalid for anything but a regular file.
    static FileIdentity ofStatus(struct stat const& status);

    // The same file (device and inode).
    bool isSameFile(FileIdentity const& other) const
    {
        return valid && other.valid && device == other.device && inode == other.inode;
    }
    // The same file, unchanged.
    bool operator==(FileIdentity const& other) const
    {
        return isSameFile(other) && size == other.size && modifiedSeconds == other.modifiedSeconds
               && modifiedNanoseconds == other.modifiedNanoseconds;
    }
    bool operator!=(FileIdentity const& other) const { return !(*this == other); }
    // The same file, unchanged since the earlier identity was taken, its change time included:
    // an edit that keeps the size and puts the modification time back shows too. (A rename sets
    // the change time as well, so this is for a file at the path it had then.)
    bool isUnchangedSince(FileIdentity const& earlier) const
    {
        return *this == earlier && changedSeconds == earlier.changedSeconds
               && changedNanoseconds == earlier.changedNanoseconds;
    }

    // Throws when a remembered (valid) identity is no longer that of the open file, or when the
    // path no longer names the open file: the file changed on disk since it was read, and
    // nothing of it is written. An invalid remembered identity checks only the path.
    static void verify_E(int fd, QString const& path, FileIdentity const& remembered, QString const& identifier);
    // The same check with the identity of the open file and of what the path names already asked
    // for: both taken from one file, the latter as the file is now.
    static void verify_E(FileIdentity const& open, FileIdentity const& atPath, FileIdentity const& remembered,
                         QString const& identifier);

    inline static constexpr unsigned int changedOnDiskId = 0x5b8e27d1;
};
