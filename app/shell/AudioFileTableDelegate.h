#pragma once

#include "facetkit/itemviews/ExtItemDelegate.h"

class IAudioFileModel;
class OperationQueue;
class QAbstractItemView;

// The item delegate of the file table. It paints every cell in the active colours, also while the
// window is inactive, and edits one cell at a time with the in-place editor of its tag field: an
// edit with a change becomes one undoable tag update through the operation queue, an edit without
// one leaves no trace. The model decides which cells are edited in place.
class AudioFileTableDelegate : public ExtItemDelegate
{
    Q_OBJECT

public:
    // Neither the queue nor the model is owned; the delegate is the view's child.
    AudioFileTableDelegate(OperationQueue* queue, IAudioFileModel* model, QAbstractItemView* view);

    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    // Commits through the operation queue; the item model argument is not written to.
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;

private:
    OperationQueue* _operationQueue;
    IAudioFileModel* _model;
};
