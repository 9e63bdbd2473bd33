#include "app/editors/DateTimeTagEditorWidget.h"

#include "facetkit/widgets/DateTimeEditor.h"
#include "facetkit/widgets/DateTimeValidator.h"
#include "quillkit/model/ValueTagItems.h"

namespace {

// The date the editor's text stands for: its fields up to the first one that is not set (the
// text with or without the mask). The validator's own date is that of the last text it checked,
// which it does only while the mask is shown.
PartialDateTime editorDate(QWidget const* editor)
{
    QString const text = static_cast<DateTimeEditor const*>(editor)->text();
    PartialDateTime result;
    int const year = DateTimeValidator::parseYear(text);
    if (year < 0)
        return result;
    result.year = year;
    int const month = DateTimeValidator::parseMonth(text);
    if (month < 0)
        return result;
    result.setMonth(month);
    int const day = DateTimeValidator::parseDay(text, DateTimeValidator::maxDays(year, month));
    if (day < 0)
        return result;
    result.setDay(day);
    int const hour = DateTimeValidator::parseHour(text);
    if (hour < 0)
        return result;
    result.hour = hour;
    int const minute = DateTimeValidator::parseMinute(text);
    if (minute < 0)
        return result;
    result.minute = minute;
    int const second = DateTimeValidator::parseSecond(text);
    if (second >= 0)
        result.second = second;
    return result;
}

} // namespace

QWidget* DateTimeTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    auto* edit = new DateTimeEditor(parent);
    edit->hideTipOnKeys = _editorType != TagEditorType::InPlace;
    auto* self = const_cast<DateTimeTagEditorWidget*>(this);
    connect(edit, &QLineEdit::returnPressed, self, &LineTagEditorWidget::onReturnPressed);
    connect(edit, &QLineEdit::textChanged, self, &LineTagEditorWidget::onInputChanged);
    return edit;
}

void DateTimeTagEditorWidget::displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const
{
    auto* edit = static_cast<DateTimeEditor*>(editor);
    TagItem const* item = items.isEmpty() ? nullptr : items.first();
    auto const* date = item && initial && item->dataType() == TagItemDataType::DateTime
        ? dynamic_cast<DateTimeTagItem const*>(item)
        : nullptr;
    if (date)
        edit->setText(date->value().toString(DateTimeEditor::_maskFormat));
    else
        edit->clear();
}

bool DateTimeTagEditorWidget::isEmptyData(QWidget const* editor) const
{
    return editorDate(editor).isEmpty();
}

void DateTimeTagEditorWidget::updateTagItem(TagItem* item, QWidget const* editor) const
{
    item->setValue(QVariant::fromValue(editorDate(editor)));
}
