#pragma once

#include <QtCore/QMargins>
#include <QtCore/QRect>
#include <QtCore/QSet>
#include <QtCore/QString>

class QAbstractItemView;
class QFontMetrics;
class QGridLayout;
class QIcon;
class QLabel;
class QLayout;
class QLayoutItem;
class QScrollArea;
class QWidget;

// Functions on layouts and widgets shared by every window: clearing, refreshing and freezing
// layouts, standard margins and word wrapping of texts to a pixel width. GUI thread only.
class LayoutUtil
{
public:
    LayoutUtil() = delete;

    // The number of items of the layout; 0 for the main window's own layout, which is never walked.
    static int itemCount(QLayout const* layout);
    // Deletes the widgets held by the item and, for a layout, by all its items, at once.
    static void deleteChildWidgets(QLayoutItem* item);
    // Invalidates the layout and its nested layouts and activates it again.
    static void invalidate(QLayout* layout);
    // Makes the size hints of the widget and all its descendants current.
    static void forceUpdate(QWidget* widget);
    // The layout in the tree of root that holds the widget directly; null when none does.
    static QLayout* parentLayout(QWidget const* widget, QLayout* root);
    // Whether ancestor is reached from widget (itself included) through parents and focus proxies.
    static bool isAncestorOf(QWidget const* ancestor, QWidget const* widget, QSet<QWidget const*>& visited);
    static bool isAncestorOf(QWidget const* ancestor, QWidget const* widget);
    // Takes out and deletes every item, optionally with the widgets they hold; a grid's row and
    // column minimums and stretches are reset.
    static void clear(QLayout* layout, bool deleteWidgets);
    // A new parentless vertical layout without margins holding only the widget.
    static QLayout* wrapWidget(QWidget* widget);
    static QMargins defaultMargins();
    // The indentation that aligns a widget under the text of a radio button.
    static QMargins radioButtonMargins();
    // Sizes the columns of a table or tree view (or a header) to their contents.
    static void resizeColumnsToContents(QAbstractItemView* view);
    static void setWidgetsEnabled(QLayout const* layout, bool enabled);
    // Lets a label recompute the link under the mouse and its cursor after its text changed.
    static void updateLabelCursor(QLabel* label);
    // Scrolls the area so that the widget is visible, its top-left corner first.
    static void ensureWidgetVisible(QScrollArea* scrollArea, QWidget* widget, int xMargin = 10, int yMargin = 10);
    // An expanding empty column after the last one.
    static void addStretch(QGridLayout* layout);
    // Deletes the items of one row with their widgets; the rows below keep their numbers.
    static void removeRow(QGridLayout* layout, int row);
    // Freezes a child widget while its contents are rebuilt (lock true) and releases it (false): a
    // shown widget is not painted half built, a hidden one stays hidden. Windows are never touched.
    static void setGuiLock(QWidget* widget, bool lock);
    // A new label showing the icon at that extent.
    static QLabel* iconLabel(QIcon const& icon, int extent, QWidget* parent = nullptr);
    // The text with line breaks so that no line is wider than maxWidth pixels where that can be
    // avoided; words are never split, a hyphen ends a word. maxWidth below 1 keeps the text.
    static QString wordWrap(QString const& text, QFontMetrics const& metrics, int maxWidth);
    // The path with a chance to break the line after each separator (a zero-width space), for a
    // label that wraps: a long path then breaks between folders, not beyond the label's edge.
    static QString breakablePath(QString const& path);

    // The available desktop area of the screen the widget is on (the primary screen when it is on
    // none); an empty rectangle without any screen.
    static QRect availableGeometry(QWidget const* widget);
};
