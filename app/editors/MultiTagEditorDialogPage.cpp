/*
 * Hosts the editors of one category in a dialog page and puts off making them. The constructor
 * sets up an empty editor widget, title and icon; load() fills the widget on its first call.
 */
#include "app/editors/MultiTagEditorDialogPage.h"

#include "app/editors/MultiTagEditorWidget.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"

MultiTagEditorDialogPage::MultiTagEditorDialogPage(AudioFileSelection const& selection, TagItemCategory category,
                                                   QWidget* parent)
    : CommonDialogPage(parent)
    , _selection(selection)
    , _category(category)
    , _multiTagEditorWidget(new MultiTagEditorWidget)
{
    setLayout(LayoutUtil::wrapWidget(_multiTagEditorWidget));
    setTitle(toUiString(category).toString(true));
    icon = IconProvider::icon("tag");
}

void MultiTagEditorDialogPage::load()
{
    if (_isLoaded)
        return;
    // The category must come first, as setSelection() loads just the editors that exist by then.
    _multiTagEditorWidget->addCategory(_category);
    _multiTagEditorWidget->setSelection(_selection);
    _isLoaded = true;
}
