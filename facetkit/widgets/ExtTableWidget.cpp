/*
 * Sets up the table in its constructor and makes it an event filter on its own viewport, where the
 * mouse events of the cells arrive. The filter remembers a left double click until the next mouse
 * event and reports the release that ends it; F2 is reported from the key handler. Both ways emit
 * a cell signal for a valid index and an item signal only where the cell has an item.
 */
#include "facetkit/widgets/ExtTableWidget.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>

ExtTableWidget::ExtTableWidget(QWidget* parent)
    : QTableWidget(parent)
{
    initialize();
}

void ExtTableWidget::initialize()
{
    leftDoubleClickSeen = false;
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setHighlightSections(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(rows->minimumSectionSize() + 4);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->installEventFilter(this);
}

void ExtTableWidget::keyPressEvent(QKeyEvent* event)
{
    // F2 still goes on to the base class, which opens no editor because initialize() turns the
    // edit triggers off.
    if (event->key() == Qt::Key_F2) {
        QModelIndex const index = currentIndex();
        if (index.isValid())
            emit cellEditKeyPressed(index.row(), index.column());
        if (QTableWidgetItem* item = itemFromIndex(index))
            emit itemEditKeyPressed(item);
    }
    QTableWidget::keyPressEvent(event);
}

bool ExtTableWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport()) {
        QEvent::Type const type = event->type();
        bool const mouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
        if (mouseEvent) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Qt sends press, release, double click, release; only the second release finds the
            // flag set.
            if (type == QEvent::MouseButtonRelease && leftDoubleClickSeen && mouse->button() == Qt::LeftButton) {
                // The cell is the one under the release; over an empty area the index is invalid
                // and neither signal is sent.
                QModelIndex const index = indexAt(mouse->pos());
                if (index.isValid())
                    emit cellDoubleClickReleased(index.row(), index.column());
                if (QTableWidgetItem* item = itemFromIndex(index))
                    emit itemDoubleClickReleased(item);
            }
            // Updated after the check above, which needs the old value. A move clears the flag
            // too, so a drag that starts with the double click is not reported.
            leftDoubleClickSeen = type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}
