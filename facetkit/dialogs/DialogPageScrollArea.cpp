/*
 * Wraps a dialog page in a scroll area whose size hints are derived from the page instead of the
 * area's own defaults. Width reserves room for a vertical scroll bar, and height follows the
 * page's wrapped texts. An event filter on the page notices layout changes, refreshes the hints
 * for the layouts above and asks the dialog to grow.
 */
#include "facetkit/dialogs/DialogPageScrollArea.h"

#include "facetkit/dialogs/CommonDialog.h"
#include "facetkit/dialogs/CommonDialogPage.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollBar>

#include <algorithm>

DialogPageScrollArea::DialogPageScrollArea(CommonDialogPage* page)
{
    setWidgetResizable(true);
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // The scroll area takes ownership of the page.
    setWidget(page);
    page->installEventFilter(this);
}

QSize DialogPageScrollArea::minimumSizeHint() const
{
    QSize least = QScrollArea::minimumSizeHint();
    if (QWidget const* page = widget()) {
        // A minimum width set by hand is not part of the minimum size hint, so the larger of the
        // two counts.
        int const pageWidth = qMax(page->minimumSizeHint().width(), page->minimumWidth());
        least.setWidth(qMax(least.width(), pageWidth + verticalScrollBar()->sizeHint().width() + 2 * frameWidth()));
    }
    return least;
}

QSize DialogPageScrollArea::sizeHint() const
{
    QWidget const* page = widget();
    if (!page)
        return QScrollArea::sizeHint();
    int const width = std::max({page->sizeHint().width(), page->minimumSizeHint().width(), page->minimumWidth()});
    // The height is asked for the width without the bar, since that is what the page gets. A page
    // 400 wide with a bar of 16 and no frame gives a hint 416 wide and as high as the page needs
    // at 400.
    return QSize(width + verticalScrollBar()->sizeHint().width(), preferredHeight(width)) + QSize(2, 2) * frameWidth();
}

int DialogPageScrollArea::preferredHeight(int viewportWidth) const
{
    QWidget const* page = widget();
    if (!page)
        return 0;
    int preferred = page->sizeHint().height();
    // With wrapped texts the height at this width replaces the hint, and may be smaller than it
    // when the viewport is wide.
    if (QLayout const* layout = page->layout(); layout && layout->hasHeightForWidth())
        preferred = layout->totalHeightForWidth(viewportWidth);
    return std::max({preferred, page->minimumSizeHint().height(), page->minimumHeight()});
}

bool DialogPageScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // The area's size hint follows the page's, which a scroll area does not tell the layouts
    // above it; the dialog grows after the page's layout has taken the change.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        if (auto* dialog = qobject_cast<CommonDialog*>(window()))
            QMetaObject::invokeMethod(dialog, &CommonDialog::growToContent, Qt::QueuedConnection);
    }
    // The event is passed on because the base class also watches the page, to adjust its scroll
    // bars when the page is resized.
    return QScrollArea::eventFilter(watched, event);
}
