#include "tests/support/TestSupport.h"

#include "app/library/LibraryRelocationThread.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/FileSystemCase.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "tests/app/library/LibraryTestUtil.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A small library: files in nested folders, an empty folder and a hidden file.
void makeLibrary(QString const& root)
{
    for (QString const& path : {QStringLiteral("Artists/A/a1.mp3"), QStringLiteral("Artists/A/a2.flac"),
                                QStringLiteral("Artists/B/b.ogg"), QStringLiteral("Compilations/C/c.mp3"),
                                QStringLiteral(".hidden"), QStringLiteral("top.txt")}) {
        QDir().mkpath(QFileInfo(FileSystem::joinPath(root, path)).path());
        TestSupport::writeFile(FileSystem::joinPath(root, path), path.toUtf8().repeated(50));
    }
    QDir().mkpath(FileSystem::joinPath(root, QStringLiteral("Empty")));
}

enum class Outcome { Completed, Canceled, Failed };

Outcome runJob(LibraryRelocationThread& job)
{
    Outcome outcome = Outcome::Failed;
    QObject::connect(&job, &ProgressThread::completed, [&outcome] { outcome = Outcome::Completed; });
    QObject::connect(&job, &ProgressThread::canceled, [&outcome] { outcome = Outcome::Canceled; });
    job.start();
    job.wait();
    QCoreApplication::processEvents();
    return outcome;
}

QStringList siblingsOf(QString const& folder)
{
    return QDir(FileSystem::parentDirPath(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

class TestLibraryRelocation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LibraryTestUtil::resetSettings(); }
    void cleanup() { FileSystemCase::overrideCaseSensitivity(-1); }

    void strategies_data()
    {
        QTest::addColumn<QString>("newRoot");
        QTest::addColumn<int>("strategy");
        QTest::addColumn<bool>("newRootExists");
        QTest::newRow("nested two levels") << QStringLiteral("lib/x/y") << int(LibraryRelocationThread::Strategy::Nested) << false;
        QTest::newRow("same file system") << QStringLiteral("elsewhere/lib") << int(LibraryRelocationThread::Strategy::WholeFolder) << false;
        QTest::newRow("merging") << QStringLiteral("existing") << int(LibraryRelocationThread::Strategy::EntryByEntry) << true;
        QTest::newRow("above the old root") << QString() << int(LibraryRelocationThread::Strategy::EntryByEntry) << true;
        QTest::newRow("another file system") << QStringLiteral("shm") << int(LibraryRelocationThread::Strategy::EntryByEntry) << false;
    }

    void strategies()
    {
        QFETCH(QString, newRoot);
        QFETCH(int, strategy);
        QFETCH(bool, newRootExists);
        QTemporaryDir dir;
        QTemporaryDir shm(QStringLiteral("/dev/shm/library-test-XXXXXX"));
        if (newRoot == QLatin1String("shm") && !shm.isValid())
            QSKIP("no /dev/shm on this machine");
        QString const oldRoot = dir.filePath(QStringLiteral("lib"));
        makeLibrary(oldRoot);
        QMap<QString, QByteArray> const before = LibraryTestUtil::treeState(oldRoot);
        QString target = newRoot == QLatin1String("shm") ? shm.filePath(QStringLiteral("lib"))
                                                         : newRoot.isEmpty() ? dir.path() : dir.filePath(newRoot);
        QMap<QString, QByteArray> expected = before;
        if (newRootExists && !QFileInfo::exists(target)) {
            QDir().mkpath(FileSystem::joinPath(target, QStringLiteral("Artists/A")));
            TestSupport::writeFile(FileSystem::joinPath(target, QStringLiteral("Artists/A/other.mp3")), "other");
            expected.insert(QStringLiteral("Artists/A/other.mp3"), LibraryTestUtil::treeState(target).first());
        }
        LibraryRelocationThread job(nullptr, oldRoot, target);
        QCOMPARE(runJob(job), Outcome::Completed);
        QCOMPARE(int(job.strategy()), strategy);
        QMap<QString, QByteArray> after = LibraryTestUtil::treeState(target);
        if (newRoot.isEmpty()) {
            // The old root lay inside the new one: it is gone, its content one level up.
            QVERIFY(!QFileInfo::exists(oldRoot));
        }
        QCOMPARE(after, expected);
        QVERIFY(QFileInfo(FileSystem::joinPath(target, QStringLiteral("Empty"))).isDir());
        if (strategy == int(LibraryRelocationThread::Strategy::Nested)) {
            // The old root holds only the way to the new one; no temporary folder beside it.
            QCOMPARE(QDir(oldRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"x"});
            QCOMPARE(siblingsOf(oldRoot), QStringList{"lib"});
        } else if (!newRoot.isEmpty()) {
            QVERIFY(!QFileInfo::exists(oldRoot));
        }
        QCOMPARE(job.relocatedPath(oldRoot + QStringLiteral("/Artists/B/b.ogg")),
                 FileSystem::cleanPath(target + QStringLiteral("/Artists/B/b.ogg")));
    }

    void byCaseAndSameFolder_data()
    {
        QTest::addColumn<QString>("newRoot");
        QTest::addColumn<bool>("insensitive");
        QTest::addColumn<QString>("expectedFolder");
        QTest::newRow("only the letter case") << QStringLiteral("Lib") << true << QStringLiteral("Lib");
        QTest::newRow("same folder spelled otherwise") << QStringLiteral("lib/./") << false << QStringLiteral("lib");
    }

    void byCaseAndSameFolder()
    {
        QFETCH(QString, newRoot);
        QFETCH(bool, insensitive);
        QFETCH(QString, expectedFolder);
        if (insensitive)
            FileSystemCase::overrideCaseSensitivity(Qt::CaseInsensitive);
        QTemporaryDir dir;
        QString const oldRoot = dir.filePath(QStringLiteral("lib"));
        makeLibrary(oldRoot);
        QMap<QString, QByteArray> const before = LibraryTestUtil::treeState(oldRoot);
        LibraryRelocationThread job(nullptr, oldRoot, dir.path() + QLatin1Char('/') + newRoot);
        QCOMPARE(runJob(job), Outcome::Completed);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{expectedFolder});
        QCOMPARE(LibraryTestUtil::treeState(dir.filePath(expectedFolder)), before);
    }

    void aConflictChangesNothing()
    {
        QTemporaryDir dir;
        QString const oldRoot = dir.filePath(QStringLiteral("lib"));
        QString const newRoot = dir.filePath(QStringLiteral("new"));
        makeLibrary(oldRoot);
        QDir().mkpath(newRoot + QStringLiteral("/Artists/B"));
        TestSupport::writeFile(newRoot + QStringLiteral("/Artists/B/b.ogg"), "foreign");
        QMap<QString, QByteArray> const before = LibraryTestUtil::treeState(dir.path());
        BufferedLogger logger;
        LibraryRelocationThread job(nullptr, oldRoot, newRoot);
        QCOMPARE(runJob(job), Outcome::Failed);
        QCOMPARE(logger.events().last().id(), LibraryRelocationThread::conflictId);
        QCOMPARE(LibraryTestUtil::treeState(dir.path()), before);
        QVERIFY(!job.relocated());
    }

    void failuresAndCancelPutEverythingBack_data()
    {
        QTest::addColumn<QString>("newRoot");
        QTest::addColumn<int>("failBeforeFile");
        QTest::addColumn<bool>("failAfterDetour");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("outcome");
        QTest::newRow("nested, after the detour") << QStringLiteral("lib/x") << -1 << true << false << int(Outcome::Failed);
        QTest::newRow("entry by entry, half-way") << QStringLiteral("new") << 3 << false << false << int(Outcome::Failed);
        QTest::newRow("entry by entry, canceled") << QStringLiteral("new") << -1 << false << true << int(Outcome::Canceled);
    }

    void failuresAndCancelPutEverythingBack()
    {
        QFETCH(QString, newRoot);
        QFETCH(int, failBeforeFile);
        QFETCH(bool, failAfterDetour);
        QFETCH(bool, cancel);
        QFETCH(int, outcome);
        QTemporaryDir dir;
        QString const oldRoot = dir.filePath(QStringLiteral("lib"));
        makeLibrary(oldRoot);
        // An existing new root: the entry-by-entry move.
        if (!newRoot.startsWith(QLatin1String("lib")))
            QDir().mkpath(dir.filePath(newRoot));
        QMap<QString, QByteArray> const before = LibraryTestUtil::treeState(dir.path());
        LibraryRelocationThread job(nullptr, oldRoot, dir.filePath(newRoot));
        job.failBeforeFileForTests = failBeforeFile;
        job.failAfterDetourForTests = failAfterDetour;
        job.cancelAfterFileForTests = cancel ? 1 : -1;
        QCOMPARE(int(runJob(job)), outcome);
        QVERIFY(!job.relocated());
        QCOMPARE(LibraryTestUtil::treeState(dir.path()), before);
        QVERIFY(QFileInfo(FileSystem::joinPath(oldRoot, QStringLiteral("Empty"))).isDir());
        if (!newRoot.startsWith(QLatin1String("lib")))
            QVERIFY(FileSystem::isEmptyDir(dir.filePath(newRoot)));
        QCOMPARE(siblingsOf(oldRoot).size(), newRoot.startsWith(QLatin1String("lib")) ? 1 : 2);
    }

    void anImmutableFolderHalfWayPutsEverythingBack_data()
    {
        QTest::addColumn<bool>("acrossFileSystems");
        QTest::addColumn<bool>("sourceBlocked");
        // Renamed one by one, the target folder refusing its file.
        QTest::newRow("target folder, one file system") << false << false;
        // Copied onto /dev/shm: every copy is made, then the sources go, and one cannot.
        QTest::newRow("source folder, onto another file system") << true << true;
    }

    void anImmutableFolderHalfWayPutsEverythingBack()
    {
        QFETCH(bool, acrossFileSystems);
        QFETCH(bool, sourceBlocked);
        if (!TestSupport::runningAsRoot() || TestSupport::findProgram(QStringLiteral("chattr")).isEmpty())
            QSKIP("needs chattr and root rights");
        QTemporaryDir dir;
        QTemporaryDir shm(QStringLiteral("/dev/shm/library-immutable-XXXXXX"));
        if (acrossFileSystems && !shm.isValid())
            QSKIP("no /dev/shm on this machine");
        QString const oldRoot = dir.filePath(QStringLiteral("lib"));
        QString const newRoot = (acrossFileSystems ? shm.path() : dir.path()) + QStringLiteral("/new");
        makeLibrary(oldRoot);
        QDir().mkpath(newRoot + QStringLiteral("/Compilations/C"));
        QMap<QString, QByteArray> const before = LibraryTestUtil::treeState(dir.path());
        QMap<QString, QByteArray> const beforeShm = LibraryTestUtil::treeState(shm.path());
        QString const blocked = (sourceBlocked ? oldRoot : newRoot) + QStringLiteral("/Compilations/C");
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), blocked}) != 0)
            QSKIP("the file system takes no immutable flag");
        LibraryRelocationThread job(nullptr, oldRoot, newRoot);
        Outcome const result = runJob(job);
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), blocked});
        QCOMPARE(result, Outcome::Failed);
        QCOMPARE(LibraryTestUtil::treeState(dir.path()), before);
        QCOMPARE(LibraryTestUtil::treeState(shm.path()), beforeShm);
    }

    // A process killed at a random moment while it relocates a library entry by entry onto another
    // file system leaves every file whole in at least one place: at its old path or at its new one,
    // never a part of one under either name.
    void killedWhileRelocatingAcrossFileSystems()
    {
        QTemporaryDir dir;
        QTemporaryDir shm(QStringLiteral("/dev/shm/library-kill-XXXXXX"));
        if (!shm.isValid())
            QSKIP("no /dev/shm on this machine");
        int const fileCount = 10;
        qint64 const fileSize = 2 * 1024 * 1024;
        QStringList names;
        QHash<QString, QByteArray> hashes;
        for (int i = 0; i < fileCount; ++i) {
            QString const name = QStringLiteral("Artists/%1/%2.flac").arg(QChar('A' + i % 3)).arg(i);
            names.append(name);
            hashes.insert(name, QCryptographicHash::hash(QByteArray(fileSize, char('a' + i)), QCryptographicHash::Md5));
        }
        auto const hashOf = [](QString const& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5)
                                                  : QByteArray();
        };
        auto const bytesBelow = [](QString const& root) {
            qint64 bytes = 0;
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                bytes += it.fileInfo().size();
            }
            return bytes;
        };
        int killed = 0;
        for (int round = 0; round < 10; ++round) {
            QString const oldRoot = dir.filePath(QStringLiteral("lib%1").arg(round));
            QString const newRoot = shm.filePath(QStringLiteral("lib%1").arg(round));
            for (QString const& name : qAsConst(names)) {
                QString const path = FileSystem::joinPath(oldRoot, name);
                QDir().mkpath(QFileInfo(path).path());
                TestSupport::writeFile(path, QByteArray(fileSize, char('a' + names.indexOf(name))));
            }
            // Killed once the other file system holds a random share of the bytes.
            qint64 const killAt = static_cast<qint64>(QRandomGenerator::global()->bounded(static_cast<double>(fileSize * fileCount)));
            pid_t const child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                LibraryRelocationThread job(nullptr, oldRoot, newRoot);
                job.start();
                job.wait();
                _exit(job.strategy() == LibraryRelocationThread::Strategy::EntryByEntry ? 0 : 3);
            }
            int status = 0;
            bool ended = false;
            for (;;) {
                if (waitpid(child, &status, WNOHANG) == child) {
                    ended = true;
                    break;
                }
                if (bytesBelow(newRoot) >= killAt)
                    break;
            }
            if (!ended) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                ++killed;
            } else {
                QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the relocation ran by another method");
            }
            for (QString const& name : qAsConst(names)) {
                QString const before = FileSystem::joinPath(oldRoot, name);
                QString const after = FileSystem::joinPath(newRoot, name);
                bool const oldWhole = hashOf(before) == hashes.value(name);
                bool const newWhole = hashOf(after) == hashes.value(name);
                QVERIFY2(oldWhole || newWhole, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(name)));
                QVERIFY2(!QFileInfo::exists(before) || oldWhole, qPrintable(before));
                QVERIFY2(!QFileInfo::exists(after) || newWhole, qPrintable(after));
            }
            QDir(oldRoot).removeRecursively();
            QDir(newRoot).removeRecursively();
        }
        // Most rounds end by the kill, not by the relocation's own end.
        QVERIFY2(killed > 0, "no round was killed");
    }
};

BRINDLE_TEST(TestLibraryRelocation)
#include "TestLibraryRelocation.moc"
