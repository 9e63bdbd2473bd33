#pragma once

#include "app/editors/ComboBoxStringTagEditorWidget.h"

// Edits the release type: one of the listed types, or none.
class ReleaseTypeTagEditorWidget : public ComboBoxStringTagEditorWidget
{
    Q_OBJECT

public:
    using ComboBoxStringTagEditorWidget::ComboBoxStringTagEditorWidget;

protected:
    QWidget* createEditorWidget(QWidget* parent) const override;
};
