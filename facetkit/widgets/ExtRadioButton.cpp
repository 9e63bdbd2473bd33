/*
 * Leaves the sizes to WordWrappedButtonBase, which gets the unwrapped QRadioButton size hint in
 * all three overrides, the minimum one included.
 */
#include "facetkit/widgets/ExtRadioButton.h"

ExtRadioButton::ExtRadioButton(QString const& text, QWidget* parent)
    : QRadioButton(text, parent)
{
    wordWrapEnabled = true;
    fullText = this->text();
    QSizePolicy policy = sizePolicy();
    // Preferred lets a layout make the button narrower than its size hint, without which the text
    // would have no reason to wrap.
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    setSizePolicy(policy);
    updateGeometry();
}

QSize ExtRadioButton::sizeHint() const
{
    return handleSizeHint(this, QRadioButton::sizeHint());
}

QSize ExtRadioButton::minimumSizeHint() const
{
    return handleMinimumSizeHint(this, QRadioButton::sizeHint());
}

void ExtRadioButton::resizeEvent(QResizeEvent* event)
{
    handleResizeEvent(this, event, QRadioButton::sizeHint());
}
