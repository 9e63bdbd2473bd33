/*
 * Maps a truth value to the rows of a fixed combo box: row 0 is the empty entry, row 1 yes and row
 * 2 no. displayData turns an item into a row, and isEmptyData and updateTagItem read the row back,
 * so the order in which createEditorWidget adds the entries must not change.
 */
#include "app/editors/BooleanTagEditorWidget.h"

#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "quillkit/model/ValueTagItems.h"

QWidget* BooleanTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    auto* combo = new ExtComboBox(parent);
    combo->setEditable(false);
    combo->addItem(QString());
    combo->addItem(UiString(BooleanTagItem::yesTextId).toString(true));
    combo->addItem(UiString(BooleanTagItem::noTextId).toString(true));
    auto* self = const_cast<BooleanTagEditorWidget*>(this);
    if (_editorType == TagEditorType::InPlace)
        connect(combo, &ExtComboBox::popupHidden, self, &BooleanTagEditorWidget::onPopupHidden);
    // Connected after the entries are in: adding the first one makes it current, which would
    // otherwise count as input.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), self, &LineTagEditorWidget::onInputChanged);
    return combo;
}

void BooleanTagEditorWidget::displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    if (items.isEmpty() || !items.first() || !initial) {
        combo->setCurrentIndex(0);
        return;
    }
    auto const* item = dynamic_cast<BooleanTagItem const*>(items.first());
    combo->setCurrentIndex(item && item->value() ? 1 : 2);
}

bool BooleanTagEditorWidget::isEmptyData(QWidget const* editor) const
{
    return static_cast<QComboBox const*>(editor)->currentIndex() <= 0;
}

// Row 0 also gives false here, so isEmptyData has to be asked first to tell no value from "no".
void BooleanTagEditorWidget::updateTagItem(TagItem* item, QWidget const* editor) const
{
    item->setValue(static_cast<QComboBox const*>(editor)->currentIndex() == 1);
}

void BooleanTagEditorWidget::onPopupHidden(bool chosen)
{
    if (chosen)
        emit editingFinished(this);
    else
        emit editingCanceled(this);
}
