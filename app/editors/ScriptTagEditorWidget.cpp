/*
 * Edits a script item through a combo box of QLocale scripts: displayData selects the number of
 * the item's script, and updateTagItem turns the chosen number back into the code text and the
 * enumerator. No choice and AnyScript both count as empty.
 */
#include "app/editors/ScriptTagEditorWidget.h"

#include "basalkit/text/LocaleUtil.h"
#include "facetkit/widgets/ScriptComboBox.h"
#include "quillkit/model/RecordTagItems.h"

QWidget* ScriptTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    auto* combo = new ScriptComboBox(parent);
    combo->setMinimumContentsLength(25);
    connectComboBox(combo);
    combo->setCurrentIndex(-1);
    return combo;
}

void ScriptTagEditorWidget::displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const
{
    TagItem const* first = items.isEmpty() ? nullptr : items.first();
    // The type is checked before the cast; an item that fails either test selects -1, as does a
    // load that is not initial.
    auto const* item = first && initial && first->type() == _tagItemType ? dynamic_cast<ScriptTagItem const*>(first) : nullptr;
    selectValue(editor, item ? int(item->script) : -1);
}

bool ScriptTagEditorWidget::isEmptyData(QWidget const* editor) const
{
    int const value = validatedValue(editor);
    return value < 0 || value == int(QLocale::AnyScript);
}

void ScriptTagEditorWidget::updateTagItem(TagItem* item, QWidget const* editor) const
{
    auto* localeItem = dynamic_cast<ScriptTagItem*>(item);
    // An item of another class is left unchanged.
    if (!localeItem)
        return;
    // A negative value is raised to 0, QLocale::AnyScript, before the cast.
    auto const value = QLocale::Script(qMax(0, validatedValue(editor)));
    // The text is the code of the value; set through setValue, then the value itself, so that an
    // enumerator without a code keeps its value.
    localeItem->setValue(LocaleUtil::scriptToCodeMap().value(value));
    localeItem->script = value;
}
