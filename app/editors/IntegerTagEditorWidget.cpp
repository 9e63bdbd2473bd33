/*
 * Edits a number in a spin box whose minimum, 0, stands for no value. displayData shows the number
 * of an integer item, isEmptyData reports 0 as empty, and updateTagItem stores whatever number the
 * box holds, so isEmptyData has to be asked first if 0 is not to be stored.
 */
#include "app/editors/IntegerTagEditorWidget.h"

#include "facetkit/widgets/ExtSpinBox.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtWidgets/QLineEdit>

#include <limits>

QWidget* IntegerTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    auto* spin = new ExtSpinBox(parent);
    // The box clamps what it is given to this range: an item holding -5 would come up as 0.
    spin->setRange(0, std::numeric_limits<int>::max());
    spin->minimumAsEmpty = true;
    auto* self = const_cast<IntegerTagEditorWidget*>(this);
    connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), self, &LineTagEditorWidget::onInputChanged);
    // Enter ends the edit, as it does in a text field (the box reports it through its text line).
    if (auto* line = spin->findChild<QLineEdit*>())
        connect(line, &QLineEdit::returnPressed, self, &LineTagEditorWidget::onReturnPressed);
    return spin;
}

void IntegerTagEditorWidget::displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const
{
    auto* spin = static_cast<QSpinBox*>(editor);
    TagItem const* item = items.isEmpty() ? nullptr : items.first();
    // The field is cleared for a missing item, one of another data type, or a display that is not
    // the initial one.
    auto const* integer = item && initial && item->dataType() == TagItemDataType::Integer
        ? dynamic_cast<IntegerTagItem const*>(item)
        : nullptr;
    if (integer)
        spin->setValue(integer->value());
    else
        spin->clear();
}

bool IntegerTagEditorWidget::isEmptyData(QWidget const* editor) const
{
    auto const* spin = static_cast<ExtSpinBox const*>(editor);
    return !spin->minimumAsEmpty || spin->value() == spin->minimum();
}

void IntegerTagEditorWidget::updateTagItem(TagItem* item, QWidget const* editor) const
{
    item->setValue(static_cast<QSpinBox const*>(editor)->value());
}
