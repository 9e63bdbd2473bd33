#include "facetkit/widgets/ExtSpinBox.h"

#include <QtGui/QWheelEvent>

ExtSpinBox::ExtSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

QSize ExtSpinBox::minimumSizeHint() const
{
    // QAbstractSpinBox keeps the minimum it computed before the special value text was set, and a
    // layout short of space then cuts that text off; the size hint does follow the text.
    QSize size = QSpinBox::minimumSizeHint();
    if (!specialValueText().isEmpty())
        size.setWidth(qMax(size.width(), sizeHint().width()));
    return size;
}

void ExtSpinBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QSpinBox::wheelEvent(event);
    else
        event->ignore();
}

QValidator::State ExtSpinBox::validate(QString& input, int& pos) const
{
    if (minimumAsEmpty && input.isEmpty())
        return QValidator::Acceptable;
    return QSpinBox::validate(input, pos);
}

int ExtSpinBox::valueFromText(QString const& text) const
{
    if (minimumAsEmpty && text.isEmpty())
        return minimum();
    return QSpinBox::valueFromText(text);
}

QString ExtSpinBox::textFromValue(int value) const
{
    if (minimumAsEmpty && value == minimum())
        return QString();
    return QSpinBox::textFromValue(value);
}
