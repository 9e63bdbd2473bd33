#pragma once

#include "app/editors/ComboBoxStringTagEditorWidget.h"

// Edits the release status: one of the listed states, or none.
class ReleaseStatusTagEditorWidget : public ComboBoxStringTagEditorWidget
{
    Q_OBJECT

public:
    using ComboBoxStringTagEditorWidget::ComboBoxStringTagEditorWidget;

protected:
    QWidget* createEditorWidget(QWidget* parent) const override;
};
