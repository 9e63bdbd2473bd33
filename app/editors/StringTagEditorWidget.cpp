/*
 * Edits a tag value as one line of text. An initial load shows the first item's text; otherwise
 * the line is cleared and the items' texts become completion choices.
 */
#include "app/editors/StringTagEditorWidget.h"

#include "basalkit/text/StringUtil.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QMap>
#include <QtWidgets/QCompleter>

QWidget* StringTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    auto* edit = new ExtLineEdit(parent);
    auto* self = const_cast<StringTagEditorWidget*>(this);
    connect(edit, &QLineEdit::returnPressed, self, &LineTagEditorWidget::onReturnPressed);
    // textChanged, unlike textEdited, also fires when displayData sets or clears the text.
    connect(edit, &QLineEdit::textChanged, self, &LineTagEditorWidget::onInputChanged);
    return edit;
}

void StringTagEditorWidget::displayData(QWidget* editor, QList<TagItem const*> const& items, bool initial) const
{
    auto* edit = static_cast<QLineEdit*>(editor);
    if (!items.isEmpty() && items.first() && initial) {
        edit->setText(items.first()->toString(QString()));
        return;
    }
    edit->clear();
    QMap<QString, QString> byKey;
    for (TagItem const* item : items) {
        if (!item)
            continue;
        QString const text = item->toString(QString());
        QString const key = StringUtil::indexString(text);
        // Texts with the same index string are offered once, in the spelling met first; the map
        // also sorts the choices by that key.
        if (!byKey.contains(key))
            byKey.insert(key, text);
    }
    // Deleting null does nothing, so a line without a completer passes too.
    delete edit->completer();
    if (byKey.isEmpty()) {
        edit->setCompleter(nullptr);
        return;
    }
    auto* completer = new QCompleter(byKey.values(), edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    edit->setCompleter(completer);
}

bool StringTagEditorWidget::isEmptyData(QWidget const* editor) const
{
    // Blanks alone count as empty, though updateTagItem writes the text untrimmed.
    return static_cast<QLineEdit const*>(editor)->text().trimmed().isEmpty();
}

void StringTagEditorWidget::updateTagItem(TagItem* item, QWidget const* editor) const
{
    item->setValue(static_cast<QLineEdit const*>(editor)->text());
}
