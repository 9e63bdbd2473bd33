#pragma once

#include "app/model/ITableEditorProvider.h"

// The tag editors as the file table uses them: the cell editor of a field, the single-column
// dialog and the multi-file dialog "edit entire tags". One instance serves the process.
class TableTagEditorProvider : public ITableEditorProvider
{
public:
    // Installs the provider for the file table and tells the table model which fields are edited
    // inside a cell (those whose editor works in place). Idempotent.
    static void installForTable();

    QWidget* createInPlaceEditor(TagItemType type, QWidget* parent) override;
    void setEditorSelection(QWidget* editor, AudioFileSelection const& selection) override;
    bool hasPendingChanges(QWidget* editor) override;
    void acceptEditor_E(QWidget* editor, ModelUpdateOperation* operation) override;
    bool hasEditor(TagItemType type) override;
    QDialog* createSingleTagEditorDialog(TagItemType type, AudioFileSelection const& selection,
                                         OperationQueue* queue, QWidget* parent) override;
    QDialog* createMultiTagEditorDialog(AudioFileSelection const& selection, OperationQueue* queue,
                                        QWidget* parent) override;

    // Whether the field has an editor that may be used inside a table cell.
    static bool isInPlaceEditable(TagItemType type);
};
