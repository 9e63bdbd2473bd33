#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/OperationQueue.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/messages/Logger.h"
#include "tests/app/model/ModelTestUtil.h"
#include "tests/app/model/RecordingModel.h"
#include "tests/support/TestMainWindowServices.h"

#include <QtCore/QPointer>
#include <QtTest/QtTest>

namespace {

// Records its steps in a shared list; can fail, log a warning, refuse undo.
class StepOperation : public Operation
{
public:
    StepOperation(QString name, QStringList* log)
        : _name(std::move(name))
        , _log(log)
    {
    }

    bool failApply = false;
    bool warnOnApply = false;
    bool undoAllowed = true;

    void apply_E() override
    {
        *_log << _name + QStringLiteral(" apply");
        if (warnOnApply)
            Logger::logWarning(0x01331007, {_name});
        if (failApply)
            throw Exception(0x5f94a363, {}, true);
    }
    void undo_E() override { *_log << _name + QStringLiteral(" undo"); }
    void redo_E() override { *_log << _name + QStringLiteral(" redo"); }
    bool canUndo() const override { return undoAllowed; }

private:
    QString _name;
    QStringList* _log;
};

} // namespace

// The queue of applied and undone operations, and the model operations that go through it.
class TestOperationQueue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ModelTestUtil::useEnglishTexts(); }

    void applyUndoRedo()
    {
        // The window the questions and the log dialog of the operations go through.
        TestMainWindowServices window;
        OperationQueue queue(10);
        QSignalSpy changed(&queue, &OperationQueue::changed);
        QStringList log;
        auto* a = new StepOperation(QStringLiteral("a"), &log);
        queue.apply(a);
        QCOMPARE(a->parent(), &queue);
        queue.apply(a); // already kept: nothing happens
        QCOMPARE(changed.count(), 1);
        queue.undo();
        queue.redo();
        queue.undo();
        QCOMPARE(log, (QStringList{"a apply", "a undo", "a redo", "a undo"}));
        QCOMPARE(queue.redoStack(), QVector<Operation*>{a});

        // A new operation drops the undone one.
        QPointer<Operation> undone(a);
        queue.apply(new StepOperation(QStringLiteral("b"), &log));
        QVERIFY(undone.isNull());
        QVERIFY(queue.redoStack().isEmpty());
        int const count = changed.count();
        queue.redo();
        QCOMPARE(changed.count(), count);
        QVERIFY(window.requests.isEmpty());
    }

    // While held, nothing runs: operations, undo and redo wait and run in their order once the
    // last hold ends; an operation handed over twice waits once.
    void holdDefersEveryStep()
    {
        OperationQueue queue(10);
        QSignalSpy changed(&queue, &OperationQueue::changed);
        QStringList log;
        queue.apply(new StepOperation(QStringLiteral("a"), &log));
        queue.hold();
        queue.hold();
        auto* b = new StepOperation(QStringLiteral("b"), &log);
        queue.apply(b);
        queue.apply(b);
        QCOMPARE(b->parent(), &queue);
        queue.undo();
        queue.redo();
        queue.apply(new StepOperation(QStringLiteral("c"), &log));
        QCOMPARE(log, QStringList{"a apply"});
        QCOMPARE(queue.waitingCount(), 4);
        QVERIFY(queue.referencedAudioFiles().isEmpty());
        queue.release();
        QVERIFY(queue.isHeld());
        QCOMPARE(log, QStringList{"a apply"});
        queue.release();
        QVERIFY(!queue.isHeld());
        QCOMPARE(log, (QStringList{"a apply", "b apply", "b undo", "b redo", "c apply"}));
        QCOMPARE(queue.undoStack().size(), 3);
        QCOMPARE(changed.count(), 5);
        // A release without a hold changes nothing; clear drops what waits.
        queue.release();
        queue.hold();
        QPointer<Operation> waiting(new StepOperation(QStringLiteral("d"), &log));
        queue.apply(waiting);
        queue.clear();
        QVERIFY(waiting.isNull());
        queue.release();
        QCOMPARE(log.size(), 5);
    }

    void emptyStacksAndClear()
    {
        OperationQueue queue;
        QSignalSpy changed(&queue, &OperationQueue::changed);
        queue.undo();
        queue.redo();
        QCOMPARE(changed.count(), 0);
        queue.clear();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<Operation*>(), nullptr);
    }

    // The eleventh operation pushes out the first; ten undo steps remain.
    void keepsTheMaximum()
    {
        OperationQueue queue(10);
        QStringList log;
        QPointer<Operation> first;
        for (int i = 0; i < 11; ++i) {
            auto* operation = new StepOperation(QString::number(i), &log);
            if (i == 0)
                first = operation;
            queue.apply(operation);
        }
        QVERIFY(first.isNull());
        QCOMPARE(queue.undoStack().size(), 10);
        for (int i = 0; i < 12; ++i)
            queue.undo();
        QCOMPARE(queue.redoStack().size(), 10);
        QCOMPARE(log.count(QStringLiteral("1 undo")), 1);
        QCOMPARE(log.filter(QStringLiteral("undo")).size(), 10);
    }

    void failuresAreRecordedAndShown_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("warn");
        // The gravest message of the log the window shows (the icon of its dialog), None for no log.
        QTest::addColumn<MessageType>("gravest");
        QTest::newRow("error") << true << false << MessageType::Error;
        QTest::newRow("warning") << false << true << MessageType::Warning;
        QTest::newRow("quiet") << false << false << MessageType::None;
    }

    // A failing or warning operation is kept all the same, and what was logged is shown once the
    // listeners of the queue have run.
    void failuresAreRecordedAndShown()
    {
        QFETCH(bool, fail);
        QFETCH(bool, warn);
        QFETCH(MessageType, gravest);
        // The window the questions and the log dialog of the operations go through.
        TestMainWindowServices window;
        OperationQueue queue;
        QStringList log;
        auto* operation = new StepOperation(QStringLiteral("a"), &log);
        operation->failApply = fail;
        operation->warnOnApply = warn;
        int requestsWhenChanged = -1;
        connect(&queue, &OperationQueue::changed, this,
                [&](Operation*) { requestsWhenChanged = window.requests.size(); });
        queue.apply(operation);
        QCOMPARE(queue.undoStack(), QVector<Operation*>{operation});
        QCOMPARE(requestsWhenChanged, 0);
        if (gravest == MessageType::None) {
            QVERIFY(window.requests.isEmpty());
        } else {
            QCOMPARE(window.requests.size(), 1);
            QCOMPARE(window.requests.first().kind, QStringLiteral("log"));
            MessageType shown = MessageType::Info;
            for (LogEvent const& event : window.requests.first().events) {
                bool const graver = event.type() == MessageType::Error
                    || (event.type() == MessageType::Warning && shown == MessageType::Info);
                if (graver)
                    shown = event.type();
            }
            QCOMPARE(shown, gravest);
        }
    }

    void refusedUndoChangesNothing()
    {
        // The window the questions and the log dialog of the operations go through.
        TestMainWindowServices window;
        OperationQueue queue;
        QStringList log;
        auto* operation = new StepOperation(QStringLiteral("a"), &log);
        operation->undoAllowed = false;
        queue.apply(operation);
        QSignalSpy changed(&queue, &OperationQueue::changed);
        queue.undo();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(queue.undoStack().size(), 1);
        QCOMPARE(log, QStringList{"a apply"});
    }

    // Insert and remove operations call their model with apply, undo and redo, and name their
    // files throughout.
    void modelOperationsDelegate()
    {
        RecordingModel model;
        OperationQueue queue;
        AudioFile one(QStringLiteral("/m/1.mp3")), two(QStringLiteral("/m/2.mp3"));
        auto* insert = new ModelInsertOperation(AudioFileSelection(&model));
        insert->setAudioFiles({&one, &two});
        auto* remove = new ModelRemoveOperation(AudioFileSelection(&model));
        remove->setAudioFiles({&two});
        queue.apply(insert);
        queue.undo();
        queue.redo();
        queue.apply(remove);
        queue.undo();
        QCOMPARE(model.calls, (QStringList{"insert 0", "insert 1", "insert 2", "remove 0", "remove 1"}));
        QCOMPARE(insert->referencedAudioFiles(), (QSet<AudioFile const*>{&one, &two}));
        QCOMPARE(queue.referencedAudioFiles(), (QSet<AudioFile const*>{&one, &two}));
        queue.clear();
        QVERIFY(queue.referencedAudioFiles().isEmpty());
    }
};

BRINDLE_TEST(TestOperationQueue)
#include "TestOperationQueue.moc"
