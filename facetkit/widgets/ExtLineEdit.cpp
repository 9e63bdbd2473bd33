/*
 * Focus given by a click arrives before the press itself, so focusInEvent selects the text and
 * sets a flag that lets mousePressEvent withhold that one press from QLineEdit, which would drop
 * the selection. Focus from the keyboard sets no flag.
 */
#include "facetkit/widgets/ExtLineEdit.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>

ExtLineEdit::ExtLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

ExtLineEdit::ExtLineEdit(QString const& text, QWidget* parent)
    : QLineEdit(text, parent)
{
}

void ExtLineEdit::mousePressEvent(QMouseEvent* event)
{
    if (_selectAllOnFocus && ignoreNextMousePress) {
        ignoreNextMousePress = false;
    } else {
        QLineEdit::mousePressEvent(event);
    }
    emit mousePressed();
}

void ExtLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (_selectAllOnFocus) {
        selectAll();
        if (event->reason() == Qt::MouseFocusReason)
            ignoreNextMousePress = true;
    }
    emit focusReceived();
}

void ExtLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit focusLost();
}
