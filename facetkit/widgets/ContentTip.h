#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>

class QWidget;

// A tool-tip-like window that shows a rich text next to an editor: the field under the cursor of
// a date editor, or the description of the chosen completion proposal. One tip exists per process;
// it belongs to at most one widget at a time and follows that widget when its window moves.
class ContentTip
{
public:
    ContentTip() = delete;

    // Shows the text at the global position for the widget (may be null); an empty text hides the
    // tip. With hideOnKeys, Escape, Return and Enter close the tip and are consumed.
    static void showText(QWidget* widget, QPoint const& pos, QString const& text, bool hideOnKeys);

    // Where a tip of the size goes for the anchor point on a screen of the available geometry: to
    // the left of the point at the right edge, above it (by its height and 24 pixels) at the
    // bottom edge, and always inside the screen.
    static QPoint placement(QPoint const& pos, QSize const& size, QRect const& available);
};
