/*
 * Runs Qt Test cases that add audio files to a music library in a temporary directory, and checks
 * that preview, disk and log agree. A typical case copies fixtures into the source folder or the
 * library root, takes a snapshot, loads the files, and hands them with a library and a move flag
 * to an AddToLibraryJob. The job goes through previewAndAdd, whose result holds the plan, the
 * preview, the files counted as added and the summary events. The folders come from the AddFolders
 * base and are set up by startCase before a data row runs. Snapshots belong after the fixtures are
 * in place and before the add, and a BufferedLogger is created before the run whose events it is
 * asked about.
 */
#include "tests/app/library_interop/LibraryInteropUtil.h"

#include "app/library/DuplicateGroup.h"
#include "app/library/LibraryAddSpace.h"
#include "app/model/CountedText.h"
#include "basalkit/io/FileIdentity.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

using namespace LibraryInteropUtil;

// Named: the area's sources are compiled in one unit.
namespace Outcomes {

// Relative to the library root and ending in a slash, so that a file name can be appended
// directly: olaFolder + "Ola Brenner.flac" is the place of the winning FLAC file in most duplicate
// cases.
QString const olaFolder = QStringLiteral("Artists/Ola Brenner/");
// Message ids repeated as numbers, so that events are counted by id and not by wording. They have
// to equal the ids the add logs under: a test that expects a count of 0 would still pass with an
// outdated number.
constexpr unsigned int addFailedId = 0x916fcebf;
constexpr unsigned int targetExistsId = 0xbeb0e8c6;
constexpr unsigned int noTargetId = 0x7a1c53e9;
constexpr unsigned int relatedNameRefusedId = 0x74dc7e5b;

// Looks for one event that has both the id and the path; an id in one event and the path in
// another do not match. The path is compared as a whole argument, after conversion to native
// separators, so a path embedded in a longer text is not found.
bool loggedWith(BufferedLogger const& logger, unsigned int id, QString const& argument)
{
    for (LogEvent const& event : logger.events()) {
        if (event.id() == id && event.arguments().contains(QVariant(QDir::toNativeSeparators(argument))))
            return true;
    }
    return false;
}

// An artist name of 240 bytes: with " - " and a title, a file name longer than file systems take.
QString const longArtist = [] {
    // The phrase with its trailing space is 45 characters, so the loop stops after six rounds at
    // 270. It is plain ASCII, which makes the character count the byte count.
    QString name;
    while (name.size() < 240)
        name += QStringLiteral("Ola Brenner and the Harbour Lights Orchestra ");
    // The cut at 240 falls after five whole phrases (225) and the 15 characters "Ola Brenner and".
    // Trimming guards against a cut that ends in a space, which would shorten or alter the name
    // elsewhere; with this phrase it removes nothing.
    return name.left(240).trimmed();
}();

// Writes other bytes into the middle of the file and puts its modification time back, as a tool
// that keeps the file's time does; its change time then differs from the loaded one (the time is
// put back until the clock has moved on from the loading).
bool overwriteKeepingSizeAndTime(QString const& path, FileIdentity const& loaded)
{
    // Fails by returning false, for the caller to check, when the file cannot be opened,
    // positioned, written or given its old time.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(file.size() / 2))
        return false;
    // peek leaves the position where seek put it, so the write below replaces these same bytes and
    // the file keeps its size. Inverting the bits makes each byte differ from what was there,
    // whatever it was.
    QByteArray bytes = file.peek(16);
    for (char& byte : bytes)
        byte = char(~byte);
    if (file.write(bytes) != bytes.size())
        return false;
    // Closing writes out what QFile still buffers. A flush after the time has been put back would
    // set a new modification time and undo it.
    file.close();
    // The first entry is the access time, left alone by UTIME_OMIT; the second is the modification
    // time as it was at loading, down to the nanoseconds.
    timespec const times[2] = {{0, UTIME_OMIT}, {time_t(loaded.modifiedSeconds), long(loaded.modifiedNanoseconds)}};
    // Setting the times also stamps the change time with the current clock, which may not have
    // advanced since the file was loaded. The loop repeats the call until the change time is a
    // later one.
    for (;;) {
        if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
            return false;
        // Equality and isUnchangedSince are different questions here: the wanted end state is an
        // identity that still equals the loaded one and yet does not count as unchanged.
        FileIdentity const now = FileIdentity::ofPath(path);
        if (now == loaded && !now.isUnchangedSince(loaded))
            return true;
        // If the identity itself differs, the loaded time or size was not restored, and further
        // rounds would not help; without this exit the loop could run forever.
        if (now != loaded)
            return false;
    }
}

} // namespace Outcomes

// What an add does to the files is what the preview showed and the log tells, also when a step
// fails, a name is cut, a source changed since it was loaded or a name meets the library's own.
class TestAddingFilesOutcomes : public QObject, LibraryInteropUtil::AddFolders
{
    Q_OBJECT

    QString inRoot(QString const& relative) const { return FileSystem::joinPath(_root, relative); }
    QString inSource(QString const& relative) const { return FileSystem::joinPath(_source, relative); }

    // Covers the whole temporary directory and not just the library root, for the cases in which
    // an add or a preview may change nothing at all.
    QMap<QString, QByteArray> state() const { return LibraryTestUtil::treeState(_dir->path()); }

    // A copy of Night Train that is larger than the fixture (a long comment), titled as given.
    QString largerNightTrain(QString const& path, QString const& title) const
    {
        // The 4000 characters in the version tag are what makes this copy larger and lets it win
        // against the plain fixture; the title tells the two apart afterwards. An empty result
        // means that the tag could not be written, so callers check for it.
        copyIn(nightTrain, path);
        if (!mutagenRetag(path, {{QStringLiteral("title"), title}, {QStringLiteral("version"), QString(4000, QLatin1Char('v'))}}))
            return QString();
        return path;
    }

    // The titles mutagen reads from the library's audio files.
    QStringList libraryTitles() const
    {
        // The tree's keys are relative to the root and include other files such as covers, so
        // audio files are picked out and turned into full paths before mutagen reads them. Files
        // in a duplicate folder below the root are included.
        QStringList paths;
        for (QString const& relative : LibraryTestUtil::treeState(_root).keys()) {
            if (AudioFile::isSupportedFilePath(relative))
                paths.append(inRoot(relative));
        }
        // The map is ordered by path, so the titles are sorted to let callers compare with a fixed
        // list that does not depend on where the files went.
        QStringList titles = mutagenTitles(paths).values();
        titles.sort();
        return titles;
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
        // without its fixtures.
        if (!makeFixtures())
            QFAIL("make-audio-folder failed");
    }

    // Qt Test calls init and cleanup around each data row, not just once per test function, so the
    // set-up is repeated for each combination of strategy and move.
    void init() { startCase(); }

    void cleanup()
    {
        endCase();
    }

    void aFailedWinnerPutsItsLoserBack_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("strategy");
        QTest::addColumn<bool>("move");
        // Two causes, two strategies and two modes give eight rows. The row name also serves to
        // select the row when it is run again in a mount namespace, so the names must stay
        // distinct.
        for (char const* cause : {"immutable folder", "full file system"}) {
            for (int strategy : {MusicLibrary::DuplicateFolder, MusicLibrary::OrganizedDuplicateFolder}) {
                for (bool move : {true, false}) {
                    // The label takes strategy 1 for the duplicate folder, the number other rows
                    // of this class use for it too. If the enumeration were renumbered, the rows
                    // would still run but carry the wrong names.
                    QTest::addRow("%s, %s, %s", cause, strategy == 1 ? "duplicate folder" : "organised",
                                  move ? "move" : "copy")
                        << QString::fromLatin1(cause) << strategy << move;
                }
            }
        }
    }

    // The selected MP3 loses to the FLAC file and goes into the duplicate folder first; the FLAC
    // file then cannot be placed. Nothing of the add stays, and neither file counts as added.
    void aFailedWinnerPutsItsLoserBack()
    {
        QFETCH(QString, cause);
        QFETCH(int, strategy);
        QFETCH(bool, move);
        bool const full = cause == QLatin1String("full file system");
        // The immutable flag can be set by root alone and needs the chattr program; the other
        // cause needs a mount instead, so the two have separate conditions.
        if (!full && (!TestSupport::runningAsRoot() || TestSupport::findProgram(QStringLiteral("chattr")).isEmpty()))
            QSKIP("needs chattr and root rights");
        // Mounting over the root is done in a private mount namespace. Outside one, the test
        // passes its own function name and row on to be run there and returns; inside, the
        // condition is false and the body goes on.
        if (full && !inPrivateMountNamespace()) {
            runInPrivateMountNamespace(QStringLiteral("TestAddingFilesOutcomes"),
                                       QStringLiteral("aFailedWinnerPutsItsLoserBack:%1").arg(QString::fromUtf8(QTest::currentDataTag())));
            return;
        }
        // Declared outside the condition so that the object lives until the end of the function;
        // within the if block it would be destroyed before the add runs.
        SmallFileSystem small;
        if (full)
            QVERIFY(small.mount(_root));
        QString const targetFolder = inRoot(Outcomes::olaFolder);
        // For the full file system the FLAC file is made with a size of 2400 * 1024 = 2457600,
        // more than the small file system has room for, while the MP3 fixture that loses to it
        // still goes into the duplicate folder.
        QString const w = full ? largeFlac(inSource(QStringLiteral("w.flac")), 2400 * 1024)
                               : copyIn(copperRiver, inSource(QStringLiteral("w.flac")));
        QVERIFY(!w.isEmpty());
        QString const a = copyIn(nightTrain, inSource(QStringLiteral("a.mp3")));
        if (!full)
            QDir().mkpath(targetFolder);
        // Taken after the sources are written and the target folder is made, so that the
        // comparison at the end sees just what the add left behind.
        QMap<QString, QByteArray> const before = state();
        auto lib = artistLibrary(strategy);
        AddToLibraryJob job{lib.get(), loadFiles({w, a}, _owner), nullptr, {move, true, true}};
        BufferedLogger logger;
        AddRun run;
        if (full) {
            run = previewAndAdd(job);
        } else {
            // With the flag set, nothing can be created, renamed or removed in the folder, even by
            // root. The duplicate folder lies elsewhere and stays writable, so the loser can be
            // placed before the winner fails.
            if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), targetFolder}) != 0)
                QSKIP("the file system takes no immutable flag");
            run = previewAndAdd(job);
            // The flag is taken off before the first check. A failing check returns from the
            // function at once, and an immutable folder left behind could not be deleted with the
            // temporary directory.
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), targetFolder});
        }
        // Confirms that the plan treated the two files as duplicates; without a group there would
        // be no loser to put back, and the checks below would prove less.
        QCOMPARE(run.plan->duplicateGroups.size(), 1);
        QVERIFY(run.added.isEmpty());
        QVERIFY(AppTestUtil::loggedCount(logger, Outcomes::addFailedId) >= 1);
        QCOMPARE(AppTestUtil::loggedCount(logger, AddToLibraryWorkerThread::noneAddedId), 1);
        QCOMPARE(state(), before);
    }

    void theFreeSpaceIsWeighedFirst_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("large");
        QTest::addColumn<bool>("small");
        QTest::addColumn<bool>("tight");
        // The columns are move, large, small, tight: large picks the big FLAC file over the MP3,
        // small mounts the small file system at the root, and tight tells whether a shortage is
        // expected.
        QTest::newRow("a copy larger than the free space") << false << true << true << true;
        QTest::newRow("a move onto a file system without room") << true << true << true << true;
        QTest::newRow("a copy that fits") << false << false << true << false;
        QTest::newRow("a move within one file system") << true << true << false << false;
    }

    // The preview weighs what the add writes on the library's file system (copies, and moves from
    // another file system) against the room there, before anything is written.
    void theFreeSpaceIsWeighedFirst()
    {
        QFETCH(bool, move);
        QFETCH(bool, large);
        QFETCH(bool, small);
        QFETCH(bool, tight);
        // Rows that use the ordinary file system need no mount and run directly.
        if (small && !inPrivateMountNamespace()) {
            runInPrivateMountNamespace(QStringLiteral("TestAddingFilesOutcomes"),
                                       QStringLiteral("theFreeSpaceIsWeighedFirst:%1").arg(QString::fromUtf8(QTest::currentDataTag())));
            return;
        }
        SmallFileSystem fileSystem;
        if (small)
            QVERIFY(fileSystem.mount(_root));
        QString const song = large ? largeFlac(inSource(QStringLiteral("w.flac")), 2400 * 1024)
                                   : copyIn(nightTrain, inSource(QStringLiteral("a.mp3")));
        QVERIFY(!song.isEmpty());
        QString const cover = inSource(QStringLiteral("cover.jpg"));
        // A related file beside the song goes along with it, so its 1000 bytes have to appear in
        // the space needed. A sum that counted the audio file alone would fall short by exactly
        // this amount.
        TestSupport::writeFile(cover, QByteArray(1000, 'c'));
        qint64 const written = QFileInfo(song).size() + 1000;
        QMap<QString, QByteArray> const before = state();
        auto lib = artistLibrary(MusicLibrary::DuplicateFolder);
        AddToLibraryJob job{lib.get(), loadFiles({song}, _owner), nullptr, {move, true, true}};
        // Runs the preview thread by itself, without the add, because the numbers must be known
        // before anything is written. The job is set before the thread starts.
        AddToLibraryCreatePreviewThread preview;
        preview.job = &job;
        runThread(preview);
        // The plan is handed over by the call, and the unique_ptr deletes it at the end of the
        // test.
        std::unique_ptr<MusicLibraryProcessingData> const plan(preview.takeProcessingDataResult(nullptr));
        QVERIFY(plan);
        AddToLibraryPreviewData const data = preview.takePreviewDataResult();
        // The preview may look at files and weigh them but leaves the sources and the library as
        // they were.
        QCOMPARE(state(), before);
        // A move within one file system is a rename and writes no file contents there, so no need
        // is recorded, however large the file is.
        if (move && !small) {
            QVERIFY(data.spaceNeeds.isEmpty());
            return;
        }
        // Song and cover go to the same file system and are added up into one entry for the root.
        // A song of 2457600 bytes, for example, would give 2457600 + 1000 = 2458600.
        QCOMPARE(data.spaceNeeds.size(), 1);
        QCOMPARE(data.spaceNeeds.first().folder, _root);
        QCOMPARE(data.spaceNeeds.first().bytes, written);
        QList<LibraryAddSpace::Shortage> const shortages = LibraryAddSpace::shortages(data.spaceNeeds);
        QCOMPARE(shortages.size(), tight ? 1 : 0);
        if (tight) {
            QCOMPARE(shortages.first().needed, written);
            QVERIFY(shortages.first().available < written);
            // Some room is left on the small file system, so a value above 0 shows that the free
            // space was really read and is not a default.
            QVERIFY(shortages.first().available > 0);
        }
    }

    void losersOfARefusedWinnerStay_data()
    {
        QTest::addColumn<int>("strategy");
        QTest::addColumn<bool>("move");
        // Four strategies times move and copy make eight rows; the outcome must be the same in all
        // of them, as the winner is refused before its loser is touched.
        for (int strategy = 0; strategy <= 3; ++strategy) {
            for (bool move : {true, false})
                QTest::addRow("strategy %d, %s", strategy, move ? "move" : "copy") << strategy << move;
        }
    }

    // A folder of someone's stands where the winning FLAC file goes: the winner is refused, and
    // its loser stays where it is and counts as not added either.
    void losersOfARefusedWinnerStay()
    {
        QFETCH(int, strategy);
        QFETCH(bool, move);
        QString const w = copyIn(copperRiver, inSource(QStringLiteral("w.flac")));
        QString const a = copyIn(nightTrain, inSource(QStringLiteral("a.mp3")));
        // The folder has the exact name the winner would get, extension included, so the file
        // cannot take its place.
        QDir().mkpath(inRoot(Outcomes::olaFolder + QStringLiteral("Ola Brenner.flac")));
        QMap<QString, QByteArray> const before = state();
        QMap<QString, QByteArray> const libraryBefore = entriesBelow(_root);
        auto lib = artistLibrary(strategy);
        AddToLibraryJob job{lib.get(), loadFiles({w, a}, _owner), nullptr, {move, true, true}};
        BufferedLogger logger;
        AddRun const run = previewAndAdd(job);
        QCOMPARE(run.plan->duplicateGroups.size(), 1);
        QVERIFY(run.added.isEmpty());
        // One refusal is logged, for the winner; the loser stays because of it and causes no
        // second event of this kind.
        QCOMPARE(AppTestUtil::loggedCount(logger, Outcomes::targetExistsId), 1);
        // The list is compared as a whole: the summary consists of this one event, with no line
        // that claims a duplicate was moved or deleted.
        QCOMPARE(summaryIds(run), QList<unsigned int>{AddToLibraryWorkerThread::targetTakenId});
        QCOMPARE(state(), before);
        comparePreviewWithDisk(run.preview, libraryBefore, _root);
    }

    void theSummaryTellsWhereEachFileWent_data()
    {
        // The scenario is more than a label: the test searches it for "leave", "delete" and "no
        // detection" and checks whether it starts with "move". Changing its wording changes what
        // the row does.
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("count");
        // The first files added again, made larger (past the room their tags have): they win
        // against the library's copies.
        QTest::addColumn<int>("larger");
        // The expected lines are in the order of the summary. A %1 stands for the duplicate
        // folder, whose path is known only while the test runs and is filled in there.
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("copied twice, the library's copies kept")
            << "copy again" << 8 << 0 << QStringList{"8 audio files are duplicates and went into the duplicate folder %1."};
        QTest::newRow("moved, the library's files win, duplicates left alone")
            << "move, leave duplicates" << 2 << 0
            << QStringList{"2 audio files were not added and stayed where they were: the destination folder holds a "
                           "duplicate of each, and duplicate files are left in their original folders."};
        QTest::newRow("no duplicate detection, the targets there")
            << "copy again, no detection" << 3 << 0
            << QStringList{"3 audio files were not added and stayed where they were: another file or folder exists "
                           "already at the place of each in the destination folder."};
        QTest::newRow("copied twice, larger copies win, the library's go into the duplicate folder")
            << "copy again" << 8 << 3
            << QStringList{"Added 3 of 8 audio files to the destination folder.",
                           "5 audio files are duplicates and went into the duplicate folder %1.",
                           "3 audio files of the destination folder are duplicates of added files and went into the "
                           "duplicate folder %1 to make room for them."};
        QTest::newRow("copied twice, a larger copy wins, the library's is deleted")
            << "copy again, delete duplicates" << 3 << 1
            << QStringList{"Added 1 of 3 audio files to the destination folder.",
                           "2 audio files were not added and stayed where they were: each lost to a duplicate that the "
                           "destination folder keeps.",
                           "1 audio file of the destination folder was a duplicate of an added file and was deleted to "
                           "make room for it."};
    }

    // The same files, once in the library, are added again (a tie keeps the library's copy, a
    // larger file wins): the summary says what became of them, never that they were added, and
    // what became of the library's files that made room for them.
    void theSummaryTellsWhereEachFileWent()
    {
        QFETCH(QString, scenario);
        QFETCH(int, count);
        QFETCH(int, larger);
        QFETCH(QStringList, expected);
        // Collects paths relative to the fixture folder from two albums, sorted by name within
        // each, so that the first files taken are the same ones in each run.
        QStringList fixtures;
        for (QString const& folder : {QStringLiteral("Ola Brenner - Harbour Lights"), QStringLiteral("Summer Signals")}) {
            for (QString const& name : QDir(FileSystem::joinPath(_folder, folder)).entryList(QDir::Files, QDir::Name))
                fixtures.append(folder + QLatin1Char('/') + name);
        }
        QVERIFY(fixtures.size() >= count);
        QStringList first;
        QStringList again;
        // Each fixture is copied twice, under first/ for filling the library and under again/ for
        // the add being tested. The first few of the second set grow by a version tag of 20000
        // characters.
        for (int i = 0; i < count; ++i) {
            first.append(copyIn(fixtures.at(i), inSource(QStringLiteral("first/") + fixtures.at(i))));
            again.append(copyIn(fixtures.at(i), inSource(QStringLiteral("again/") + fixtures.at(i))));
            if (i < larger)
                QVERIFY(mutagenRetag(again.last(), {{QStringLiteral("version"), QString(20000, QLatin1Char('v'))}}));
        }
        // Without one of the two words the strategy is the duplicate folder, also in the row
        // without detection, where it has no effect.
        int const strategy = scenario.contains(QLatin1String("leave"))    ? MusicLibrary::LeaveDuplicates
                             : scenario.contains(QLatin1String("delete")) ? MusicLibrary::DeleteDuplicates
                                                                          : MusicLibrary::DuplicateFolder;
        auto lib = defaultLibrary(strategy);
        // The larger file wins; the others tie with the library's copies (the first add leaves them
        // as they were) and lose.
        if (larger == 0)
            lib->duplicateResolutionConditions.clear();
        // When larger files must win, the first add may not rewrite tags: the library's copies
        // would otherwise differ in size from the unchanged files of the second set, and those
        // would no longer tie. With the conditions cleared, size does not matter and retagging can
        // stay on.
        lib->retagFiles = larger == 0;
        AddToLibraryJob job{lib.get(), loadFiles(first, _owner), nullptr, {false, true, true}};
        // This add fills an empty library and has just one thing to report, so its summary is a
        // single event.
        QCOMPARE(previewAndAdd(job).summary.size(), 1);
        lib->retagFiles = true;
        QMap<QString, QByteArray> const libraryBefore = LibraryTestUtil::treeState(_root);
        bool const detection = !scenario.contains(QLatin1String("no detection"));
        // Switched off after the first add, so it affects the second alone; the same files then
        // meet as plain name clashes and not as duplicates.
        if (!detection)
            lib->duplicateDetectionStrategy = 0;
        bool const move = scenario.startsWith(QLatin1String("move"));
        AddToLibraryJob second{lib.get(), loadFiles(again, _owner), nullptr, {move, true, true}};
        BufferedLogger logger;
        AddRun const run = previewAndAdd(second);
        QStringList lines;
        for (LogEvent const& event : run.summary)
            lines << event.message();
        QString const duplicates = QDir::toNativeSeparators(inRoot(QStringLiteral("Duplicates")));
        // Lines without the marker are skipped, as QString::arg warns when there is nothing to
        // replace.
        for (QString& line : expected) {
            if (line.contains(QLatin1String("%1")))
                line = line.arg(duplicates);
        }
        QCOMPARE(lines, expected);
        QCOMPARE(AppTestUtil::loggedCount(logger, AddToLibraryWorkerThread::noneAddedId), 0);
        // What the library held is there still, but for the files that made room; the files added
        // again are in the duplicate folder or where they were.
        QMap<QString, QByteArray> const after = LibraryTestUtil::treeState(_root);
        // Counts the old library files still at their path with the same bytes. A path that is
        // gone gives an empty value and does not match, so with larger = 3 exactly three entries
        // must be missing or different.
        int unchanged = 0;
        for (auto it = libraryBefore.begin(); it != libraryBefore.end(); ++it)
            unchanged += after.value(it.key()) == it.value();
        QCOMPARE(unchanged, libraryBefore.size() - larger);
        int inDuplicates = 0;
        for (QString const& path : after.keys())
            inDuplicates += path.startsWith(QLatin1String("Duplicates/")) && AudioFile::isSupportedFilePath(path);
        // In the row with 8 files of which 3 are larger, 5 selected files lose and 3 library files
        // make room, and 5 + 3 = 8 is again the count. The detection test is needed because the
        // row without it also has the duplicate folder strategy.
        QCOMPARE(inDuplicates, strategy == MusicLibrary::DuplicateFolder && detection ? count : 0);
        // Holds for the move row too: there the selected files lose and are left in their original
        // folders.
        for (QString const& path : again)
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    }

    void theRootIsNoDuplicateFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("strategy");
        QTest::addColumn<bool>("move");
        for (char const* folder : {".", "./", ""}) {
            for (int strategy : {MusicLibrary::DuplicateFolder, MusicLibrary::OrganizedDuplicateFolder}) {
                for (bool move : {true, false}) {
                    QTest::addRow("\"%s\", %s, %s", folder, strategy == 1 ? "duplicate folder" : "organised",
                                  move ? "move" : "copy")
                        << QString::fromLatin1(folder) << strategy << move;
                }
            }
        }
    }

    // A duplicate folder stored as "." (the page refuses it, a settings file may hold it) is the
    // root: the losing MP3 never takes the place of its winner, and the preview says where it goes.
    void theRootIsNoDuplicateFolder()
    {
        QFETCH(QString, folder);
        QFETCH(int, strategy);
        QFETCH(bool, move);
        // Both MP3 files have the same artist and thus the same target name, so a loser sent to
        // the root by the same naming would land on its winner. The different title shows which
        // file ended up where.
        QString const w = largerNightTrain(inSource(QStringLiteral("w.mp3")), QStringLiteral("Night Train (long take)"));
        QVERIFY(!w.isEmpty());
        QString const a = copyIn(nightTrain, inSource(QStringLiteral("a.mp3")));
        QMap<QString, QByteArray> const libraryBefore = entriesBelow(_root);
        auto lib = artistLibrary(strategy);
        lib->duplicateSubfolderPath = folder;
        AddToLibraryJob job{lib.get(), loadFiles({w, a}, _owner), nullptr, {move, true, true}};
        AddRun const run = previewAndAdd(job);
        // The loser counts as added as well, since it goes into the library under a name of its
        // own.
        QCOMPARE(run.added.size(), 2);
        QString const target = inRoot(Outcomes::olaFolder + QStringLiteral("Ola Brenner.mp3"));
        // The winner must hold the plain name; finding the shorter title here would mean that the
        // loser had replaced it.
        QCOMPARE(mutagenTitles({target}).value(target), QStringLiteral("Night Train (long take)"));
        QCOMPARE(libraryTitles(), (QStringList{QStringLiteral("Night Train"), QStringLiteral("Night Train (long take)")}));
        comparePreviewWithDisk(run.preview, libraryBefore, _root);
    }

    void aCutNameNeverMakesTwoSongsOne_data()
    {
        QTest::addColumn<int>("strategy");
        QTest::addColumn<bool>("move");
        QTest::addColumn<QString>("inLibrary");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("expectedTitles");
        QStringList const two{QStringLiteral("Night Train"), QStringLiteral("Copper River")};
        // The test sorts the titles it finds, so the expected ones are sorted too: Copper River
        // comes before Night Train, the reverse of the order in which they are added.
        QStringList twoSorted = two;
        twoSorted.sort();
        QTest::newRow("two songs, delete duplicates, move") << 3 << true << QString() << two << twoSorted;
        QTest::newRow("two songs, duplicate folder, move") << 1 << true << QString() << two << twoSorted;
        QTest::newRow("two songs, organised, copy") << 2 << false << QString() << two << twoSorted;
        // Both files named Night Train: one song, whose smaller file goes.
        QTest::newRow("one song twice, delete duplicates, move")
            << 3 << true << QString() << QStringList{QStringLiteral("Night Train"), QStringLiteral("Night Train")}
            << QStringList{QStringLiteral("Night Train")};
        QTest::newRow("another song in the library, delete duplicates, move")
            << 3 << true << QStringLiteral("Copper River") << QStringList{QStringLiteral("Night Train")} << twoSorted;
        QTest::newRow("the same song in the library, delete duplicates, move")
            << 3 << true << QStringLiteral("Night Train") << QStringList{QStringLiteral("Night Train")}
            << QStringList{QStringLiteral("Night Train")};
    }

    // A 240-byte artist and " - " and the title make names longer than 255 bytes: the names are
    // cut within the artist, the title stays, and two songs never become one.
    void aCutNameNeverMakesTwoSongsOne()
    {
        QFETCH(int, strategy);
        QFETCH(bool, move);
        QFETCH(QString, inLibrary);
        QFETCH(QStringList, added);
        QFETCH(QStringList, expectedTitles);
        // The first file an MP3, the second a larger FLAC file.
        auto const song = [this](QString const& title, int index) {
            // The index picks both the format and a source folder of its own. An empty path comes
            // back when the tags could not be written, which the callers check.
            QString const path = index == 0 ? copyIn(nightTrain, inSource(QStringLiteral("%1/a.mp3").arg(index)))
                                            : copyIn(copperRiver, inSource(QStringLiteral("%1/b.flac").arg(index)));
            return mutagenRetag(path, {{QStringLiteral("artist"), Outcomes::longArtist}, {QStringLiteral("title"), title}}) ? path
                                                                                                                : QString();
        };
        // Night Train as an MP3 would need 240 + 3 + 11 + 4 = 258 bytes and Copper River as a FLAC
        // file 240 + 3 + 12 + 5 = 260, both past the limit of 255. A cut at the end would lose
        // part of the title or the extension.
        QString const fileLevel = QStringLiteral("%artist% - %title%");
        if (!inLibrary.isEmpty()) {
            // The library's file, placed by an add of its own.
            QString const first = song(inLibrary, 0);
            QVERIFY(!first.isEmpty());
            auto lib = artistLibrary(strategy, fileLevel);
            // Moved and not copied, so the library's file leaves no second copy of the song behind
            // in the source folder.
            AddToLibraryJob job{lib.get(), loadFiles({first}, _owner), nullptr, {true, true, true}};
            QCOMPARE(previewAndAdd(job).added.size(), 1);
        }
        QStringList selected;
        for (int i = 0; i < added.size(); ++i) {
            // When the library already holds the MP3, the new file takes index 1 and is the larger
            // FLAC file; otherwise the position in the list decides, MP3 first.
            selected.append(song(added.at(i), inLibrary.isEmpty() ? i : 1));
            QVERIFY(!selected.last().isEmpty());
        }
        QMap<QString, QByteArray> const libraryBefore = entriesBelow(_root);
        auto lib = artistLibrary(strategy, fileLevel);
        AddToLibraryJob job{lib.get(), loadFiles(selected, _owner), nullptr, {move, true, true}};
        AddRun const run = previewAndAdd(job);
        // A loser that is deleted counts as well: in the row with one song twice both files are
        // counted, though one title remains.
        QCOMPARE(run.added.size(), selected.size());
        QMap<QString, QByteArray> const after = LibraryTestUtil::treeState(_root);
        QStringList inArtistFolder;
        for (QString const& path : after.keys()) {
            QString const name = FileSystem::fileOrDirName(path);
            // Measured in UTF-8 bytes because the limit is one of bytes; a name with umlauts would
            // have fewer characters than bytes.
            QVERIFY2(name.toUtf8().size() <= 255, qPrintable(name));
            if (!path.startsWith(QStringLiteral("Duplicates/")))
                inArtistFolder.append(inRoot(path));
        }
        QStringList titles = mutagenTitles(inArtistFolder).values();
        titles.sort();
        QCOMPARE(titles, expectedTitles);
        // Each name keeps its title.
        for (QString const& path : inArtistFolder) {
            QString const title = mutagenTitles({path}).value(path);
            // The start of the artist must survive the cut. Comparing 100 of its 240 characters
            // leaves the exact place of the cut open.
            QVERIFY2(QFileInfo(path).completeBaseName().startsWith(Outcomes::longArtist.left(100)), qPrintable(path));
            QVERIFY2(QFileInfo(path).completeBaseName().contains(QStringLiteral(" - ") + title), qPrintable(path));
        }
        comparePreviewWithDisk(run.preview, libraryBefore, _root);
    }

    void aChangedSourceIsRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("move");
        for (char const* change : {"re-tagged", "replaced by another recording", "cut short", "library file re-tagged",
                                   "written with its size and time kept"}) {
            for (bool move : {true, false})
                QTest::addRow("%s, %s", change, move ? "move" : "copy") << QString::fromLatin1(change) << move;
        }
    }

    // The file on disk is no longer the one that was loaded: it is refused with the message a save
    // gives, nothing is written and nothing removed.
    void aChangedSourceIsRefused()
    {
        QFETCH(QString, change);
        QFETCH(bool, move);
        // In this row the file that changes is not the selected one but the library's MP3, which
        // loses to the selected FLAC file and would be deleted.
        bool const libraryFile = change == QLatin1String("library file re-tagged");
        QString const song = libraryFile ? copyIn(copperRiver, inSource(QStringLiteral("w.flac")))
                                         : copyIn(nightTrain, inSource(QStringLiteral("song.mp3")));
        QString const loser = inRoot(Outcomes::olaFolder + QStringLiteral("Ola Brenner.mp3"));
        if (libraryFile)
            copyIn(nightTrain, loser);
        // Loading comes before the changes below, since the identity recorded here is what the add
        // compares with the disk.
        QList<AudioFile const*> const files = loadFiles({song}, _owner);
        if (change == QLatin1String("re-tagged")) {
            QVERIFY(mutagenRetag(song, {{QStringLiteral("title"), QStringLiteral("Night Train (edited)")}}));
        } else if (change == QLatin1String("replaced by another recording")) {
            // Removing the song first puts a new file at the old path, where the re-tagged row
            // edits the song that was loaded.
            QVERIFY(QFile::remove(song));
            copyIn(signalSong, song);
        } else if (change == QLatin1String("cut short")) {
            QFile file(song);
            QVERIFY(file.resize(file.size() / 2));
        } else if (change == QLatin1String("written with its size and time kept")) {
            // The hardest change to notice: size and modification time equal the loaded ones, and
            // the change time alone gives it away.
            QVERIFY(Outcomes::overwriteKeepingSizeAndTime(song, files.first()->fileIdentity()));
        }
        // With this strategy a change that went unnoticed in the library's file would cost that
        // file, so the refusal matters most here.
        auto lib = artistLibrary(MusicLibrary::DeleteDuplicates);
        AddToLibraryJob job{lib.get(), files, nullptr, {move, true, true}};
        QMap<QString, QByteArray> before;
        BufferedLogger logger;
        // The callback runs between preview and add. A failing QVERIFY in it leaves just the
        // lambda; the snapshot then stays empty and the comparison at the end fails as well.
        AddRun const run = previewAndAdd(job, [&](CombinedProgressObject*) {
            // After the preview loaded the library's file, another program re-tags it.
            if (libraryFile)
                QVERIFY(mutagenRetag(loser, {{QStringLiteral("title"), QStringLiteral("Night Train (edited)")}}));
            // Taken after the re-tagging, which itself changes the library; an earlier snapshot
            // would blame that change on the add.
            before = state();
        });
        QVERIFY(run.added.isEmpty());
        QCOMPARE(AppTestUtil::loggedCount(logger, FileIdentity::changedOnDiskId), 1);
        // The event has to name the file that changed, which in the library row is the loser and
        // not the file the user selected.
        QVERIFY(Outcomes::loggedWith(logger, FileIdentity::changedOnDiskId, libraryFile ? loser : song));
        // The summary has its own wording for a single file, so the expected id is the one for a
        // count of 1.
        QCOMPARE(summaryIds(run), QList<unsigned int>{CountedText::id(AddToLibraryWorkerThread::noneAddedId, 1)});
        QCOMPARE(state(), before);
    }

    void aSourceTheProgramSavedIsAdded_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("copy") << false;
        QTest::newRow("move") << true;
    }

    // A source that the program itself saved after loading it, with a tag grown past its room (the
    // save writes a new file and renames it into place), is the file as saved: the add takes it.
    void aSourceTheProgramSavedIsAdded()
    {
        QFETCH(bool, move);
        QString const song = copyIn(nightTrain, inSource(QStringLiteral("song.mp3")));
        QList<AudioFile const*> const files = loadFiles({song}, _owner);
        auto* file = const_cast<AudioFile*>(files.first());
        // 25 characters repeated 80 times make a title of 2000, too long for the room in the tag,
        // which forces the save to write a new file. The umlauts also check that the text comes
        // through intact.
        QString const title = QStringLiteral("Über die Brücke zur Mühle").repeated(80);
        TagItem* item = TagItem::create(TagItemType::Title, nullptr);
        QVERIFY(item->setValue(title));
        QVERIFY(file->tag(AudioTagType::All));
        file->tag(AudioTagType::All)->setTagItems(TagItemType::Title, {item});
        // Kept from before the save, to be compared with the file on disk after it.
        FileIdentity const loaded = file->fileIdentity();
        file->saveTag_E();
        // Makes sure that the save really replaced the file. Had it been written in place, the
        // test would pass without covering the case it is for.
        QVERIFY(!FileIdentity::ofPath(song).isSameFile(loaded));

        auto lib = artistLibrary(MusicLibrary::DeleteDuplicates);
        AddToLibraryJob job{lib.get(), files, nullptr, {move, true, true}};
        BufferedLogger logger;
        AddRun const run = previewAndAdd(job);
        QCOMPARE(AppTestUtil::loggedCount(logger, FileIdentity::changedOnDiskId), 0);
        QCOMPARE(run.added.size(), 1);
        // Read back from the library by mutagen, so the file that arrived is the saved one and not
        // the one first loaded.
        QCOMPARE(libraryTitles(), QStringList{title});
        QCOMPARE(QFile::exists(song), !move);
    }

    void theSetAsideFolderIsNoTarget_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("move");
        for (char const* where : {"artist at the root", "subfolder"}) {
            for (bool move : {true, false})
                QTest::addRow("%s, %s", where, move ? "move" : "copy") << QString::fromLatin1(where) << move;
        }
    }

    // The library keeps replaced files for a moment in a hidden folder below its root, and puts
    // back what it finds there: no naming may place a file in it.
    void theSetAsideFolderIsNoTarget()
    {
        QFETCH(QString, where);
        QFETCH(bool, move);
        QString const aside = QStringLiteral(".brindletune-aside");
        QString const song = copyIn(nightTrain, inSource(QStringLiteral("song.mp3")));
        auto lib = artistLibrary(MusicLibrary::DeleteDuplicates, QStringLiteral("%title%"));
        // Both patterns are changed, so the outcome does not depend on which of them applies to
        // the song. In the other row the subfolder is emptied, and the artist's folder then lies
        // directly below the root.
        for (NamingPattern* pattern : {&lib->singleArtistAlbumsPattern, &lib->nonAlbumTracksPattern})
            pattern->subfolderPath = where == QLatin1String("subfolder") ? aside : QString();
        if (where == QLatin1String("artist at the root"))
            QVERIFY(mutagenRetag(song, {{QStringLiteral("artist"), aside}}));
        // Taken after the artist may have been rewritten, as that changes the source file.
        QMap<QString, QByteArray> const before = state();
        AddToLibraryJob job{lib.get(), loadFiles({song}, _owner), nullptr, {move, true, true}};
        BufferedLogger logger;
        AddRun const run = previewAndAdd(job);
        QVERIFY(run.added.isEmpty());
        // The song is refused for having no target, with one event, and stays in the source folder
        // even when it was to be moved.
        QCOMPARE(AppTestUtil::loggedCount(logger, Outcomes::noTargetId), 1);
        QCOMPARE(state(), before);
    }

    // The hidden name is refused as a duplicate folder too, but that must not hold up the winner.
    // The job is a move, so a loser still in the source folder was left there on purpose.
    void aDuplicateFolderOfTheSetAsideName()
    {
        QString const w = copyIn(copperRiver, inSource(QStringLiteral("w.flac")));
        QString const a = copyIn(nightTrain, inSource(QStringLiteral("a.mp3")));
        auto lib = artistLibrary(MusicLibrary::DuplicateFolder);
        lib->duplicateSubfolderPath = QStringLiteral(".brindletune-aside");
        QMap<QString, QByteArray> const libraryBefore = entriesBelow(_root);
        AddToLibraryJob job{lib.get(), loadFiles({w, a}, _owner), nullptr, {true, true, true}};
        BufferedLogger logger;
        AddRun const run = previewAndAdd(job);
        // The winner is placed; the loser has nowhere to go and stays.
        QCOMPARE(run.added.size(), 1);
        QVERIFY(QFileInfo::exists(a));
        // The list holds this one file, so nothing was written into the hidden folder either.
        QCOMPARE(LibraryTestUtil::treeState(_root).keys(), QStringList{Outcomes::olaFolder + QStringLiteral("Ola Brenner.flac")});
        comparePreviewWithDisk(run.preview, libraryBefore, _root);
    }

    // "Live: 1999.jpg" is a name this file system takes and the library's names do not.
    void aRelatedFileTheNamesRefuseIsNamed()
    {
        QString const song = copyIn(signalSong, inSource(QStringLiteral("song.mp3")));
        QString const refused = inSource(QStringLiteral("Live: 1999.jpg"));
        // Both pictures lie beside the song and are related files of it; they differ in whether
        // the library's naming accepts them, because of the colon.
        TestSupport::writeFile(refused, "live");
        TestSupport::writeFile(inSource(QStringLiteral("cover.jpg")), "cover");
        auto lib = artistLibrary(MusicLibrary::DuplicateFolder);
        AddToLibraryJob job{lib.get(), loadFiles({song}, _owner), nullptr, {true, true, true}};
        BufferedLogger logger;
        AddRun const run = previewAndAdd(job);
        QCOMPARE(run.added.size(), 1);
        // The refusal of a related file is logged once with its path and does not stop the add:
        // the song and the cover are moved and the refused file stays.
        QCOMPARE(AppTestUtil::loggedCount(logger, Outcomes::relatedNameRefusedId), 1);
        QVERIFY(Outcomes::loggedWith(logger, Outcomes::relatedNameRefusedId, refused));
        QVERIFY(QFileInfo::exists(refused));
        QVERIFY(QFileInfo::exists(inRoot(QStringLiteral("Artists/Mira Quill/cover.jpg"))));
    }

    // A selected library file of such a name loses: it is deleted once its winner is in place.
    void aLosingLibraryFileOfSuchANameGoes()
    {
        // The file is already in the library and is selected together with the new one. Its name
        // is not one the library would give, yet it has to be deleted as a loser like any other.
        QString const loser = copyIn(nightTrain, inRoot(Outcomes::olaFolder + QStringLiteral("Live: 1999.mp3")));
        QString const w = copyIn(copperRiver, inSource(QStringLiteral("w.flac")));
        auto lib = artistLibrary(MusicLibrary::DeleteDuplicates);
        AddToLibraryJob job{lib.get(), loadFiles({w, loser}, _owner), nullptr, {true, true, true}};
        BufferedLogger logger;
        AddRun const run = previewAndAdd(job);
        // The deleted loser is counted along with the winner, so two files count as added while
        // one remains in the library.
        QCOMPARE(run.added.size(), 2);
        QCOMPARE(AppTestUtil::loggedCount(logger, Outcomes::addFailedId), 0);
        QCOMPARE(LibraryTestUtil::treeState(_root).keys(), QStringList{Outcomes::olaFolder + QStringLiteral("Ola Brenner.flac")});
        QVERIFY(!QFileInfo::exists(w));
    }

    void thePreviewIsWhatTheAddDoes_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("strategy");
        QTest::addColumn<bool>("move");
        // Eight scenarios, four strategies and two modes make 64 rows, which is why the checks in
        // the test hold for all of them and name no special outcome.
        for (char const* scenario :
             {"a new loser", "a selected library loser", "a library loser", "three losers of one name",
              "a library loser in capitals", "a winner in place", "a refused winner", "cut names"}) {
            for (int strategy = 0; strategy <= 3; ++strategy) {
                for (bool move : {false, true}) {
                    QTest::addRow("%s, strategy %d, %s", scenario, strategy, move ? "move" : "copy")
                        << QString::fromLatin1(scenario) << strategy << move;
                }
            }
        }
    }

    // The cases of the duplicate tests, each strategy, copy and move: the library afterwards is
    // what the preview showed.
    void thePreviewIsWhatTheAddDoes()
    {
        QFETCH(QString, scenario);
        QFETCH(int, strategy);
        QFETCH(bool, move);
        QString fileLevel = QStringLiteral("%artist%");
        // The FLAC file is the first selected file in the scenarios below, except for "a winner in
        // place", which replaces the list.
        QStringList selected{copyIn(copperRiver, inSource(QStringLiteral("w.flac")))};
        QString const libraryMp3 = inRoot(Outcomes::olaFolder + QStringLiteral("Ola Brenner.mp3"));
        if (scenario == QLatin1String("a new loser")) {
            selected.append(copyIn(nightTrain, inSource(QStringLiteral("a.mp3"))));
        } else if (scenario == QLatin1String("a selected library loser")) {
            // Here the library's MP3 is part of the selection; in the next scenario the same file
            // lies in the library unselected, and the preview has to find it by itself.
            selected.append(copyIn(nightTrain, libraryMp3));
        } else if (scenario == QLatin1String("a library loser")) {
            copyIn(nightTrain, libraryMp3);
        } else if (scenario == QLatin1String("three losers of one name")) {
            // Folders 1, 2 and 3 hold files of the same name, so their names clash when they go
            // into one duplicate folder and the preview must foresee the names they get.
            for (int i = 1; i <= 3; ++i)
                selected.append(copyIn(nightTrain, inSource(QStringLiteral("%1/a.mp3").arg(i))));
        } else if (scenario == QLatin1String("a library loser in capitals")) {
            // The name differs from the usual one just by the case of its extension, a difference
            // that a case-sensitive file system keeps and the comparison of names has to handle.
            copyIn(nightTrain, inRoot(Outcomes::olaFolder + QStringLiteral("Ola Brenner.MP3")));
        } else if (scenario == QLatin1String("a winner in place")) {
            // The file already stands at the place the naming gives it, so adding it must not
            // treat it as an obstacle to itself.
            selected = QStringList{copyIn(signalSong, inRoot(QStringLiteral("Artists/Mira Quill/Mira Quill.mp3")))};
            selected.append(copyIn(nightTrain, inSource(QStringLiteral("a.mp3"))));
        } else if (scenario == QLatin1String("a refused winner")) {
            QDir().mkpath(inRoot(Outcomes::olaFolder + QStringLiteral("Ola Brenner.flac")));
            selected.append(copyIn(nightTrain, inSource(QStringLiteral("a.mp3"))));
        } else if (scenario == QLatin1String("cut names")) {
            fileLevel = QStringLiteral("%artist% - %title%");
            selected.append(copyIn(nightTrain, inSource(QStringLiteral("a.mp3"))));
            selected.append(copyIn(signalSong, inSource(QStringLiteral("b.mp3"))));
            // All three get the same long artist, so what is left to tell the songs apart is the
            // title.
            for (QString const& path : selected)
                QVERIFY(mutagenRetag(path, {{QStringLiteral("artist"), Outcomes::longArtist}}));
            // Two of the three are one song.
            QVERIFY(mutagenRetag(selected.at(1), {{QStringLiteral("title"), QStringLiteral("Copper River")}}));
        }
        // Taken after the scenario has put its files into the library, so that the comparison
        // starts from what the preview will find there.
        QMap<QString, QByteArray> const libraryBefore = entriesBelow(_root);
        auto lib = artistLibrary(strategy, fileLevel);
        AddToLibraryJob job{lib.get(), loadFiles(selected, _owner), nullptr, {move, true, true}};
        BufferedLogger logger;
        AddRun const run = previewAndAdd(job);
        QVERIFY(run.previewCompleted && run.addCompleted);
        // This holds for the refused winner too: a taken place is logged under a different id from
        // a step that failed.
        QCOMPARE(AppTestUtil::loggedCount(logger, Outcomes::addFailedId), 0);
        comparePreviewWithDisk(run.preview, libraryBefore, _root);
    }
};

// Q_OBJECT stands in a class defined in a .cpp file, so the moc output has to be included here,
// after the class definition.
BRINDLE_TEST(TestAddingFilesOutcomes)
#include "TestAddingFilesOutcomes.moc"
#include "tests/support/AppTestUtil.h"
