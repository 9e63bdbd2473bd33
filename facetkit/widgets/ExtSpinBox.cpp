#include "facetkit/widgets/ExtSpinBox.h"

#include <QtGui/QWheelEvent>

ExtSpinBox::ExtSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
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
