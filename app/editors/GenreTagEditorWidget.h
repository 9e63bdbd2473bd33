#pragma once

#include "app/editors/ComboBoxStringTagEditorWidget.h"

// Edits genres: any text, with the ID3v1 genre names (sorted) to choose from.
class GenreTagEditorWidget : public ComboBoxStringTagEditorWidget
{
    Q_OBJECT

public:
    using ComboBoxStringTagEditorWidget::ComboBoxStringTagEditorWidget;

protected:
    QWidget* createEditorWidget(QWidget* parent) const override;
};
