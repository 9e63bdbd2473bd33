/*
 * Connects the table's cells with editor widgets that come from ITableEditorProvider. The view
 * calls createEditor(), fills the editor through setEditorData() and commits through
 * setModelData(), which packs the change into a ModelUpdateOperation and hands it to the operation
 * queue. The editors' classes are not known here, so their end-of-editing signals are looked up by
 * name and connected to slots of the delegate.
 */
#include "app/shell/AudioFileTableDelegate.h"

#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ITableEditorProvider.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "facetkit/dialogs/LogMessageDialog.h"

#include <QtCore/QItemSelection>
#include <QtCore/QMetaMethod>
#include <QtWidgets/QAbstractItemView>

namespace {

// The signal of that name that the object's own class declares (the most derived one when base
// classes declare one too, as a line edit does), whatever its arguments.
QMetaMethod signalNamed(QObject const* object, QByteArray const& name)
{
    QMetaObject const* meta = object->metaObject();
    // Qt numbers inherited methods before a class's own, so counting down meets the most derived
    // declaration first.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        QMetaMethod const method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name() == name)
            return method;
    }
    return QMetaMethod();
}

// Does nothing when the editor lacks the signal or the receiver lacks the slot. The queued
// connection lets the editor return from its signal before the slot runs, so it is not closed in
// the middle of its own event handling.
void connectQueued(QObject* editor, QByteArray const& signal, QObject* receiver, char const* slot)
{
    QMetaMethod const from = signalNamed(editor, signal);
    QMetaObject const* meta = receiver->metaObject();
    QMetaMethod const to = meta->method(meta->indexOfSlot(slot));
    if (from.isValid() && to.isValid())
        QObject::connect(editor, from, receiver, to, Qt::QueuedConnection);
}

} // namespace

AudioFileTableDelegate::AudioFileTableDelegate(OperationQueue* queue, IAudioFileModel* model, QAbstractItemView* view)
    : ExtItemDelegate(view)
    , _operationQueue(queue)
    , _model(model)
{
}

QWidget* AudioFileTableDelegate::createEditor(QWidget* parent, QStyleOptionViewItem const&,
                                              QModelIndex const& index) const
{
    ITableEditorProvider* provider = ITableEditorProvider::instance();
    if (!provider || !_model->isInPlaceEditable(index)) {
        // Returning null tells the view that no editor opens; the editor remembered from an
        // earlier edit is dropped as well.
        rememberEditor(nullptr);
        return nullptr;
    }
    QWidget* editor = provider->createInPlaceEditor(TagItemType(_model->dataType(index).type), parent);
    if (!editor)
        return nullptr;
    // The view calls this method on a const delegate, but connectQueued() takes a receiver that is
    // not const.
    auto* self = const_cast<AudioFileTableDelegate*>(this);
    connectQueued(editor, "editingFinished", self, "acceptSendingEditor()");
    connectQueued(editor, "editingCanceled", self, "cancelSendingEditor()");
    rememberEditor(editor);
    return editor;
}

void AudioFileTableDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    ITableEditorProvider* provider = ITableEditorProvider::instance();
    if (!provider)
        return;
    // The editor works on a selection, so the cell is wrapped as a selection of one.
    provider->setEditorSelection(editor, _model->audioFileSelection(QItemSelection(index, index)));
}

void AudioFileTableDelegate::setModelData(QWidget* editor, QAbstractItemModel*, QModelIndex const& index) const
{
    ITableEditorProvider* provider = ITableEditorProvider::instance();
    if (!provider || !index.isValid())
        return;
    // Declared outside the try block because the catch block still needs it for the dialog.
    BufferedLogger logger;
    try {
        if (!provider->hasPendingChanges(editor))
            return;
        // Owns the operation until the queue takes it over.
        QObject temporaryParent;
        auto* operation =
            new ModelUpdateOperation(_model->audioFileSelection(QItemSelection(index, index)), &temporaryParent);
        // If this throws, temporaryParent deletes the operation on the way out and the queue never
        // sees it.
        provider->acceptEditor_E(editor, operation);
        _operationQueue->apply(operation);
    } catch (Exception const& e) {
        // An exception that was logged where it was thrown is not logged a second time.
        if (!e.logged())
            Logger::logError(e.id(), e.arguments());
        LogMessageDialog::showDialog(&logger, editor->window());
    }
}

void AudioFileTableDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option,
                                   QModelIndex const& index) const
{
    // The option is const, so the active flag is set on a copy.
    QStyleOptionViewItem active(option);
    active.state |= QStyle::State_Active;
    QStyledItemDelegate::paint(painter, active, index);
}
