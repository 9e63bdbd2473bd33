#pragma once

#include "app/editors/LineTagEditorWidget.h"

// Edits truth values in a combo box of an empty entry, "yes" and "no". In a table cell a choice
// from the list ends the edit at once, and closing the list without a choice abandons it.
class BooleanTagEditorWidget : public LineTagEditorWidget
{
    Q_OBJECT

public:
    using LineTagEditorWidget::LineTagEditorWidget;

public slots:
    void onPopupHidden(bool chosen);

protected:
    QWidget* createEditorWidget(QWidget* parent) const override;
    void displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const override;
    bool isEmptyData(QWidget const* editor) const override;
    void updateTagItem(TagItem* item, QWidget const* editor) const override;
    using LineTagEditorWidget::isEmptyData;
    using LineTagEditorWidget::updateTagItem;
};
