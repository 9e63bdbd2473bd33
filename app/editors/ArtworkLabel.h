#pragma once

#include <QtCore/QPoint>
#include <QtWidgets/QLabel>

// The preview of the album cover editor: tells of double clicks and of the start of a drag with
// the left mouse button (at most once per press).
class ArtworkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ArtworkLabel(QWidget* parent = nullptr);

signals:
    void doubleClicked();
    void dragStarted();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool _dragStarted = false;
    QPoint _pressPosition;
};
