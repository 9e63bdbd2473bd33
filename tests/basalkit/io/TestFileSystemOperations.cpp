/*
 * Tests the operations of FileSystem that work on real files: sizes, dates, counts, permissions,
 * canonical paths, copying, moving and removing. Each test builds its own temporary tree with
 * FileTree, where a file holds its own relative path as text, so that reading a file after an
 * operation tells where it came from. A failure is recognised by the numeric id that thrownId()
 * returns, and problems that do not stop an operation are looked up by id in a BufferedLogger.
 * Where an operation must change nothing, or leave other files alone, listings taken before and
 * after are compared. Tests that rest on missing rights skip for root, and those that need a
 * second file system skip without one.
 */
#include "FileTree.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/io/FileSystemCase.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/platform/PlatformFileSystem.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <sys/stat.h>

namespace {

// Makes caseSensitivity() answer as a case-insensitive file system would, for one test.
class CaseInsensitiveScope
{
public:
    // The override is set through a static function, so it holds for whatever asks FileSystemCase
    // until the destructor runs.
    CaseInsensitiveScope() { FileSystemCase::overrideCaseSensitivity(Qt::CaseInsensitive); }
    // Qt::CaseInsensitive is 0 and Qt::CaseSensitive is 1, so -1 is neither of them. Doing this in
    // a destructor matters because a failing QCOMPARE returns from the test at once. An earlier
    // override is not brought back, so an inner scope would end an outer one as well.
    ~CaseInsensitiveScope() { FileSystemCase::overrideCaseSensitivity(-1); }
};

// Makes a named pipe, an entry that is neither file, folder nor link. The result is false when
// something already has that name, as mkfifo() then fails with EEXIST.
bool makeFifo(QString const& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// Whether the temporary folder lies on another file system than path, so that a rename between
// them fails.
bool onOtherFileSystems(QString const& path, QTemporaryDir const& other)
{
    // The folder is invalid when it could not be made, for instance where /dev/shm does not exist;
    // the caller then skips its test instead of failing.
    if (!other.isValid())
        return false;
    struct stat here {};
    struct stat there {};
    // Paths on different devices have different st_dev, and rename() between them fails with
    // EXDEV. A stat() that fails gives false too, so the device numbers are compared only after
    // both structures were filled.
    return ::stat(QFile::encodeName(path).constData(), &here) == 0
        && ::stat(QFile::encodeName(other.path()).constData(), &there) == 0
        && here.st_dev != there.st_dev;
}

// When permissions are set on Unix, Qt maps the Owner and the User flag to the same owner bit.
// Group and others get nothing, so this is mode 0400 and readWrite below is 0600.
QFileDevice::Permissions const readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser;
QFileDevice::Permissions const readWrite = readOnly | QFileDevice::WriteOwner
    | QFileDevice::WriteUser;

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row.
class TestFileSystemOperations : public QObject
{
    Q_OBJECT

private slots:
    void sizesDatesAndCounts()
    {
        // A name ending in a slash makes a folder, any other a file, and parent folders such as
        // sub come into being on the way.
        FileTree tree({"a.mp3", "sub/b/", "sub/c.mp3", "empty/"});
        // The content is the path itself, and "a.mp3" is 5 bytes long.
        QCOMPARE(FileSystem::size_E(tree.path("a.mp3")), qint64(5));
        // A folder is refused with another id than a missing path, so a caller can tell the two
        // apart.
        QCOMPARE(thrownId([&] { FileSystem::size_E(tree.path("sub")); }), 0x88845292u);
        QCOMPARE(thrownId([&] { FileSystem::size_E(tree.path("none")); }), 0x5afa3b1cu);

        // A time in whole seconds comes back equal even from a file system that stores no
        // fractions.
        QDateTime const time = QDateTime::fromSecsSinceEpoch(1500000000);
        FileSystem::setDateTime_E(tree.path("a.mp3"), QFileDevice::FileModificationTime, time);
        QCOMPARE(FileSystem::dateTime_E(tree.path("a.mp3"), QFileDevice::FileModificationTime),
                 time);
        QCOMPARE(thrownId([&] {
                     FileSystem::dateTime_E(tree.path("none"), QFileDevice::FileModificationTime);
                 }),
                 0x818e37e3u);
        // Setting the date of a missing file fails and makes no file.
        QCOMPARE(thrownId([&] {
                     FileSystem::setDateTime_E(tree.path("none"),
                                               QFileDevice::FileModificationTime, time);
                 }),
                 0xb50a413cu);
        QVERIFY(!QFile::exists(tree.path("none")));

        // QDir::count counts "." and ".." too.
        QCOMPARE(FileSystem::entryCount_E(tree.path("sub")), 4);
        // A limit stops the count one past it, and a limit above the count changes nothing.
        QCOMPARE(FileSystem::entryCount_E(tree.path("sub"), 1), 2);
        // The folder holds ".", "..", "b" and "c.mp3". A limit of 3 is passed by the last of them
        // and a limit of 4 is reached but not passed, so both give 4.
        QCOMPARE(FileSystem::entryCount_E(tree.path("sub"), 3), 4);
        QCOMPARE(FileSystem::entryCount_E(tree.path("sub"), 4), 4);
        // Zero is a real limit and does not mean "no limit": the count stops at the first entry.
        QCOMPARE(FileSystem::entryCount_E(tree.path("sub"), 0), 1);
        // Every kind of entry is counted as QDir counts it: hidden names, pipes and broken links
        // are left out, links to files and folders are in.
        QDir().mkpath(tree.path("kinds/folder"));
        QFile::copy(tree.path("a.mp3"), tree.path("kinds/file.mp3"));
        QFile::copy(tree.path("a.mp3"), tree.path("kinds/.hidden"));
        QFile::link(tree.path("kinds/file.mp3"), tree.path("kinds/to-file"));
        QFile::link(tree.path("kinds/folder"), tree.path("kinds/to-folder"));
        // The link is made although its target does not exist, which is what makes it a broken
        // one.
        QFile::link(tree.path("kinds/missing"), tree.path("kinds/broken"));
        QVERIFY(makeFifo(tree.path("kinds/pipe")));
        // This line ties the count to QDir, the next one pins the number, so that the two cannot
        // drift together. The 6 are ".", "..", "folder", "file.mp3", "to-file" and "to-folder".
        QCOMPARE(FileSystem::entryCount_E(tree.path("kinds")), int(QDir(tree.path("kinds")).count()));
        QCOMPARE(FileSystem::entryCount_E(tree.path("kinds")), 6);
        QCOMPARE(thrownId([&] { FileSystem::entryCount_E(tree.path("a.mp3")); }), 0xe819ac7fu);
        QCOMPARE(thrownId([&] { FileSystem::entryCount_E(tree.path("none")); }), 0xe819ac7fu);

        // The entries "." and ".." do not make a folder count as filled here, although
        // entryCount_E() includes them.
        QVERIFY(FileSystem::isEmptyDir(tree.path("empty")));
        QVERIFY(!FileSystem::isEmptyDir(tree.path("sub")));
        // A file and a missing path both answer false, without an exception, so false alone does
        // not prove that a folder with content is there.
        QVERIFY(!FileSystem::isEmptyDir(tree.path("a.mp3")));
        QVERIFY(!FileSystem::isEmptyDir(tree.path("none")));
    }

    void createDir()
    {
        FileTree tree({"file"});
        // Three missing levels are made by one call, and the "." between them leaves no trace.
        FileSystem::createDir_E(tree.path("x/./y/z"));
        QVERIFY(QFileInfo(tree.path("x/y/z")).isDir());
        // Asking for a folder that is already there succeeds.
        FileSystem::createDir_E(tree.path("x/y"));
        // Blanks at the ends of a name are part of it.
        FileSystem::createDir_E(tree.path("x/ y /z"));
        QVERIFY(QFileInfo(tree.path("x/ y /z")).isDir());
        QCOMPARE(thrownId([&] { FileSystem::createDir_E(tree.path("file/sub")); }), 0xbcd351a7u);
    }

    void permissions()
    {
        FileTree tree({"a.mp3"});
        FileSystem::setPermissions_E(tree.path("a.mp3"), readOnly);
        QVERIFY(FileSystem::permission_E(tree.path("a.mp3"), QFileDevice::ReadOwner));
        // The answer is true only if all the given flags are set: the file may be read but not
        // written, so the pair fails.
        QVERIFY(!FileSystem::permission_E(tree.path("a.mp3"),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        FileSystem::setPermissions_E(tree.path("a.mp3"), readWrite);
        QVERIFY(FileSystem::permission_E(tree.path("a.mp3"),
                                         QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // A missing path throws instead of answering false, which keeps "no right" and "no file"
        // apart.
        QCOMPARE(thrownId([&] { FileSystem::permission_E(tree.path("none"), readOnly); }),
                 0x43b302dfu);
        QCOMPARE(thrownId([&] { FileSystem::setPermissions_E(tree.path("none"), readOnly); }),
                 0x32a9fd80u);
    }

    void canonicalPath()
    {
        FileTree tree({"Music/a.mp3", "Music/[live].mp3", "Music/.hidden.mp3"});
        // The target comes first and the link second. A relative target is resolved from the
        // folder that holds the link.
        QVERIFY(PlatformFileSystem::createSymLink("Music", tree.path("link")));
        // The temporary folder may itself lie behind a link, so the expected text has to start
        // from a canonical path too.
        QString const music = QFileInfo(tree.path("Music")).canonicalFilePath();
        QCOMPARE(FileSystem::canonicalPath_E(tree.path("link/./a.mp3")), music + "/a.mp3");
        QCOMPARE(thrownId([&] { FileSystem::canonicalPath_E(tree.path("none")); }), 0xfdb4497eu);

        // Where letter case does not count, each component is looked up by a name filter: a
        // name that is no valid filter of itself, and a hidden one, keep the given case.
        CaseInsensitiveScope insensitive;
        BufferedLogger log;
        QCOMPARE(FileSystem::canonicalPath_E(tree.path("Music/a.mp3")), music + "/a.mp3");
        QVERIFY(!log.containsId(0xf7408919));
        // Read as a name filter, "[live]" stands for a single character out of l, i, v and e, so
        // "[live].mp3" does not match itself. The path still comes out right, and the message in
        // the log shows that the lookup found nothing.
        QCOMPARE(FileSystem::canonicalPath_E(tree.path("Music/[live].mp3")),
                 music + "/[live].mp3");
        QVERIFY(log.containsId(0xf7408919));
        // Without the reset, the message left by the bracketed name would also satisfy the check
        // for the hidden one.
        log.reset();
        QCOMPARE(FileSystem::canonicalPath_E(tree.path("Music/.hidden.mp3")),
                 music + "/.hidden.mp3");
        QVERIFY(log.containsId(0xf7408919));
    }

    void copyFileAndFolder()
    {
        FileTree tree({"a/x.mp3", "a/sub/y.mp3", "a/.h/z.mp3", "b/", "c.mp3"});
        // An existing folder as destination takes the file in under its own name.
        FileSystem::copy_E(tree.path("a/x.mp3"), tree.path("b"));
        QCOMPARE(FileTree::read(tree.path("b/x.mp3")), QByteArray("a/x.mp3"));
        // A destination that does not exist yet names the copy itself, so the content lands in
        // b/a2 and not in b/a2/a. The hidden folder .h has to come along.
        FileSystem::copy_E(tree.path("a"), tree.path("b/a2"));
        QCOMPARE(tree.contents("b"), (QStringList{"a2/", "a2/.h/", "a2/.h/z.mp3", "a2/sub/",
                                                  "a2/sub/y.mp3", "a2/x.mp3", "x.mp3"}));
    }

    void copyChecksChangeNothing_data()
    {
        // Paths are relative to the tree built in the test function, where b/toA is a link to the
        // folder a.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<uint>("id");
        QTest::newRow("missing source") << "none" << "b" << 0x04c1aa6du;
        QTest::newRow("missing destination folder") << "c.mp3" << "none/c.mp3" << 0x1dff14d2u;
        QTest::newRow("destination file exists") << "c.mp3" << "b/c.mp3" << 0xc6e6983cu;
        // The destination is an existing folder, so the copy would become a/a, inside its own
        // source.
        QTest::newRow("into itself") << "a" << "a" << 0x037e7452u;
        QTest::newRow("into a subfolder") << "a" << "a/sub/copy" << 0x037e7452u;
        // As text, b/toA/copy does not lie under a. Only with the links resolved does it turn out
        // to be a/copy, so comparing the strings would not be enough.
        QTest::newRow("into itself through a link") << "a" << "b/toA/copy" << 0x037e7452u;
        // Here it is the source that has to be resolved: b/toA is the folder a, which contains the
        // destination.
        QTest::newRow("link to it into itself") << "b/toA" << "a/sub/copy" << 0x037e7452u;
    }
    void copyChecksChangeNothing()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(uint, id);
        FileTree tree({"a/x.mp3", "a/sub/y.mp3", "b/c.mp3", "c.mp3"});
        QVERIFY(PlatformFileSystem::createSymLink(tree.path("a"), tree.path("b/toA")));
        QStringList const before = tree.contents();
        QCOMPARE(thrownId([&] { FileSystem::copy_E(tree.path(source), tree.path(destination)); }),
                 id);
        QCOMPARE(tree.contents(), before);
    }

    // A copy that fails half way removes what it made; what was there before stays, also
    // inside folders it merged into.
    void copyRollsBack()
    {
        // The folder src merges into the existing dst/src, where a/2.mp3 stands in the way. By
        // name, 0new and 1.mp3 come before it, so a copy going in that order has made a folder and
        // files by the time it fails.
        FileTree tree({"src/a/1.mp3", "src/a/2.mp3", "src/a/0new/3.mp3", "src/b.mp3",
                       "dst/src/a/2.mp3", "dst/src/keep.txt"});
        QStringList const before = tree.contents("dst");
        BufferedLogger log;
        QCOMPARE(thrownId([&] { FileSystem::copy_E(tree.path("src"), tree.path("dst")); }),
                 0xd2010c73u);
        QCOMPARE(tree.contents("dst"), before);
        // A listing shows names only. The content proves that the file was not overwritten, as a
        // copied one would read "src/a/2.mp3".
        QCOMPARE(FileTree::read(tree.path("dst/src/a/2.mp3")), QByteArray("dst/src/a/2.mp3"));
        // This is the message that the next test expects when something could not be removed
        // again; its absence shows a complete rollback.
        QVERIFY(!log.containsId(0x308638b9));
    }

    void copyRollBackFailureIsLogged()
    {
        if (TestSupport::runningAsRoot())
            QSKIP("root may remove anything");
        // The copy of a read-only file cannot be removed again.
        FileTree tree({"src/1.mp3", "src/2.mp3", "dst/src/2.mp3"});
        // The copy of 1.mp3 is read-only like its source. The existing dst/src/2.mp3 then stops
        // the operation, and the rollback meets a file it cannot remove.
        QFile::setPermissions(tree.path("src/1.mp3"), readOnly);
        BufferedLogger log;
        // The caller gets the id of the failed copy, the same as after a complete rollback. That
        // something was left behind is told by the log alone.
        QCOMPARE(thrownId([&] { FileSystem::copy_E(tree.path("src"), tree.path("dst")); }),
                 0xd2010c73u);
        QVERIFY(log.containsId(0x308638b9));
        QVERIFY(QFile::exists(tree.path("dst/src/1.mp3")));
        QFile::setPermissions(tree.path("src/1.mp3"), readWrite);
        QFile::setPermissions(tree.path("dst/src/1.mp3"), readWrite);
    }

    // Links to folders are made again as links and never entered; a link to a file gives the
    // file, under the link's own name; FIFOs inside the tree are passed over.
    void copyLinksAndSpecialFiles()
    {
        FileTree outside({"x.mp3", "deep/y.mp3"});
        FileTree tree({"src/target.mp3", "src/sub/a.mp3", "dst/"});
        QVERIFY(PlatformFileSystem::createSymLink(outside.path(), tree.path("src/outside")));
        // Following this link would lead back to src and from there to sub/loop again, without
        // end.
        QVERIFY(PlatformFileSystem::createSymLink("..", tree.path("src/sub/loop")));
        QVERIFY(PlatformFileSystem::createSymLink("gone", tree.path("src/dangling")));
        QVERIFY(PlatformFileSystem::createSymLink("target.mp3", tree.path("src/song.mp3")));
        QVERIFY(makeFifo(tree.path("src/pipe")));
        QStringList const outsideBefore = outside.contents();

        BufferedLogger log;
        FileSystem::copy_E(tree.path("src"), tree.path("dst"));
        // The listing writes a link as "name -> target". The targets ".." and "gone" are copied as
        // they stand, unresolved, song.mp3 has become a plain file, and the pipe is missing.
        QCOMPARE(tree.contents("dst"),
                 (QStringList{"src/", "src/dangling -> gone", "src/outside -> " + outside.path(),
                              "src/song.mp3", "src/sub/", "src/sub/a.mp3", "src/sub/loop -> ..",
                              "src/target.mp3"}));
        QCOMPARE(FileTree::read(tree.path("dst/src/song.mp3")), QByteArray("src/target.mp3"));
        QVERIFY(log.containsId(0x47c76089));
        QCOMPARE(outside.contents(), outsideBefore);

        // The folder named by the caller is copied even when it is a link.
        FileSystem::copy_E(tree.path("src/outside"), tree.path("dst/linked"));
        QCOMPARE(tree.contents("dst/linked"), (QStringList{"deep/", "deep/y.mp3", "x.mp3"}));

        FileSystem::copy_E(tree.path("src/song.mp3"), tree.path("dst"));
        QCOMPARE(FileTree::read(tree.path("dst/song.mp3")), QByteArray("src/target.mp3"));
        // Inside a tree a pipe is passed over, but as the named source it is an error. Opening it
        // to read would block until some process opened it for writing.
        QCOMPARE(thrownId([&] { FileSystem::copy_E(tree.path("src/pipe"), tree.path("dst")); }),
                 0x6be6169fu);
    }

    void move_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("file into folder") << "a/x.mp3" << "b"
                                          << QStringList{"a/", "a/sub/", "a/sub/y.mp3", "b/",
                                                         "b/c.mp3", "b/x.mp3"};
        // The name d is free, so the folder is renamed. Had it been an existing folder, a would
        // have gone inside it, as the file does in the row above.
        QTest::newRow("rename folder") << "a" << "d"
                                       << QStringList{"b/", "b/c.mp3", "d/", "d/sub/",
                                                      "d/sub/y.mp3", "d/x.mp3"};
        // Once cleaned, both paths name the same file, so the move does nothing instead of failing
        // because the destination exists.
        QTest::newRow("onto itself") << "a/x.mp3" << "a/./x.mp3"
                                     << QStringList{"a/", "a/sub/", "a/sub/y.mp3", "a/x.mp3",
                                                    "b/", "b/c.mp3"};
    }
    void move()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(QStringList, expected);
        FileTree tree({"a/x.mp3", "a/sub/y.mp3", "b/c.mp3"});
        FileSystem::move_E(tree.path(source), tree.path(destination));
        QCOMPARE(tree.contents(), expected);
    }

    void moveChecksChangeNothing_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<uint>("id");
        QTest::newRow("missing source") << "none" << "b" << 0x5c8dbc7du;
        QTest::newRow("missing destination folder") << "a" << "none/a" << 0xf92c4f50u;
        // A plain rename() would replace b/c.mp3 without a word, so the destination has to be
        // checked beforehand.
        QTest::newRow("destination file exists") << "a/x.mp3" << "b/c.mp3" << 0x0a2a4ffbu;
        // The folder a/sub exists, so the target would be a/sub/a, below the folder being moved.
        QTest::newRow("into a subfolder") << "a" << "a/sub" << 0xd8bc3293u;
    }
    void moveChecksChangeNothing()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(uint, id);
        FileTree tree({"a/x.mp3", "a/sub/y.mp3", "b/c.mp3"});
        QStringList const before = tree.contents();
        QCOMPARE(thrownId([&] { FileSystem::move_E(tree.path(source), tree.path(destination)); }),
                 id);
        QCOMPARE(tree.contents(), before);
        // This does not depend on the row. It names the real root folder, so the refusal must come
        // before anything is touched.
        QCOMPARE(thrownId([] { FileSystem::move_E("/", "/tmp/x"); }), 0xe31f8c5bu);
    }

    // A symbolic link moved into a folder keeps its own name, not its target's.
    void moveLinkKeepsItsName()
    {
        FileTree tree({"target.mp3", "links/", "dst/"});
        // The folders links and dst lie at the same depth, so "../target.mp3" leads to the same
        // file after the move.
        QVERIFY(PlatformFileSystem::createSymLink("../target.mp3", tree.path("links/song.mp3")));
        FileSystem::move_E(tree.path("links/song.mp3"), tree.path("dst"));
        QCOMPARE(tree.contents("dst"), QStringList{"song.mp3 -> ../target.mp3"});
        QCOMPARE(FileTree::read(tree.path("dst/song.mp3")), QByteArray("target.mp3"));
    }

    void moveChangingLetterCaseOnly()
    {
        FileTree tree({"a/x.mp3"});
        // With the override, x.mp3 and X.mp3 count as one name. The move must neither fail because
        // the destination exists nor do nothing, as it does for a file moved onto itself.
        CaseInsensitiveScope insensitive;
        FileSystem::move_E(tree.path("a/x.mp3"), tree.path("a/X.mp3"));
        QCOMPARE(tree.contents(), (QStringList{"a/", "a/X.mp3"}));
    }

    // Between file systems the rename fails: the tree is copied and the source removed.
    void moveToAnotherFileSystem()
    {
        FileTree tree({"a/x.mp3", "a/sub/y.mp3"});
        // On Linux /dev/shm is usually a file system in memory, apart from the one with the
        // temporary folders. QTemporaryDir replaces the X's with characters that make the name
        // unique.
        QTemporaryDir other(QStringLiteral("/dev/shm/brindletune-test-XXXXXX"));
        if (!onOtherFileSystems(tree.path(), other))
            QSKIP("no second file system at /dev/shm");
        QVERIFY(PlatformFileSystem::createSymLink("sub", tree.path("a/toSub")));

        FileSystem::move_E(tree.path("a"), other.path());
        QVERIFY(!QFileInfo::exists(tree.path("a")));
        QDir const moved(other.path() + "/a");
        QCOMPARE(FileTree::read(moved.filePath("sub/y.mp3")), QByteArray("a/sub/y.mp3"));
        // The stored target is still the relative "sub", so the link was made again and not
        // replaced by a copy of the folder.
        QCOMPARE(PlatformFileSystem::readSymLink(moved.filePath("toSub")), QString("sub"));
    }

    void moveWithoutRightsToRemoveTheSource()
    {
        if (TestSupport::runningAsRoot())
            QSKIP("root may remove anything");
        FileTree tree({"a/x.mp3", "a/ro.mp3"});
        QTemporaryDir other(QStringLiteral("/dev/shm/brindletune-test-XXXXXX"));
        if (!onOtherFileSystems(tree.path(), other))
            QSKIP("no second file system at /dev/shm");
        // The read-only file could be copied but not removed, and a move by copying would end with
        // the data in both places.
        QFile::setPermissions(tree.path("a/ro.mp3"), readOnly);
        QCOMPARE(thrownId([&] { FileSystem::move_E(tree.path("a"), other.path()); }), 0xa189d48au);
        // The failed move leaves nothing at the destination.
        QVERIFY(QDir(other.path()).isEmpty());
        QFile::setPermissions(tree.path("a/ro.mp3"), readWrite);
    }

    void remove()
    {
        FileTree outside({"x.mp3", "deep/y.mp3"});
        FileTree tree({"a/x.mp3", "a/sub/y.mp3", "a/.h/z", "b.mp3"});
        QVERIFY(PlatformFileSystem::createSymLink(outside.path(), tree.path("a/sub/outside")));
        // From a/sub this leads to the top of the tree, so a removal that followed links would
        // also take b.mp3, which must survive.
        QVERIFY(PlatformFileSystem::createSymLink("../..", tree.path("a/sub/loop")));
        QVERIFY(PlatformFileSystem::createSymLink("gone", tree.path("a/dangling")));
        // QFile::exists() follows links and answers false for this one, so the removal has to look
        // at the link itself to find it.
        QVERIFY(PlatformFileSystem::createSymLink("gone", tree.path("dangling")));
        QVERIFY(makeFifo(tree.path("a/pipe")));
        QStringList const outsideBefore = outside.contents();

        FileSystem::remove_E(tree.path("a"));
        FileSystem::remove_E(tree.path("dangling"));
        QCOMPARE(tree.contents(), QStringList{"b.mp3"});
        QCOMPARE(outside.contents(), outsideBefore);
        FileSystem::remove_E(tree.path("b.mp3"));
        QCOMPARE(tree.contents(), QStringList());

        QCOMPARE(thrownId([&] { FileSystem::remove_E(tree.path("none")); }), 0xea989edeu);
        // The path is the real root of the machine, so this test relies on the refusal coming
        // before any deletion.
        QCOMPARE(thrownId([] { FileSystem::remove_E("/"); }), 0x52671066u);
    }

    void removeChecksRightsFirst()
    {
        if (TestSupport::runningAsRoot())
            QSKIP("root may remove anything");
        // By name, 1.mp3 comes before sub and z.mp3 after it, so a removal that met ro.mp3 only on
        // its way would already have deleted a file, in rising as in falling order.
        FileTree tree({"a/1.mp3", "a/sub/ro.mp3", "a/z.mp3"});
        QFile::setPermissions(tree.path("a/sub/ro.mp3"), readOnly);
        QStringList const before = tree.contents();
        // The answer covers the whole subtree: the file that stands in the way lies one folder
        // further down.
        QVERIFY(!FileSystem::canBeRemoved_E(tree.path("a")));
        QCOMPARE(thrownId([&] { FileSystem::remove_E(tree.path("a")); }), 0xe4e25ff1u);
        QCOMPARE(tree.contents(), before);
        QFile::setPermissions(tree.path("a/sub/ro.mp3"), readWrite);
        // Nothing but the write permission of ro.mp3 has changed, so that file alone was the
        // reason for the refusal.
        QVERIFY(FileSystem::canBeRemoved_E(tree.path("a")));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the code that moc generates for it has to be
// included below the class.
BRINDLE_TEST(TestFileSystemOperations)
#include "TestFileSystemOperations.moc"
