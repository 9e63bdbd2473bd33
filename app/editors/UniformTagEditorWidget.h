#pragma once

#include "app/editors/TagEditorWidget.h"

// An editor that knows, per value position, whether all selected files agree on the value. Only
// agreed ("uniform") positions are written; a position where the files differ keeps each file's
// own value until the user chooses to overwrite it.
class UniformTagEditorWidget : public TagEditorWidget
{
    Q_OBJECT

public:
    using TagEditorWidget::TagEditorWidget;

    bool isUniform(int index) const { return index >= 0 && index < _isUniform.size() && _isUniform.at(index); }
    // Switches a position between "different" and one value for all files (emptied).
    virtual void flipIsUniform(int index);

protected:
    void setupEditor() override;
    void insertTagItemIndex(TagItem const* item, int index) override;
    void removeTagItemIndex(int index) override;
    bool mustBeUpdated(AudioFile const* file, int index) const override;

    QList<bool> _isUniform;
};
