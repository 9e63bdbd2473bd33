/*
 * Builds the editable combo box the choice editors share and carries the value between an item and
 * the box's text. createListComboBox takes the same box and fills it, while validatedValue and
 * selectValue work with the item data of the entries instead of their text. Input is reported to
 * the slots of LineTagEditorWidget; a pick from the list or the completer goes to onActivated,
 * which in a table cell turns it into an Enter key.
 */
#include "app/editors/ComboBoxStringTagEditorWidget.h"

#include "facetkit/widgets/ExtComboBox.h"
#include "facetkit/widgets/ValidatedInputComboBox.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>

void ComboBoxStringTagEditorWidget::connectComboBox(QComboBox* comboBox) const
{
    auto* self = const_cast<ComboBoxStringTagEditorWidget*>(this);
    connect(comboBox->view(), &QAbstractItemView::activated, self, &ComboBoxStringTagEditorWidget::onActivated);
    // A combo box has a completer only while it is editable.
    if (comboBox->completer()) {
        connect(comboBox->completer(), QOverload<QModelIndex const&>::of(&QCompleter::activated), self,
                &ComboBoxStringTagEditorWidget::onActivated);
    }
    connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), self, &LineTagEditorWidget::onInputChanged);
    // Typing can change the text while the index stays the same, so both signals are needed to
    // notice every input.
    connect(comboBox, &QComboBox::editTextChanged, self, &LineTagEditorWidget::onInputChanged);
    // Enter in the text of an editable box ends the edit, as it does in a text field.
    if (QLineEdit* line = comboBox->lineEdit())
        connect(line, &QLineEdit::returnPressed, self, &LineTagEditorWidget::onReturnPressed);
}

QWidget* ComboBoxStringTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    auto* combo = new ExtComboBox(parent);
    combo->setEditable(true);
    // Without this, Enter would add the typed text to the list as a new entry.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // Leaving the field picks the entry the completer matches: only an exact match may replace
    // the text, so that "rock" stays "rock".
    combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    connectComboBox(combo);
    return combo;
}

QWidget* ComboBoxStringTagEditorWidget::createListComboBox(QWidget* parent, QStringList const& entries, bool editable,
                                                          int currentIndex) const
{
    // The qualified name matters: overrides of createEditorWidget call this method, so a virtual
    // call would come back here without end.
    auto* combo = static_cast<QComboBox*>(ComboBoxStringTagEditorWidget::createEditorWidget(parent));
    if (!editable)
        combo->setEditable(false);
    combo->addItems(entries);
    // Has to follow addItems, because filling an empty combo box makes its first entry current; -1
    // takes that choice back.
    combo->setCurrentIndex(currentIndex);
    return combo;
}

void ComboBoxStringTagEditorWidget::onActivated()
{
    if (_editorType != TagEditorType::InPlace)
        return;
    // Posted, not sent, so the key is handled only after the view or completer has finished its
    // own signal. The event queue takes ownership of the event.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier));
}

void ComboBoxStringTagEditorWidget::displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    TagItem const* item = items.isEmpty() ? nullptr : items.first();
    if (item && initial && item->type() == _tagItemType) {
        QString const text = item->toString(QString());
        int const index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // The index comes first because setting -1 empties the text. With AAC in the list, a
        // stored "aac" finds no exact match, gives -1 and is then put back as free text.
        combo->setCurrentIndex(index);
        if (index < 0)
            combo->setEditText(text);
        return;
    }
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

bool ComboBoxStringTagEditorWidget::isEmptyData(QWidget const* editor) const
{
    // Blanks alone count as empty, but updateTagItem stores the text untrimmed, so " Rock" keeps
    // its space.
    return static_cast<QComboBox const*>(editor)->currentText().trimmed().isEmpty();
}

void ComboBoxStringTagEditorWidget::updateTagItem(TagItem* item, QWidget const* editor) const
{
    item->setValue(static_cast<QComboBox const*>(editor)->currentText());
}

// The cast is unchecked, so the editor must be a ValidatedInputComboBox. An entry whose data is
// not a number also gives -1.
int ComboBoxStringTagEditorWidget::validatedValue(QWidget const* editor)
{
    auto const* combo = static_cast<ValidatedInputComboBox const*>(editor);
    int const index = combo->validatedIndex();
    if (index < 0)
        return -1;
    bool ok = false;
    int const value = combo->itemData(index).toInt(&ok);
    return ok ? value : -1;
}

// A negative value clears the choice without a search, so the -1 of validatedValue can be passed
// in.
void ComboBoxStringTagEditorWidget::selectValue(QWidget* editor, int value)
{
    auto* combo = static_cast<QComboBox*>(editor);
    combo->setCurrentIndex(value < 0 ? -1 : combo->findData(value));
}
