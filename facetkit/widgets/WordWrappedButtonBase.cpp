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

void WordWrappedButtonBase::handleResizeEvent(QAbstractButton* button, QResizeEvent* event)
{
    if (!wordWrapEnabled)
        return;
    QString const current = button->text();
    if (withoutBreaks(current) != withoutBreaks(fullText))
        fullText = current;
    QFontMetrics const metrics = button->fontMetrics();
    int const textWidth =
        button->style()->itemTextRect(metrics, QRect(), Qt::TextShowMnemonic, false, current).width();
    int const otherWidth = button->sizeHint().width() - textWidth;
    button->setText(LayoutUtil::wordWrap(fullText, metrics, event->size().width() - otherWidth));
}

QSize WordWrappedButtonBase::handleMinimumSizeHint(QAbstractButton const* button) const
{
    int width = 0;
    if (qobject_cast<QCheckBox const*>(button))
        width = QCheckBox().minimumSizeHint().width();
    else if (qobject_cast<QPushButton const*>(button))
        width = QPushButton().minimumSizeHint().width();
    else if (qobject_cast<QRadioButton const*>(button))
        width = QRadioButton().minimumSizeHint().width();
    else if (qobject_cast<QToolButton const*>(button))
        width = QToolButton().minimumSizeHint().width();
    return QSize(width, button->sizeHint().height());
}
