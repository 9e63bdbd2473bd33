#pragma once

#include "app/editors/MultiLineStringTagEditorWidget.h"

// Edits comments: the multi-line editor with a details button on every line for the comment's
// description and language.
class CommentTagEditorWidget : public MultiLineStringTagEditorWidget
{
    Q_OBJECT

public:
    CommentTagEditorWidget(TagItemType itemType, TagEditorType editorType, QWidget* parent);

protected:
    QList<TagEditorDetail> supportedDetails() const override;
    QVariant obtainDetail(TagItem const* item, TagEditorDetail detail) const override;
    void updateDetail(TagItem* item, TagEditorDetail detail, QVariant const& value) const override;
};
