/*
 * Offers the tag fields of the selected files by category and gathers the edits into a single
 * operation. The constructor makes only the pages and keeps their editor widgets; the editors come
 * with the loading of a page, so a page not yet loaded has none to contribute. accept() then asks
 * the editors for pending changes and queues one operation for all pages.
 */
#include "app/editors/MultiTagEditorDialog.h"

#include "app/editors/MultiTagEditorDialogPage.h"
#include "app/editors/MultiTagEditorWidget.h"
#include "app/editors/TagEditorWidget.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"

namespace {

unsigned int const multiTitleId = 0xc2fb79f6;

} // namespace

MultiTagEditorDialog::MultiTagEditorDialog(AudioFileSelection const& selection, OperationQueue* operationQueue,
                                           QWidget* parent, Qt::WindowFlags flags)
    : TreeViewDialog(parent, flags)
    , _selection(selection)
    , _operationQueue(operationQueue)
{
    setWindowIcon(IconProvider::icon("editTag"));
    setWindowTitle(UiString(multiTitleId).toString(true));
    QList<CommonDialogPage*> pages;
    // Categories are taken by number from 0 up to UserDefinedTags, so one numbered after it would
    // get no page.
    for (int category = 0; category <= int(TagItemCategory::UserDefinedTags); ++category) {
        auto* page = new MultiTagEditorDialogPage(selection, TagItemCategory(category));
        pages.append(page);
        _multiTagEditorWidgets.append(page->multiTagEditorWidget());
    }
    setTopLevelPages(pages);
}

void MultiTagEditorDialog::accept()
{
    QDialog::accept();
    QObject parent;
    ModelUpdateOperation* operation = nullptr;
    for (MultiTagEditorWidget* widget : qAsConst(_multiTagEditorWidgets)) {
        bool changed = false;
        for (QList<TagEditorWidget*> const& editors : widget->categoryTagEditorWidgets()) {
            for (TagEditorWidget* editor : editors) {
                if (editor->hasPendingChanges()) {
                    changed = true;
                    break;
                }
            }
            if (changed)
                break;
        }
        // A page without pending changes is passed over whole; on a changed page accept() is
        // called on every editor, including unchanged ones.
        if (!changed)
            continue;
        // Made at the first changed page and shared by later ones; it stays null if nothing
        // changed.
        if (!operation)
            operation = new ModelUpdateOperation(_selection, &parent);
        for (QList<TagEditorWidget*> const& editors : widget->categoryTagEditorWidgets()) {
            for (TagEditorWidget* editor : editors)
                editor->accept(operation);
        }
    }
    if (!operation || !_operationQueue)
        return;
    operation->setSelectOnApply(true);
    operation->setDescription(QString());
    _operationQueue->apply(operation);
}
