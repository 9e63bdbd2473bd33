#pragma once

// Why a model operation calls its model.
enum class OperationApplyType : int {
    Apply = 0, // the operation runs for the first time
    Undo = 1,
    Redo = 2,
};
