#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// What the file system code asks of the operating system beyond Qt. Linux implementation.
class PlatformFileSystem
{
public:
    PlatformFileSystem() = delete;

    // The answer of a remote mount query; tests install their own.
    using RemoteMountQuery = bool (*)(QString const& path);

    // Whether the path lies on a network file system. The path, or when it does not exist its
    // nearest existing ancestor, is asked for its file system type. An empty path, or a path
    // whose file system cannot be asked, is not remote.
    static bool isRemoteMount(QString const& path);

    // Replaces the query behind isRemoteMount (null restores the system's). Meant for tests.
    static void setRemoteMountQuery(RemoteMountQuery query);

    // The system's own query, whatever hook is installed.
    static bool systemIsRemoteMount(QString const& path);

    // Whether a statfs file system magic number names a network file system.
    static bool isRemoteFileSystemMagic(quint64 magic);

    // Whether a file system type as /proc/self/mountinfo names it ("nfs4", "cifs", "fuse.sshfs")
    // is a network file system.
    static bool isRemoteFileSystemType(QString const& type);

    // The file system type of the mount that holds the absolute path, read from the text of a
    // mountinfo file; empty when no mount holds it.
    static QString mountFileSystemType(QByteArray const& mountInfo, QString const& absolutePath);

    // The target of a symbolic link exactly as stored (a relative target stays relative); empty
    // when the path is not a link.
    static QString readSymLink(QString const& path);

    // Makes a symbolic link at path that points to target, stored unchanged.
    static bool createSymLink(QString const& target, QString const& path);

    // Renames an entry without ever replacing an existing target and without any copying
    // fallback: 0 on success, else the error number (EXDEV when the two lie on different file
    // systems, EEXIST when the target exists).
    static int renameNoReplace(QString const& source, QString const& target);

    // Copies a file's content and permission bits into a new file that appears under the target
    // name only once it is whole (an unnamed file linked in at the end, or a hidden name renamed
    // without replacing), and never in place of an existing entry. With keepTimes the access and
    // modification times are copied too. Nothing is flushed: whoever removes the source or counts
    // the copy as stored flushes the file system first (flushFileSystem). 0 on success, else the
    // error number (EEXIST when the target exists); a failed copy leaves nothing behind.
    static int copyFileUnflushed(QString const& source, QString const& target, bool keepTimes = false);
    // The same within open folders: name is relative to sourceDir and to targetDir (descriptors
    // of folders, or AT_FDCWD for names relative to the working folder).
    static int copyFileUnflushedAt(int sourceDir, QByteArray const& sourceName, int targetDir,
                                   QByteArray const& targetName, bool keepTimes);
    // Writes everything written so far to the file system that holds the path out to its storage
    // (syncfs): 0 on success, else the error number, also for a write-back that failed earlier.
    static int flushFileSystem(QString const& path);

    // The identity of the file or folder a path leads to (links followed): its device and inode.
    // Both are 0 when the path leads nowhere.
    struct FileIdentity
    {
        quint64 device = 0;
        quint64 inode = 0;
        bool isValid() const { return device != 0 || inode != 0; }
        bool operator==(FileIdentity const& other) const { return device == other.device && inode == other.inode; }
        bool operator!=(FileIdentity const& other) const { return !(*this == other); }
    };
    static FileIdentity fileIdentity(QString const& path);
    // The device of the file system holding the path or, when it does not exist, its nearest
    // existing ancestor; 0 when none is found.
    static quint64 deviceOfNearestExisting(QString const& path);
};
