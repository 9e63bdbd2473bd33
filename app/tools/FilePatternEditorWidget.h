#pragma once

#include "app/tools/CombinedPatternEditorWidget.h"

// The combined editor of a file name: one row in each mode, the audio file icon at its start.
class FilePatternEditorWidget : public CombinedPatternEditorWidget
{
    Q_OBJECT

public:
    explicit FilePatternEditorWidget(QWidget* parent = nullptr);
};
