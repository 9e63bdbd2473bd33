/*
 * Moves a small library from an old root to a new one and compares the tree before and after, both
 * when the move works and when it fails, is cancelled or is killed. Most cases run a
 * LibraryRelocationThread inside the test process through runJob. The kill cases use a separate
 * process, and those built on a KillFixture then start again from its settings file, which has to
 * lead to a root that holds the files. One case calls the steps of a LibraryEntryMove directly, in
 * their working order. Cases that need /dev/shm, or root rights and chattr, are skipped where
 * these are lacking.
 */
#include "tests/support/TestSupport.h"

#include "app/library/LibraryEntryMove.h"
#include "app/library/LibraryRelocationJournal.h"
#include "app/library/LibraryRelocationThread.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryRegistry.h"
#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/FileSystemCase.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/xml/Settings.h"
#include "tests/app/library/LibraryTestUtil.h"
#include "tests/app/library/RelocationFixture.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <cstdio>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace RelocationFixture;

// A small library: files in nested folders, an empty folder and a hidden file.
void makeLibrary(QString const& root)
{
    // The bytes of a file are its own path repeated, so two files that change places show up in a
    // comparison of trees. For example top.txt has 7 characters and gives 350 bytes,
    // Artists/A/a1.mp3 has 16 and gives 800.
    for (QString const& path : {QStringLiteral("Artists/A/a1.mp3"), QStringLiteral("Artists/A/a2.flac"),
                                QStringLiteral("Artists/B/b.ogg"), QStringLiteral("Compilations/C/c.mp3"),
                                QStringLiteral(".hidden"), QStringLiteral("top.txt")}) {
        QDir().mkpath(QFileInfo(FileSystem::joinPath(root, path)).path());
        TestSupport::writeFile(FileSystem::joinPath(root, path), path.toUtf8().repeated(50));
    }
    // No file names this folder, so the tests that care about it ask for it with isDir instead of
    // relying on the compared trees.
    QDir().mkpath(FileSystem::joinPath(root, QStringLiteral("Empty")));
}

// Every entry below the root, by its path relative to it, byte for byte (see entriesOf).
QMap<QString, QByteArray> entriesBelow(QString const& root)
{
    // Keys relative to the root are what makes an old and a new tree comparable: the same file has
    // the same key below either root.
    QMap<QString, QByteArray> relative;
    QMap<QString, QByteArray> const entries = entriesOf({root});
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        relative.insert(QDir(root).relativeFilePath(it.key()), it.value());
    return relative;
}

// The list contains the folder itself, so a folder that stands alone gives one name. Hidden
// entries are included, so a leftover with a leading dot counts too.
QStringList siblingsOf(QString const& folder)
{
    return QDir(FileSystem::parentDirPath(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// More kills of the random-moment test for a longer run by hand.
char const killRoundsVariable[] = "BRINDLETUNE_RELOCATION_KILLS";

} // namespace

class TestLibraryRelocation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        LibraryTestUtil::resetSettings();
    }
    // A failed QCOMPARE returns from its test function at once, so the override that
    // byCaseAndSameFolder sets is undone here, where Qt Test comes after each data row whatever
    // its result.
    void cleanup() { FileSystemCase::overrideCaseSensitivity(-1); }

    // The new root is given relative to the temporary folder. Two values are special: an empty
    // string is the temporary folder itself, the parent of the old root, and "shm" is a folder
    // below /dev/shm.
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
        // Taken before the job is made, because afterwards the old root is gone or holds only the
        // path to the new one.
        QMap<QString, QByteArray> const before = LibraryTestUtil::treeState(oldRoot);
        QString target = newRoot == QLatin1String("shm") ? shm.filePath(QStringLiteral("lib"))
                                                         : newRoot.isEmpty() ? dir.path() : dir.filePath(newRoot);
        QMap<QString, QByteArray> expected = before;
        // Only the "merging" row gets in here. The row above the old root also says that its
        // target exists, but there it is the temporary folder, which is already present, so no
        // extra file is planted.
        if (newRootExists && !QFileInfo::exists(target)) {
            QDir().mkpath(FileSystem::joinPath(target, QStringLiteral("Artists/A")));
            TestSupport::writeFile(FileSystem::joinPath(target, QStringLiteral("Artists/A/other.mp3")), "other");
            // At this moment other.mp3 is the only file below the target, so first() is its entry.
            // The merged tree must then hold the library's files and this one, both unchanged.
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
        // In the row above the old root the target encloses the old one, so a file left behind
        // would appear here under an extra lib/ key and fail the comparison.
        QCOMPARE(after, expected);
        QVERIFY(QFileInfo(FileSystem::joinPath(target, QStringLiteral("Empty"))).isDir());
        // With the new root at lib/x/y the old root cannot vanish, since it is a parent of the new
        // one.
        if (strategy == int(LibraryRelocationThread::Strategy::Nested)) {
            // The old root holds only the way to the new one; no temporary folder beside it.
            QCOMPARE(QDir(oldRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"x"});
            QCOMPARE(siblingsOf(oldRoot), QStringList{"lib"});
        } else if (!newRoot.isEmpty()) {
            QVERIFY(!QFileInfo::exists(oldRoot));
        }
        // A path below the old root has to map to the same relative path below the new one: in the
        // nested row lib/Artists/B/b.ogg becomes lib/x/y/Artists/B/b.ogg. The expected side is
        // cleaned because it is joined by hand.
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

    // Both rows name a folder that counts as the old root itself, one by ignoring letter case and
    // one by a detour through a dot. Neither may be taken for a move into a different folder, and
    // the content has to come out unchanged.
    void byCaseAndSameFolder()
    {
        QFETCH(QString, newRoot);
        QFETCH(bool, insensitive);
        QFETCH(QString, expectedFolder);
        // The override is set before the job is made, so the job works under it from its
        // constructor on. Without it, lib and Lib would be two different folders on a
        // case-sensitive system.
        if (insensitive)
            FileSystemCase::overrideCaseSensitivity(Qt::CaseInsensitive);
        QTemporaryDir dir;
        QString const oldRoot = dir.filePath(QStringLiteral("lib"));
        makeLibrary(oldRoot);
        QMap<QString, QByteArray> const before = LibraryTestUtil::treeState(oldRoot);
        LibraryRelocationThread job(nullptr, oldRoot, dir.path() + QLatin1Char('/') + newRoot);
        QCOMPARE(runJob(job), Outcome::Completed);
        // The exact list shows two things at once: the folder carries the expected spelling, and
        // neither the old spelling nor another visible folder remains beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{expectedFolder});
        QCOMPARE(LibraryTestUtil::treeState(dir.filePath(expectedFolder)), before);
    }

    void aConflictChangesNothing()
    {
        QTemporaryDir dir;
        QString const oldRoot = dir.filePath(QStringLiteral("lib"));
        QString const newRoot = dir.filePath(QStringLiteral("new"));
        makeLibrary(oldRoot);
        // The new root already holds a file at a path the library also uses, with other bytes. The
        // job must neither overwrite it nor move the files that have no conflict.
        QDir().mkpath(newRoot + QStringLiteral("/Artists/B"));
        TestSupport::writeFile(newRoot + QStringLiteral("/Artists/B/b.ogg"), "foreign");
        // The snapshot covers the temporary folder with both roots in it, so one comparison shows
        // that neither side changed.
        QMap<QString, QByteArray> const before = LibraryTestUtil::treeState(dir.path());
        // The logger is created ahead of the run, since the last event it gathered has to be the
        // conflict.
        BufferedLogger logger;
        LibraryRelocationThread job(nullptr, oldRoot, newRoot);
        QCOMPARE(runJob(job), Outcome::Failed);
        QCOMPARE(logger.events().last().id(), LibraryRelocationThread::conflictId);
        QCOMPARE(LibraryTestUtil::treeState(dir.path()), before);
        QVERIFY(!job.relocated());
    }

    // In these rows -1 stands for a hook that is not to strike. Each row triggers one way of
    // stopping: a failure after the detour, a failure before a given file, or a cancel once files
    // have begun to move.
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
        // Taken after the empty new root was made, so that folder belongs to the state the job has
        // to restore.
        QMap<QString, QByteArray> const before = LibraryTestUtil::treeState(dir.path());
        LibraryRelocationThread job(nullptr, oldRoot, dir.filePath(newRoot));
        // The hooks have to be set before runJob, because the job reads them while it runs.
        job.failBeforeFileForTests = failBeforeFile;
        job.failAfterDetourForTests = failAfterDetour;
        job.cancelAfterFileForTests = cancel ? 1 : -1;
        QCOMPARE(int(runJob(job)), outcome);
        QVERIFY(!job.relocated());
        QCOMPARE(LibraryTestUtil::treeState(dir.path()), before);
        QVERIFY(QFileInfo(FileSystem::joinPath(oldRoot, QStringLiteral("Empty"))).isDir());
        // Folders made below the new root for files that then went back would hold no file, so the
        // new root is checked for being empty as well.
        if (!newRoot.startsWith(QLatin1String("lib")))
            QVERIFY(FileSystem::isEmptyDir(dir.filePath(newRoot)));
        // The old root counts itself: alone it gives 1, and beside the folder "new" it gives 2. A
        // temporary folder left from the detour would raise either number.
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
        // The immutable flag is used because root passes over ordinary permission bits, yet cannot
        // add, rename or remove entries in a folder that carries it. Setting the flag needs root
        // rights in turn.
        if (!TestSupport::runningAsRoot() || TestSupport::findProgram(QStringLiteral("chattr")).isEmpty())
            QSKIP("needs chattr and root rights");
        QTemporaryDir dir;
        QTemporaryDir shm(QStringLiteral("/dev/shm/library-immutable-XXXXXX"));
        if (acrossFileSystems && !shm.isValid())
            QSKIP("no /dev/shm on this machine");
        QString const oldRoot = dir.filePath(QStringLiteral("lib"));
        QString const newRoot = (acrossFileSystems ? shm.path() : dir.path()) + QStringLiteral("/new");
        makeLibrary(oldRoot);
        // The target folder exists in both rows, so that it can carry the flag in the first one.
        // An existing new root also makes the job merge entry by entry.
        QDir().mkpath(newRoot + QStringLiteral("/Compilations/C"));
        QMap<QString, QByteArray> const before = LibraryTestUtil::treeState(dir.path());
        QMap<QString, QByteArray> const beforeShm = LibraryTestUtil::treeState(shm.path());
        QString const blocked = (sourceBlocked ? oldRoot : newRoot) + QStringLiteral("/Compilations/C");
        // A result other than 0 also covers a chattr that could not be started, so the row is
        // skipped instead of running without its obstacle.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), blocked}) != 0)
            QSKIP("the file system takes no immutable flag");
        LibraryRelocationThread job(nullptr, oldRoot, newRoot);
        Outcome const result = runJob(job);
        // The flag goes before the first check. A failed check leaves the function, and a folder
        // still immutable could then not be deleted with its temporary folder.
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), blocked});
        QCOMPARE(result, Outcome::Failed);
        // Both file systems are compared, because putting everything back means two things across
        // them: the copies are gone from the new root, and sources removed before the blocked one
        // are there again.
        QCOMPARE(LibraryTestUtil::treeState(dir.path()), before);
        QCOMPARE(LibraryTestUtil::treeState(shm.path()), beforeShm);
    }

    // A relocation killed at each of its steps: the next start finishes it, or, where nothing
    // moved yet, keeps the old root; the library's root then names every one of its files.
    void killedAtEachStepComesBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("killAt");
        QTest::addColumn<bool>("atNewRoot");
        QTest::addColumn<unsigned int>("logged");
        // Qt Test compares the type of each value with its column, so the ids pass through locals
        // of exactly unsigned int.
        unsigned int const completed = LibraryRelocationJournal::completedId;
        unsigned int const nothing = LibraryRelocationJournal::nothingMovedId;
        // A kill right after the record keeps the old root for the kinds "nested" and "whole",
        // where nothing has moved yet. For "other" the same moment already ends at the new root,
        // because the next start carries the copying through.
        QTest::newRow("nested, recorded") << "nested" << "recorded" << false << nothing;
        QTest::newRow("nested, in the detour") << "nested" << "detoured" << true << completed;
        QTest::newRow("nested, old root made again") << "nested" << "parentMade" << true << completed;
        QTest::newRow("nested, moved") << "nested" << "moved" << true << completed;
        QTest::newRow("nested, settings saved") << "nested" << "settingsSaved" << true << completed;
        QTest::newRow("whole folder, recorded") << "whole" << "recorded" << false << nothing;
        QTest::newRow("whole folder, moved") << "whole" << "moved" << true << completed;
        // The number after the colon counts from 0, as "transferred:0" for the first copy shows.
        // "transferred:5" is thus the sixth of the 12 files asked of the fixture, which is half of
        // them.
        QTest::newRow("merge, half-way") << "merge" << "transferred:5" << true << completed;
        QTest::newRow("other file system, recorded") << "other" << "recorded" << true << completed;
        QTest::newRow("other file system, first copy") << "other" << "transferred:0" << true << completed;
        QTest::newRow("other file system, half the copies") << "other" << "transferred:5" << true << completed;
        QTest::newRow("other file system, copies stored") << "other" << "flushed" << true << completed;
        QTest::newRow("other file system, a source removed") << "other" << "sourceRemoved:0" << true << completed;
        QTest::newRow("other file system, half the sources") << "other" << "sourceRemoved:6" << true << completed;
        QTest::newRow("other file system, moved") << "other" << "moved" << true << completed;
    }

    void killedAtEachStepComesBack()
    {
        QFETCH(QString, kind);
        QFETCH(QString, killAt);
        QFETCH(bool, atNewRoot);
        QFETCH(unsigned int, logged);
        KillFixture fixture;
        if (!fixture.make(kind, 12, 4096))
            QSKIP("no temporary folder or no /dev/shm here");
        RelocationHelper helper;
        QVERIFY(fixture.startHelper(helper, killAt));
        // The helper dies by itself at the step named in killAt, so waiting is enough. Had it
        // passed that step without dying, it would end with an exit code, and the next check would
        // report that code.
        helper.waitForEnd();
        QVERIFY2(helper.killed(), qPrintable(QStringLiteral("ended with %1").arg(helper.exitCode())));
        QVERIFY2(QFileInfo::exists(journalOf(fixture.settingsFile)), "killed without a journal");
        // This plays the next start of the application on the same settings file. The journal
        // checked above is what that start has to go by, and the ids it logs tell whether it
        // finished the move or found nothing moved.
        QList<unsigned int> const ids = startAgain(fixture.settingsFile);
        QCOMPARE(fixture.checkAfterStart(), QString());
        QCOMPARE(fixture.storedRoot(), atNewRoot ? fixture.newRoot : fixture.oldRoot);
        QVERIFY2(ids.contains(logged), qPrintable(QStringLiteral("logged %1").arg(ids.size())));
        // No detour folder is left beside the old root.
        QStringList const beside = QDir(fixture.dir.filePath(QStringLiteral("work"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // A detour folder is known by its name of exactly 32 lower-case hexadecimal digits, so the
        // other folders of the fixture do not disturb this check.
        QCOMPARE(beside.filter(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))), QStringList());
    }

    // Killed at random moments of a relocation into a subfolder of the old root and of one onto
    // another file system: after the next start every file lies below the root the settings name,
    // nothing is left elsewhere and nothing is lost.
    void killedAtRandomMomentsComesBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("into a subfolder of the old root") << "nested";
        QTest::newRow("onto another file system") << "other";
    }

    void killedAtRandomMomentsComesBack()
    {
        QFETCH(QString, kind);
        // An unset variable or one that is no number reads as 0, so 20 is the least number of
        // kills. A value of 100 gives 100.
        int const kills = qMax(20, qEnvironmentVariableIntValue(killRoundsVariable));
        // The time the helper takes from the start of the job to the stored root, from one run
        // that is not killed; the kills fall at random moments within it.
        qint64 window = 0;
        {
            KillFixture fixture;
            if (!fixture.make(kind, 16, 16 * 1024))
                QSKIP("no temporary folder or no /dev/shm here");
            RelocationHelper helper;
            QVERIFY(fixture.startHelper(helper));
            // The clock starts only at "ready", so the time to launch the process stays out of the
            // window. The kill rounds below wait for the same line before they sleep.
            QVERIFY(helper.waitForLine("ready"));
            QElapsedTimer timer;
            timer.start();
            QVERIFY(helper.waitForLine("done"));
            // The window is in microseconds, to fit usleep, and at least 100, so that the random
            // range is never empty.
            window = qMax<qint64>(timer.nsecsElapsed() / 1000, 100);
            helper.waitForEnd();
            QCOMPARE(helper.exitCode(), 0);
            QCOMPARE(fixture.checkAfterStart(), QString());
            QCOMPARE(fixture.storedRoot(), fixture.newRoot);
        }
        int killed = 0;
        int atNewRoot = 0;
        int rounds = 0;
        // A round whose helper ended before its kill counts as no kill.
        for (; killed < kills && rounds < 4 * kills; ++rounds) {
            KillFixture fixture;
            QVERIFY(fixture.make(kind, 16, 16 * 1024));
            RelocationHelper helper;
            QVERIFY(fixture.startHelper(helper));
            QVERIFY(helper.waitForLine("ready"));
            ::usleep(static_cast<useconds_t>(QRandomGenerator::global()->bounded(static_cast<double>(window))));
            helper.kill();
            helper.waitForEnd();
            // A helper may end before the signal arrives, and then its round is checked like the
            // others but not counted. The window shrinks by a quarter each time, for example from
            // 1000 to 750 to 562, down to 100.
            if (helper.killed())
                ++killed;
            else
                // The job took less than the first run: the next kills come sooner.
                window = qMax<qint64>(window * 3 / 4, 100);
            startAgain(fixture.settingsFile);
            QString const problem = fixture.checkAfterStart();
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(rounds).arg(problem)));
            // Either root is a valid end of a round, depending on how far the helper came. The
            // count is only reported.
            if (fixture.storedRoot() == fixture.newRoot)
                ++atNewRoot;
        }
        qInfo("%d kills in %d rounds within %lld us; %d ended at the new root", killed, rounds, window, atNewRoot);
        QCOMPARE(killed, kills);
    }

    // A retry of a relocation onto another file system that was killed after some copies were
    // made takes those copies as its own; a file of other bytes at a target stays a conflict.
    void aRetryTakesItsOwnCopies_data()
    {
        QTest::addColumn<bool>("foreignBytes");
        QTest::newRow("own copies") << false;
        QTest::newRow("a file of other bytes") << true;
    }

    void aRetryTakesItsOwnCopies()
    {
        QFETCH(bool, foreignBytes);
        KillFixture fixture;
        if (!fixture.make(QStringLiteral("other"), 12, 4096))
            QSKIP("no temporary folder or no /dev/shm here");
        RelocationHelper helper;
        QVERIFY(fixture.startHelper(helper, QStringLiteral("transferred:5")));
        helper.waitForEnd();
        QVERIFY(helper.killed());
        // The first file in key order must be among the copies made before the kill. The check
        // below makes sure of that, since otherwise the retry would meet no copy to judge.
        QString const copy = FileSystem::joinPath(fixture.newRoot, fixture.files.firstKey());
        QVERIFY(QFileInfo::exists(copy));
        if (foreignBytes)
            TestSupport::writeFile(copy, "someone else's");
        // The settings are loaded without the recovery of a next start, so the half-made move is
        // still there for the job to meet.
        loadSettingsFile(fixture.settingsFile);
        MusicLibrary* library = MusicLibrary::libraryMap().value(1);
        BufferedLogger logger;
        LibraryRelocationThread job(nullptr, library->rootPath, fixture.newRoot);
        // The journal path is the one the killed helper wrote to and the library is the same, so
        // the retry continues that relocation instead of beginning an unrelated one.
        job.journalPath = journalOf(fixture.settingsFile);
        job.libraryId = 1;
        QCOMPARE(runJob(job), foreignBytes ? Outcome::Failed : Outcome::Completed);
        if (foreignBytes) {
            QCOMPARE(logger.events().last().id(), LibraryRelocationThread::conflictId);
            return;
        }
        // The job moves files but does not store the root in the settings. This separate step
        // follows only after it completed, and the checks below read the stored root.
        QVERIFY(LibraryRelocationJournal::storeNewRoot(library, fixture.newRoot, fixture.settingsFile, job.journalPath));
        QCOMPARE(fixture.checkAfterStart(), QString());
        QCOMPARE(fixture.storedRoot(), fixture.newRoot);
    }

    // Symbolic links move as links that point where they pointed, on one file system and onto
    // another; one that points nowhere is carried like the others.
    void linksStayLinks_data()
    {
        QTest::addColumn<bool>("otherFileSystem");
        QTest::newRow("one file system, merging") << false;
        QTest::newRow("onto another file system") << true;
    }

    void linksStayLinks()
    {
        QFETCH(bool, otherFileSystem);
        QTemporaryDir dir;
        QTemporaryDir shm(QStringLiteral("/dev/shm/library-links-XXXXXX"));
        if (otherFileSystem && !shm.isValid())
            QSKIP("no /dev/shm on this machine");
        QString const oldRoot = dir.filePath(QStringLiteral("lib"));
        makeLibrary(oldRoot);
        // The three links cover a relative target beside the link, an absolute one that does not
        // exist, and a relative one that does not exist: from Artists/B, ../../missing.ogg leads
        // to missing.ogg in the library root.
        QVERIFY(QFile::link(QStringLiteral("a1.mp3"), oldRoot + QStringLiteral("/Artists/A/cover.mp3")));
        QVERIFY(QFile::link(QStringLiteral("/nowhere/all.m3u"), oldRoot + QStringLiteral("/all.m3u")));
        QVERIFY(QFile::link(QStringLiteral("../../missing.ogg"), oldRoot + QStringLiteral("/Artists/B/gone.ogg")));
        QString const newRoot = otherFileSystem ? shm.filePath(QStringLiteral("lib")) : dir.filePath(QStringLiteral("new"));
        // An existing new root forces the entry-by-entry move on one file system too. Otherwise
        // the whole folder could be renamed and the handling of single links would not be tried.
        if (!otherFileSystem)
            QDir().mkpath(newRoot);
        QMap<QString, QByteArray> const before = entriesBelow(oldRoot);
        LibraryRelocationThread job(nullptr, oldRoot, newRoot);
        QCOMPARE(runJob(job), Outcome::Completed);
        QCOMPARE(int(job.strategy()), int(LibraryRelocationThread::Strategy::EntryByEntry));
        QCOMPARE(entriesBelow(newRoot), before);
        // exists() follows links and is false for one that points nowhere, so a link left under
        // the old name has to be asked for separately.
        QVERIFY(!QFileInfo::exists(oldRoot) && !QFileInfo(oldRoot).isSymLink());
    }

    // A file at the target is taken as a copy a killed run made only where it is another file:
    // the source itself under a second name (a root that leads to the other, one folder spelled
    // twice, a hard link) is no copy, and no file of the library goes.
    void aSourceIsNeverItsOwnCopy_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("one folder, spelled twice") << "spelled";
        QTest::newRow("a link to the old root") << "link";
        QTest::newRow("a hard link at the target") << "hardLink";
    }

    void aSourceIsNeverItsOwnCopy()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QString const oldRoot = dir.filePath(QStringLiteral("lib"));
        makeLibrary(oldRoot);
        // This spelling serves the row "spelled"; the two other rows replace it below.
        QString newRoot = oldRoot + QStringLiteral("/.");
        if (target == QLatin1String("link")) {
            newRoot = dir.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(oldRoot, newRoot));
        } else if (target == QLatin1String("hardLink")) {
            newRoot = dir.filePath(QStringLiteral("new"));
            QDir().mkpath(newRoot + QStringLiteral("/Artists/B"));
            // The system call makes a second name for the same file, whereas QFile::link makes a
            // symbolic link. Equal bytes are therefore no proof of a copy here: removing the
            // "source" would be wrong.
            QCOMPARE(::link(QFile::encodeName(oldRoot + QStringLiteral("/Artists/B/b.ogg")).constData(),
                            QFile::encodeName(newRoot + QStringLiteral("/Artists/B/b.ogg")).constData()),
                     0);
        }
        QMap<QString, QByteArray> const before = entriesOf({dir.path()});
        BufferedLogger logger;
        LibraryEntryMove move(FileSystem::slashPath(oldRoot), FileSystem::slashPath(newRoot));
        move.acceptOwnCopies = true;
        // The steps run in the order of a real move, with the removal of sources last. An
        // exception skips the rest, so a conflict found early keeps the removal from being
        // reached. It is swallowed because the logged error and the tree are what is checked.
        try {
            move.list_E();
            move.checkConflicts_E();
            move.makeFolders_E();
            move.transferFiles_E();
            move.removeCopiedSources_E();
        } catch (Exception const&) {
        }
        QCOMPARE(logger.lastError().id(), LibraryRelocationThread::conflictId);
        QCOMPARE(entriesOf({dir.path()}), before);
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
            // The files spread over three folders and each is filled with its own letter: file 4
            // is Artists/B/4.flac, full of "e". A shortened or mixed-up file therefore has another
            // hash.
            QString const name = QStringLiteral("Artists/%1/%2.flac").arg(QChar('A' + i % 3)).arg(i);
            names.append(name);
            hashes.insert(name, QCryptographicHash::hash(QByteArray(fileSize, char('a' + i)), QCryptographicHash::Md5));
        }
        // A file that cannot be opened gives an empty array, which equals no stored hash, so a
        // missing file counts as not whole.
        auto const hashOf = [](QString const& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5)
                                                  : QByteArray();
        };
        // Hidden files count as well, and a root that does not exist yet gives 0, so the parent
        // can watch from the moment it forks.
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
                // _exit leaves without running destructors, so the child does not delete the
                // temporary folders it shares with the parent. Code 3 tells the parent that the
                // job chose another strategy than the one under test.
                _exit(job.strategy() == LibraryRelocationThread::Strategy::EntryByEntry ? 0 : 3);
            }
            int status = 0;
            bool ended = false;
            // WNOHANG lets the parent look at the child and at the bytes in turn. The end of the
            // child is looked at first, so a finished run is not taken for a killed one when both
            // hold in the same pass.
            for (;;) {
                if (waitpid(child, &status, WNOHANG) == child) {
                    ended = true;
                    break;
                }
                if (bytesBelow(newRoot) >= killAt)
                    break;
            }
            if (!ended) {
                // The child has not been waited for yet, so its process id still belongs to it
                // even if it has just ended. The second waitpid collects it, so nothing writes any
                // more when the files are checked.
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                ++killed;
            } else {
                QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the relocation ran by another method");
            }
            for (QString const& name : qAsConst(names)) {
                QString const before = FileSystem::joinPath(oldRoot, name);
                QString const after = FileSystem::joinPath(newRoot, name);
                // A file may be whole at both paths, as when it is copied and its source not yet
                // removed. The checks refuse a file that is whole at neither path, and one that
                // exists at either path with wrong bytes.
                bool const oldWhole = hashOf(before) == hashes.value(name);
                bool const newWhole = hashOf(after) == hashes.value(name);
                QVERIFY2(oldWhole || newWhole, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(name)));
                QVERIFY2(!QFileInfo::exists(before) || oldWhole, qPrintable(before));
                QVERIFY2(!QFileInfo::exists(after) || newWhole, qPrintable(after));
            }
            // /dev/shm lives in memory, and ten rounds of 10 files of 2 MiB would otherwise pile
            // up to 200 MiB there.
            QDir(oldRoot).removeRecursively();
            QDir(newRoot).removeRecursively();
        }
        // Most rounds end by the kill, not by the relocation's own end.
        QVERIFY2(killed > 0, "no round was killed");
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the output of moc has to be included below
// it.
BRINDLE_TEST(TestLibraryRelocation)
#include "TestLibraryRelocation.moc"
