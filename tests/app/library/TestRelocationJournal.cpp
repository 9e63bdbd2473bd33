/*
 * Checks what the next start makes of the journal that an interrupted relocation of a library
 * leaves behind. KillFixture sets up a library in a temporary folder and can have its relocation
 * killed at a named point; other tests write a journal by hand. startOnce() then loads the
 * settings file, runs recoverInterrupted() and keeps the finding and the logged ids. A snapshot
 * taken just before is compared afterwards where nothing may change. From there a test brings a
 * missing folder back and starts again, or hands the finding to settle() with the user's choice.
 */
#include "tests/support/TestSupport.h"

#include "app/library/LibraryRelocationJournal.h"
#include "app/library/LibraryRelocationThread.h"
#include "app/library/MusicLibrary.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/xml/Settings.h"
#include "tests/app/library/LibraryTestUtil.h"
#include "tests/app/library/RelocationFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtTest/QtTest>

namespace {

using namespace RelocationFixture;
using Record = LibraryRelocationJournal::Record;
using Verdict = LibraryRelocationJournal::Verdict;
using Strategy = LibraryRelocationThread::Strategy;
using Step = LibraryRelocationJournal::Step;

// The name of a detour folder as the nested way makes it.
QString const detourName = QStringLiteral("0123456789abcdef0123456789abcdef");

// The next start, with what it logged.
struct NextStart
{
    // Kept whole, because settle() takes it as the starting point for the user's choice.
    LibraryRelocationJournal::Finding finding;
    QList<unsigned int> ids;
};

// The settings have to be loaded first, as recovery holds the journal against the root stored for
// the library. The logger comes after the loading, so ids holds what recovery itself logged.
NextStart startOnce(QString const& settingsFile)
{
    loadSettingsFile(settingsFile);
    BufferedLogger logger;
    NextStart start;
    start.finding = LibraryRelocationJournal::recoverInterrupted(settingsFile);
    for (LogEvent const& event : logger.events())
        start.ids.append(event.id());
    return start;
}

// The next start finishes the relocation: every file of the library below the new root, which
// the settings name.
void checkFinishedAtNextStart(KillFixture const& fixture)
{
    // A failing QCOMPARE returns from this function but not from its caller. The tests therefore
    // call it as their last step, with nothing after it that relies on its success.
    NextStart const later = startOnce(fixture.settingsFile);
    QCOMPARE(int(later.finding.verdict), int(Verdict::Settled));
    QCOMPARE(fixture.checkAfterStart(), QString());
    QCOMPARE(fixture.storedRoot(), fixture.newRoot);
}

bool renameEntry(QString const& from, QString const& to)
{
    // Used on whole folders. The renaming fails when the target exists, so moving a folder back
    // also fails if something was created in its place meanwhile.
    return QFile::rename(from, to);
}

// The library's root in the settings file becomes root.
void storeRootInSettings(KillFixture const& fixture, QString const& root)
{
    // Loads the file afresh so that just the root changes in it. Library 1 is the fixture's
    // library. Saving is needed because startOnce() reads the file again and would lose a change
    // made in memory.
    loadSettingsFile(fixture.settingsFile);
    MusicLibrary* library = MusicLibrary::libraryMap().value(1);
    library->rootPath = root;
    library->writeToSettings();
    Settings::save_E(fixture.settingsFile);
}

// Every file of the library lies below root, with its bytes.
QString libraryFilesBelow(KillFixture const& fixture, QString const& root)
{
    // The fixture's map goes from the path relative to the root to the MD5 of the bytes in hex.
    // The first path that does not match is returned, and an empty text means success, so a failed
    // comparison in a test names the file.
    for (auto it = fixture.files.cbegin(); it != fixture.files.cend(); ++it) {
        QString const path = FileSystem::joinPath(root, it.key());
        if (QCryptographicHash::hash(TestSupport::readFile(path), QCryptographicHash::Md5).toHex() != it.value())
            return path;
    }
    return QString();
}

// Mounts and unmounts the drive of the drive tests: a small file system of its own, bound onto a
// folder of the work area, so that unbinding it leaves its files in place and an empty folder
// where it was, as a drive that is away leaves its mount folder.
struct Drive
{
    // The small file system itself is mounted here and stays mounted while the drive is away.
    QString store;
    // The place where the tests see the drive; without the bind mount it is an ordinary empty
    // folder.
    QString folder;
    // Follows the exit code of the last bind or unbind, and tells the destructor whether folder
    // still has to be unmounted.
    bool bound = false;

    // Works in two steps, the file system onto store and then store onto folder, so that the
    // second can be undone without losing the files. Mounting needs the rights that the private
    // mount namespace gives the test.
    bool make(QString const& storeFolder, QString const& mountFolder)
    {
        store = storeFolder;
        folder = mountFolder;
        QDir().mkpath(store);
        QDir().mkpath(folder);
        // QProcess::execute() returns the exit code, or a negative number if the program could not
        // be started or crashed, so the comparison with 0 covers these cases too.
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                        QStringLiteral("size=16m"), QStringLiteral("tmpfs"), store})
            != 0)
            return false;
        return bind();
    }
    // Can be called again after unbind(): store has kept the files, and they reappear below
    // folder.
    bool bind()
    {
        bound = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), store, folder}) == 0;
        return bound;
    }
    bool unbind()
    {
        // If umount fails, for instance because a file on the drive is open, bound stays true and
        // the destructor tries once more.
        bound = QProcess::execute(QStringLiteral("umount"), {folder}) != 0;
        return !bound;
    }
    ~Drive()
    {
        // The bind mount goes first, then the file system under it.
        if (bound)
            QProcess::execute(QStringLiteral("umount"), {folder});
        // An empty store means that make() was not called and there is nothing to unmount.
        if (!store.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {store});
    }
};

} // namespace

class TestRelocationJournal : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, not before each test: the tests work with the settings file of their own fixture,
    // which is loaded before they look at it.
    void initTestCase() { LibraryTestUtil::resetSettings(); }

    // A journal that no relocation of this library could have written moves nothing and removes
    // nothing: every entry, the journal and the settings stay as they were, byte for byte, and
    // the start says what it found.
    void refusedJournalsChangeNothing_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<unsigned int>("logged");
        // The journal key selects a branch in the test, and keys beginning with detour go to the
        // nested one. The keys missing and garbage have no branch: the first changes the library
        // id, the second the bytes of the file. The verdict travels as an int, which needs no
        // registration as a meta type.
        auto const row = [](char const* name, char const* journal, Verdict verdict, unsigned int id) {
            QTest::newRow(name) << QString::fromLatin1(journal) << int(verdict) << id;
        };
        row("one path twice", "samePath", Verdict::SameFolder, LibraryRelocationJournal::sameFolderId);
        row("one folder, spelled with ./", "dotSpelling", Verdict::SameFolder, LibraryRelocationJournal::sameFolderId);
        row("one folder, through a link", "link", Verdict::SameFolder, LibraryRelocationJournal::sameFolderId);
        row("someone else's folder into the library", "foreignIntoLibrary", Verdict::ForeignRoot,
            LibraryRelocationJournal::foreignRootId);
        row("someone else's folder as the new root", "foreignNewRoot", Verdict::ForeignRoot, LibraryRelocationJournal::foreignRootId);
        row("another library's root", "stale", Verdict::ForeignRoot, LibraryRelocationJournal::foreignRootId);
        row("moved, with the files still in the old root", "notMoved", Verdict::NotMoved, LibraryRelocationJournal::notMovedId);
        row("someone else's folder as the detour", "foreignDetour", Verdict::ForeignDetour, LibraryRelocationJournal::foreignDetourId);
        row("a detour beside another folder", "detourElsewhere", Verdict::ForeignDetour, LibraryRelocationJournal::foreignDetourId);
        row("a detour that is a link", "detourLink", Verdict::ForeignDetour, LibraryRelocationJournal::foreignDetourId);
        row("the nested way to a folder beside", "nestedBeside", Verdict::WrongWay, LibraryRelocationJournal::wrongWayId);
        row("entry by entry into a subfolder", "entriesInside", Verdict::WrongWay, LibraryRelocationJournal::wrongWayId);
        row("no such library", "missing", Verdict::NoLibrary, LibraryRelocationJournal::noLibraryId);
        row("unreadable", "garbage", Verdict::Unreadable, LibraryRelocationJournal::unreadableId);
    }

    void refusedJournalsChangeNothing()
    {
        QFETCH(QString, journal);
        QFETCH(int, verdict);
        QFETCH(unsigned int, logged);
        KillFixture fixture;
        if (!fixture.make(QStringLiteral("whole"), 3, 100))
            QSKIP("no temporary folder here");
        QString const work = fixture.dir.filePath(QStringLiteral("work"));
        // Someone else's folder beside the library.
        QString const documents = work + QStringLiteral("/Documents");
        QDir().mkpath(documents + QStringLiteral("/Notes"));
        TestSupport::writeFile(documents + QStringLiteral("/letter.txt"), "Dear Ola,");
        TestSupport::writeFile(documents + QStringLiteral("/Notes/plan.txt"), "the plan");
        Record record;
        // The fixture's library has the id 1, so 7 finds none.
        record.libraryId = journal == QLatin1String("missing") ? 7 : 1;
        record.oldRoot = fixture.oldRoot;
        // The starting point is an ordinary move from the library's root to a folder beside it.
        // The branches below change what makes the record unacceptable, so a row fails for one
        // known reason.
        record.newRoot = work + QStringLiteral("/other");
        record.strategy = Strategy::EntryByEntry;
        if (journal == QLatin1String("samePath")) {
            record.newRoot = fixture.oldRoot;
        } else if (journal == QLatin1String("dotSpelling")) {
            // Names the same folder as the old root in another spelling, so comparing the two
            // texts would take them for different folders.
            record.newRoot = work + QStringLiteral("/./lib/");
        } else if (journal == QLatin1String("link")) {
            // Here even tidied paths differ; the link has to be followed to see that both names
            // lead to one folder.
            QVERIFY(QFile::link(fixture.oldRoot, work + QStringLiteral("/link")));
            record.newRoot = work + QStringLiteral("/link");
        } else if (journal == QLatin1String("foreignIntoLibrary")) {
            // The new root is the root in the settings, but that does not make the record valid:
            // followed, it would carry the documents into the library.
            record.oldRoot = documents;
            record.newRoot = fixture.oldRoot;
        } else if (journal == QLatin1String("foreignNewRoot")) {
            // Looks like a finished move, with the old root gone and the new one in place. The
            // root in the settings, which is neither of the two, gives it away.
            record.oldRoot = work + QStringLiteral("/gone");
            record.newRoot = documents;
            record.strategy = Strategy::WholeFolder;
            record.step = Step::Moved;
        } else if (journal == QLatin1String("stale")) {
            // Neither root of the record is the one in the settings, as with a journal left from
            // another library.
            record.oldRoot = fixture.dir.filePath(QStringLiteral("elsewhere"));
            record.strategy = Strategy::WholeFolder;
        } else if (journal == QLatin1String("notMoved")) {
            // The old root is right, but the step claims that the folder was renamed while the
            // library still lies there. Believing it would point the settings at the documents.
            record.newRoot = documents;
            record.strategy = Strategy::WholeFolder;
            record.step = Step::Moved;
        } else if (journal.startsWith(QLatin1String("detour")) || journal == QLatin1String("foreignDetour")
                   || journal == QLatin1String("nestedBeside")) {
            // The common part of the detour rows: a move into a subfolder of the library, with the
            // library said to be waiting in a detour folder beside its old place. Each branch
            // below then spoils one thing.
            record.newRoot = fixture.oldRoot + QStringLiteral("/Sorted");
            record.strategy = Strategy::Nested;
            record.step = Step::Detoured;
            record.detour = FileSystem::joinPath(work, detourName);
            if (journal == QLatin1String("foreignDetour")) {
                // Lies beside the library, as a detour does, but does not have the name of one.
                record.detour = documents;
            } else if (journal == QLatin1String("detourElsewhere")) {
                // Has the right kind of name but lies below another folder. It is created with a
                // file in it, so the refusal cannot come from its absence.
                record.detour = fixture.dir.filePath(QStringLiteral("elsewhere/") + detourName);
                QDir().mkpath(record.detour);
                TestSupport::writeFile(record.detour + QStringLiteral("/song.mp3"), "someone's song");
            } else if (journal == QLatin1String("detourLink")) {
                // Name and place are right, yet the entry is a link, and following it would move
                // the documents.
                QVERIFY(QFile::link(documents, record.detour));
            } else {
                // Reached by nestedBeside alone: the new root is not inside the old one, so the
                // nested way does not fit.
                record.newRoot = work + QStringLiteral("/new");
            }
        } else if (journal == QLatin1String("entriesInside")) {
            // The reverse case: moving entry by entry into a folder that is itself inside the old
            // root.
            record.newRoot = fixture.oldRoot + QStringLiteral("/Sub");
        }
        QString const path = journalOf(fixture.settingsFile);
        // Writes a well-formed journal for each row; for garbage it is then overwritten with a
        // text that breaks off inside a tag.
        LibraryRelocationJournal::write_E(path, record);
        if (journal == QLatin1String("garbage"))
            TestSupport::writeFile(path, "<relocation><library>1</lib");
        // Taken after the journal and the folders of the row are in place, or the test's own
        // preparations would count as changes.
        QMap<QString, QByteArray> const before = fixture.snapshot();
        NextStart const start = startOnce(fixture.settingsFile);
        // Every entry as it was, the journal and the settings file among them.
        QCOMPARE(fixture.snapshot(), before);
        QCOMPARE(fixture.storedRoot(), fixture.oldRoot);
        QCOMPARE(int(start.finding.verdict), verdict);
        QVERIFY(start.finding.needsDecision());
        QCOMPARE(start.finding.messageId, logged);
        QVERIFY(start.ids.contains(logged));
        // The message has to name the journal, in the path style of the platform, so that the user
        // can find the file.
        QVERIFY2(start.finding.message().contains(QDir::toNativeSeparators(path)), qPrintable(start.finding.message()));
    }

    // A root that is not there at the next start (its folder gone, as when a drive is away with its
    // mount folder) is missing, not emptied: nothing moves, the settings and the journal stay;
    // once it is back, the next start finishes the relocation.
    void absentRootsWaitForTheirFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("killAt");
        // Tells which root disappears, and so which folder the finding must name as missing.
        QTest::addColumn<bool>("oldRootAway");
        QTest::newRow("old root, half-way in one folder tree") << "merge" << "transferred:5" << true;
        QTest::newRow("old root, half-way onto another file system") << "other" << "transferred:5" << true;
        QTest::newRow("new root, half-way in one folder tree") << "merge" << "transferred:5" << false;
        QTest::newRow("new root, half the sources removed") << "other" << "sourceRemoved:6" << false;
        QTest::newRow("new root, after everything moved") << "other" << "moved" << false;
    }

    void absentRootsWaitForTheirFolder()
    {
        QFETCH(QString, kind);
        QFETCH(QString, killAt);
        QFETCH(bool, oldRootAway);
        KillFixture fixture;
        if (!fixture.make(kind, 12, 4096))
            QSKIP("no temporary folder or no /dev/shm here");
        QVERIFY(fixture.killedAt(killAt));
        QString const away = oldRootAway ? fixture.oldRoot : fixture.newRoot;
        // The relocation is killed first, while both roots are in place. Renaming then makes the
        // path vanish but keeps the content beside it, ready to come back.
        QVERIFY(renameEntry(away, away + QStringLiteral(".away")));
        // Includes the renamed folder, so a start that created the missing root anew or took files
        // from the renamed one would be noticed.
        QMap<QString, QByteArray> const before = fixture.snapshot();
        NextStart const start = startOnce(fixture.settingsFile);
        QCOMPARE(fixture.snapshot(), before);
        QCOMPARE(fixture.storedRoot(), fixture.oldRoot);
        QCOMPARE(int(start.finding.verdict), int(Verdict::FolderMissing));
        QCOMPARE(start.finding.missingFolder, away);
        QVERIFY(start.ids.contains(LibraryRelocationJournal::folderMissingId));
        // Back again: the next start finishes the move.
        QVERIFY(renameEntry(away + QStringLiteral(".away"), away));
        checkFinishedAtNextStart(fixture);
    }

    // The same with a drive that is away and leaves its mount folder empty: the start neither takes
    // the empty folder for the old root that was emptied, nor moves files under it.
    void drivesAwayWaitForTheirDrive_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("from the drive") << "fromDrive";
        QTest::newRow("onto the drive") << "ontoDrive";
    }

    void drivesAwayWaitForTheirDrive()
    {
        QFETCH(QString, kind);
        // The test runs in two processes. The outer one starts this program again in a private
        // mount namespace, for the current row by the function:row form of Qt Test, and returns.
        // The inner one gets past this check and does the work, and its mounts stay out of the
        // rest of the system.
        if (!LibraryTestUtil::inPrivateMountNamespace()) {
            LibraryTestUtil::runInPrivateMountNamespace(QStringLiteral("TestRelocationJournal"),
                                                        QStringLiteral("drivesAwayWaitForTheirDrive:") + QString::fromLatin1(QTest::currentDataTag()));
            return;
        }
        KillFixture fixture;
        // Declared after the fixture and therefore destroyed before it, so the mounts are gone
        // when the temporary folder is removed.
        Drive drive;
        QVERIFY(fixture.dir.isValid());
        // The drive has to be mounted before the fixture is made, as one of the two roots is
        // placed on it. Files written earlier would land in the mount folder and be hidden by the
        // mount.
        QVERIFY(drive.make(fixture.dir.filePath(QStringLiteral("store")), fixture.dir.filePath(QStringLiteral("work/drive"))));
        QVERIFY(fixture.make(kind, 12, 4096, drive.folder));
        QVERIFY(fixture.killedAt(QStringLiteral("transferred:5")));
        // From here the mount folder exists but is empty, so a check for its existence alone would
        // not notice that the drive is away.
        QVERIFY(drive.unbind());
        QMap<QString, QByteArray> const before = fixture.snapshot();
        NextStart const start = startOnce(fixture.settingsFile);
        QCOMPARE(fixture.snapshot(), before);
        // Files moved here now would be hidden as soon as the drive is mounted again.
        QVERIFY(FileSystem::isEmptyDir(drive.folder));
        QCOMPARE(fixture.storedRoot(), fixture.oldRoot);
        QCOMPARE(int(start.finding.verdict), int(Verdict::FolderMissing));
        // The missing folder is the root on the drive: the old one when moving from it, the new
        // one when moving onto it.
        QCOMPARE(start.finding.missingFolder, kind == QLatin1String("fromDrive") ? fixture.oldRoot : fixture.newRoot);
        QVERIFY(drive.bind());
        checkFinishedAtNextStart(fixture);
    }

    // While the journal holds a relocation that is not finished, a new one is refused before it
    // writes anything: the journal, and with it the way to the files, stays.
    void anUnfinishedRecordHoldsOffANewRelocation_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("killAt");
        QTest::newRow("killed half-way onto another file system") << "other" << "transferred:5";
        QTest::newRow("killed in its detour") << "nested" << "detoured";
        // An empty kill point means that no relocation runs; the test writes the record itself.
        QTest::newRow("a record the start refused") << "whole" << QString();
    }

    void anUnfinishedRecordHoldsOffANewRelocation()
    {
        QFETCH(QString, kind);
        QFETCH(QString, killAt);
        KillFixture fixture;
        if (!fixture.make(kind, 12, 4096))
            QSKIP("no temporary folder or no /dev/shm here");
        if (killAt.isEmpty()) {
            Record record;
            record.libraryId = 1;
            record.oldRoot = fixture.oldRoot;
            // Old and new root are the same folder, which recovery refuses as Verdict::SameFolder,
            // so such a record stays until the user decides.
            record.newRoot = fixture.oldRoot;
            record.strategy = Strategy::EntryByEntry;
            LibraryRelocationJournal::write_E(journalOf(fixture.settingsFile), record);
        } else {
            QVERIFY(fixture.killedAt(killAt));
        }
        QMap<QString, QByteArray> const before = fixture.snapshot();
        loadSettingsFile(fixture.settingsFile);
        BufferedLogger logger;
        // The target does not exist and the snapshot comparison expects it not to be created, so
        // the refusal has to come before the first folder is made.
        LibraryRelocationThread job(nullptr, fixture.oldRoot, fixture.dir.filePath(QStringLiteral("work/elsewhere")));
        // The job finds the unfinished record through this path, so it has to be set before the
        // job runs.
        job.journalPath = journalOf(fixture.settingsFile);
        job.libraryId = 1;
        QCOMPARE(runJob(job), Outcome::Failed);
        QVERIFY(!job.relocated());
        // Makes sure that the job failed because of the record and not for some other reason.
        QCOMPARE(logger.lastError().id(), LibraryRelocationThread::unfinishedRecordId);
        QCOMPARE(fixture.snapshot(), before);
    }

    // The user's choices for a record whose library's root was changed since (the settings edited
    // by hand after a kill): finishing and putting back carry out the record's move and store the
    // root that holds the files; discarding moves nothing; a way that cannot be put back is not.
    void choicesForAForeignRoot_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("killAt");
        QTest::addColumn<int>("choice");
        // The root the settings must name in the end: new and old are the roots of the record,
        // edited is the folder entered after the kill.
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("kept");
        using Choice = LibraryRelocationJournal::Choice;
        QTest::newRow("half-way, finished") << "merge" << "transferred:5" << int(Choice::Finish) << "new" << false;
        // A move that was killed half-way in this manner has no way back: the choice changes
        // nothing, the verdict stays ForeignRoot and the journal is kept for another choice.
        QTest::newRow("half-way, no way back") << "merge" << "transferred:5" << int(Choice::PutBack) << "edited" << true;
        // Discarding removes the journal but no file is moved, so the library stays divided
        // between the two roots.
        QTest::newRow("half-way, discarded") << "merge" << "transferred:5" << int(Choice::Discard) << "edited" << false;
        QTest::newRow("renamed, put back") << "whole" << "moved" << int(Choice::PutBack) << "old" << false;
        QTest::newRow("renamed, finished") << "whole" << "moved" << int(Choice::Finish) << "new" << false;
        QTest::newRow("in the detour, put back") << "nested" << "detoured" << int(Choice::PutBack) << "old" << false;
    }

    void choicesForAForeignRoot()
    {
        QFETCH(QString, kind);
        QFETCH(QString, killAt);
        QFETCH(int, choice);
        QFETCH(QString, root);
        QFETCH(bool, kept);
        KillFixture fixture;
        if (!fixture.make(kind, 12, 4096))
            QSKIP("no temporary folder here");
        QVERIFY(fixture.killedAt(killAt));
        // Created as a real folder, so that the verdict is ForeignRoot and not one about a missing
        // folder. The settings are changed after the kill, which leaves the journal with the roots
        // of the real move.
        QString const edited = fixture.dir.filePath(QStringLiteral("work/edited"));
        QDir().mkpath(edited);
        storeRootInSettings(fixture, edited);
        QMap<QString, QByteArray> const before = fixture.snapshot();
        NextStart const start = startOnce(fixture.settingsFile);
        QCOMPARE(int(start.finding.verdict), int(Verdict::ForeignRoot));
        QCOMPARE(fixture.snapshot(), before);
        // Finishing is on offer in each of these rows, also in those that go on to put back or
        // discard.
        QVERIFY(start.finding.canFinish());
        LibraryRelocationJournal::Finding const after =
            LibraryRelocationJournal::settle(fixture.settingsFile, start.finding, LibraryRelocationJournal::Choice(choice));
        // Settled covers discarding too: it means that no journal is left to decide on, not that
        // the files were moved.
        QCOMPARE(int(after.verdict), int(kept ? Verdict::ForeignRoot : Verdict::Settled));
        QCOMPARE(QFileInfo::exists(journalOf(fixture.settingsFile)), kept);
        QString const expected = root == QLatin1String("new") ? fixture.newRoot : root == QLatin1String("old") ? fixture.oldRoot : edited;
        QCOMPARE(fixture.storedRoot(), expected);
        if (root == QLatin1String("edited")) {
            // Nothing moved.
            QMap<QString, QByteArray> now = fixture.snapshot();
            QMap<QString, QByteArray> was = before;
            // Discarding deletes the journal, so it is taken out of both maps; the settings file
            // stays in the comparison.
            now.remove(journalOf(fixture.settingsFile));
            was.remove(journalOf(fixture.settingsFile));
            QCOMPARE(now, was);
        } else {
            // The files have changed places, so a snapshot cannot be compared. Instead their bytes
            // are checked below the root that the settings now name.
            QCOMPARE(libraryFilesBelow(fixture, expected), QString());
        }
    }
};

BRINDLE_TEST(TestRelocationJournal)
#include "TestRelocationJournal.moc"
