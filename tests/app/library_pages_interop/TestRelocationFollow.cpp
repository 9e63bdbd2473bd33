/*
 * Moves a library folder on disk with a relocation job and checks that the rows of an open window
 * follow to the new paths. Each data row builds a fresh tree with two files under the root and one
 * beside it, loads all three, runs the job to its end and only then hands it to the follower. The
 * file beside the root is the control: its path must stay as it was.
 */
#include "tests/app/library_interop/LibraryInteropUtil.h"

#include "app/library/LibraryRelocationThread.h"
#include "app/library/pages/LibraryRelocationFollower.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/OperationQueue.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QTemporaryDir>

class TestRelocationFollow : public QObject
{
    Q_OBJECT

    QTemporaryDir _fixtures;
    QString _folder;

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        _folder = _fixtures.filePath(QStringLiteral("audio"));
        if (!AppTestUtil::makeAudioFolder(_folder))
            QFAIL("make-audio-folder failed");
    }

    void rowsFollow_data()
    {
        QTest::addColumn<QString>("newRoot");
        QTest::addColumn<bool>("otherFileSystem");
        // The target lib/inner lies inside the root lib itself, so the folder cannot be moved by a
        // single rename into its own subfolder.
        QTest::newRow("nested") << QStringLiteral("lib/inner") << false;
        QTest::newRow("whole folder") << QStringLiteral("moved") << false;
        // This newRoot is not used as a path: with otherFileSystem set, the target is built from
        // the shm directory, and a rename cannot cross file systems.
        QTest::newRow("entry by entry") << QStringLiteral("shm") << true;
    }

    void rowsFollow()
    {
        QFETCH(QString, newRoot);
        QFETCH(bool, otherFileSystem);
        LibraryTestUtil::resetSettings();
        QTemporaryDir dir;
        QTemporaryDir shm(QStringLiteral("/dev/shm/library-follow-XXXXXX"));
        // Only the row that needs the second file system is skipped; the other two run without it.
        if (otherFileSystem && !shm.isValid())
            QSKIP("no /dev/shm on this machine");
        QString const root = dir.filePath(QStringLiteral("lib"));
        QStringList paths;
        for (QString const& name : {QStringLiteral("Loose/Mira Quill - Signal.mp3"), QStringLiteral("Loose/Tomas Vale - Rafe.spx")}) {
            // Only the file name is kept, so "Loose/Mira Quill - Signal.mp3" lands in lib/Artists.
            QString const target = FileSystem::joinPath(root, QStringLiteral("Artists/") + FileSystem::fileOrDirName(name));
            // QFile::copy does not create folders.
            QDir().mkpath(QFileInfo(target).path());
            QVERIFY(QFile::copy(FileSystem::joinPath(_folder, name), target));
            paths.append(target);
        }
        QString const outside = dir.filePath(QStringLiteral("outside.mp3"));
        QVERIFY(QFile::copy(FileSystem::joinPath(_folder, QStringLiteral("Loose/Mira Quill - Signal.mp3")), outside));

        TestMainWindow window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles(paths + QStringList{outside}, QString());
        QCOMPARE(window.tableModel()->rowCount(), 3);

        QString const target = otherFileSystem ? shm.filePath(QStringLiteral("lib")) : dir.filePath(newRoot);
        LibraryRelocationThread job(nullptr, root, target);
        job.start();
        // The job's result is read below, so its thread must have ended first.
        job.wait();
        QVERIFY(job.relocated());
        // Two of the three loaded files lie under the root; the outside one must not be counted.
        QCOMPARE(LibraryRelocationFollower::followRelocation(job, &window), 2);
        QStringList loaded;
        for (AudioFile const* file : window.modelData()->audioFiles())
            loaded.append(file->path());
        // Both lists are sorted, so the order of the rows does not matter.
        loaded.sort();
        QStringList expected{outside, FileSystem::cleanPath(target + QStringLiteral("/Artists/Mira Quill - Signal.mp3")),
                             FileSystem::cleanPath(target + QStringLiteral("/Artists/Tomas Vale - Rafe.spx"))};
        expected.sort();
        QCOMPARE(loaded, expected);
        QCOMPARE(window.tableModel()->rowCount(), 3);
        // Following a move must not leave a step that the user could undo.
        QVERIFY(window.operationQueue()->undoStack().isEmpty());
        for (QString const& path : expected)
            QVERIFY(QFileInfo::exists(path));
    }
};

BRINDLE_TEST(TestRelocationFollow)
#include "TestRelocationFollow.moc"
