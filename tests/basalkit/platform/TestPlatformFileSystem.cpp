#include "basalkit/platform/PlatformFileSystem.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <cerrno>

namespace {

QString askedPath;

bool everythingRemote(QString const& path)
{
    askedPath = path;
    return true;
}

// A mount table as the kernel writes it: octal escapes in paths, optional fields before "-".
QByteArray const mountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 0:40 / /mnt rw,relatime shared:5 master:2 - nfs4 server:/export rw,vers=4.2\n"
    "31 30 0:41 / /mnt/my\\040share rw,nosuid - fuse.sshfs user@host:/music rw\n"
    "32 22 0:42 / /media/usb rw - vfat /dev/sdb1 rw\n"
    "33 22 0:43 / /media/usb rw - cifs //host/share rw\n"
    "broken line\n";

} // namespace

class TestPlatformFileSystem : public QObject
{
    Q_OBJECT

private slots:
    void remoteMagicNumbers_data()
    {
        QTest::addColumn<quint64>("magic");
        QTest::addColumn<bool>("remote");
        QTest::newRow("nfs") << quint64(0x6969) << true;
        QTest::newRow("smb") << quint64(0x517B) << true;
        QTest::newRow("cifs") << quint64(0xFF534D42) << true;
        QTest::newRow("smb2") << quint64(0xFE534D42) << true;
        QTest::newRow("9p") << quint64(0x01021997) << true;
        QTest::newRow("ceph") << quint64(0x00C36400) << true;
        QTest::newRow("ext4") << quint64(0xEF53) << false;
        QTest::newRow("tmpfs") << quint64(0x01021994) << false;
        QTest::newRow("fuse is decided by its type name") << quint64(0x65735546) << false;
    }
    void remoteMagicNumbers()
    {
        QFETCH(quint64, magic);
        QFETCH(bool, remote);
        QCOMPARE(PlatformFileSystem::isRemoteFileSystemMagic(magic), remote);
    }

    void remoteTypeNames()
    {
        for (char const* remote : {"nfs", "nfs4", "cifs", "smb3", "9p", "ceph", "fuse.sshfs"})
            QVERIFY2(PlatformFileSystem::isRemoteFileSystemType(remote), remote);
        for (char const* local : {"ext4", "btrfs", "tmpfs", "vfat", "fuse", "fuse.ntfs-3g", ""})
            QVERIFY2(!PlatformFileSystem::isRemoteFileSystemType(local), local);
    }

    void mountTypeOfPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::newRow("root") << "/home/user/a.mp3"
                              << "ext4";
        QTest::newRow("mount point itself") << "/mnt"
                                            << "nfs4";
        QTest::newRow("below mount") << "/mnt/music/a.mp3"
                                     << "nfs4";
        QTest::newRow("escaped blank") << "/mnt/my share/a.mp3"
                                       << "fuse.sshfs";
        QTest::newRow("prefix is not a component") << "/mnt/my sharer"
                                                   << "nfs4";
        QTest::newRow("later mount on the same point") << "/media/usb/a"
                                                       << "cifs";
    }
    void mountTypeOfPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QCOMPARE(PlatformFileSystem::mountFileSystemType(mountInfo, path), type);
        QCOMPARE(PlatformFileSystem::mountFileSystemType(QByteArray(), path), QString());
    }

    void localFolderIsNotRemote()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(!PlatformFileSystem::systemIsRemoteMount(dir.path()));
        // A path that does not exist yet is asked through its nearest existing ancestor.
        QVERIFY(!PlatformFileSystem::systemIsRemoteMount(dir.path() + "/not/yet/there"));
        QVERIFY(!PlatformFileSystem::systemIsRemoteMount(QString()));
    }

    void queryCanBeReplaced()
    {
        PlatformFileSystem::setRemoteMountQuery(&everythingRemote);
        bool const hooked = PlatformFileSystem::isRemoteMount("/some/path");
        PlatformFileSystem::setRemoteMountQuery(nullptr);
        QVERIFY(hooked);
        QCOMPARE(askedPath, QString("/some/path"));
        QVERIFY(!PlatformFileSystem::isRemoteMount(QDir::tempPath()));
    }

    void symbolicLinksKeepTheirTarget()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString const link = dir.filePath("link");
        QVERIFY(PlatformFileSystem::createSymLink("../elsewhere/b c", link));
        QCOMPARE(PlatformFileSystem::readSymLink(link), QString("../elsewhere/b c"));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(!PlatformFileSystem::createSymLink("x", link));
        QVERIFY(!PlatformFileSystem::createSymLink(QString(), dir.filePath("empty")));
        QCOMPARE(PlatformFileSystem::readSymLink(dir.path()), QString());

        QString const longTarget(1000, QLatin1Char('x'));
        QVERIFY(PlatformFileSystem::createSymLink(longTarget, dir.filePath("long")));
        QCOMPARE(PlatformFileSystem::readSymLink(dir.filePath("long")), longTarget);
    }

    // A copy appears whole under its name or not at all, never in place of an entry.
    void copiesWithoutFlushingNeverReplace_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("keepTimes");
        QTest::addColumn<int>("error");
        QTest::newRow("new name") << QStringLiteral("copy.bin") << false << 0;
        QTest::newRow("new name, times kept") << QStringLiteral("copy.bin") << true << 0;
        QTest::newRow("existing file") << QStringLiteral("taken.bin") << false << EEXIST;
        QTest::newRow("existing folder") << QStringLiteral("folder") << false << EEXIST;
        QTest::newRow("missing folder") << QStringLiteral("missing/copy.bin") << false << ENOENT;
        QTest::newRow("missing source") << QStringLiteral("copy.bin") << false << ENOENT;
    }

    void copiesWithoutFlushingNeverReplace()
    {
        QFETCH(QString, target);
        QFETCH(bool, keepTimes);
        QFETCH(int, error);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray const content = QByteArray("some audio ").repeated(20000);
        QString const source = dir.filePath(QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("missing source")
                                                ? QStringLiteral("none.bin")
                                                : QStringLiteral("source.bin"));
        TestSupport::writeFile(dir.filePath("source.bin"), content);
        QFile::setPermissions(dir.filePath("source.bin"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QFile sourceFile(dir.filePath("source.bin"));
        QVERIFY(sourceFile.open(QIODevice::ReadWrite));
        QDateTime const old = QDateTime::fromSecsSinceEpoch(1000000000);
        QVERIFY(sourceFile.setFileTime(old, QFileDevice::FileModificationTime));
        sourceFile.close();
        TestSupport::writeFile(dir.filePath("taken.bin"), "someone's file");
        QDir().mkpath(dir.filePath("folder"));
        QStringList const before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        QCOMPARE(PlatformFileSystem::copyFileUnflushed(source, dir.filePath(target), keepTimes), error);
        QStringList after = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (error != 0) {
            QCOMPARE(after, before);
            QCOMPARE(TestSupport::readFile(dir.filePath("taken.bin")), QByteArray("someone's file"));
            return;
        }
        after.removeOne(target);
        QCOMPARE(after, before);
        QFileInfo const copy(dir.filePath(target));
        QCOMPARE(TestSupport::readFile(copy.filePath()), content);
        QCOMPARE(copy.permissions() & 0x0777, QFileInfo(source).permissions() & 0x0777);
        QCOMPARE(copy.lastModified() == old, keepTimes);
    }

    void flushesTheFileSystemOfAPath()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(PlatformFileSystem::flushFileSystem(dir.path()), 0);
        QCOMPARE(PlatformFileSystem::flushFileSystem(dir.filePath("missing")), ENOENT);
    }
};

BRINDLE_TEST(TestPlatformFileSystem)
#include "TestPlatformFileSystem.moc"
