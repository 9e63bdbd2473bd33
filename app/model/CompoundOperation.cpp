/*
 * Runs a list of child operations in one direction and gathers their failures into a single
 * exception. Applying, undoing and redoing differ only in the step they pass to runChildren_E,
 * which links the children and then runs them in the order that runOrder works out. As a failure
 * does not end the run, the step may be partly done when the exception is thrown.
 */
#include "app/model/CompoundOperation.h"

#include "app/model/FileSystemOperation.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelRemoveOperation.h"
#include "basalkit/messages/Exception.h"

#include <algorithm>

CompoundOperation::CompoundOperation(QObject* parent)
    : Operation(parent)
{
}

void CompoundOperation::addOperation(Operation* operation)
{
    if (!operation)
        return;
    // From here on the child is deleted together with the compound.
    operation->setParent(this);
    _operations.append(operation);
}

void CompoundOperation::linkChildren()
{
    FileSystemOperation const* fileSystem = nullptr;
    for (Operation* operation : _operations) {
        if ((fileSystem = qobject_cast<FileSystemOperation*>(operation)))
            break;
    }
    if (!fileSystem)
        return;
    for (Operation* operation : _operations) {
        if (auto* remove = qobject_cast<ModelRemoveOperation*>(operation))
            remove->setFileSystemOperation(fileSystem);
        else if (auto* insert = qobject_cast<ModelInsertOperation*>(operation))
            insert->setFileSystemOperation(fileSystem);
    }
}

QList<Operation*> CompoundOperation::runOrder(OperationApplyType step) const
{
    QList<Operation*> ordered = _operations;
    // For the children remove, file move, insert, applying runs move, remove, insert. Undoing
    // reverses the list to insert, move, remove, and the partition below makes that move, insert,
    // remove.
    if (step == OperationApplyType::Undo)
        std::reverse(ordered.begin(), ordered.end());
    // The partition must be stable, or the order within the two groups would be lost.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](Operation* operation) { return qobject_cast<FileSystemOperation*>(operation); });
    return ordered;
}

void CompoundOperation::runChildren_E(OperationApplyType step)
{
    // Repeated for every step, so a child added since the last one is linked too.
    linkChildren();
    bool failed = false;
    for (Operation* operation : runOrder(step)) {
        try {
            operation->run_E(step);
        } catch (Exception const&) {
            // Only the fact is kept: the summary exception tells the direction, not which child
            // failed or why.
            failed = true;
        }
    }
    if (!failed)
        return;
    switch (step) {
    case OperationApplyType::Apply:
        throw Exception(applyFailedId);
    case OperationApplyType::Undo:
        throw Exception(undoFailedId);
    case OperationApplyType::Redo:
        throw Exception(redoFailedId);
    }
}

void CompoundOperation::apply_E()
{
    runChildren_E(OperationApplyType::Apply);
}

void CompoundOperation::undo_E()
{
    runChildren_E(OperationApplyType::Undo);
}

void CompoundOperation::redo_E()
{
    runChildren_E(OperationApplyType::Redo);
}

bool CompoundOperation::canUndo() const
{
    // True for a compound without children.
    return std::all_of(_operations.begin(), _operations.end(),
                       [](Operation const* operation) { return operation->canUndo(); });
}

bool CompoundOperation::canRedo() const
{
    return std::all_of(_operations.begin(), _operations.end(),
                       [](Operation const* operation) { return operation->canRedo(); });
}

QSet<AudioFile const*> CompoundOperation::referencedAudioFiles() const
{
    QSet<AudioFile const*> files;
    for (Operation const* operation : _operations)
        files.unite(operation->referencedAudioFiles());
    return files;
}
