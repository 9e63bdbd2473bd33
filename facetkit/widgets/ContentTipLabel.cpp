/*
 * A tool tip window that watches the whole application through an event filter but acts only while
 * visible. Focus loss or deactivation of any watched object hides it, a move of the owner or of a
 * parent up to its window places it again, and with hideOnKeys the closing keys are consumed.
 * ContentTip fills it and sets ownerWidget, which may be null.
 */
#include "facetkit/widgets/ContentTipLabel.h"

#include "facetkit/widgets/ContentTip.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QStylePainter>
#include <QtWidgets/QToolTip>

ContentTipLabel::ContentTipLabel()
    : QLabel(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget)
{
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    ensurePolished();
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setFrameStyle(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft);
    setIndent(1);
    qApp->installEventFilter(this);
    // The style hint runs from 0 to 255, the window opacity from 0.0 to 1.0.
    setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
}

void ContentTipLabel::placeTip(QPoint const& pos)
{
    QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        move(pos);
        return;
    }
    move(ContentTip::placement(pos, size(), screen->availableGeometry()));
}

void ContentTipLabel::onDestroyed(QObject* obj)
{
    // destroyed arrives from the QObject destructor, so the address is compared and the widget is
    // not used.
    if (obj == ownerWidget)
        ownerWidget = nullptr;
}

bool ContentTipLabel::eventFilter(QObject* object, QEvent* event)
{
    if (!isVisible())
        return false;
    switch (event->type()) {
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        hide();
        break;
    case QEvent::Move:
        if (ownerWidget) {
            // A parent's move shifts the owner on the screen without a Move event of its own. The
            // walk ends at the owner's window, as a window does not move along with its parent.
            for (QWidget* widget = ownerWidget; widget; widget = widget->parentWidget()) {
                if (widget == object) {
                    placeTip(ownerWidget->mapToGlobal(QPoint(0, ownerWidget->height())));
                    break;
                }
                if (widget->isWindow())
                    break;
            }
        }
        break;
    case QEvent::KeyPress: {
        int const key = static_cast<QKeyEvent*>(event)->key();
        if (hideOnKeys && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            hide();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void ContentTipLabel::paintEvent(QPaintEvent* event)
{
    QStylePainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
    // QLabel::paintEvent opens its own painter on this widget, and two may not be active at once.
    painter.end();
    QLabel::paintEvent(event);
}

void ContentTipLabel::resizeEvent(QResizeEvent* event)
{
    QStyleHintReturnMask frameMask;
    QStyleOption option;
    option.initFrom(this);
    // The mask depends on the size, so the style is asked again at each resize.
    if (style()->styleHint(QStyle::SH_ToolTip_Mask, &option, this, &frameMask))
        setMask(frameMask.region);
    QLabel::resizeEvent(event);
}
