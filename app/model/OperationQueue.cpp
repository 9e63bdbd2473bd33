/*
 * Runs operations one at a time and moves them between two stacks, so that each can be undone and
 * redone. An applied operation goes on the undo stack and empties the redo stack; undo and redo
 * then shift the top operation from one stack to the other. While the hold count is above zero,
 * requests go to a waiting list instead, and the last release() feeds them back through the same
 * three methods. After each step the signals go out first and the collected log is shown last,
 * when the stacks are already up to date.
 */
#include "app/model/OperationQueue.h"

#include "app/model/IMainWindowServices.h"
#include "app/model/Operation.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"


// A maximum of at least 1 matters to apply(): trimming the undo stack then cannot delete the
// operation that was just added and is about to be passed to the signals.
OperationQueue::OperationQueue(int maximumSize, QObject* parent)
    : QObject(parent)
    , _maximumSize(qMax(1, maximumSize))
{
    // Qt needs the pointer type registered by name to pass it through queued connections.
    qRegisterMetaType<Operation*>("Operation*");
}

OperationQueue::~OperationQueue()
{
    // The operations are children; deleting them here keeps the stacks free of dangling pointers
    // while they go.
    QVector<Operation*> all = _undoStack + _redoStack;
    for (auto const& waiting : qAsConst(_waiting)) {
        if (waiting.first)
            all.append(waiting.first);
    }
    _undoStack.clear();
    _redoStack.clear();
    _waiting.clear();
    qDeleteAll(all);
}

QSet<AudioFile const*> OperationQueue::referencedAudioFiles() const
{
    QSet<AudioFile const*> files;
    auto const add = [&files](Operation const* operation) {
        // The first set is taken as it is (shared, not copied file by file).
        if (files.isEmpty())
            files = operation->referencedAudioFiles();
        else
            files.unite(operation->referencedAudioFiles());
    };
    for (Operation const* operation : _undoStack)
        add(operation);
    for (Operation const* operation : _redoStack)
        add(operation);
    // Waiting operations have not run yet but may already point to files, so their files count
    // too. Waiting undo and redo steps carry no operation and are skipped.
    for (auto const& waiting : _waiting) {
        if (waiting.first)
            add(waiting.first);
    }
    return files;
}

void OperationQueue::hold()
{
    ++_holds;
}

void OperationQueue::release()
{
    // Two holds need two releases: the first takes the count from 2 to 1 and returns, the second
    // reaches 0 and goes on. A release without a hold returns before the decrement, so the count
    // cannot become negative.
    if (_holds <= 0 || --_holds > 0)
        return;
    // Whatever runs now may hold the queue again (and what comes meanwhile waits behind it).
    while (!_waiting.isEmpty() && _holds == 0) {
        // The entry leaves the list before it runs, so a nested hold and release cannot run it
        // twice.
        QPair<Operation*, OperationApplyType> const next = _waiting.takeFirst();
        switch (next.second) {
        case OperationApplyType::Apply:
            apply(next.first);
            break;
        case OperationApplyType::Undo:
            undo();
            break;
        case OperationApplyType::Redo:
            redo();
            break;
        }
    }
}

void OperationQueue::run(Operation* operation, OperationApplyType step)
{
    try {
        operation->run_E(step);
    } catch (Exception const&) {
        // logged when it was made; the buffered logger holds it
    }
}

void OperationQueue::apply(Operation* operation)
{
    if (!operation || _undoStack.contains(operation) || _redoStack.contains(operation))
        return;
    // The queue becomes the owner even if the operation has to wait.
    operation->setParent(this);
    if (_holds > 0) {
        for (auto const& waiting : qAsConst(_waiting)) {
            if (waiting.first == operation)
                return;
        }
        _waiting.append({operation, OperationApplyType::Apply});
        return;
    }
    // The logger has to exist before the operation runs in order to collect its messages.
    BufferedLogger logger;
    run(operation, OperationApplyType::Apply);
    _undoStack.append(operation);
    // With a maximum of 10, the eleventh operation deletes the first. Undo and redo need no such
    // trimming, since they move operations without adding to the total.
    while (_undoStack.size() > _maximumSize)
        delete _undoStack.takeFirst();
    while (!_redoStack.isEmpty())
        delete _redoStack.takeLast();
    emit operationApplied(operation);
    emit changed(operation);
    showLog(logger);
}

void OperationQueue::undo()
{
    if (_holds > 0) {
        // Whether there is anything to undo is decided when the step runs, because operations
        // ahead of it in the list may still change the stack.
        _waiting.append({nullptr, OperationApplyType::Undo});
        return;
    }
    if (_undoStack.isEmpty())
        return;
    Operation* operation = _undoStack.takeLast();
    // A refusal puts the operation back on top, with no signal sent and the redo stack unchanged.
    if (!operation->canUndo()) {
        _undoStack.append(operation);
        return;
    }
    BufferedLogger logger;
    run(operation, OperationApplyType::Undo);
    _redoStack.append(operation);
    emit operationUndone(operation);
    emit changed(operation);
    showLog(logger);
}

void OperationQueue::redo()
{
    if (_holds > 0) {
        _waiting.append({nullptr, OperationApplyType::Redo});
        return;
    }
    if (_redoStack.isEmpty())
        return;
    Operation* operation = _redoStack.takeLast();
    if (!operation->canRedo()) {
        _redoStack.append(operation);
        return;
    }
    BufferedLogger logger;
    run(operation, OperationApplyType::Redo);
    _undoStack.append(operation);
    emit operationRedone(operation);
    emit changed(operation);
    showLog(logger);
}

void OperationQueue::clear()
{
    // Undo and redo entries hold null, which delete ignores. The hold count stays as it is, so a
    // held queue remains held after clearing.
    while (!_waiting.isEmpty()) {
        QPair<Operation*, OperationApplyType> const waiting = _waiting.takeLast();
        delete waiting.first;
    }
    while (!_undoStack.isEmpty())
        delete _undoStack.takeLast();
    while (!_redoStack.isEmpty())
        delete _redoStack.takeLast();
    emit changed(nullptr);
}

void OperationQueue::showLog(BufferedLogger const& logger)
{
    if (logger.lastErrorOrWarning().type() == MessageType::None)
        return;
    if (IMainWindowServices* services = IMainWindowServices::instance())
        services->showLogMessages(logger);
}
