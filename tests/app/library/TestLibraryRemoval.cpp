/*
 * Builds a library of six files in two folders, removes one song from each, and checks which files
 * and folders remain. Folder A holds only a song and its cover, while B keeps a second song, so
 * the two options act on A and must spare B. The expected files come from the data rows, and the
 * folders are checked by themselves.
 */
#include "tests/support/TestSupport.h"

#include "app/library/MusicLibrary.h"
#include "app/model/AudioFile.h"
#include "basalkit/io/FileSystem.h"
#include "tests/app/library/LibraryTestUtil.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// Removing files from a file-system library: the files given go; with the options, the related
// files of a folder that holds nothing else and the folders left empty go too; nothing else does.
class TestLibraryRemoval : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LibraryTestUtil::resetSettings(); }

    void removeFiles_data()
    {
        QTest::addColumn<bool>("related");
        QTest::addColumn<bool>("emptyFolders");
        QTest::addColumn<QStringList>("left");
        // The lists are sorted because they are compared with the keys of a QMap, which come in
        // ascending order.
        QStringList const all{"A/cover.jpg", "B/cover.jpg", "B/kept.mp3", "top.txt"};
        QTest::newRow("files only") << false << false << all;
        QTest::newRow("related files") << true << false << QStringList{"B/cover.jpg", "B/kept.mp3", "top.txt"};
        QTest::newRow("related files and empty folders")
            << true << true << QStringList{"B/cover.jpg", "B/kept.mp3", "top.txt"};
    }

    void removeFiles()
    {
        QFETCH(bool, related);
        QFETCH(bool, emptyFolders);
        QFETCH(QStringList, left);
        QTemporaryDir dir;
        QString const root = dir.filePath(QStringLiteral("lib"));
        for (QString const& name : QStringList{"A/song.mp3", "A/cover.jpg", "B/song.flac", "B/cover.jpg", "B/kept.mp3", "top.txt"}) {
            QString const path = FileSystem::joinPath(root, name);
            QDir().mkpath(QFileInfo(path).path());
            TestSupport::writeFile(path, name.toUtf8().repeated(10));
        }
        QMap<QString, QByteArray> const before = LibraryTestUtil::treeState(root);
        QObject owner;
        QList<AudioFile const*> const files{new AudioFile(root + QStringLiteral("/A/song.mp3"), &owner),
                                            new AudioFile(root + QStringLiteral("/B/song.flac"), &owner)};
        FsMusicLibrary library;
        library.restoreDefaultSettings();
        library.rootPath = root;
        QList<AudioFile const*> const removed = library.removeFiles(files, {related, emptyFolders}, nullptr);
        // The returned list must hold just the files that were asked for, in their order; a cover
        // that went along with a song is not reported.
        QCOMPARE(removed, files);
        QMap<QString, QByteArray> const after = LibraryTestUtil::treeState(root);
        QCOMPARE(after.keys(), left);
        // What stays is unchanged.
        for (QString const& name : left)
            QCOMPARE(after.value(name), before.value(name));
        // With related files alone, A stays behind as an empty folder. It goes only when both
        // options are on.
        QCOMPARE(QFileInfo::exists(root + QStringLiteral("/A")), !(related && emptyFolders));
        QVERIFY(QFileInfo(root).isDir());
    }
};

BRINDLE_TEST(TestLibraryRemoval)
#include "TestLibraryRemoval.moc"
