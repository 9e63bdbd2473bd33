#pragma once

#include "app/model/AudioFileSelection.h"
#include "app/model/Operation.h"

// An operation that changes the table model: the model of its selection, a copy taken when it
// was made.
class ModelOperation : public Operation
{
    Q_OBJECT

public:
    ModelOperation(AudioFileSelection const& selection, QObject* parent = nullptr);

    AudioFileSelection const& selection() const { return _selection; }
    // The model the operation changes.
    IAudioFileModel* model() const { return _selection.model(); }

private:
    AudioFileSelection _selection;
};
