#pragma once

#include "app/editors/ComboBoxStringTagEditorWidget.h"

// Edits the file type: any text, with the audio format names to choose from.
class FileTypeTagEditorWidget : public ComboBoxStringTagEditorWidget
{
    Q_OBJECT

public:
    using ComboBoxStringTagEditorWidget::ComboBoxStringTagEditorWidget;

protected:
    QWidget* createEditorWidget(QWidget* parent) const override;
};
