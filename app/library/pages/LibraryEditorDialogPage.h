#pragma once

#include "facetkit/dialogs/CommonDialogLayoutPage.h"

class MusicLibrary;

// The base of the pages that edit one library: a page is built empty, makes its widgets and
// fills them from the library the first time it is shown, and writes its values back only when
// its dialog or wizard is accepted.
class LibraryEditorDialogPage : public CommonDialogLayoutPage
{
    Q_OBJECT

public:
    LibraryEditorDialogPage(MusicLibrary* library, QWidget* parent = nullptr);

    bool isLoaded() const override;
    void load() override;

    virtual void createEditorWidgets() = 0;
    virtual void readSettings() = 0;
    virtual void writeSettings() const = 0;

    MusicLibrary* library() const { return _library; }

private:
    MusicLibrary* _library;
    bool _loaded = false;
};
