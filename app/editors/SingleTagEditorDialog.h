#pragma once

#include "facetkit/dialogs/CommonDialog.h"

class OperationQueue;
class TagEditorWidget;

// One editor for one table column in a modal dialog; OK applies the edit as one undo step under
// the operation's own description.
class SingleTagEditorDialog : public CommonDialog
{
    Q_OBJECT

public:
    explicit SingleTagEditorDialog(OperationQueue* operationQueue, QWidget* parent = nullptr,
                                   Qt::WindowFlags flags = Qt::WindowFlags());

    // The dialog's only editor (made with this dialog as parent).
    void setEditor(TagEditorWidget* editor);
    TagEditorWidget* editor() const { return _editor; }

public slots:
    void accept() override;

private:
    OperationQueue* _operationQueue;
    TagEditorWidget* _editor = nullptr;
};
