/*
 * Adds one pair of colliding files, a FLAC and an MP3 by the same artist, under each duplicate
 * strategy, as copy and as move, with the losing MP3 in three different places. strategies() lays
 * out the files, takes snapshots of the source and library trees, runs the preview and the add
 * through previewAndAdd, and edits the snapshots into the trees it expects. Disk, summary, log and
 * preview are then compared with that prediction. The planning order is process-wide state, so
 * init() and cleanup() reset it around each row.
 */
#include "tests/app/library_interop/LibraryInteropUtil.h"

#include "app/library/DuplicateGroup.h"
#include "app/model/CountedText.h"
#include "basalkit/io/FileSystemCase.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/xml/Settings.h"

#include <QtCore/QTemporaryDir>

using namespace LibraryInteropUtil;

namespace {

// Path below the library root, without suffix, to which useArtistOnlyNames leads for both files:
// "Artists", then the artist's folder, then the artist as file name. The suffix is added per use,
// since the FLAC and the MP3 count as duplicates although their suffixes differ.
QString const plannedBase = QStringLiteral("Artists/Ola Brenner/Ola Brenner");
// A content that a re-tag changed: only its presence is compared.
QByteArray const retagged = "retagged";

// Where the losing MP3 lies: in the source folder and selected, in the library and selected too,
// or in the library without being part of the job. The order must match loserNames in
// strategies_data(), which passes the values as plain numbers.
enum class Loser { New, LibrarySelected, LibraryUnselected };

// Every file's name as the artist alone: all tracks of the artist collide.
void useArtistOnlyNames(MusicLibrary* library)
{
    // Only this pattern changes, the others keep their defaults. The pair collides at plannedBase
    // only as long as both fixtures are named through the pattern for non-album tracks.
    library->nonAlbumTracksPattern.subfolderPath = QStringLiteral("Artists");
    library->nonAlbumTracksPattern.folder.levels = {{QStringLiteral("%artist%")}};
    library->nonAlbumTracksPattern.file.levels = {{QStringLiteral("%artist%")}};
}

// Compares the exact id. For a counted text the caller must pass the form for its count, as
// CountedText::id returns it.
bool logged(BufferedLogger const& logger, unsigned int id)
{
    for (LogEvent const& event : logger.events()) {
        if (event.id() == id)
            return true;
    }
    return false;
}

// Compares the state of a tree with the expected one; a value "retagged" stands for any content.
void compareTree(QMap<QString, QByteArray> const& actual, QMap<QString, QByteArray> const& expected)
{
    // The keys come first: a missing or surplus file fails here, so the loop may look up each
    // expected key. A failing check leaves only this function, and the calling test runs on.
    QCOMPARE(actual.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (it.value() != retagged)
            QVERIFY2(actual.value(it.key()) == it.value(), qPrintable(it.key()));
    }
}

} // namespace

class TestAddingFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir _fixtures;
    QString _folder;
    // Hash of the decoded sound, not of the file. Re-tagging changes the file's bytes but must
    // leave this value as it is.
    QByteArray _flacAudio;

    QString fixture(QString const& relative) const { return FileSystem::joinPath(_folder, relative); }
    void copyFixture(QString const& relative, QString const& target) const
    {
        QDir().mkpath(QFileInfo(target).path());
        QVERIFY(QFile::copy(fixture(relative), target));
    }

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        _folder = _fixtures.filePath(QStringLiteral("audio"));
        // When initTestCase() fails, Qt Test runs none of the test functions, so they can rely on
        // the fixtures being there.
        if (!AppTestUtil::makeAudioFolder(_folder))
            QFAIL("make-audio-folder failed");
        _flacAudio = audioMd5(fixture(copperRiver));
    }

    void init()
    {
        LibraryTestUtil::resetSettings();
        FsMusicLibraryOrder::setReversed(false);
    }

    void cleanup()
    {
        // Runs after a failed row as well. A failing check returns from the test at once, so a
        // reset at the end of strategies() would be skipped.
        FsMusicLibraryOrder::setReversed(false);
        FileSystemCase::overrideCaseSensitivity(-1);
    }

    void strategies_data()
    {
        QTest::addColumn<int>("strategy");
        QTest::addColumn<bool>("move");
        QTest::addColumn<int>("loser");
        QTest::addColumn<bool>("reversed");
        char const* const loserNames[] = {"new", "library, selected", "library"};
        // Four strategies, copy or move, and five pairs of loser and order (two orders for each
        // selected loser, one for the unselected) make 4 * 2 * 5 = 40 rows. Strategy 1, move,
        // loser 1, reversed is named "1 move, loser library, selected, reversed".
        for (int strategy = 0; strategy <= 3; ++strategy) {
            for (bool move : {false, true}) {
                for (int loser = 0; loser < 3; ++loser) {
                    for (bool reversed : {false, true}) {
                        if (loser == int(Loser::LibraryUnselected) && reversed)
                            continue; // one planned file: no order
                        QTest::addRow("%d %s, loser %s%s", strategy, move ? "move" : "copy", loserNames[loser],
                                      reversed ? ", reversed" : "")
                            << strategy << move << loser << reversed;
                    }
                }
            }
        }
    }

    void strategies()
    {
        QFETCH(int, strategy);
        QFETCH(bool, move);
        QFETCH(int, loser);
        QFETCH(bool, reversed);
        // Has to be set before the preview plans the files. The expected trees below never look at
        // it: the same file must win in either order.
        FsMusicLibraryOrder::setReversed(reversed);
        QTemporaryDir dir;
        QString const source = dir.filePath(QStringLiteral("source"));
        QString const root = dir.filePath(QStringLiteral("library"));
        // Needed for a new loser, where nothing is copied into the library beforehand. The source
        // folder comes into being with the first copyFixture call.
        QDir().mkpath(root);
        copyFixture(copperRiver, source + QStringLiteral("/b.flac"));
        QString const librarySong = FileSystem::joinPath(root, plannedBase + QStringLiteral(".mp3"));
        QStringList selected{source + QStringLiteral("/b.flac")};
        if (loser == int(Loser::New)) {
            copyFixture(nightTrain, source + QStringLiteral("/a.mp3"));
            selected.append(source + QStringLiteral("/a.mp3"));
        } else {
            copyFixture(nightTrain, librarySong);
            if (loser == int(Loser::LibrarySelected))
                selected.append(librarySong);
        }
        // Both snapshots are taken after the files are laid out and before the run. They are
        // turned into the expected trees below, so a file that no branch touches has to stay as it
        // was.
        QMap<QString, QByteArray> sourceState = LibraryTestUtil::treeState(source);
        QMap<QString, QByteArray> libraryState = LibraryTestUtil::treeState(root);
        QMap<QString, QByteArray> const libraryBefore = entriesBelow(root);
        QByteArray const mp3 = LibraryTestUtil::treeState(fixture(QStringLiteral("Ola Brenner - Harbour Lights"))).value(
            QStringLiteral("01 Night Train.mp3"));

        QObject owner;
        FsMusicLibrary library;
        library.restoreDefaultSettings();
        library.rootPath = root;
        library.duplicateResolutionStrategy = strategy;
        useArtistOnlyNames(&library);
        AddToLibraryJob job{&library, loadFiles(selected, &owner), nullptr, {move, true, false}};
        BufferedLogger logger;
        AddRun const run = previewAndAdd(job);
        // Must come before run.plan is used: without a plan previewAndAdd returns early, with
        // addCompleted still false and the pointer null.
        QVERIFY(run.previewCompleted && run.addCompleted);
        QCOMPARE(run.plan->duplicateGroups.size(), 1);
        // The summary counts the kept file as added (unless it stays beside the library's file), the
        // losing selected file by where it went, and the library's file that made room for it.
        using W = AddToLibraryWorkerThread;
        QList<unsigned int> expectedSummary;
        if (loser == int(Loser::LibraryUnselected)) {
            if (strategy == 0)
                expectedSummary = {CountedText::id(W::leftBesideDuplicatesId, 1)};
            else
                expectedSummary = {CountedText::id(W::allAddedId, 1),
                                   CountedText::id(strategy == 3 ? W::displacedDeletedId : W::displacedToDuplicateFolderId, 1)};
        } else {
            // Two files were selected and one is kept, hence "1 of 2". With strategy 3 a move
            // deletes the loser, while a copy leaves it where it lies and only counts it as lost.
            unsigned int const elsewhere = strategy == 0 ? W::leftBesideDuplicatesId
                                         : strategy == 3 ? (move ? W::deletedDuplicatesId : W::lostToDuplicatesId)
                                                         : W::toDuplicateFolderId;
            expectedSummary = {CountedText::id(W::someAddedId, {1, 2}), CountedText::id(elsewhere, 1)};
        }
        QCOMPARE(summaryIds(run), expectedSummary);
        QCOMPARE(logged(logger, expectedSummary.last()), true);

        // The larger FLAC file wins; the MP3 file goes where the strategy says.
        bool const placed = !(strategy == 0 && loser == int(Loser::LibraryUnselected));
        QString const kept = plannedBase + QStringLiteral(".flac");
        // Strategy 0 with an unselected library file places nothing: b.flac stays in the source
        // even for a move, and both snapshots remain unchanged.
        if (placed) {
            libraryState.insert(kept, retagged);
            if (move)
                sourceState.remove(QStringLiteral("b.flac"));
        }
        QString const ownName = loser == int(Loser::New) ? QStringLiteral("a.mp3") : QStringLiteral("Ola Brenner.mp3");
        // A selected loser is handled like the other files of the job, so a copy leaves its
        // original in place. An unselected one has to make room, and therefore goes even when
        // copying.
        bool const plannedLoser = loser != int(Loser::LibraryUnselected);
        auto const loserGoes = [&] {
            if (loser == int(Loser::New))
                sourceState.remove(QStringLiteral("a.mp3"));
            else
                libraryState.remove(plannedBase + QStringLiteral(".mp3"));
        };
        // Strategy 1 puts the loser straight into "Duplicates" under its own name and with its
        // bytes unchanged, for example "Duplicates/a.mp3".
        if (strategy == 1) {
            libraryState.insert(QStringLiteral("Duplicates/") + ownName, mp3);
            if (move || !plannedLoser)
                loserGoes();
        } else if (strategy == 2) {
            // Strategy 2 keeps the planned path below "Duplicates". A selected loser is re-tagged
            // on the way, while a library file that was merely displaced keeps its bytes.
            libraryState.insert(QStringLiteral("Duplicates/") + plannedBase + QStringLiteral(".mp3"),
                                plannedLoser ? retagged : mp3);
            if (move || !plannedLoser)
                loserGoes();
        } else if (strategy == 3 && (move || !plannedLoser)) {
            loserGoes();
        }
        compareTree(LibraryTestUtil::treeState(source), sourceState);
        compareTree(LibraryTestUtil::treeState(root), libraryState);
        // The order of the files changes no tag: read back once per case.
        if (placed && !reversed) {
            QString const keptPath = FileSystem::joinPath(root, kept);
            QCOMPARE(mutagenTitles({keptPath}).value(keptPath), QStringLiteral("Copper River"));
            QCOMPARE(audioMd5(keptPath), _flacAudio);
        }
        comparePreviewWithDisk(run.preview, libraryBefore, root);
        // The preview names the files the add deletes outside the library too.
        bool const sourceDeleted = strategy == 3 && move && loser == int(Loser::New);
        // Only a deleted source file belongs in this list. The FLAC that a move takes out of the
        // source is not reported here.
        QCOMPARE(run.preview.deletedOutsidePaths, sourceDeleted ? QStringList{source + QStringLiteral("/a.mp3")} : QStringList());
    }
};

BRINDLE_TEST(TestAddingFiles)
#include "TestAddingFiles.moc"
