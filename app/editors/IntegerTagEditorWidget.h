#pragma once

#include "app/editors/LineTagEditorWidget.h"

// Edits whole numbers from 1 to 2147483647 in a spin box; 0 shows as an empty field and counts as no value.
class IntegerTagEditorWidget : public LineTagEditorWidget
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
