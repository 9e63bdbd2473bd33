/*
 * Connects the file table to the tag editors. installForTable registers one shared provider, and
 * with it the lookup that tells the table model which fields are edited in a cell. The cell
 * functions take the editor as a plain QWidget and write into the caller's operation, while the
 * dialogs are given the operation queue.
 */
#include "app/editors/TableTagEditorProvider.h"

#include "app/editors/MultiTagEditorDialog.h"
#include "app/editors/SingleTagEditorDialog.h"
#include "app/editors/TagEditorWidget.h"
#include "app/editors/UniformTagEditorWidget.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelUpdateOperation.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// Gives null for null and for a widget that is no TagEditorWidget; the callers then do nothing or
// report no pending changes.
TagEditorWidget* tagEditor(QWidget* editor)
{
    return qobject_cast<TagEditorWidget*>(editor);
}

} // namespace

void TableTagEditorProvider::installForTable()
{
    // Made on the first call and kept as long as the process runs, so the installed pointer stays
    // valid; later calls install the same object again.
    static TableTagEditorProvider provider;
    ITableEditorProvider::install(&provider);
    AudioFileModel::setInPlaceEditorLookup(&TableTagEditorProvider::isInPlaceEditable);
}

bool TableTagEditorProvider::isInPlaceEditable(TagItemType type)
{
    TagEditorWidget::AbstractFactory const* factory = TagEditorWidget::findFactory(type);
    return factory && factory->supportsInPlace;
}

QWidget* TableTagEditorProvider::createInPlaceEditor(TagItemType type, QWidget* parent)
{
    // The same test as the lookup given to the model, so both agree on which fields are edited in
    // a cell.
    if (!isInPlaceEditable(type))
        return nullptr;
    return TagEditorWidget::create(type, TagEditorType::InPlace, parent);
}

void TableTagEditorProvider::setEditorSelection(QWidget* editor, AudioFileSelection const& selection)
{
    if (TagEditorWidget* widget = tagEditor(editor))
        widget->setSelection(selection);
}

bool TableTagEditorProvider::hasPendingChanges(QWidget* editor)
{
    TagEditorWidget* widget = tagEditor(editor);
    return widget && widget->hasPendingChanges();
}

void TableTagEditorProvider::acceptEditor_E(QWidget* editor, ModelUpdateOperation* operation)
{
    if (TagEditorWidget* widget = tagEditor(editor))
        widget->accept(operation);
}

bool TableTagEditorProvider::hasEditor(TagItemType type)
{
    return TagEditorWidget::findFactory(type) != nullptr;
}

QDialog* TableTagEditorProvider::createSingleTagEditorDialog(TagItemType type, AudioFileSelection const& selection,
                                                             OperationQueue* queue, QWidget* parent)
{
    auto* dialog = new SingleTagEditorDialog(queue, parent);
    // A type listed as multi-value gets an editor for all its values, other types one for the
    // first value.
    TagEditorType const editorType =
        TagEditorWidget::multiValueTagItemTypes().contains(type) ? TagEditorType::AllValues : TagEditorType::FirstValue;
    TagEditorWidget* editor = TagEditorWidget::create(type, editorType, dialog);
    // Without an editor for the type the dialog is dropped and the result is null, so the caller
    // must check it.
    if (!editor) {
        delete dialog;
        return nullptr;
    }
    editor->setSelection(selection);

    dialog->mainLayout->setSizeConstraint(QLayout::SetFixedSize);
    dialog->setEditor(editor);
    // Cover and lyrics editors fill the dialog up to its edges; the others sit inside the usual
    // margins.
    bool const edgeToEdge =
        type == TagItemType::Artwork || type == TagItemType::Lyrics || type == TagItemType::SynchronizedLyrics;
    // The two layouts swap margins: with edge-to-edge content the bottom layout takes the default
    // margins, otherwise the main layout does.
    dialog->mainLayout->setContentsMargins(edgeToEdge ? QMargins() : LayoutUtil::defaultMargins());
    if (dialog->bottomLayout)
        dialog->bottomLayout->setContentsMargins(edgeToEdge ? LayoutUtil::defaultMargins() : QMargins());

    // Several cells that differ: the first value is opened for editing at once, so typing replaces it.
    auto* uniform = qobject_cast<UniformTagEditorWidget*>(editor);
    // The count is tested first, as value 0 may not exist; the flip works on the selection loaded
    // above.
    if (uniform && editor->values().indexCount() > 0 && !uniform->isUniform(0))
        uniform->flipIsUniform(0);
    editor->setFocus(Qt::OtherFocusReason);
    return dialog;
}

QDialog* TableTagEditorProvider::createMultiTagEditorDialog(AudioFileSelection const& selection, OperationQueue* queue,
                                                            QWidget* parent)
{
    return new MultiTagEditorDialog(selection, queue, parent);
}
