#pragma once

#include "app/editors/LineTagEditorWidget.h"

class QComboBox;

// The base of the choice editors: an editable combo box whose text is the stored value. In a
// table cell, picking an entry from the list or the completion popup commits the cell.
class ComboBoxStringTagEditorWidget : public LineTagEditorWidget
{
    Q_OBJECT

public:
    using LineTagEditorWidget::LineTagEditorWidget;

public slots:
    void onActivated();

protected:
    QWidget* createEditorWidget(QWidget* parent) const override;
    void displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const override;
    bool isEmptyData(QWidget const* editor) const override;
    void updateTagItem(TagItem* item, QWidget const* editor) const override;
    using LineTagEditorWidget::isEmptyData;
    using LineTagEditorWidget::updateTagItem;

    // Connects the combo box's signals to the editor.
    void connectComboBox(QComboBox* comboBox) const;
    // The enumeration value (item data) of the entry a locale combo box's text stands for; -1 when
    // it stands for none.
    static int validatedValue(QWidget const* editor);
    // Makes the entry whose item data is the value current (none when no entry has it).
    static void selectValue(QWidget* editor, int value);
    // A combo box of the base with the entries appended and the current index set.
    QWidget* createListComboBox(QWidget* parent, QStringList const& entries, bool editable, int currentIndex) const;
};
