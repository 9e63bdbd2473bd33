#pragma once

#include "app/model/AudioFileSelection.h"
#include "facetkit/dialogs/CommonDialogPage.h"
#include "quillkit/model/TagItemCategory.h"

class MultiTagEditorWidget;

// One page of the multi-tag dialog: the editors of one category, made when the page is first
// shown. It brings its own tabs, so the dialog does not wrap it.
class MultiTagEditorDialogPage : public CommonDialogPage
{
    Q_OBJECT

public:
    MultiTagEditorDialogPage(AudioFileSelection const& selection, TagItemCategory category, QWidget* parent = nullptr);

    bool isLoaded() const override { return _isLoaded; }
    void load() override;
    bool isTabbed() const override { return true; }

    MultiTagEditorWidget* multiTagEditorWidget() const { return _multiTagEditorWidget; }
    TagItemCategory category() const { return _category; }

private:
    bool _isLoaded = false;
    AudioFileSelection _selection;
    TagItemCategory _category;
    MultiTagEditorWidget* _multiTagEditorWidget;
};
