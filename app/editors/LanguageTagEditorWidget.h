/*
 * Fits a combo box into the line editor by overriding how a line's widget is created, filled,
 * tested for emptiness and read.
 */
#pragma once

#include "app/editors/ComboBoxStringTagEditorWidget.h"

// Edits the language as a QLocale::Language, chosen from every language by name.
class LanguageTagEditorWidget : public ComboBoxStringTagEditorWidget
{
    Q_OBJECT

public:
    using ComboBoxStringTagEditorWidget::ComboBoxStringTagEditorWidget;

protected:
    QWidget* createEditorWidget(QWidget* parent) const override;
    void displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const override;
    // The overloads declared here would hide those of the base that take a file; the using lines
    // below keep them callable.
    bool isEmptyData(QWidget const* editor) const override;
    void updateTagItem(TagItem* item, QWidget const* editor) const override;
    using LineTagEditorWidget::isEmptyData;
    using LineTagEditorWidget::updateTagItem;
};
