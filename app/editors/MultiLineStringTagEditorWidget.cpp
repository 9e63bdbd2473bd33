/*
 * Lets a text of several lines be edited in one of two widgets: a line edit for the in-place
 * editor type, a plain text field for the rest. createEditorWidget() makes the choice, and the
 * other methods find out by a cast which widget they were given. Line feeds become a visible
 * symbol on the way into the line edit and line feeds again on the way out.
 */
#include "app/editors/MultiLineStringTagEditorWidget.h"

#include "facetkit/widgets/ExtLineEdit.h"
#include "quillkit/model/TagItem.h"

#include <QtWidgets/QPlainTextEdit>

namespace {

QChar const returnSymbol(0x23ce);

} // namespace

QWidget* MultiLineStringTagEditorWidget::createEditorWidget(QWidget* parent) const
{
    // The method is const, but connect() needs a non-const receiver for these slots.
    auto* self = const_cast<MultiLineStringTagEditorWidget*>(this);
    if (_editorType == TagEditorType::InPlace) {
        auto* edit = new ExtLineEdit(parent);
        connect(edit, &QLineEdit::returnPressed, self, &LineTagEditorWidget::onReturnPressed);
        connect(edit, &QLineEdit::textChanged, self, &LineTagEditorWidget::onInputChanged);
        return edit;
    }
    auto* edit = new QPlainTextEdit(parent);
    edit->setMinimumHeight(120);
    edit->setMaximumHeight(350);
    connect(edit, &QPlainTextEdit::textChanged, self, &LineTagEditorWidget::onInputChanged);
    return edit;
}

void MultiLineStringTagEditorWidget::displayData(QWidget* editor, QList<TagItem const*> const& items,
                                                 bool initial) const
{
    // Only an initial call with a first item shows text; otherwise the editor is cleared.
    QString const text = !items.isEmpty() && items.first() && initial ? items.first()->toString(QString()) : QString();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        plain->setPlainText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(QString(text).replace(QLatin1Char('\n'), returnSymbol));
}

bool MultiLineStringTagEditorWidget::isEmptyData(QWidget const* editor) const
{
    if (auto const* plain = qobject_cast<QPlainTextEdit const*>(editor))
        return plain->toPlainText().trimmed().isEmpty();
    return static_cast<QLineEdit const*>(editor)->text().trimmed().isEmpty();
}

void MultiLineStringTagEditorWidget::updateTagItem(TagItem* item, QWidget const* editor) const
{
    if (auto const* plain = qobject_cast<QPlainTextEdit const*>(editor))
        item->setValue(plain->toPlainText());
    else
        item->setValue(static_cast<QLineEdit const*>(editor)->text().replace(returnSymbol, QLatin1Char('\n')));
}
