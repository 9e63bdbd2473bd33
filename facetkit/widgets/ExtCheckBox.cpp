/*
 * Hands size queries and resizes to the word-wrapping base, with the hint of QCheckBox itself,
 * since sizeHint() would call itself.
 */
#include "facetkit/widgets/ExtCheckBox.h"

ExtCheckBox::ExtCheckBox(QString const& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    wordWrapEnabled = true;
    fullText = this->text();
    QSizePolicy policy = sizePolicy();
    // Preferred lets a layout make the box narrower than its hint.
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    setSizePolicy(policy);
    updateGeometry();
}

QSize ExtCheckBox::sizeHint() const
{
    return handleSizeHint(this, QCheckBox::sizeHint());
}

QSize ExtCheckBox::minimumSizeHint() const
{
    return handleMinimumSizeHint(this, QCheckBox::sizeHint());
}

void ExtCheckBox::resizeEvent(QResizeEvent* event)
{
    handleResizeEvent(this, event, QCheckBox::sizeHint());
}
