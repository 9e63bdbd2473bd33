#pragma once

#include "quillkit/model/TagItemType.h"

class AudioFileSelection;
class ModelUpdateOperation;
class OperationQueue;
class QDialog;
class QWidget;

// What the file table needs of the tag editors: an editor inside one cell and the two editor
// dialogs for several cells. The tag editors install it once at start-up; without one the table
// edits nothing itself and opens no dialog.
class ITableEditorProvider
{
public:
    virtual ~ITableEditorProvider() = default;

    // A new editor of the field for a table cell, parent the given widget; null when the field has
    // none. The widget declares the signals editingFinished(...) and editingCanceled(...) (with any
    // arguments of registered types): the table commits the edit on the first and closes the
    // editor on either.
    virtual QWidget* createInPlaceEditor(TagItemType type, QWidget* parent) = 0;
    // Loads the editor with the values of the cells.
    virtual void setEditorSelection(QWidget* editor, AudioFileSelection const& selection) = 0;
    // Whether the editor holds a change that accepting it would write.
    virtual bool hasPendingChanges(QWidget* editor) = 0;
    // Writes the editor's values into the operation (made over the editor's cells).
    virtual void acceptEditor_E(QWidget* editor, ModelUpdateOperation* operation) = 0;

    // Whether some editor is registered for the field (by its type or by its value kind).
    virtual bool hasEditor(TagItemType type) = 0;
    // The dialog editing the one field over all the cells, its editor made, loaded and focused;
    // the table gives it its title and icon, runs it and deletes it. Null when the field has no
    // editor.
    virtual QDialog* createSingleTagEditorDialog(TagItemType type, AudioFileSelection const& selection,
                                                 OperationQueue* queue, QWidget* parent) = 0;
    // The dialog editing every field of the files of the cells; the table runs it and deletes it.
    virtual QDialog* createMultiTagEditorDialog(AudioFileSelection const& selection, OperationQueue* queue,
                                                QWidget* parent) = 0;

    // The installed provider, or null.
    static ITableEditorProvider* instance();
    // Installs a provider (not owned); nullptr removes it.
    static void install(ITableEditorProvider* provider);
};
