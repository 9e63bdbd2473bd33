#pragma once

#include "app/model/OperationApplyType.h"
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QVector>

class AudioFile;
class BufferedLogger;
class Operation;

// Applies operations in the GUI thread and keeps them for undo and redo: at most maximumSize
// applied ones, the oldest dropped first. Everything logged while an operation runs is collected
// and shown afterwards when it holds an error or a warning. An Exception of an operation never
// leaves the queue: the operation is recorded all the same.
//
// While the queue is held (worker threads write the files' tags), nothing changes the model: an
// operation handed over, an undo and a redo wait, and run in order when the last hold ends.
class OperationQueue : public QObject
{
    Q_OBJECT

public:
    explicit OperationQueue(int maximumSize = 10, QObject* parent = nullptr);
    ~OperationQueue() override;

    int maximumSize() const { return _maximumSize; }
    // Oldest first; the last is the one undo() or redo() takes.
    QVector<Operation*> const& undoStack() const { return _undoStack; }
    QVector<Operation*> const& redoStack() const { return _redoStack; }
    // The newest operation of each stack; null when it is empty.
    Operation* lastUndoOperation() const { return _undoStack.isEmpty() ? nullptr : _undoStack.last(); }
    Operation* lastRedoOperation() const { return _redoStack.isEmpty() ? nullptr : _redoStack.last(); }

    // The files named by any operation of either stack or waiting for a hold to end.
    QSet<AudioFile const*> referencedAudioFiles() const;

    // Holds the queue until as many release() calls have come; holds nest.
    void hold();
    // Ends one hold; after the last one, runs what waited, in order.
    void release();
    bool isHeld() const { return _holds > 0; }
    // What waits for the hold to end: operations to apply, undo (null, Undo) and redo steps.
    int waitingCount() const { return _waiting.size(); }

public slots:
    // Takes the operation over and applies it; an operation already kept is left alone.
    void apply(Operation* operation);
    void undo();
    void redo();
    // Deletes every kept operation.
    void clear();

signals:
    // After every apply, undo and redo that ran, and after clear() (with null).
    void changed(Operation* operation);
    void operationApplied(Operation* operation);
    void operationUndone(Operation* operation);
    void operationRedone(Operation* operation);

private:
    // Runs one step of the operation; an Exception is dropped (it was logged when made).
    static void run(Operation* operation, OperationApplyType step);
    static void showLog(BufferedLogger const& logger);

    int _maximumSize;
    QVector<Operation*> _undoStack;
    QVector<Operation*> _redoStack;
    int _holds = 0;
    // The operation (null for undo and redo) and its step, in the order they came.
    QVector<QPair<Operation*, OperationApplyType>> _waiting;
};
