/*
 * A left press records where it happened and rearms the drag; later moves are measured against
 * that point.
 */
#include "app/editors/ArtworkLabel.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

ArtworkLabel::ArtworkLabel(QWidget* parent)
    : QLabel(parent)
{
}

void ArtworkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    _dragStarted = false;
    _pressPosition = event->localPos().toPoint();
}

void ArtworkLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (_dragStarted || !(event->buttons() & Qt::LeftButton))
        return;
    // Both axes add up: 6 right and 4 down count as 10 against the drag distance.
    if ((event->localPos().toPoint() - _pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    _dragStarted = true;
    emit dragStarted();
}

void ArtworkLabel::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked();
}
