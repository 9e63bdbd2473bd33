#include "app/library/pages/LibraryEditorDialogPage.h"

LibraryEditorDialogPage::LibraryEditorDialogPage(MusicLibrary* library, QWidget* parent)
    : CommonDialogLayoutPage(parent)
    , _library(library)
{
}

bool LibraryEditorDialogPage::isLoaded() const
{
    return _loaded;
}

void LibraryEditorDialogPage::load()
{
    if (_loaded)
        return;
    // Set first: updates while the widgets are filled already see a loaded page.
    _loaded = true;
    createEditorWidgets();
    readSettings();
}
