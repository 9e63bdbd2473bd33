/*
 * Offers a language choice in a combo box for each input line and converts between its selection
 * and the language of the tag item. An index or value of -1 stands for no choice.
 */
#include "app/editors/LanguageTagEditorWidget.h"

#include "basalkit/text/LocaleUtil.h"
#include "facetkit/widgets/LanguageComboBox.h"
#include "quillkit/model/RecordTagItems.h"

QWidget* LanguageTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    auto* combo = new LanguageComboBox(parent);
    connectComboBox(combo);
    combo->setCurrentIndex(-1);
    return combo;
}

// Selects a language only on the initial load and only for an item of the edited type. When the
// user starts editing differing values, initial is false and the box begins without a choice.
void LanguageTagEditorWidget::displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const
{
    TagItem const* first = items.isEmpty() ? nullptr : items.first();
    auto const* item = first && initial && first->type() == _tagItemType ? dynamic_cast<LanguageTagItem const*>(first) : nullptr;
    selectValue(editor, item ? int(item->language) : -1);
}

bool LanguageTagEditorWidget::isEmptyData(QWidget const* editor) const
{
    // QLocale::C and the enumerators below it name no real language, so they count as empty just
    // like a missing choice.
    int const value = validatedValue(editor);
    return value < 0 || value <= int(QLocale::C);
}

void LanguageTagEditorWidget::updateTagItem(TagItem* item, QWidget const* editor) const
{
    auto* localeItem = dynamic_cast<LanguageTagItem*>(item);
    if (!localeItem)
        return;
    // Without a choice the value is -1, which is raised to 0 to give a valid enumerator.
    auto const value = QLocale::Language(qMax(0, validatedValue(editor)));
    // The text is the code of the value; set through setValue, then the value itself, so that an
    // enumerator without a code keeps its value.
    localeItem->setValue(LocaleUtil::languageToCode(value, LocaleUtil::Iso639Part2T));
    localeItem->language = value;
}
