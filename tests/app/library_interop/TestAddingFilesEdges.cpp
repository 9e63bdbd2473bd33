/*
 * Runs the add where something is in its way: folders that become empty, linked pictures, foreign
 * or identical files at the target, a cancel, failing writes and a failing flush. Each test fills
 * _source and _root, builds a job, sends it through previewAndAdd and compares the disk, the log
 * and the summary with what was there before. init() gives every row fresh folders and cleanup()
 * removes them. The letter-case override, the flush hook and the file size limit reach beyond one
 * test, so each has to be taken back even when a check fails.
 */
#include "tests/app/library_interop/LibraryInteropUtil.h"

#include "app/library/DuplicateGroup.h"
#include "app/model/CountedText.h"
#include "basalkit/io/FileSystemCase.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/progress/ProgressObject.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/FileSizeLimit.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStorageInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace LibraryInteropUtil;

namespace {

// Logged once for each file that could not be added: two files lost to one failed flush give two
// of these events.
constexpr unsigned int addFailedId = 0x916fcebf;
constexpr unsigned int targetExistsId = 0xbeb0e8c6;
// A linked picture left out of one file's tag, and those of the files from one folder.
constexpr unsigned int pictureLeftOutId = 0x6c1f0e5a;
// A counted text: the id in the log depends on the count, so the tests look for CountedText::id of
// this value and not for the value itself.
constexpr unsigned int folderPicturesLeftOutId = 0x80bed928;

// Logged for each related file that cannot come along because the target folder holds another file
// of that name.
constexpr unsigned int relatedFailedId = 0x503e54b4;

// The names of the picture files each file's tags link to, as mutagen reads them (ID3 and FLAC
// pictures of the type "-->", and Vorbis comments "coverartfile"), without the zero byte that
// ends an ID3 name.
QHash<QString, QStringList> linkedPictureNames(QStringList const& paths)
{
    // Only ID3 tags offer getall, so MP3 and AIFF files take the first branch and Vorbis comments
    // the second. FLAC pictures hang on the file object instead of its tags and are read
    // separately. The raw literal passes '\0' on to Python as an escape.
    static QString const script = QStringLiteral(R"(
import json, sys, mutagen
def links(path):
    f = mutagen.File(path)
    names = []
    tags = f.tags if f is not None else None
    if tags is not None and hasattr(tags, 'getall'):
        names += [frame.data.decode('latin-1').rstrip('\0') for frame in tags.getall('APIC') if frame.mime == '-->']
    elif tags is not None:
        names += list(tags.get('coverartfile', []))
    names += [p.data.decode('utf-8') for p in getattr(f, 'pictures', []) if p.mime == '-->']
    return sorted(names)
print(json.dumps({p: links(p) for p in sys.argv[1:]}))
)");
    QJsonObject const object = QJsonDocument::fromJson(TestSupport::pythonOutput(script, paths)).object();
    QHash<QString, QStringList> names;
    // The keys are the paths exactly as they were passed in, so callers must look the names up
    // with the same strings.
    for (auto it = object.begin(); it != object.end(); ++it)
        names.insert(it.key(), it.value().toVariant().toStringList());
    return names;
}

// The flush that stores what an add wrote, replaced: it counts its calls, keeps the files that
// were on disk at the first call and answers the error set.
struct FlushProbe
{
    // All members are static because the hook is a plain function that carries no object. They
    // outlive a test row, so a test has to set tree, calls, error and written before it installs
    // the hook.
    static inline QString tree;
    static inline int calls = 0;
    // An errno value such as EIO makes the flush fail, 0 lets it succeed.
    static inline int error = 0;
    static inline QMap<QString, QByteArray> atFirstCall;
    // A file another program writes to at the flush; none when empty.
    static inline QString written;

    static int flush(QString const&)
    {
        // Only the first call takes the snapshot, and it does so before the write below, so
        // atFirstCall shows the files as the add left them. Setting calls back to 0 makes the next
        // run replace the old snapshot.
        if (calls++ == 0)
            atFirstCall = LibraryTestUtil::treeState(tree);
        QFile file(written);
        if (!written.isEmpty() && file.open(QIODevice::Append))
            file.write("x");
        return error;
    }
};

// Cancels the progress when the first file is copied, so that the add stops after that file.
class CancelAtFirstCopy : public Logger
{
public:
    // Enabled only while the object lives: the destructor switches it off so that no event reaches
    // a destroyed logger.
    CancelAtFirstCopy() { setEnabled(true); }
    ~CancelAtFirstCopy() override { setEnabled(false); }
    ProgressObject* progress = nullptr;
    void log(LogEvent const* event) override
    {
        // Until progress is set, events pass without effect. It is cleared after the cancel, so
        // later copies do not cancel again.
        if (progress && event->id() == 0x669b9269) {
            progress->cancel();
            progress = nullptr;
        }
    }
};

} // namespace

// QObject has to stay the first base class, as moc requires. AddFolders supplies the folders and
// the owner of the audio files, which are valid only between init() and cleanup().
class TestAddingFilesEdges : public QObject, LibraryInteropUtil::AddFolders
{
    Q_OBJECT

    QMap<QString, QByteArray> state() const { return LibraryTestUtil::treeState(_dir->path()); }

private slots:
    void initTestCase()
    {
        if (!makeFixtures())
            QFAIL("make-audio-folder failed");
    }

    void init() { startCase(); }

    void cleanup()
    {
        // Qt's two values are 0 and 1, so -1 stands for neither and takes the override back. It is
        // done here because a failed check leaves the test function early.
        FileSystemCase::overrideCaseSensitivity(-1);
        endCase();
    }

    void emptiedFoldersGo_data()
    {
        // The last two columns list the folders that must be left below the source and the library
        // afterwards, relative to each.
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("sourceFolders");
        QTest::addColumn<QStringList>("libraryFolders");
        QStringList const olaFolders{QStringLiteral("Artists"), QStringLiteral("Artists/Ola Brenner")};
        QTest::newRow("a folder and its subfolder") << "folder and subfolder" << QStringList() << olaFolders;
        QTest::newRow("a hidden file keeps its folder") << "hidden file" << QStringList{"Album"} << olaFolders;
        // The files lie in Box/CD1 and Box/CD2. Both disc folders go, but no file came from Box
        // itself, so it stays although it is empty.
        QTest::newRow("nothing above the folders the files came from")
            << "two discs" << QStringList{"Box"} << olaFolders;
        QTest::newRow("a copy removes nothing") << "copy" << QStringList{"Album", "Album/CD2"} << olaFolders;
        QStringList const sorted{QStringLiteral("Sorted"), QStringLiteral("Sorted/Mira Quill - Paper Garden"),
                                 QStringLiteral("Sorted/Ola Brenner - Harbour Lights")};
        QTest::newRow("a re-sorted library, up to its root") << "re-sort" << QStringList() << sorted;
        // The first add makes Artists/Mira Quill with an album folder inside. Re-sorting empties
        // the album folder, but the hidden file keeps Mira Quill, and that in turn keeps Artists.
        QTest::newRow("a re-sorted library, a hidden file stays")
            << "re-sort, hidden file" << QStringList() << sorted + QStringList{"Artists", "Artists/Mira Quill"};
    }

    // A move removes the folders it leaves empty, the deepest first: the folders the files came
    // from, and inside the library the folders above them up to its root. A folder that holds
    // anything stays, and so does every folder above those the files came from.
    void emptiedFoldersGo()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, sourceFolders);
        QFETCH(QStringList, libraryFolders);
        auto lib = defaultLibrary(MusicLibrary::DuplicateFolder);
        // Sets all three patterns alike, so the result does not depend on the kind of album a
        // track is taken for. Each inner list is one folder level: artist and album in two lists
        // give two nested folders, "%artist% - %album%" in one list gives a single folder.
        auto const sortBy = [&lib](QString const& subfolder, QList<QStringList> const& levels) {
            for (NamingPattern* pattern :
                 {&lib->singleArtistAlbumsPattern, &lib->variousArtistAlbumsPattern, &lib->nonAlbumTracksPattern}) {
                pattern->subfolderPath = subfolder;
                pattern->folder.levels = levels;
                pattern->file.levels = {{QStringLiteral("%title%")}};
            }
        };
        sortBy(QStringLiteral("Artists"), {{QStringLiteral("%artist%")}});
        QStringList selected;
        if (scenario.startsWith(QLatin1String("re-sort"))) {
            // The library as an earlier add sorted it, then sorted again by other patterns.
            sortBy(QStringLiteral("Artists"), {{QStringLiteral("%artist%")}, {QStringLiteral("%album%")}});
            QStringList const first{copyIn(nightTrain, _source + QStringLiteral("/a.mp3")),
                                    copyIn(copperRiver, _source + QStringLiteral("/b.flac")),
                                    copyIn(signalSong, _source + QStringLiteral("/c.mp3"))};
            AddToLibraryJob job{lib.get(), loadFiles(first, _owner), nullptr, {false, true, true}};
            // The second add is only meaningful when all three files are in the library, so a
            // failed first add ends the test here.
            QCOMPARE(previewAndAdd(job).added.size(), 3);
            if (scenario.contains(QLatin1String("hidden")))
                TestSupport::writeFile(_root + QStringLiteral("/Artists/Mira Quill/.directory"), "[Desktop Entry]");
            // The selection comes from the disk, with the names the first add really gave. The
            // filter leaves out the hidden .directory file, which must not be part of the job.
            for (QString const& path : LibraryTestUtil::treeState(_root).keys()) {
                if (AudioFile::isSupportedFilePath(path))
                    selected.append(FileSystem::joinPath(_root, path));
            }
            sortBy(QStringLiteral("Sorted"), {{QStringLiteral("%artist% - %album%")}});
        } else if (scenario == QLatin1String("two discs")) {
            selected = QStringList{copyIn(nightTrain, _source + QStringLiteral("/Box/CD1/a.mp3")),
                                   copyIn(copperRiver, _source + QStringLiteral("/Box/CD2/b.flac"))};
        } else {
            selected = QStringList{copyIn(nightTrain, _source + QStringLiteral("/Album/a.mp3")),
                                   copyIn(copperRiver, _source + QStringLiteral("/Album/CD2/b.flac"))};
            if (scenario == QLatin1String("hidden file"))
                TestSupport::writeFile(_source + QStringLiteral("/Album/.hidden"), "kept");
        }
        AddToLibraryJob job{lib.get(), loadFiles(selected, _owner), nullptr, {scenario != QLatin1String("copy"), true, true}};
        BufferedLogger logger;
        AddRun const run = previewAndAdd(job);
        QCOMPARE(run.added.size(), selected.size());
        auto const foldersBelow = [](QString const& folder) {
            QStringList folders;
            QMap<QString, QByteArray> const entries = entriesBelow(folder);
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                // entriesBelow gives folders an empty value. A file never has one, since even
                // empty content has an MD5, so this test alone tells the two apart.
                if (it.value().isEmpty())
                    folders.append(it.key());
            }
            return folders;
        };
        // The folders found come out of a QMap and are therefore sorted. The row that appends
        // "Artists" after "Sorted" would not match otherwise.
        libraryFolders.sort();
        QCOMPARE(foldersBelow(_source), sourceFolders);
        QCOMPARE(foldersBelow(_root), libraryFolders);
        // Above the folders the files came from: nothing went.
        QVERIFY(QFileInfo(_source).isDir() && QFileInfo(_root).isDir());
    }

    void aLinkedPictureGoesAlongOrIsToldOncePerFolder_data()
    {
        QTest::addColumn<bool>("related");
        QTest::addColumn<bool>("move");
        // What the library's folders hold of that name before: nothing, the same picture, another.
        QTest::addColumn<QString>("there");
        QTest::newRow("related files left, copy") << false << false << "";
        QTest::newRow("related files left, move") << false << true << "";
        QTest::newRow("related files, copy") << true << false << "";
        QTest::newRow("related files, move") << true << true << "";
        QTest::newRow("related files left, the same picture there") << false << false << "same";
        QTest::newRow("related files, another picture of that name there") << true << true << "other";
    }

    // The cover of each album folder is a picture the files link to. Re-tagged in the library they
    // link to it there when it comes along as a related file or is there already; otherwise they
    // leave it out (its file stays in the folder they came from), and the log says so once per
    // folder. No copy links to a file that is not there, or to another picture.
    void aLinkedPictureGoesAlongOrIsToldOncePerFolder()
    {
        QFETCH(bool, related);
        QFETCH(bool, move);
        QFETCH(QString, there);
        // Two files in each of two folders, so a message per folder (2) can be told from one per
        // file (4). The formats also cover the different ways a tag holds a link.
        QStringList const selected{copyIn(nightTrain, _source + QStringLiteral("/A/a.mp3")),
                                   copyIn(copperRiver, _source + QStringLiteral("/A/b.flac")),
                                   copyIn(signalSong, _source + QStringLiteral("/B/c.mp3")),
                                   copyIn(QStringLiteral("Loose/Mira Quill - Lune.aiff"), _source + QStringLiteral("/B/d.aiff"))};
        QMap<QString, QString> const targetFolders{{QStringLiteral("A"), _root + QStringLiteral("/Artists/Ola Brenner")},
                                                   {QStringLiteral("B"), _root + QStringLiteral("/Artists/Mira Quill")}};
        QMap<QString, QByteArray> covers;
        for (QString const& album : targetFolders.keys()) {
            QImage picture(8, 8, QImage::Format_RGB32);
            // A different colour for each album gives the two covers different bytes, so a cover
            // that ends up in the wrong artist's folder is noticed.
            picture.fill(album == QLatin1String("A") ? Qt::red : Qt::blue);
            QString const cover = _source + QStringLiteral("/%1/cover.jpg").arg(album);
            QVERIFY(picture.save(cover, "JPG"));
            // The bytes are read back because the JPEG encoder decides them. They serve as the
            // "same" picture in the library and as the expected content later.
            covers.insert(album, TestSupport::readFile(cover));
            if (!there.isEmpty()) {
                QDir().mkpath(targetFolders.value(album));
                TestSupport::writeFile(targetFolders.value(album) + QStringLiteral("/cover.jpg"),
                                       there == QLatin1String("same") ? covers.value(album) : QByteArray("someone's picture"));
            }
        }
        // Naming by title gives all four files a name of their own. With the default "%artist%"
        // the two files of each artist would collide, and the duplicate handling would mix into
        // this test.
        auto lib = artistLibrary(MusicLibrary::DuplicateFolder, QStringLiteral("%title%"));
        AddToLibraryJob job{lib.get(), loadFiles(selected, _owner), nullptr, {move, related, true}};
        BufferedLogger logger;
        AddRun const run = previewAndAdd(job);
        QCOMPARE(run.added.size(), 4);
        // The message for a single file must not appear at all: the one for the folder takes its
        // place.
        QCOMPARE(AppTestUtil::loggedCount(logger, pictureLeftOutId), 0);
        // An identical picture in the library is enough even when related files are left behind.
        // With nothing there, the cover has to come along. Another picture of that name rules the
        // link out, even with related files on.
        bool const linked = there == QLatin1String("same") || (related && there.isEmpty());
        unsigned int const once = CountedText::id(folderPicturesLeftOutId, 1);
        QCOMPARE(AppTestUtil::loggedCount(logger, once), linked ? 0 : 2);
        // With another picture in both target folders, each of the two covers fails to come along,
        // which makes two events.
        QCOMPARE(AppTestUtil::loggedCount(logger, relatedFailedId), there == QLatin1String("other") ? 2 : 0);
        QStringList folders;
        for (LogEvent const& event : logger.events()) {
            if (event.id() == once) {
                // The first argument is the picture's name, the second the folder the files came
                // from, written with native separators.
                QCOMPARE(event.arguments().first().toString(), QStringLiteral("cover.jpg"));
                folders << event.arguments().at(1).toString();
            }
        }
        // The order in which the folders are reported is left open, so they are sorted before the
        // comparison.
        folders.sort();
        if (!linked) {
            QCOMPARE(folders, (QStringList{QDir::toNativeSeparators(_source + QStringLiteral("/A")),
                                           QDir::toNativeSeparators(_source + QStringLiteral("/B"))}));
        }
        // The copies' tags on disk, and the pictures beside them.
        QStringList copies;
        for (QString const& path : LibraryTestUtil::treeState(_root).keys()) {
            if (AudioFile::isSupportedFilePath(path))
                copies.append(FileSystem::joinPath(_root, path));
        }
        QCOMPARE(copies.size(), 4);
        QHash<QString, QStringList> const links = linkedPictureNames(copies);
        for (QString const& copy : copies)
            QCOMPARE(links.value(copy), linked ? QStringList{QStringLiteral("cover.jpg")} : QStringList());
        for (QString const& album : targetFolders.keys()) {
            QString const cover = targetFolders.value(album) + QStringLiteral("/cover.jpg");
            // Empty means that no cover may lie in the target folder. Someone else's picture has
            // to keep its bytes.
            QByteArray const expected = there == QLatin1String("other") ? QByteArray("someone's picture")
                                        : linked                         ? covers.value(album)
                                                                         : QByteArray();
            QCOMPARE(QFileInfo::exists(cover), !expected.isEmpty());
            if (!expected.isEmpty())
                QCOMPARE(TestSupport::readFile(cover), expected);
            // The source's picture goes with a move that takes it along, and stays otherwise.
            QString const source = _source + QStringLiteral("/%1/cover.jpg").arg(album);
            QCOMPARE(QFileInfo::exists(source), !(move && related && there.isEmpty()));
        }
    }

    void aForeignFileAtTheTargetStays_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("copy") << false;
        QTest::newRow("move") << true;
    }

    void aForeignFileAtTheTargetStays()
    {
        QFETCH(bool, move);
        QString const a = copyIn(nightTrain, _source + QStringLiteral("/a.mp3"));
        QString const target = _root + QStringLiteral("/Artists/Ola Brenner/Ola Brenner - Night Train.mp3");
        QDir().mkpath(QFileInfo(target).path());
        TestSupport::writeFile(target, "not audio, but someone's file");
        // Covers source and library together, so the comparison at the end also proves that a move
        // left a.mp3 in the source.
        QMap<QString, QByteArray> const before = state();
        auto lib = defaultLibrary(0);
        lib->duplicateDetectionStrategy = 0;
        AddToLibraryJob job{lib.get(), loadFiles({a}, _owner), nullptr, {move, true, true}};
        BufferedLogger logger;
        AddRun const run = previewAndAdd(job);
        QVERIFY(run.added.isEmpty());
        QCOMPARE(AppTestUtil::loggedCount(logger, targetExistsId), 1);
        // Not a failure: the summary names the file that holds the place.
        QCOMPARE(summaryIds(run), QList<unsigned int>{CountedText::id(AddToLibraryWorkerThread::targetTakenId, 1)});
        QCOMPARE(state(), before);
        // The preview may list the target, since a file does lie in that folder, but it must not
        // announce any new path then.
        QVERIFY(!run.preview.audioFilePaths.contains(QStringLiteral("Artists/Ola Brenner/Ola Brenner - Night Train.mp3"))
                || run.preview.newPaths.isEmpty());
    }

    void numberedNamesInTheDuplicateFolder()
    {
        QStringList selected{copyIn(copperRiver, _source + QStringLiteral("/w.flac"))};
        // Each MP3 needs a folder of its own, as all three bear the same name. Their titles and
        // artist are the same too, so together with the FLAC they form one collision.
        for (int i = 1; i <= 3; ++i)
            selected.append(copyIn(nightTrain, _source + QStringLiteral("/%1/a.mp3").arg(i)));
        auto lib = artistLibrary(1);
        AddToLibraryJob job{lib.get(), loadFiles(selected, _owner), nullptr, {true, true, true}};
        AddRun const run = previewAndAdd(job);
        // The three losers count as added files as well, because they went into the library's
        // duplicate folder.
        QCOMPARE(run.added.size(), 4);
        QMap<QString, QByteArray> const library = LibraryTestUtil::treeState(_root);
        // Strategy 1 keeps a file's own name, so the three meet in "Duplicates". The first keeps
        // "a.mp3" and the numbering starts at 2.
        for (QString const& name : {QStringLiteral("a.mp3"), QStringLiteral("a (2).mp3"), QStringLiteral("a (3).mp3")})
            QVERIFY2(library.contains(QStringLiteral("Duplicates/") + name), qPrintable(name));
        QVERIFY(library.contains(QStringLiteral("Artists/Ola Brenner/Ola Brenner.flac")));
        // Three duplicates and the winner, and no other file anywhere in the library.
        QCOMPARE(library.size(), 4);
        // The emptied source folders went, the deepest first: then the folder of w.flac was
        // empty too. The folder above stays.
        QVERIFY(!QFileInfo::exists(_source + QStringLiteral("/1")));
        QVERIFY(!QFileInfo::exists(_source));
        QVERIFY(QFileInfo(_dir->path()).isDir());
        checkPreview(run.preview, _root);
    }

    void existingFilesInAnyLetterCase_data()
    {
        QTest::addColumn<bool>("insensitive");
        QTest::addColumn<QString>("existing");
        // The existing file differs from the planned "Ola Brenner.flac" in its suffix and in the
        // suffix's letter case, and must still be found as its duplicate.
        QTest::newRow("suffix in capitals") << false << QStringLiteral("Ola Brenner.MP3");
        QTest::newRow("name in other case, case-insensitive") << true << QStringLiteral("ola brenner.mp3");
    }

    void existingFilesInAnyLetterCase()
    {
        QFETCH(bool, insensitive);
        QFETCH(QString, existing);
        // Lets the program take the file system for a case-insensitive one, whatever the disk
        // really does. cleanup() takes this back.
        if (insensitive)
            FileSystemCase::overrideCaseSensitivity(Qt::CaseInsensitive);
        QString const old = copyIn(nightTrain, _root + QStringLiteral("/Artists/Ola Brenner/") + existing);
        QString const w = copyIn(copperRiver, _source + QStringLiteral("/w.flac"));
        auto lib = artistLibrary(3);
        AddToLibraryJob job{lib.get(), loadFiles({w}, _owner), nullptr, {false, true, true}};
        AddRun const run = previewAndAdd(job);
        QCOMPARE(run.plan->duplicateGroups.size(), 1);
        // The preview has to name the file as it is spelled on the disk, not as the naming pattern
        // would write it.
        QCOMPARE(run.preview.deletedPaths, QStringList{QStringLiteral("Artists/Ola Brenner/") + existing});
        QVERIFY(!QFileInfo::exists(old));
        QCOMPARE(LibraryTestUtil::treeState(_root).keys(), QStringList{QStringLiteral("Artists/Ola Brenner/Ola Brenner.flac")});
        checkPreview(run.preview, _root);
    }

    void filesAlreadyInPlaceStay_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the files' own folder") << QStringLiteral("own");
        QTest::newRow("through a linked root") << QStringLiteral("link");
        QTest::newRow("a second link of the file") << QStringLiteral("hard link");
    }

    void filesAlreadyInPlaceStay()
    {
        QFETCH(QString, how);
        // The library holds the file where its naming puts it.
        QString const inLibrary = copyIn(signalSong, _root + QStringLiteral("/Artists/Mira Quill/Mira Quill - Signal.mp3"));
        QString selected = inLibrary;
        // Strategy 3 deletes losers, so a file mistaken for its own duplicate would be lost here,
        // and the test would notice.
        auto lib = defaultLibrary(3);
        // Without re-tagging not one byte may change, which allows the exact comparison of state()
        // before and after.
        lib->retagFiles = false;
        if (how == QLatin1String("link")) {
            QString const link = _dir->filePath(QStringLiteral("linked"));
            QVERIFY(QFile::link(_root, link));
            // The job gets the file by its real path while the library reaches the same file
            // through the link, so comparing path strings would not recognise it.
            lib->rootPath = link;
        } else if (how == QLatin1String("hard link")) {
            selected = _source + QStringLiteral("/second.mp3");
            // Two names for one file on the disk. Although the job is a move, the second name has
            // to stay in the source.
            QCOMPARE(::link(QFile::encodeName(inLibrary).constData(), QFile::encodeName(selected).constData()), 0);
        }
        QMap<QString, QByteArray> const before = state();
        AddToLibraryJob job{lib.get(), loadFiles({selected}, _owner), nullptr, {true, true, true}};
        BufferedLogger logger;
        AddRun const run = previewAndAdd(job);
        // A file that is already in its place counts as added, although nothing was done to it.
        QCOMPARE(run.added.size(), 1);
        QCOMPARE(run.plan->duplicateGroups.size(), 0);
        QCOMPARE(state(), before);
        QVERIFY(run.preview.deletedPaths.isEmpty());
    }

    void relatedFilesTravelAlong()
    {
        QString const song = copyIn(signalSong, _source + QStringLiteral("/song.mp3"));
        // Each file holds only its own name as text, so it is the suffix that makes it a picture
        // here, in capitals as well.
        for (QString const& name : {QStringLiteral("a.jpg"), QStringLiteral("b.PNG"), QStringLiteral("c.jpeg")})
            TestSupport::writeFile(_source + QLatin1Char('/') + name, name.toUtf8());
        QByteArray const songBytes = TestSupport::readFile(song);
        auto lib = defaultLibrary(1);
        lib->retagFiles = false;
        AddToLibraryJob job{lib.get(), loadFiles({song}, _owner), nullptr, {true, true, true}};
        AddRun const run = previewAndAdd(job);
        QCOMPARE(run.added.size(), 1);
        QString const folder = QStringLiteral("Artists/Mira Quill/");
        QMap<QString, QByteArray> const library = LibraryTestUtil::treeState(_root);
        // A QMap sorts by character code, which puts the capital M of the song before the small
        // letters of the pictures.
        QCOMPARE(library.keys(), (QStringList{folder + QStringLiteral("Mira Quill - Signal.mp3"), folder + QStringLiteral("a.jpg"),
                                              folder + QStringLiteral("b.PNG"), folder + QStringLiteral("c.jpeg")}));
        // Not re-tagged: not one byte changed.
        QCOMPARE(TestSupport::readFile(_root + QLatin1Char('/') + folder + QStringLiteral("Mira Quill - Signal.mp3")), songBytes);
        QVERIFY(!QFileInfo::exists(_source));
        QCOMPARE(run.preview.relatedFilePaths.size(), 3);
        checkPreview(run.preview, _root);
    }

    void aRelatedFileOfOtherContentStays()
    {
        QString const song = copyIn(signalSong, _source + QStringLiteral("/song.mp3"));
        TestSupport::writeFile(_source + QStringLiteral("/cover.jpg"), "new cover");
        TestSupport::writeFile(_source + QStringLiteral("/same.jpg"), "same");
        QString const folder = _root + QStringLiteral("/Artists/Mira Quill/");
        QDir().mkpath(folder);
        TestSupport::writeFile(folder + QStringLiteral("cover.jpg"), "old cover");
        TestSupport::writeFile(folder + QStringLiteral("same.jpg"), "same");
        auto lib = defaultLibrary(1);
        AddToLibraryJob job{lib.get(), loadFiles({song}, _owner), nullptr, {true, true, true}};
        BufferedLogger logger;
        previewAndAdd(job);
        // Only cover.jpg differs from the library's file, so there is one event. same.jpg has the
        // same content on both sides and is no failure.
        QCOMPARE(AppTestUtil::loggedCount(logger, 0x503e54b4), 1);
        QCOMPARE(TestSupport::readFile(_source + QStringLiteral("/cover.jpg")), QByteArray("new cover"));
        QCOMPARE(TestSupport::readFile(folder + QStringLiteral("cover.jpg")), QByteArray("old cover"));
        // The library already holds this content, so the move drops the source file and leaves the
        // library's as it is.
        QVERIFY(!QFileInfo::exists(_source + QStringLiteral("/same.jpg")));
        QCOMPARE(TestSupport::readFile(folder + QStringLiteral("same.jpg")), QByteArray("same"));
    }

    void cancelAfterOneFile()
    {
        QStringList selected;
        for (QString const& fixture : {nightTrain, signalSong, copperRiver})
            selected.append(copyIn(fixture, _source + QLatin1Char('/') + FileSystem::fileOrDirName(fixture)));
        QMap<QString, QByteArray> const sources = LibraryTestUtil::treeState(_source);
        auto lib = defaultLibrary(1);
        AddToLibraryJob job{lib.get(), loadFiles(selected, _owner), nullptr, {false, true, true}};
        CancelAtFirstCopy canceler;
        BufferedLogger logger;
        // The watcher is called after the preview and before the worker starts. The canceler
        // therefore cannot stop the preview, only the add.
        AddRun const run = previewAndAdd(job, [&canceler](CombinedProgressObject* progress) { canceler.progress = progress; });
        QVERIFY(!run.addCompleted);
        // The cancel does not interrupt the file at hand: it is finished and stays in the library,
        // and the other two are never begun.
        QCOMPARE(run.added.size(), 1);
        QCOMPARE(LibraryTestUtil::treeState(_root).size(), 1);
        QCOMPARE(LibraryTestUtil::treeState(_source), sources);
        QVERIFY(run.summary.isEmpty());
        // A cancelled run must not report a result: neither "all added" nor "1 of 3 added" may
        // reach the log.
        QCOMPARE(AppTestUtil::loggedCount(logger, AddToLibraryWorkerThread::allAddedId)
                     + AppTestUtil::loggedCount(logger, CountedText::id(AddToLibraryWorkerThread::someAddedId, {1, 3})),
                 0);
    }

    void aFailedRetagLeavesNothingHalfDone_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("copy") << false;
        QTest::newRow("move") << true;
    }

    // The copy fits below the size limit, the re-tagged file does not: the copy goes again, a
    // moved file goes back.
    void aFailedRetagLeavesNothingHalfDone()
    {
        QFETCH(bool, move);
        QString const song = copyIn(signalSong, _source + QStringLiteral("/song.mp3"));
        QMap<QString, QByteArray> const before = state();
        auto lib = defaultLibrary(1);
        lib->nonAlbumTracksPattern.file.levels = {{QStringLiteral("%artist% - %title% - a longer name")}};
        AddToLibraryJob job{lib.get(), loadFiles({song}, _owner), nullptr, {move, true, true}};
        BufferedLogger logger;
        AddRun run;
        {
            // The file itself fits with 16 bytes to spare, so a plain copy succeeds and only the
            // larger re-tagged file fails. The block ends the limit before the checks run.
            FileSizeLimit const limit(QFileInfo(song).size() + 16);
            run = previewAndAdd(job);
        }
        QCOMPARE(run.added.size(), 0);
        QCOMPARE(AppTestUtil::loggedCount(logger, addFailedId), 1);
        QCOMPARE(AppTestUtil::loggedCount(logger, CountedText::id(AddToLibraryWorkerThread::noneAddedId, 1)), 1);
        // For the copy this shows that no file was left in the library, for the move that the song
        // is back under its old path with its old bytes.
        QCOMPARE(state(), before);
    }

    void whatTheAddWroteIsStoredBeforeAnythingGoes_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("retag");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("loserChanges");
        QTest::newRow("copy and re-tag") << false << true << 0 << false;
        QTest::newRow("move") << true << false << 0 << false;
        QTest::newRow("copy and re-tag, the flush fails") << false << true << EIO << false;
        QTest::newRow("move, the flush fails") << true << false << EIO << false;
        QTest::newRow("copy, the losing file changes meanwhile") << false << true << 0 << true;
    }

    // The library's smaller MP3 loses to the FLAC file and is deleted: only once one flush has
    // stored the added files. A failing flush undoes the add and counts nothing as added. A loser
    // that another program wrote to meanwhile stays, and is not counted as deleted.
    void whatTheAddWroteIsStoredBeforeAnythingGoes()
    {
        QFETCH(bool, move);
        QFETCH(bool, retag);
        QFETCH(int, error);
        QFETCH(bool, loserChanges);
        QString const loser = _root + QStringLiteral("/Artists/Ola Brenner/Ola Brenner.mp3");
        copyIn(nightTrain, loser);
        QString const w = copyIn(copperRiver, _source + QStringLiteral("/w.flac"));
        QString const other = copyIn(signalSong, _source + QStringLiteral("/other.mp3"));
        QMap<QString, QByteArray> const before = state();
        // The keys of state() begin with "library/" or "source/", as it covers the whole temporary
        // folder. The hash is kept because the loser lies under another path when the flush comes.
        QByteArray const loserHash = before.value(QStringLiteral("library/Artists/Ola Brenner/Ola Brenner.mp3"));
        auto lib = artistLibrary(MusicLibrary::DeleteDuplicates);
        lib->retagFiles = retag;
        AddToLibraryJob job{lib.get(), loadFiles({w, other}, _owner), nullptr, {move, true, true}};
        FlushProbe::tree = _dir->path();
        FlushProbe::calls = 0;
        // The probe's members still hold the values of the row before, so each row sets them anew
        // before the hook is installed.
        FlushProbe::error = error;
        // Set aside while the FLAC file takes its place.
        FlushProbe::written = loserChanges ? FileSystem::joinPath(_root, FsMusicLibrary::setAsideFolderName)
                                                 + QStringLiteral("/Artists/Ola Brenner/Ola Brenner.mp3")
                                           : QString();
        FsMusicLibraryFlush::setHookForTests(&FlushProbe::flush);
        // A failing check returns early, and a hook left in place would then act on the tests that
        // follow. The guard removes it however the function ends.
        auto const restoreFlush = qScopeGuard([] {
            FsMusicLibraryFlush::setHookForTests(nullptr);
            FlushProbe::written.clear();
        });
        BufferedLogger logger;
        AddRun const run = previewAndAdd(job);
        // One file system written to: one flush, with the losing file still on disk.
        QCOMPARE(FlushProbe::calls, 1);
        // Looks for the content and not for a path, since the loser has been set aside by then.
        // Its presence shows that nothing was deleted before the flush.
        QVERIFY(FlushProbe::atFirstCall.values().contains(loserHash));
        QStringList const added{QStringLiteral("library/Artists/Ola Brenner/Ola Brenner.flac"),
                                QStringLiteral("library/Artists/Mira Quill/Mira Quill.mp3")};
        using W = AddToLibraryWorkerThread;
        if (error == 0) {
            QCOMPARE(run.added.size(), 2);
            QList<unsigned int> expectedSummary{CountedText::id(W::allAddedId, 2)};
            // A loser that changed is not deleted, so the summary has only the line for the two
            // added files.
            if (!loserChanges)
                expectedSummary.append(CountedText::id(W::displacedDeletedId, 1));
            QCOMPARE(summaryIds(run), expectedSummary);
            QMap<QString, QByteArray> const after = state();
            // The changed loser must be back under its old name in the library, beside the FLAC
            // that won.
            QCOMPARE(after.contains(QStringLiteral("library/Artists/Ola Brenner/Ola Brenner.mp3")), loserChanges);
            for (QString const& path : added)
                QVERIFY2(after.contains(path), qPrintable(path));
            QCOMPARE(after.contains(QStringLiteral("source/w.flac")), !move);
        } else {
            QCOMPARE(run.added.size(), 0);
            // One flush serves both files, so its failure is logged once, while each of the two
            // files is reported as not added.
            QCOMPARE(AppTestUtil::loggedCount(logger, FsMusicLibrary::flushFailedId), 1);
            QCOMPARE(AppTestUtil::loggedCount(logger, addFailedId), 2);
            QCOMPARE(summaryIds(run), QList<unsigned int>{W::noneAddedId});
            QCOMPARE(state(), before);
        }
    }

    void failuresHalfWay_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("move");
        // A move within one file system is a rename, which no size limit stops.
        QTest::newRow("file size limit, copy") << QStringLiteral("file size limit") << false;
        QTest::newRow("immutable folder, copy") << QStringLiteral("immutable folder") << false;
        QTest::newRow("immutable folder, move") << QStringLiteral("immutable folder") << true;
        // The library on a 2 MB file system of its own, the winner larger than that: the move is
        // one across file systems.
        QTest::newRow("full file system, copy") << QStringLiteral("full file system") << false;
        QTest::newRow("full file system, move") << QStringLiteral("full file system") << true;
    }

    void failuresHalfWay()
    {
        QFETCH(QString, cause);
        QFETCH(bool, move);
        bool const immutable = cause == QLatin1String("immutable folder");
        bool const full = cause == QLatin1String("full file system");
        // Setting the immutable flag takes root rights, so the row is skipped where they or the
        // tool are missing.
        if (immutable && (!TestSupport::runningAsRoot() || TestSupport::findProgram(QStringLiteral("chattr")).isEmpty()))
            QSKIP("needs chattr and root rights");
        if (full && !inPrivateMountNamespace()) {
            // Runs just this row again, named as function and row tag, inside a private mount
            // namespace. There the condition above is false and the test goes on, while this outer
            // call has nothing left to do.
            runInPrivateMountNamespace(QStringLiteral("TestAddingFilesEdges"),
                                       QStringLiteral("failuresHalfWay:%1").arg(QString::fromUtf8(QTest::currentDataTag())));
            return;
        }
        // Unmounted however the function ends, so that the temporary folder can go.
        SmallFileSystem small;
        if (full) {
            // This process has a mount namespace of its own: the library gets a small file system.
            QVERIFY(small.mount(_root));
            // On a larger file system the FLAC would fit, and the row would no longer test a
            // failure.
            QVERIFY(QStorageInfo(_root).bytesTotal() <= 2 * 1024 * 1024);
        }
        // The library's smaller MP3 loses to the FLAC file, which cannot be placed; a second file can.
        QString const folder = _root + QStringLiteral("/Artists/Ola Brenner");
        copyIn(nightTrain, folder + QStringLiteral("/Ola Brenner.mp3"));
        // 2400 * 1024 = 2457600 bytes is more than the 2 * 1024 * 1024 = 2097152 the library can
        // hold. The source stays outside the small file system, so a move has to copy the data.
        QString const w = full ? largeFlac(_source + QStringLiteral("/w.flac"), 2400 * 1024)
                               : copyIn(copperRiver, _source + QStringLiteral("/w.flac"));
        QVERIFY(!w.isEmpty());
        QString const other = copyIn(signalSong, _source + QStringLiteral("/other.mp3"));
        QMap<QString, QByteArray> const before = state();
        auto lib = artistLibrary(1);
        AddToLibraryJob job{lib.get(), loadFiles({w, other}, _owner), nullptr, {move, true, true}};
        BufferedLogger logger;
        AddRun run;
        if (immutable) {
            // The flag stops entries from being made, removed or renamed in this one folder. Mira
            // Quill's folder beside it is not affected, so the second file can still be added.
            if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
                QSKIP("the file system takes no immutable flag");
            run = previewAndAdd(job);
            // Taken off before any check: a check that fails would return first, and the temporary
            // folder could not be removed with the flag still set.
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
        } else if (full) {
            run = previewAndAdd(job);
        } else {
            // The limit has to lie below the size of the FLAC and above what the add writes for
            // other.mp3, otherwise it would stop neither or both. Other fixtures may need another
            // number.
            FileSizeLimit const limit(6000);
            run = previewAndAdd(job);
        }
        QCOMPARE(run.added.size(), 1);
        QCOMPARE(AppTestUtil::loggedCount(logger, addFailedId), 1);
        // The failed file has a line of its own beside "1 of 2 added", so the two lines together
        // account for both selected files.
        QCOMPARE(summaryIds(run), (QList<unsigned int>{CountedText::id(AddToLibraryWorkerThread::someAddedId, {1, 2}),
                                                       CountedText::id(AddToLibraryWorkerThread::noneAddedId, 1)}));
        QMap<QString, QByteArray> after = state();
        // The file that could be added is there; every other file is as it was, no part of one anywhere.
        QString const added = QStringLiteral("library/Artists/Mira Quill/Mira Quill.mp3");
        QVERIFY(after.contains(added));
        // Taken out of the result so that all the rest can be compared exactly. The library's MP3
        // must lie in its old place and not in "Duplicates", since the file that should replace it
        // never arrived.
        after.remove(added);
        QMap<QString, QByteArray> expected = before;
        // Only the file that was added leaves the source. The FLAC that failed has to be there
        // still, unchanged, even after a move.
        if (move)
            expected.remove(QStringLiteral("source/other.mp3"));
        QCOMPARE(after, expected);
    }
};

BRINDLE_TEST(TestAddingFilesEdges)
#include "TestAddingFilesEdges.moc"
