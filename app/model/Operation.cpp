/*
 * Supplies the defaults a concrete operation inherits: redo repeats apply, undo and redo are
 * permitted, no files are referenced. run_E() turns a step type into one virtual call.
 */
#include "app/model/Operation.h"

Operation::Operation(QObject* parent)
    : QObject(parent)
{
}

void Operation::redo_E()
{
    apply_E();
}

bool Operation::canUndo() const
{
    return true;
}

bool Operation::canRedo() const
{
    return true;
}

QSet<AudioFile const*> Operation::referencedAudioFiles() const
{
    return {};
}

void Operation::run_E(OperationApplyType type)
{
    switch (type) {
    case OperationApplyType::Apply:
        apply_E();
        break;
    case OperationApplyType::Undo:
        undo_E();
        break;
    case OperationApplyType::Redo:
        redo_E();
        break;
    }
}
