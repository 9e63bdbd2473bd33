#pragma once

#include "app/model/OperationApplyType.h"
#include "app/model/Operation.h"

#include <QtCore/QList>

class FileSystemOperation;

// Several operations as one step of the undo history. Children run in their order on apply and
// redo, in reverse order on undo; a failing child does not stop the others, and the compound then
// throws one summary error.
//
// A compound that changes files on disk (a rename or move: a model remove, a file-system
// operation and a model insert) runs its file-system operations first in every direction, and
// its model removes and inserts then act only on the files whose step succeeded: a file that
// could not be moved, or moved back, keeps its table row and no object stands for another file.
class CompoundOperation : public Operation
{
    Q_OBJECT

public:
    explicit CompoundOperation(QObject* parent = nullptr);

    // Takes the operation over and appends it; children are added before the compound is applied.
    void addOperation(Operation* operation);
    QList<Operation*> const& operations() const { return _operations; }

    void apply_E() override;
    void undo_E() override;
    void redo_E() override;
    // True when every child agrees, asked in order up to the first that refuses.
    bool canUndo() const override;
    bool canRedo() const override;
    QSet<AudioFile const*> referencedAudioFiles() const override;

private:
    void runChildren_E(OperationApplyType step);
    // The file-system children first, then the others, in the order of the step.
    QList<Operation*> runOrder(OperationApplyType step) const;
    // Ties the model removes and inserts to the first file-system child.
    void linkChildren();

    QList<Operation*> _operations;

    static constexpr unsigned int applyFailedId = 0x5f94a363;
    static constexpr unsigned int undoFailedId = 0x485ad418;
    static constexpr unsigned int redoFailedId = 0x05e5dbee;
};
