#pragma once

#include "app/editors/LineTagEditorWidget.h"

// Edits the rating as a row of stars with a button that removes it.
class RatingTagEditorWidget : public LineTagEditorWidget
{
    Q_OBJECT

public:
    using LineTagEditorWidget::LineTagEditorWidget;

protected:
    QWidget* createEditorWidget(QWidget* parent) const override;
    QList<QWidget*> createCustomEditorButtons(QWidget* editor, QWidget* parent) const override;
    void displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const override;
    bool isEmptyData(QWidget const* editor) const override;
    void updateTagItem(TagItem* item, QWidget const* editor) const override;
    using LineTagEditorWidget::isEmptyData;
    using LineTagEditorWidget::updateTagItem;
};
