#pragma once

#include <QtWidgets/QLabel>

// The one label behind ContentTip: a tool-tip window that hides on focus changes and, when asked,
// on Escape, Return and Enter.
class ContentTipLabel : public QLabel
{
    Q_OBJECT

public:
    ContentTipLabel();

    // Moves the tip to the global position, kept on the screen there.
    void placeTip(QPoint const& pos);

    QWidget* ownerWidget = nullptr;
    bool hideOnKeys = true;

public slots:
    void onDestroyed(QObject* obj);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
