/*
 * Shows text in one shared label window: showText sets and sizes the text, moves the label's event
 * filter and destroyed connection from the old owner to the new one, then has the label place
 * itself through placement. Empty text hides the label and leaves its owner as it was.
 */
#include "facetkit/widgets/ContentTip.h"

#include "facetkit/widgets/ContentTipLabel.h"

#include <QtGui/QTextDocument>

namespace {

ContentTipLabel* sharedLabel()
{
    // Made on first use and kept for the rest of the run.
    static ContentTipLabel* const label = new ContentTipLabel;
    return label;
}

} // namespace

QPoint ContentTip::placement(QPoint const& pos, QSize const& size, QRect const& available)
{
    QPoint p = pos;
    int const screenRight = available.x() + available.width();
    int const screenBottom = available.y() + available.height();
    // On a 1920 x 1080 screen a 100 x 40 tip for (1900, 1070) goes to 1900 - 104 = 1796 and 1070 -
    // 64 = 1006; the later checks pull in what is still outside.
    if (p.x() + size.width() > screenRight)
        p.rx() -= size.width() + 4;
    if (p.y() + size.height() > screenBottom)
        p.ry() -= size.height() + 24;
    if (p.y() < available.y())
        p.setY(available.y());
    if (p.x() + size.width() > screenRight)
        p.setX(screenRight - size.width());
    if (p.x() < available.x())
        p.setX(available.x());
    if (p.y() + size.height() > screenBottom)
        p.setY(screenBottom - size.height());
    return p;
}

void ContentTip::showText(QWidget* widget, QPoint const& pos, QString const& text, bool hideOnKeys)
{
    ContentTipLabel* label = sharedLabel();
    if (text.isEmpty()) {
        label->hide();
        return;
    }
    if (label->text() != text) {
        label->setWordWrap(Qt::mightBeRichText(text));
        label->setText(text);
        QFontMetrics const metrics(label->font());
        QSize extra(1, 0);
        if (metrics.descent() == 2 && metrics.ascent() >= 11)
            extra.setHeight(1);
        label->resize(label->sizeHint() + extra);
    }
    if (widget != label->ownerWidget) {
        if (label->ownerWidget) {
            label->ownerWidget->removeEventFilter(label);
            QObject::disconnect(label->ownerWidget, &QObject::destroyed, label, &ContentTipLabel::onDestroyed);
        }
        if (widget) {
            widget->installEventFilter(label);
            QObject::connect(widget, &QObject::destroyed, label, &ContentTipLabel::onDestroyed);
        }
        label->ownerWidget = widget;
    }
    label->hideOnKeys = hideOnKeys;
    // Comes after the resize, since placeTip works from the label's current size.
    label->placeTip(pos);
    if (label->isHidden())
        label->show();
}
