/*
 * Turns the system's status of a descriptor or a path into one comparable value, and checks that
 * both still mean the same file. Both lookups go through ofStatus, and a failed one gives a
 * default identity, which equals nothing, not even another invalid one.
 */
#include "basalkit/io/FileIdentity.h"

#include "basalkit/messages/Exception.h"

#include <QtCore/QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

FileIdentity FileIdentity::ofStatus(struct stat const& info)
{
    FileIdentity identity;
#ifdef Q_OS_UNIX
    // A folder or device leaves with valid still false.
    if (!S_ISREG(info.st_mode))
        return identity;
    identity.valid = true;
    identity.device = quint64(info.st_dev);
    identity.inode = quint64(info.st_ino);
    identity.size = qint64(info.st_size);
    identity.modifiedSeconds = qint64(info.st_mtim.tv_sec);
    identity.modifiedNanoseconds = qint64(info.st_mtim.tv_nsec);
    identity.changedSeconds = qint64(info.st_ctim.tv_sec);
    identity.changedNanoseconds = qint64(info.st_ctim.tv_nsec);
    identity.links = quint64(info.st_nlink);
    identity.mode = quint32(info.st_mode);
    identity.owner = quint32(info.st_uid);
    identity.group = quint32(info.st_gid);
#else
    Q_UNUSED(info)
#endif
    return identity;
}

FileIdentity FileIdentity::ofDescriptor(int fd)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0)
        return ofStatus(info);
#else
    Q_UNUSED(fd)
#endif
    return FileIdentity();
}

FileIdentity FileIdentity::ofPath(QString const& path)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0)
        return ofStatus(info);
#else
    Q_UNUSED(path)
#endif
    return FileIdentity();
}

void FileIdentity::verify_E(int fd, QString const& path, FileIdentity const& remembered, QString const& identifier)
{
    FileIdentity const open = ofDescriptor(fd);
    // Without a valid open identity the check passes and the path is not looked up.
    if (open.valid)
        verify_E(open, ofPath(path), remembered, identifier);
}

void FileIdentity::verify_E(FileIdentity const& open, FileIdentity const& atPath, FileIdentity const& remembered,
                            QString const& identifier)
{
    if (!open.valid)
        return;
    // The path names the open file, so its answer is the open file's as it is now.
    bool const changed = !atPath.isSameFile(open) || (remembered.valid && atPath != remembered);
    // A missing file at the path gives an invalid atPath, which counts as changed. The same inode
    // with a remembered size of 100 and 120 now passes isSameFile but fails the comparison with
    // remembered.
    if (changed)
        throw Exception(changedOnDiskId, {identifier});
}
