/*
 * Paints the title bar of an ExtDockWidget in three steps, icon, title and frame, and leaves other
 * elements and widgets to the base style. Right-to-left layouts mirror the places of icon and
 * text.
 */
#include "facetkit/widgets/ExtDockWidgetStyle.h"

#include "facetkit/widgets/ExtDockWidget.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QStyleOptionFrame>

ExtDockWidgetStyle::ExtDockWidgetStyle() = default;

void ExtDockWidgetStyle::drawControl(ControlElement element, QStyleOption const* option, QPainter* painter,
                                     QWidget const* widget) const
{
    auto const* dock = qobject_cast<ExtDockWidget const*>(widget);
    if (element != CE_DockWidgetTitle || !dock) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }

    QRect const r = option->rect;
    int const margin = pixelMetric(PM_DockWidgetTitleMargin, option, widget);
    int iconSize = pixelMetric(PM_SmallIconSize, option, widget);
    bool const rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;

    painter->save();
    if (!dock->icon().isNull()) {
        QPixmap const pixmap = dock->icon().pixmap(iconSize, iconSize, QIcon::Normal, QIcon::Off);
        int const x = rightToLeft ? r.right() - margin - iconSize : r.left() + margin;
        int const y = (r.top() + r.bottom()) / 2 - iconSize / 2 + 1;
        painter->drawPixmap(QRect(x, y, iconSize, iconSize), pixmap);
    } else {
        // Without an icon the title moves up to the edge: at margin 2 and icon size 16 it starts 4
        // pixels in instead of 20.
        iconSize = 0;
    }

    painter->setPen(option->palette.color(QPalette::WindowText));
    QRect textRect = rightToLeft ? QRect(QPoint(r.left(), r.top()), QPoint(r.right() - iconSize - 2 * margin, r.bottom()))
                                 : QRect(QPoint(r.left() + 2 * margin + iconSize, r.top()), QPoint(r.right(), r.bottom()));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, dock->windowTitle());

    QStyleOptionFrame frame;
    frame.initFrom(dock);
    // The frame reaches one pixel below the title bar.
    frame.rect = r.adjusted(0, 0, 0, 1);
    frame.state |= State_Sunken;
    frame.lineWidth = 1;
    frame.frameShape = QFrame::StyledPanel;
    // This calls the method again, but with another element, so it goes straight to the base
    // style.
    drawControl(CE_ShapedFrame, &frame, painter, widget);
    painter->restore();
}
