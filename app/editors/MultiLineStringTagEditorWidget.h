#pragma once

#include "app/editors/LineTagEditorWidget.h"

// Edits texts of several lines: a plain text field, or in a table cell a line edit that shows line feeds as U+23CE.
class MultiLineStringTagEditorWidget : public LineTagEditorWidget
{
    Q_OBJECT

public:
    using LineTagEditorWidget::LineTagEditorWidget;

protected:
    QWidget* createEditorWidget(QWidget* parent) const override;
    void displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const override;
    bool isEmptyData(QWidget const* editor) const override;
    void updateTagItem(TagItem* item, QWidget const* editor) const override;
    using LineTagEditorWidget::isEmptyData;
    using LineTagEditorWidget::updateTagItem;
};
