/*
 * Wraps a button's text by putting line breaks into it while fullText keeps the unwrapped form. On
 * a resize, handleResizeEvent wraps fullText to the new width; the two hint methods derive their
 * sizes from the button's own hint. Since the button's text may already be wrapped, it is compared
 * with fullText without spaces and line breaks.
 */
#include "facetkit/widgets/WordWrappedButtonBase.h"

#include "facetkit/util/LayoutUtil.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

static QString withoutBreaks(QString text)
{
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\n'));
    return text;
}

void WordWrappedButtonBase::handleResizeEvent(QAbstractButton* button, QResizeEvent* event, QSize const& ownHint)
{
    if (!wordWrapEnabled)
        return;
    QString const current = button->text();
    // A difference beyond spaces and breaks means that a new text was set; "Save\nall" still
    // matches "Save all".
    if (withoutBreaks(current) != withoutBreaks(fullText))
        fullText = current;
    QFontMetrics const metrics = button->fontMetrics();
    int const textWidth =
        button->style()->itemTextRect(metrics, QRect(), Qt::TextShowMnemonic, false, current).width();
    // What the hint needs besides the text: with a hint of 120 and a text of 90 it is 30, so a
    // button 100 wide wraps at 70.
    int const otherWidth = ownHint.width() - textWidth;
    button->setText(LayoutUtil::wordWrap(fullText, metrics, event->size().width() - otherWidth));
}

QSize WordWrappedButtonBase::handleMinimumSizeHint(QAbstractButton const* button, QSize const& ownHint) const
{
    // The width of an empty button of the same kind, or 0 for other kinds; the height stays that
    // of the hint.
    int width = 0;
    if (qobject_cast<QCheckBox const*>(button))
        width = QCheckBox().minimumSizeHint().width();
    else if (qobject_cast<QPushButton const*>(button))
        width = QPushButton().minimumSizeHint().width();
    else if (qobject_cast<QRadioButton const*>(button))
        width = QRadioButton().minimumSizeHint().width();
    else if (qobject_cast<QToolButton const*>(button))
        width = QToolButton().minimumSizeHint().width();
    return QSize(width, ownHint.height());
}

QSize WordWrappedButtonBase::handleSizeHint(QAbstractButton const* button, QSize const& ownHint) const
{
    if (!wordWrapEnabled)
        return ownHint;
    QFontMetrics const metrics = button->fontMetrics();
    QStyle const* style = button->style();
    QRect const current = style->itemTextRect(metrics, QRect(), Qt::TextShowMnemonic, false, button->text());
    // A text set since the last resize is the full text.
    QString const full = withoutBreaks(button->text()) == withoutBreaks(fullText) ? fullText : button->text();
    QString const lines = LayoutUtil::wordWrap(full, metrics, 80 * metrics.averageCharWidth());
    QRect const wrapped = style->itemTextRect(metrics, QRect(), Qt::TextShowMnemonic, false, lines);
    // Swaps the current text's size for the wrapped one: a 600x20 hint with a 570x16 text wrapped
    // to 300x32 gives 330x36.
    return QSize(ownHint.width() - current.width() + wrapped.width(), ownHint.height() - current.height() + wrapped.height());
}
