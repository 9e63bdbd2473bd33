/*
 * Hands the parent to Operation and keeps the selection that model() asks.
 */
#include "app/model/ModelOperation.h"

ModelOperation::ModelOperation(AudioFileSelection const& selection, QObject* parent)
    : Operation(parent)
    , _selection(selection)
{
}
