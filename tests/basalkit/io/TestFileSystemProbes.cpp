/*
 * Checks which paths count as network paths, how an unreadable folder is listed, and how letter
 * case is judged for one folder and for the process. init() puts recordingQuery() in place of the
 * platform's remote-mount query and resets the two globals it works with. A test sets
 * remoteAnswer, calls FileSystem and then reads askedPaths to see whether the query was reached.
 * The query and the case override are static settings that outlive a test, so cleanup() takes both
 * back.
 */
#include "FileTree.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/io/FileSystemCase.h"
#include "basalkit/platform/PlatformFileSystem.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

QStringList askedPaths;
bool remoteAnswer = false;

// A free function has no object to keep state in, so the record and the answer live in the globals
// above.
bool recordingQuery(QString const& path)
{
    askedPaths.append(path);
    return remoteAnswer;
}

} // namespace

class TestFileSystemProbes : public QObject
{
    Q_OBJECT

private slots:
    // The process's probe lists the root folder once, asking whether it is on a network.
    void initTestCase() { FileSystem::caseSensitivity(); }
    void init()
    {
        askedPaths.clear();
        remoteAnswer = false;
        PlatformFileSystem::setRemoteMountQuery(&recordingQuery);
    }
    void cleanup()
    {
        PlatformFileSystem::setRemoteMountQuery(nullptr);
        // The value -1 ends an override, so that the probed answer counts again.
        FileSystemCase::overrideCaseSensitivity(-1);
    }

    // Another host's path is a network path by its name; a path through the local host, and
    // every other path, is asked of the file system.
    void networkPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("asked");
        QTest::newRow("other host") << "//host/share/a.mp3" << false;
        // Under the process's case-sensitive rule LOCALHOST is just another host's name, so
        // nothing is asked.
        QTest::newRow("local host in other case") << "//LOCALHOST/share" << false;
        QTest::newRow("long-path prefix") << "//?/C:/Music" << true;
        QTest::newRow("local host") << "//localhost/share/a" << true;
        QTest::newRow("IPv4 loopback") << "//127.0.0.1/share" << true;
        // In such names dashes stand for the colons of the address: 0--1 is 0::1, the loopback.
        QTest::newRow("IPv6 loopback") << "//0--1.ipv6-literal.net/share" << true;
        QTest::newRow("local path") << "/home/a.mp3" << true;
    }
    void networkPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, asked);
        for (bool remote : {false, true}) {
            askedPaths.clear();
            remoteAnswer = remote;
            // A path that is not asked about must count as a network path even while remoteAnswer
            // is false.
            QCOMPARE(FileSystem::isNetworkPath(path), asked ? remote : true);
            QCOMPARE(askedPaths, asked ? QStringList{path} : QStringList());
        }
        // Case does not count where the file system ignores it.
        FileSystemCase::overrideCaseSensitivity(Qt::CaseInsensitive);
        // The loop's last pass may have left a path in the list.
        askedPaths.clear();
        FileSystem::isNetworkPath("//LOCALHOST/share");
        QCOMPARE(askedPaths.size(), 1);
    }

    // Folders on a network are listed without a readability test of their own.
    void networkFolderSkipsReadabilityTest()
    {
        if (TestSupport::runningAsRoot())
            QSKIP("root reads every folder");
        FileTree tree({"locked/a.mp3"});
        QFile::setPermissions(tree.path("locked"), QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        remoteAnswer = true;
        // Both calls list the same unreadable folder and differ only in remoteAnswer, so a
        // different id can come only from that answer.
        unsigned int const remoteId = thrownId([&] {
            FileSystem::entryList_E(tree.path("locked"), FileSystem::allFilesFilter, QDir::NoSort,
                                    false, false);
        });
        remoteAnswer = false;
        unsigned int const localId = thrownId([&] {
            FileSystem::entryList_E(tree.path("locked"), FileSystem::allFilesFilter, QDir::NoSort,
                                    false, false);
        });
        // Reading is allowed again before the comparisons, because a failed QCOMPARE returns at
        // once and would leave the folder locked.
        QFile::setPermissions(tree.path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner);
        QCOMPARE(remoteId, 0u);
        QCOMPARE(localId, 0xd4a59819u);
    }

    void caseSensitivityProbe_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("expected");
        QTest::newRow("letters") << QStringList{"music/", "readme"} << int(Qt::CaseSensitive);
        QTest::newRow("no letters") << QStringList{"1/", "2-3", "._"} << int(Qt::CaseInsensitive);
        // With both "a" and "A" present, finding the other spelling proves nothing, so the answer
        // is the same as without letters.
        QTest::newRow("every variant listed") << QStringList{"a", "A"} << int(Qt::CaseInsensitive);
        QTest::newRow("empty folder") << QStringList() << int(Qt::CaseInsensitive);
    }
    // The "letters" row holds only if the tree lies on a file system that tells case apart.
    void caseSensitivityProbe()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, expected);
        FileTree tree(entries);
        QCOMPARE(int(FileSystemCase::probeCaseSensitivity(tree.path())), expected);
    }

    void caseSensitivityOfTheProcess()
    {
        FileTree tree;
        QCOMPARE(FileSystemCase::probeCaseSensitivity(tree.path("missing")), Qt::CaseInsensitive);
        // The root folder of a Linux system tells letter case apart.
        QCOMPARE(FileSystem::caseSensitivity(), Qt::CaseSensitive);
        // The override wins over the probed value without replacing it: after -1 the first answer
        // is back.
        FileSystemCase::overrideCaseSensitivity(Qt::CaseInsensitive);
        QCOMPARE(FileSystem::caseSensitivity(), Qt::CaseInsensitive);
        FileSystemCase::overrideCaseSensitivity(-1);
        QCOMPARE(FileSystem::caseSensitivity(), Qt::CaseSensitive);
    }
};

BRINDLE_TEST(TestFileSystemProbes)
#include "TestFileSystemProbes.moc"
