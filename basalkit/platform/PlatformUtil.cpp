#include "basalkit/platform/PlatformUtil.h"

#include "basalkit/common/Static.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSysInfo>

#include <atomic>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

std::atomic<PlatformUtil::Source> cpuSource{nullptr};
std::atomic<PlatformUtil::Source> driveSource{nullptr};

// Domain separation for the digest, so that the key says nothing about the identifiers that any
// other program could compare with.
QByteArray const machineSalt = QByteArrayLiteral("brindletune/client-key/1:");

// The first lines of a small system file; empty when it cannot be read.
QByteArray readSystemFile(QString const& path, qint64 maxSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(maxSize);
}

// The value of the first "key : value" line of /proc/cpuinfo with the key.
QString cpuInfoValue(QList<QByteArray> const& lines, QByteArray const& key)
{
    for (QByteArray const& line : lines) {
        int const colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed() == key)
            return QString::fromUtf8(line.mid(colon + 1).trimmed());
    }
    return QString();
}

// The UUID of the file system mounted at "/", found among the links of /dev/disk/by-uuid by the
// device number; empty when there is none (a container's overlay, for one).
QString rootFileSystemUuid()
{
    struct stat root {};
    if (::stat("/", &root) != 0)
        return QString();
    QDir const byUuid(QStringLiteral("/dev/disk/by-uuid"));
    QStringList const names = byUuid.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (QString const& name : names) {
        struct stat device {};
        QByteArray const path = QFile::encodeName(byUuid.filePath(name));
        if (::stat(path.constData(), &device) == 0 && S_ISBLK(device.st_mode) && device.st_rdev == root.st_dev)
            return name;
    }
    return QString();
}

} // namespace

QString PlatformUtil::systemCpuIdentifier()
{
    QList<QByteArray> const lines = readSystemFile(QStringLiteral("/proc/cpuinfo"), 1 << 16).split('\n');
    QStringList parts;
    for (QByteArray const& key : {QByteArrayLiteral("vendor_id"), QByteArrayLiteral("model name"),
                                  QByteArrayLiteral("CPU implementer"), QByteArrayLiteral("CPU part")}) {
        QString const value = cpuInfoValue(lines, key);
        if (!value.isEmpty())
            parts << value;
    }
    return parts.join(QLatin1Char('|'));
}

QString PlatformUtil::systemDriveIdentifier()
{
    QString const machineId = QString::fromLatin1(readSystemFile(QStringLiteral("/etc/machine-id"), 256).trimmed());
    QString const uuid = rootFileSystemUuid();
    if (machineId.isEmpty() && uuid.isEmpty())
        return QString();
    return machineId + QLatin1Char('|') + uuid;
}

QString PlatformUtil::cpuIdentifier()
{
    Source const source = cpuSource.load();
    return source ? source() : systemCpuIdentifier();
}

QString PlatformUtil::driveIdentifier()
{
    Source const source = driveSource.load();
    return source ? source() : systemDriveIdentifier();
}

QString PlatformUtil::machineIdentifier()
{
    QString const cpu = cpuIdentifier();
    QString const drive = driveIdentifier();
    if (cpu.isEmpty() && drive.isEmpty())
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(machineSalt);
    hash.addData(cpu.toUtf8());
    hash.addData("\n", 1);
    hash.addData(drive.toUtf8());
    return QString::fromLatin1(hash.result().left(24).toHex());
}

QString PlatformUtil::operatingSystemIdentifier()
{
    return Static::constant([] { return QSysInfo::prettyProductName(); });
}

void PlatformUtil::setCpuIdentifierSource(Source source)
{
    cpuSource.store(source);
}

void PlatformUtil::setDriveIdentifierSource(Source source)
{
    driveSource.store(source);
}
