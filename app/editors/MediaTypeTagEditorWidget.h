#pragma once

#include "app/editors/ComboBoxStringTagEditorWidget.h"

// Edits the media type: any text, with the usual media names to choose from.
class MediaTypeTagEditorWidget : public ComboBoxStringTagEditorWidget
{
    Q_OBJECT

public:
    using ComboBoxStringTagEditorWidget::ComboBoxStringTagEditorWidget;

protected:
    QWidget* createEditorWidget(QWidget* parent) const override;
};
