#include "basalkit/io/FileIdentity.h"

#include "basalkit/messages/Exception.h"

#include <QtCore/QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

#ifdef Q_OS_UNIX
FileIdentity fromStat(struct stat const& info)
{
    FileIdentity identity;
    identity.valid = true;
    identity.device = quint64(info.st_dev);
    identity.inode = quint64(info.st_ino);
    identity.size = qint64(info.st_size);
    identity.modifiedSeconds = qint64(info.st_mtim.tv_sec);
    identity.modifiedNanoseconds = qint64(info.st_mtim.tv_nsec);
    return identity;
}
#endif

} // namespace

FileIdentity FileIdentity::ofDescriptor(int fd)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        return fromStat(info);
#else
    Q_UNUSED(fd)
#endif
    return FileIdentity();
}

FileIdentity FileIdentity::ofPath(QString const& path)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode))
        return fromStat(info);
#else
    Q_UNUSED(path)
#endif
    return FileIdentity();
}

void FileIdentity::verify_E(int fd, QString const& path, FileIdentity const& remembered, QString const& identifier)
{
    FileIdentity const open = ofDescriptor(fd);
    if (!open.valid)
        return;
    bool const changed = (remembered.valid && open != remembered) || !ofPath(path).isSameFile(open);
    if (changed)
        throw Exception(changedOnDiskId, {identifier});
}
