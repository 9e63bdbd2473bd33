/*
 * Checks what FileSystem::entryList_E and entryListHelper_E give for small folder trees that
 * FileTree lays out on disk from relative paths. Results are compared in exact order, so the tests
 * fix the order of the walk as well as the choice of entries: a folder's own entries come before
 * what lies in its subfolders. A slot with a matching _data function runs once per row. The last
 * tests hand in a progress object and check what it shows and how a cancel ends the walk.
 */
#include "FileTree.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/platform/PlatformFileSystem.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// A trailing slash makes an empty folder, and "sub/notes.txt" is a folder despite its suffix, so a
// listing that told files from folders by name would fail. The dotted names are there for the
// filters that differ on hidden entries.
QStringList const musicTree = {
    "a.mp3", "b.txt", ".f.mp3", ".hidden/e.mp3", "sub/b.mp3", "sub/deeper/c.mp3",
    "sub/notes.txt/d.mp3", "empty/",
};

} // namespace

class TestFileSystemListing : public QObject
{
    Q_OBJECT

private slots:
    void notAFolder_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing") << "nothing";
        QTest::newRow("file") << "a.mp3";
    }
    // A missing path and a path to a file must give the same exception id, even though no entry
    // was asked for by name.
    void notAFolder()
    {
        QFETCH(QString, relative);
        FileTree tree(musicTree);
        QCOMPARE(thrownId([&] {
                     FileSystem::entryList_E(tree.path(relative), FileSystem::allEntriesFilter,
                                             QDir::NoSort, false, false);
                 }),
                 0xd4a59819u);
        // An existing folder without entries is no error: it gives an empty list.
        QVERIFY(FileSystem::entryList_E(tree.path("empty"), FileSystem::allEntriesFilter,
                                        QDir::NoSort, true, false)
                    .isEmpty());
    }

    void listing_data()
    {
        QTest::addColumn<QStringList>("nameFilters");
        QTest::addColumn<int>("filters");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<QStringList>("expected");
        // "*.mp3" picks files but does not hold back the walk: "sub", "deeper" and "notes.txt" do
        // not match it and are entered all the same.
        QTest::newRow("audio search: hidden folders not entered")
            << QStringList{"*.mp3"} << int(FileSystem::regularFilesFilter) << true
            << QStringList{"a.mp3", "sub/b.mp3", "sub/deeper/c.mp3", "sub/notes.txt/d.mp3"};
        QTest::newRow("all files, hidden ones too")
            << QStringList{"*.mp3"} << int(FileSystem::allFilesFilter) << true
            << QStringList{".f.mp3", "a.mp3", ".hidden/e.mp3", "sub/b.mp3", "sub/deeper/c.mp3",
                           "sub/notes.txt/d.mp3"};
        QTest::newRow("folders, not recursive")
            << QStringList() << int(FileSystem::allDirsFilter) << false
            << QStringList{".hidden", "empty", "sub"};
        QTest::newRow("folders, recursive")
            << QStringList() << int(FileSystem::allDirsFilter) << true
            << QStringList{".hidden", "empty", "sub", "sub/deeper", "sub/notes.txt"};
        // Not recursive, so only "b.txt" matches; the folder "sub/notes.txt" lies one level too
        // deep.
        QTest::newRow("default filter of the folder")
            << QStringList{"*.txt"} << int(QDir::NoFilter) << false
            << QStringList{"b.txt"};
    }
    void listing()
    {
        QFETCH(QStringList, nameFilters);
        QFETCH(int, filters);
        QFETCH(bool, recursive);
        QFETCH(QStringList, expected);
        FileTree tree(musicTree);
        QDir::Filters const qfilters(filters);
        // An empty filter list selects the overload without name filters, so both overloads are
        // covered by the rows.
        QStringList const names = nameFilters.isEmpty()
            ? FileSystem::entryList_E(tree.path(), qfilters, QDir::NoSort, recursive, false)
            : FileSystem::entryList_E(tree.path(), nameFilters, qfilters, QDir::NoSort, recursive,
                                      false);
        QCOMPARE(names, expected);

        QStringList full;
        for (QString const& name : expected)
            full.append(tree.path(name));
        // The second call asks for full paths and starts from a folder with a trailing slash,
        // which must not show up doubled in them. This overload needs a pattern, so "*" takes the
        // place of an empty list.
        QStringList const filtersOrAll = nameFilters.isEmpty() ? QStringList("*") : nameFilters;
        QCOMPARE(FileSystem::entryList_E(tree.path() + "/", filtersOrAll, qfilters, QDir::NoSort,
                                         recursive, true),
                 full);
    }

    // Filters by suffix alone are applied by the listing itself: it gives what Qt's own listing
    // of the folder gives with the same filters.
    void nameFiltersAsQtApplies_data()
    {
        QTest::addColumn<QStringList>("nameFilters");
        QTest::addColumn<int>("filters");
        // The plus sign in "*.mp+" must be taken literally: "j.mp+" matches, while "k.mp" would
        // match too if the pattern were read as a regular expression.
        QTest::newRow("suffixes, files") << QStringList{"*.mp3", "*.flac", "*.mp+"} << int(FileSystem::regularFilesFilter);
        QTest::newRow("suffix, files, case-sensitive") << QStringList{"*.mp3"} << int(QDir::Files | QDir::CaseSensitive);
        // With Dirs the name filter holds for folders as well: "x.mp3" is listed and "y" is not.
        // AllDirs in the next row exempts folders from it, so "y" is listed too.
        QTest::newRow("suffix, files and folders") << QStringList{"*.mp3"} << int(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        QTest::newRow("suffix, files and every folder")
            << QStringList{"*.mp3"} << int(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot);
        QTest::newRow("suffix, hidden files too") << QStringList{"*.mp3"} << int(FileSystem::allFilesFilter);
        QTest::newRow("suffix, default filter of the folder") << QStringList{"*.mp3"} << int(QDir::NoFilter);
        // Neither pattern is a plain suffix, so this row covers the patterns that a comparison of
        // name endings cannot decide.
        QTest::newRow("other patterns") << QStringList{"?.mp3", "*.fl*"} << int(FileSystem::regularFilesFilter);
    }
    void nameFiltersAsQtApplies()
    {
        QFETCH(QStringList, nameFilters);
        QFETCH(int, filters);
        // Near misses surround the matches: "d.mp3.txt", "mp3" and "e.mp3x" do not end in ".mp3",
        // "B.MP3" and "c.Mp3" do so only without regard to case, and ".mp3" is a hidden name that
        // is nothing but the suffix.
        FileTree tree({"a.mp3", "B.MP3", "c.Mp3", "d.mp3.txt", "mp3", "e.mp3x", ".mp3", ".g.mp3", "f.flac", "j.mp+",
                       "k.mp", "x.mp3/h.mp3", "y/i.mp3"});
        QDir::Filters const qfilters(filters);
        QCOMPARE(FileSystem::entryList_E(tree.path(), nameFilters, qfilters, QDir::Name, false, false),
                 QDir(tree.path()).entryList(nameFilters, qfilters, QDir::Name));
    }

    // A link to an ancestor and a link out of the tree: both are listed as entries, neither is
    // entered.
    void linksAreNotEntered()
    {
        FileTree outside({"x.mp3", "deep/y.mp3"});
        FileTree tree({"a.mp3", "sub/b.mp3"});
        // The relative target is resolved from the link's own folder "sub", so it leads back to
        // the root of the tree; a walk that entered it would meet "sub/loop" again and again.
        QVERIFY(PlatformFileSystem::createSymLink("..", tree.path("sub/loop")));
        QVERIFY(PlatformFileSystem::createSymLink(outside.path(), tree.path("outside")));

        QCOMPARE(FileSystem::entryList_E(tree.path(), FileSystem::allEntriesFilter, QDir::NoSort,
                                         true, false),
                 (QStringList{"a.mp3", "outside", "sub", "sub/b.mp3", "sub/loop"}));
        // Asked for files alone, the listing drops both links, since they point to folders, and
        // "x.mp3" behind "outside" must not appear.
        QCOMPARE(FileSystem::entryList_E(tree.path(), {"*.mp3"}, FileSystem::allFilesFilter,
                                         QDir::NoSort, true, false),
                 (QStringList{"a.mp3", "sub/b.mp3"}));
    }

    void unreadableSubfolderIsLeftOut()
    {
        // Permissions do not stop root, so the folder would be read and the expected list would be
        // wrong.
        if (TestSupport::runningAsRoot())
            QSKIP("root reads every folder");
        FileTree tree({"a.mp3", "locked/x.mp3", "z/b.mp3"});
        QFile::setPermissions(tree.path("locked"), QFileDevice::Permissions());
        QStringList const names = FileSystem::entryList_E(tree.path(), FileSystem::allFilesFilter,
                                                          QDir::NoSort, true, false);
        // The rights are given back before the comparison, because a failing QCOMPARE returns at
        // once and would leave the folder locked.
        QFile::setPermissions(tree.path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner);
        QCOMPARE(names, (QStringList{"a.mp3", "z/b.mp3"}));
    }

    void progressShowsFolderAndCount()
    {
        FileTree tree({"a.mp3", "sub/b.mp3", "sub/deeper/c.mp3", "sub/deeper/d.mp3"});
        LinearProgressObject progress;
        // The folder being read goes in for %1 and the number of entries found so far for %2, as
        // the text checked at the end shows.
        progress.setText("%1|%2");
        QSignalSpy updates(&progress, &ProgressObject::progressUpdated);
        QStringList result;
        FileSystem::entryListHelper_E(result, tree.path(), QString(), {"*.mp3"},
                                      FileSystem::regularFilesFilter, QDir::NoSort, true, true,
                                      &progress);
        QCOMPARE(result.size(), 4);
        // One update per folder read, not per file: the root, "sub" and "sub/deeper" make three,
        // although four files are found.
        QCOMPARE(updates.count(), 3);
        QCOMPARE(progress.text(), QDir::toNativeSeparators(tree.path("sub/deeper")) + "|4");
    }

    void cancelledListingIsEmpty()
    {
        FileTree tree({"a.mp3", "sub/b.mp3", "sub/deeper/c.mp3", "z/d.mp3"});
        LinearProgressObject before;
        before.cancel();
        // The list starts out filled, so the check shows that a cancelled call also drops what the
        // caller had in it.
        QStringList result{"kept from before?"};
        FileSystem::entryListHelper_E(result, tree.path(), QString(), {"*.mp3"},
                                      FileSystem::regularFilesFilter, QDir::NoSort, true, false,
                                      &before);
        QVERIFY(result.isEmpty());

        // Cancelled from a display while the walk is inside "sub".
        LinearProgressObject during;
        int folders = 0;
        // Sender and receiver live in the same thread, so the lambda runs within the signal, in
        // the middle of the walk. The first update is for the root, the second for "sub".
        connect(&during, &ProgressObject::progressUpdated, &during, [&during, &folders] {
            if (++folders == 2)
                during.cancel();
        });
        QVERIFY(FileSystem::entryList_E(tree.path(), {"*.mp3"}, FileSystem::regularFilesFilter,
                                        QDir::NoSort, true, false, &during)
                    .isEmpty());
        // Uncancelled, the walk would visit four folders: the root, "sub", "sub/deeper" and "z".
        // One more update after the cancel is tolerated, a full walk is not.
        QVERIFY(folders <= 3);
    }
};

BRINDLE_TEST(TestFileSystemListing)
#include "TestFileSystemListing.moc"
