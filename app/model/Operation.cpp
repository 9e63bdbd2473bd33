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
