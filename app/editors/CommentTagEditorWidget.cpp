/*
 * Adds a description and a language to the text of the multi-line editor. The constructor switches
 * the details button on, supportedDetails names the two details, and obtainDetail and updateDetail
 * carry them out of and into a CommentTagItem as QVariants.
 */
#include "app/editors/CommentTagEditorWidget.h"

#include "basalkit/text/LocaleUtil.h"
#include "quillkit/model/RecordTagItems.h"

CommentTagEditorWidget::CommentTagEditorWidget(TagItemType itemType, TagEditorType editorType, QWidget* parent)
    : MultiLineStringTagEditorWidget(itemType, editorType, parent)
{
    _detailsButtonVisible = true;
}

QList<TagEditorDetail> CommentTagEditorWidget::supportedDetails() const
{
    return {TagEditorDetail::Description, TagEditorDetail::Language};
}

QVariant CommentTagEditorWidget::obtainDetail(TagItem const* item, TagEditorDetail detail) const
{
    auto const* comment = dynamic_cast<CommentTagItem const*>(item);
    // An item of another type yields an invalid QVariant, and updateDetail leaves such an item
    // unchanged.
    if (!comment)
        return QVariant();
    switch (detail) {
    case TagEditorDetail::Description:
        return comment->description;
    case TagEditorDetail::Language:
        // The language travels as its three-letter code, such as "deu" for German; updateDetail
        // converts it back.
        return LocaleUtil::languageToCode(comment->language, LocaleUtil::Iso639Part2T);
    }
    return QVariant();
}

void CommentTagEditorWidget::updateDetail(TagItem* item, TagEditorDetail detail, QVariant const& value) const
{
    auto* comment = dynamic_cast<CommentTagItem*>(item);
    if (!comment)
        return;
    switch (detail) {
    case TagEditorDetail::Description:
        comment->description = value.toString();
        break;
    case TagEditorDetail::Language:
        comment->language = LocaleUtil::codeToLanguage(value.toString());
        break;
    }
}
