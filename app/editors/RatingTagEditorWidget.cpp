/*
 * Edits a rating through a RatingWidget. A star click and the remove button both end in
 * ratingChanged, which is connected to onInputChanged, so they reach the base class by the same
 * route. Loading goes through setRating, which does not emit that signal. The overrides that take
 * an editor cast it unchecked, so it must be one made by createEditorWidget.
 */
#include "app/editors/RatingTagEditorWidget.h"

#include "app/editors/RatingWidget.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/TagItemCategory.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtWidgets/QToolButton>

namespace {

unsigned int const ratingRemoveId = 0xb873b8db;

} // namespace

QWidget* RatingTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    auto* widget = new RatingWidget(parent);
    connect(widget, &RatingWidget::ratingChanged, const_cast<RatingTagEditorWidget*>(this),
            &LineTagEditorWidget::onInputChanged);
    return widget;
}

QList<QWidget*> RatingTagEditorWidget::createCustomEditorButtons(QWidget* editor, QWidget* parent) const
{
    auto* button = new QToolButton(parent);
    button->setIcon(IconProvider::icon("remove"));
    button->setAutoRaise(true);
    button->setToolTip(UiString(ratingRemoveId).arg(toUiString(TagItemType::Rating)).toString(true));
    connect(button, &QToolButton::clicked, static_cast<RatingWidget*>(editor), &RatingWidget::clearRating);
    return {button};
}

// Looks at the first item only, and only on an initial load; no item, another type or another item
// class shows as no rating.
void RatingTagEditorWidget::displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const
{
    auto* widget = static_cast<RatingWidget*>(editor);
    TagItem const* item = items.isEmpty() ? nullptr : items.first();
    auto const* rating = item && initial && item->type() == _tagItemType
        ? dynamic_cast<FloatingPointTagItem const*>(item)
        : nullptr;
    widget->setRating(rating != nullptr, rating ? rating->value() : 0.0);
}

bool RatingTagEditorWidget::isEmptyData(QWidget const* editor) const
{
    // A rating of 0 is not empty: it shows one full star, while no rating shows none.
    return !static_cast<RatingWidget const*>(editor)->hasRating();
}

void RatingTagEditorWidget::updateTagItem(TagItem* item, QWidget const* editor) const
{
    // A cleared widget gives 0.0 here, the same as one star; only isEmptyData tells the two apart.
    item->setValue(QVariant(static_cast<RatingWidget const*>(editor)->rating()));
}
