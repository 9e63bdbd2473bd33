/*
 * Checks that the tracker names exactly the cells whose current value differs from the saved tag.
 * An edit goes as an operation through the queue, the queue's changed signal reaches the tracker,
 * and the tests then read modifiedSelection() or savedTag(). The tracker must hear of a file
 * through onAudioFileLoaded before the file is edited, because that call fixes the value that
 * later edits are compared with. Load, save and deletion are reported by direct calls in place of
 * the application. Every test method starts with a fresh queue, tracker and file.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/CompoundOperation.h"
#include "app/model/FileSystemOperation.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/model/ModelTestUtil.h"
#include "tests/app/model/RecordingModel.h"
#include "tests/support/ModelColumns.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

using ModelColumns::title;
using ModelColumns::artist;

} // namespace

// Which cells differ from the files on disk.
class TestModifiedSelectionTracker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ModelTestUtil::useEnglishTexts(); }

    void init()
    {
        _owner.reset(new QObject);
        _queue.reset(new OperationQueue);
        _tracker.reset(new ModifiedSelectionTracker(&_model));
        // Without this connection the tracker would hear of no apply, undo or redo, since the
        // tests never tell it about edits directly.
        connect(_queue.get(), &OperationQueue::changed, _tracker.get(), &ModifiedSelectionTracker::onOperationQueueChanged);
        _file = ModelTestUtil::taggedFile(QStringLiteral("/m/a.mp3"), QStringLiteral("Tide"), _owner.get());
        // Makes "Tide" the saved title. The tests count a title as modified when it differs from
        // this text, until a save renews it.
        _tracker->onAudioFileLoaded(_file);
    }

    void cleanup()
    {
        // The order matters: operations and tracker refer to the files by pointer, so the owner
        // that deletes the files goes last.
        _queue.reset();
        _tracker.reset();
        _owner.reset();
    }

    // By value: an edit back to the saved text, or undone, is no change; redo is one again.
    void comparedByValue()
    {
        QSignalSpy changed(_tracker.get(), &ModifiedSelectionTracker::modifiedSelectionChanged);
        setTitle(_file, QStringLiteral("Ebb"));
        QVERIFY(_tracker->modifiedSelection().contains(_file, title));
        QCOMPARE(_tracker->modifiedSelection().cellCount(), 1);
        setTitle(_file, QStringLiteral("Tide"));
        QVERIFY(_tracker->modifiedSelection().isEmpty());
        // Takes back the second edit, not the first: the title goes from "Tide" to "Ebb" again and
        // so differs from the saved text. The next undo returns it to the "Tide" that was loaded.
        _queue->undo();
        QVERIFY(_tracker->modifiedSelection().contains(_file, title));
        _queue->undo();
        QVERIFY(_tracker->modifiedSelection().isEmpty());
        _queue->redo();
        QVERIFY(_tracker->modifiedSelection().contains(_file, title));
        // Two edits, two undos and one redo, each of which turned the title cell on or off.
        QCOMPARE(changed.count(), 5);
        // Clearing drops the history but leaves the file's current tag alone, so "Ebb" is still
        // unsaved. The signal comes once more although the selection holds the same cell.
        _queue->clear();
        QCOMPARE(changed.count(), 6);
        QVERIFY(_tracker->modifiedSelection().contains(_file, title));
    }

    // Untouched cells keep their state when another operation runs.
    void onlyTouchedCellsAreCompared()
    {
        setTitle(_file, QStringLiteral("Ebb"));
        auto* operation = new ModelUpdateOperation(AudioFileSelection(&_model));
        operation->newAudioTag(_file)->setTagValue(TagItemType::Artist, QStringLiteral("Other"), 0);
        _queue->apply(operation);
        // The second operation wrote just the artist. The title must still be listed from the
        // first one, so the tracker has to add to its selection and not rebuild it from the latest
        // operation.
        QCOMPARE(_tracker->modifiedSelection().selectedDataTypeSet(_file), (QSet<ModelDataType>{title, artist}));
    }

    // With no saved tag to compare with, each value the new tag holds counts as a change. Loading
    // such a file is valid and leaves savedTag() null.
    void fileWithoutTag()
    {
        auto* bare = new AudioFile(QStringLiteral("/m/bare.mp3"), _owner.get());
        _tracker->onAudioFileLoaded(bare);
        QVERIFY(!_tracker->savedTag(bare));
        auto* operation = new ModelUpdateOperation(AudioFileSelection(&_model));
        AudioTag* tag = operation->newAudioTag(bare);
        tag->setTagValue(TagItemType::Title, QStringLiteral("New"), 0);
        tag->setTagValue(TagItemType::Artist, QStringLiteral("Someone"), 0);
        _queue->apply(operation);
        QCOMPARE(_tracker->modifiedSelection().selectedDataTypeSet(bare), (QSet<ModelDataType>{title, artist}));
    }

    // A save renews the saved tag: undoing an edit made before it is a change again.
    void saveThenUndo()
    {
        setTitle(_file, QStringLiteral("Ebb"));
        // Created after the edit, so the count covers the signal of the save alone.
        QSignalSpy changed(_tracker.get(), &ModifiedSelectionTracker::modifiedSelectionChanged);
        _tracker->onAudioFilesSaved({_file});
        QCOMPARE(changed.count(), 1);
        QVERIFY(_tracker->modifiedSelection().isEmpty());
        QCOMPARE(_tracker->savedTag(_file)->tagString(TagItemType::Title), QStringLiteral("Ebb"));
        _queue->undo();
        QVERIFY(_tracker->modifiedSelection().contains(_file, title));
    }

    // Forgetting drops both the modified cells and the saved tag, but sends no signal, so
    // listeners are not called about a file that is going away. The object itself stays alive here
    // until cleanup.
    void deletedFileIsForgottenQuietly()
    {
        setTitle(_file, QStringLiteral("Ebb"));
        QSignalSpy changed(_tracker.get(), &ModifiedSelectionTracker::modifiedSelectionChanged);
        _tracker->onAudioFileAboutToBeDeleted(_file);
        QVERIFY(_tracker->modifiedSelection().isEmpty());
        QVERIFY(!_tracker->savedTag(_file));
        QCOMPARE(changed.count(), 0);
    }

    // Compounds are looked into child by child; removes, inserts and disk steps change no value.
    void compounds()
    {
        auto* compound = new CompoundOperation;
        auto* update = new ModelUpdateOperation(AudioFileSelection(&_model));
        update->newAudioTag(_file)->setTagValue(TagItemType::Title, QStringLiteral("Ebb"), 0);
        // The remove operation names no files and stands before the update, so the title is found
        // only if the search goes on past a child that changes no values.
        compound->addOperation(new ModelRemoveOperation(AudioFileSelection(&_model)));
        compound->addOperation(update);
        _queue->apply(compound);
        QVERIFY(_tracker->modifiedSelection().contains(_file, title));

        // A copy taken before the second compound. It holds the one title cell, and the count must
        // be the same afterwards.
        AudioFileSelection const before = _tracker->modifiedSelection();
        auto* plain = new CompoundOperation;
        plain->addOperation(new ModelRemoveOperation(AudioFileSelection(&_model)));
        plain->addOperation(new FileSystemOperation);
        plain->addOperation(new ModelInsertOperation(AudioFileSelection(&_model)));
        _queue->apply(plain);
        QCOMPARE(_tracker->modifiedSelection().cellCount(), before.cellCount());
    }

    // A renamed file with unsaved edits keeps them unsaved: the new object takes over the saved
    // tag of the one it replaces.
    void renameKeepsUnsavedEdits()
    {
        QTemporaryDir dir;
        QString const oldPath = dir.filePath(QStringLiteral("a.mp3"));
        QString const newPath = dir.filePath(QStringLiteral("b.mp3"));
        // The move below works on the disk, so the old path needs a real file. Its content is no
        // real audio, as the tags are set in memory.
        TestSupport::writeFile(oldPath, "audio");
        AudioFile* old = ModelTestUtil::taggedFile(oldPath, QStringLiteral("Tide"), _owner.get());
        _tracker->onAudioFileLoaded(old);
        setTitle(old, QStringLiteral("Unsaved"));

        // The new object carries copies of the old one's (edited) tags, as the rename tool makes it.
        auto* renamed = new AudioFile(newPath, _owner.get());
        // The copy already says "Unsaved". If loading the new object took this tag as the saved
        // one, the title would look unchanged and the pending edit would be lost from the
        // selection.
        renamed->setTag(old->tag(AudioTagType::All)->clone(nullptr), AudioTagType::All);
        auto* compound = new CompoundOperation;
        auto* remove = new ModelRemoveOperation(AudioFileSelection(&_model));
        remove->setAudioFiles({old});
        auto* move = new FileSystemOperation;
        move->moveFile(oldPath, newPath);
        auto* insert = new ModelInsertOperation(AudioFileSelection(&_model));
        insert->setAudioFiles({renamed});
        // The remove names the old object and the insert the new one, with the move between their
        // paths. Together they tell which file replaces which.
        compound->addOperation(remove);
        compound->addOperation(move);
        compound->addOperation(insert);
        // The model data announces the new object when it enters the table.
        connect(_queue.get(), &OperationQueue::operationApplied, this, [&] { _tracker->onAudioFileLoaded(renamed); });
        _queue->apply(compound);
        QCOMPARE(_tracker->savedTag(renamed)->tagString(TagItemType::Title), QStringLiteral("Tide"));
        QVERIFY(_tracker->modifiedSelection().contains(renamed, title));
        // The title is the one modified cell: the new path does not count as an unsaved change.
        QCOMPARE(_tracker->modifiedSelection().selectedDataTypeSet(renamed).size(), 1);
    }

private:
    // Runs one undoable edit. The operation is not deleted here because the queue becomes its
    // parent on apply; the text goes into the operation's new tag and reaches the file when the
    // queue applies it.
    void setTitle(AudioFile* file, QString const& text)
    {
        auto* operation = new ModelUpdateOperation(AudioFileSelection(&_model));
        operation->newAudioTag(file)->setTagValue(TagItemType::Title, text, 0);
        _queue->apply(operation);
    }

    // Declared first and so destroyed last: the tracker and the selections inside the operations
    // keep its address.
    RecordingModel _model;
    std::unique_ptr<QObject> _owner;
    std::unique_ptr<OperationQueue> _queue;
    std::unique_ptr<ModifiedSelectionTracker> _tracker;
    // Owned by _owner and replaced in each init, so a test must not keep it beyond its own run.
    AudioFile* _file = nullptr;
};

BRINDLE_TEST(TestModifiedSelectionTracker)
#include "TestModifiedSelectionTracker.moc"
