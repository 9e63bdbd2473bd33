/*
 * Runs file steps (move, copy, create, delete) on real files in a temporary folder and checks both
 * the disk and the errors that come back. Some tests call apply_E, undo_E and redo_E directly and
 * read failures at two levels: a summary id from the thrown Exception and a step's own id from a
 * BufferedLogger. Others go through an OperationQueue, which asks before undo and redo, so the
 * answers have to be queued in yesNoAnswers beforehand. In the compounds the moves stand between a
 * removal from and an insertion into a RecordingModel, whose table is then compared with what
 * happened on disk.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/CompoundOperation.h"
#include "app/model/FileSystemOperation.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/OperationQueue.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "tests/app/model/ModelTestUtil.h"
#include "tests/app/model/RecordingModel.h"
#include "tests/support/TestMainWindowServices.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

using Type = FileSystemOperation::Type;

// Every entry below the folder with a checksum of each file's bytes.
QMap<QString, QByteArray> snapshot(QString const& root)
{
    // A QMap keeps its keys sorted, so two snapshots compare equal whatever order the iterator
    // visits the entries in, and keys() can be checked against a fixed list.
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        // Names are relative to the root, such as "x/y/a.mp3", so the keys don't depend on where
        // the temporary folder lies.
        QString const name = QDir(root).relativeFilePath(path);
        // A folder is entered as "x/" with no checksum. An empty folder left behind by an undo
        // therefore makes the snapshots differ, and a folder can't pass for a file of the same
        // name.
        if (it.fileInfo().isDir())
            entries.insert(name + QLatin1Char('/'), QByteArray());
        else
            entries.insert(name, QCryptographicHash::hash(TestSupport::readFile(path), QCryptographicHash::Md5));
    }
    return entries;
}

// Runs a step and tells which summary error it threw (0 for none).
template <typename F>
unsigned int thrownId(F&& run)
{
    // Only Exception is turned into an id; anything else that is thrown leaves this function and
    // fails the test.
    try {
        run();
    } catch (Exception const& e) {
        return e.id();
    }
    return 0;
}

} // namespace

// Undoable steps on disk, alone and inside rename, move and copy compounds.
class TestFileSystemOperation : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. The question texts are compared with English literals below, so
    // the language must not depend on the machine.
    void initTestCase() { ModelTestUtil::useEnglishTexts(); }

    // Qt Test calls this before each test function and again for each data row, so both rows of
    // deleteFileAndItsBackup find a.mp3 in place.
    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder with
        // whatever the last test left there.
        _dir.reset(new QTemporaryDir);
        QVERIFY(_dir->isValid());
        // The bytes carry the original name ("audio of a.mp3"), so after a move or copy the
        // content tells which file ended up at a path.
        for (char const* name : {"a.mp3", "b.mp3", "c.mp3"})
            TestSupport::writeFile(path(QLatin1String(name)), QByteArray("audio of ") + name);
    }

    // A step that fails becomes None; the others still run, and undo passes over it.
    void failedStepBecomesNone()
    {
        FileSystemOperation operation;
        // init writes no missing.mp3, so this first step must fail. The folder step after it shows
        // that the run goes on, and the summary error comes only once both were tried.
        operation.moveFile(path("missing.mp3"), path("x.mp3"));
        operation.createFolder(path("made"));
        BufferedLogger logger;
        QCOMPARE(thrownId([&] { operation.apply_E(); }), 0x4d466f7au);
        QVERIFY(logger.containsId(0x5c8dbc7d));
        QCOMPARE(operation.atomicOperations().at(0).type, Type::None);
        QVERIFY(operation.atomicOperations().at(0).arg1.isNull());
        QVERIFY(QFileInfo(path("made")).isDir());
        // The failed step doesn't count as an undo failure either: the result is 0, and only the
        // folder is taken back.
        QCOMPARE(thrownId([&] { operation.undo_E(); }), 0u);
        QVERIFY(!QFileInfo::exists(path("made")));
    }

    void undoOfCreatedFolderThatFilledUp()
    {
        FileSystemOperation operation;
        operation.createFolder(path("made"));
        operation.apply_E();
        // With a file inside, removing the folder would lose data that the operation never
        // created, so the undo has to report an error and leave both in place.
        TestSupport::writeFile(path("made/later.mp3"), "x"); // made exists now
        BufferedLogger logger;
        QCOMPARE(thrownId([&] { operation.undo_E(); }), 0x5dce044eu);
        QVERIFY(logger.containsId(0x699fe92c));
        QVERIFY(QFileInfo::exists(path("made/later.mp3")));
    }

    void deleteFileAndItsBackup_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("no backup") << false;
        QTest::newRow("backup") << true;
    }

    void deleteFileAndItsBackup()
    {
        QFETCH(bool, keep);
        FileSystemOperation operation;
        // This has to be set before apply_E, because once the file is deleted its bytes can no
        // longer be read for a backup.
        operation.setKeepBinaryData(keep);
        operation.deleteFile(path("a.mp3"));
        operation.apply_E();
        QVERIFY(!QFileInfo::exists(path("a.mp3")));
        BufferedLogger logger;
        unsigned int const undone = thrownId([&] { operation.undo_E(); });
        if (keep) {
            QCOMPARE(undone, 0u);
            QCOMPARE(TestSupport::readFile(path("a.mp3")), QByteArray("audio of a.mp3"));
        } else {
            // Without kept bytes there is nothing to restore from, so the undo fails with the same
            // summary id as the undo of a filled folder.
            QCOMPARE(undone, 0x5dce044eu);
            QVERIFY(logger.containsId(0x9a40a33b));
        }
    }

    // Deleting takes files only: a folder (and everything in it) stays.
    void deleteFileRefusesFolders()
    {
        QVERIFY(QDir(_dir->path()).mkdir(QStringLiteral("folder")));
        TestSupport::writeFile(path("folder/inside.mp3"), "x");
        FileSystemOperation operation;
        operation.deleteFile(path("folder"));
        BufferedLogger logger;
        QCOMPARE(thrownId([&] { operation.apply_E(); }), 0x4d466f7au);
        QVERIFY(logger.containsId(0x8aa3e7d9));
        QVERIFY(QFileInfo::exists(path("folder/inside.mp3")));
    }

    void createdFileWithoutKeptBytes()
    {
        FileSystemOperation operation;
        operation.createFile(path("new.txt"), "text");
        operation.apply_E();
        QCOMPARE(TestSupport::readFile(path("new.txt")), QByteArray("text"));
        // The bytes are dropped from the step once written, as setKeepBinaryData was not called.
        // Redo thus still creates new.txt, but with 0 bytes instead of the 4 of "text".
        QVERIFY(operation.atomicOperations().at(0).arg2.toByteArray().isEmpty());
        operation.undo_E();
        QVERIFY(!QFileInfo::exists(path("new.txt")));
        operation.redo_E();
        QVERIFY(QFileInfo::exists(path("new.txt")));
        QCOMPARE(QFileInfo(path("new.txt")).size(), 0);
    }

    // A copy into a folder is undone by deleting the entry named after the source.
    void copyIntoFolder()
    {
        QDir(_dir->path()).mkdir(QStringLiteral("target"));
        FileSystemOperation operation;
        // The destination is the existing folder itself, not a file path; the copy lands in
        // target/a.mp3. Undo must work out that same path, or it would aim at the folder.
        operation.copyFile(path("a.mp3"), path("target"));
        operation.apply_E();
        QCOMPARE(TestSupport::readFile(path("target/a.mp3")), QByteArray("audio of a.mp3"));
        operation.undo_E();
        QVERIFY(QFileInfo(path("target")).isDir());
        QVERIFY(!QFileInfo::exists(path("target/a.mp3")));
        QVERIFY(QFileInfo::exists(path("a.mp3")));
    }

    // Undo and redo ask each time; No changes nothing.
    void questionsBeforeUndoAndRedo()
    {
        // The window the questions and the log dialog of the operations go through.
        TestMainWindowServices window;
        OperationQueue queue;
        auto* operation = new FileSystemOperation;
        operation->moveFile(path("a.mp3"), path("renamed.mp3"));
        queue.apply(operation);
        auto const before = snapshot(_dir->path());
        window.yesNoAnswers << false;
        queue.undo();
        QCOMPARE(snapshot(_dir->path()), before);
        QCOMPARE(queue.undoStack().size(), 1);
        // One request after one undo: applying the operation asked nothing.
        QCOMPARE(window.requests.size(), 1);
        QCOMPARE(window.requests.last().text,
                 QStringLiteral("Undoing \"the last operation\" involves changing the file system. Are you sure you "
                                "want to do this?"));
        // Taken in order by the three calls below: undo yes, redo no, redo yes. With the declined
        // undo above that makes the 4 requests counted at the end.
        window.yesNoAnswers << true << false << true;
        queue.undo();
        QVERIFY(QFileInfo::exists(path("a.mp3")));
        queue.redo();
        QVERIFY(QFileInfo::exists(path("a.mp3")));
        QVERIFY(window.requests.last().text.startsWith(QStringLiteral("Redoing \"the next operation\"")));
        queue.redo();
        QVERIFY(QFileInfo::exists(path("renamed.mp3")));
        QCOMPARE(window.requests.size(), 4);
        // Once a description is set, the question quotes it in place of "the last operation".
        operation->setDescription(QStringLiteral("rename 1 audio files"));
        window.yesNoAnswers << false;
        queue.undo();
        QVERIFY(window.requests.last().text.startsWith(QStringLiteral("Undoing \"rename 1 audio files\"")));
    }

    // A rename of three files of which two go to one name: the one whose move fails keeps its row
    // and its file; undo restores the tree byte for byte, redo repeats it.
    void renameCompound()
    {
        // The window the questions and the log dialog of the operations go through.
        TestMainWindowServices window;
        RecordingModel model;
        // Parent of the AudioFile objects, which it deletes at the end of the test. It is declared
        // before the queue, so it outlives the queue and the operations working with these
        // pointers.
        QObject owner;
        QList<AudioFile*> olds, news;
        for (char const* name : {"a.mp3", "b.mp3", "c.mp3"})
            olds << new AudioFile(path(QLatin1String(name)), &owner);
        for (char const* name : {"A.mp3", "same.mp3", "same.mp3"})
            news << new AudioFile(path(QLatin1String(name)), &owner);
        model.table = QSet<AudioFile*>(olds.begin(), olds.end());
        auto const original = snapshot(_dir->path());

        auto* compound = new CompoundOperation;
        auto* remove = new ModelRemoveOperation(AudioFileSelection(&model));
        remove->setAudioFiles(olds);
        auto* fileSystem = new FileSystemOperation;
        // Old and new files are paired by index. The moves run in order, so b takes same.mp3 and
        // the third move, c to same.mp3, finds the name occupied and fails.
        for (int i = 0; i < 3; ++i)
            fileSystem->moveFile(olds[i]->path(), news[i]->path());
        auto* insert = new ModelInsertOperation(AudioFileSelection(&model));
        insert->setAudioFiles(news);
        // The order matters: the old rows leave the table, the files move, then the new rows come
        // in, by which time it is known which moves failed.
        compound->addOperation(remove);
        compound->addOperation(fileSystem);
        compound->addOperation(insert);

        OperationQueue queue;
        queue.apply(compound);
        auto const renamed = snapshot(_dir->path());
        QCOMPARE(renamed.keys(), (QStringList{"A.mp3", "c.mp3", "same.mp3"}));
        QCOMPARE(TestSupport::readFile(path("same.mp3")), QByteArray("audio of b.mp3"));
        // The table follows the disk: c.mp3 was not moved, so olds[2] is back in the table and
        // news[2] never shows up.
        QCOMPARE(model.table, (QSet<AudioFile*>{news[0], news[1], olds[2]}));
        QCOMPARE(window.requestsOf(QStringLiteral("log")).size(), 1); // the failure shown

        // One answer for the undo and one for the redo; the compound is confirmed as a whole, not
        // move by move.
        window.yesNoAnswers << true << true;
        queue.undo();
        QCOMPARE(snapshot(_dir->path()), original);
        QCOMPARE(model.table, QSet<AudioFile*>(olds.begin(), olds.end()));
        queue.redo();
        QCOMPARE(snapshot(_dir->path()), renamed);
        QCOMPARE(model.table, (QSet<AudioFile*>{news[0], news[1], olds[2]}));
    }

    // When the old place of a renamed file was taken meanwhile, its undo is refused: the new file
    // stays, nothing is overwritten, and its object stays in the table.
    void undoRefusedWhereTheOldPathWasTaken()
    {
        // The window the questions and the log dialog of the operations go through.
        TestMainWindowServices window;
        RecordingModel model;
        QObject owner;
        QList<AudioFile*> const olds{new AudioFile(path("a.mp3"), &owner), new AudioFile(path("b.mp3"), &owner)};
        QList<AudioFile*> const news{new AudioFile(path("a2.mp3"), &owner), new AudioFile(path("b2.mp3"), &owner)};
        model.table = QSet<AudioFile*>(olds.begin(), olds.end());
        auto* compound = new CompoundOperation;
        auto* remove = new ModelRemoveOperation(AudioFileSelection(&model));
        remove->setAudioFiles(olds);
        auto* fileSystem = new FileSystemOperation;
        fileSystem->moveFile(path("a.mp3"), path("a2.mp3"));
        fileSystem->moveFile(path("b.mp3"), path("b2.mp3"));
        auto* insert = new ModelInsertOperation(AudioFileSelection(&model));
        insert->setAudioFiles(news);
        compound->addOperation(remove);
        compound->addOperation(fileSystem);
        compound->addOperation(insert);
        OperationQueue queue;
        queue.apply(compound);
        QCOMPARE(model.table, QSet<AudioFile*>(news.begin(), news.end()));

        // Written after the apply, when the name a.mp3 is free again, so the undo of the first
        // move runs into it.
        TestSupport::writeFile(path("a.mp3"), "someone else's file");
        window.yesNoAnswers << true;
        queue.undo();
        QCOMPARE(TestSupport::readFile(path("a.mp3")), QByteArray("someone else's file"));
        QCOMPARE(TestSupport::readFile(path("a2.mp3")), QByteArray("audio of a.mp3"));
        QCOMPARE(TestSupport::readFile(path("b.mp3")), QByteArray("audio of b.mp3"));
        // Each pair is settled on its own: a2.mp3 could not go back and keeps news[0], while b.mp3
        // did and has olds[1] again.
        QCOMPARE(model.table, (QSet<AudioFile*>{news[0], olds[1]}));
        // Redo moves b again; the refused step is gone.
        window.yesNoAnswers << true;
        queue.redo();
        QCOMPARE(model.table, QSet<AudioFile*>(news.begin(), news.end()));
        QCOMPARE(TestSupport::readFile(path("a.mp3")), QByteArray("someone else's file"));
    }

    // A move into new folders and a copy: apply then undo leave the tree as it was.
    void moveAndCopyIntoNewFolders()
    {
        auto const original = snapshot(_dir->path());
        FileSystemOperation move;
        move.createFolder(path("x"));
        // Parents are created first, and undo has to go from the last step to the first: the file
        // leaves x/y, then y and x are removed while empty.
        move.createFolder(path("x/y"));
        move.moveFile(path("a.mp3"), path("x/y/a.mp3"));
        move.apply_E();
        QCOMPARE(TestSupport::readFile(path("x/y/a.mp3")), QByteArray("audio of a.mp3"));
        move.undo_E();
        QCOMPARE(snapshot(_dir->path()), original);
        move.redo_E();
        QVERIFY(QFileInfo::exists(path("x/y/a.mp3")));
        // Brings the tree back to its original state, since the copy below is compared with the
        // same snapshot.
        move.undo_E();

        FileSystemOperation copy;
        copy.createFolder(path("copies"));
        copy.copyFile(path("b.mp3"), path("copies/b.mp3"));
        copy.apply_E();
        QCOMPARE(TestSupport::readFile(path("copies/b.mp3")), QByteArray("audio of b.mp3"));
        QVERIFY(QFileInfo::exists(path("b.mp3")));
        copy.undo_E();
        QCOMPARE(snapshot(_dir->path()), original);
    }

private:
    QString path(QString const& name) const { return _dir->filePath(name); }
    QString path(char const* name) const { return path(QLatin1String(name)); }

    // Holds the folder of the current test only; init replaces it, and the last one goes with the
    // test object.
    std::unique_ptr<QTemporaryDir> _dir;
};

BRINDLE_TEST(TestFileSystemOperation)
#include "TestFileSystemOperation.moc"
