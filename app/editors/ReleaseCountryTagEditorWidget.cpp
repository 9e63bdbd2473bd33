/*
 * Edits the release country in a combo box whose entries are handled as QLocale country numbers.
 * On the way in, -1 stands for no choice; on the way out, a negative value and AnyCountry both
 * count as empty.
 */
#include "app/editors/ReleaseCountryTagEditorWidget.h"

#include "basalkit/text/LocaleUtil.h"
#include "facetkit/widgets/CountryComboBox.h"
#include "quillkit/model/RecordTagItems.h"

QWidget* ReleaseCountryTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    auto* combo = new CountryComboBox(parent);
    combo->setMinimumContentsLength(25);
    connectComboBox(combo);
    // Starts without a choice instead of on the first entry.
    combo->setCurrentIndex(-1);
    return combo;
}

void ReleaseCountryTagEditorWidget::displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const
{
    TagItem const* first = items.isEmpty() ? nullptr : items.first();
    // Anything but an initial load of a release country item ends in -1, no choice.
    auto const* item = first && initial && first->type() == _tagItemType ? dynamic_cast<ReleaseCountryTagItem const*>(first) : nullptr;
    selectValue(editor, item ? int(item->country) : -1);
}

bool ReleaseCountryTagEditorWidget::isEmptyData(QWidget const* editor) const
{
    int const value = validatedValue(editor);
    return value < 0 || value == int(QLocale::AnyCountry);
}

void ReleaseCountryTagEditorWidget::updateTagItem(TagItem* item, QWidget const* editor) const
{
    auto* localeItem = dynamic_cast<ReleaseCountryTagItem*>(item);
    if (!localeItem)
        return;
    // No choice (below 0) becomes 0, QLocale::AnyCountry, so no negative number is cast to the
    // enumeration.
    auto const value = QLocale::Country(qMax(0, validatedValue(editor)));
    // The text is the code of the value; set through setValue, then the value itself, so that an
    // enumerator without a code keeps its value.
    localeItem->setValue(LocaleUtil::countryToCode(value, LocaleUtil::Iso3166Part1Alpha2));
    localeItem->country = value;
}
