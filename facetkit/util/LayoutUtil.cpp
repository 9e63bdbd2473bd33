/*
 * Walks trees of layouts and widgets to clear, refresh, enable or search them, and helps with
 * margins, scrolling, icons and text breaking. The recursive layout walks take their counts from
 * itemCount(), which answers 0 for a null layout and for the main window's own, so loops over
 * those do nothing. Removal with widgets goes through deleteChildWidgets() before the item itself
 * is deleted, because a layout item does not own its widget. No state is kept between calls.
 */
#include "facetkit/util/LayoutUtil.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

int LayoutUtil::itemCount(QLayout const* layout)
{
    // QMainWindowLayout is private to Qt, so it is recognised by its class name instead of a cast.
    if (!layout || qstrcmp(layout->metaObject()->className(), "QMainWindowLayout") == 0)
        return 0;
    return layout->count();
}

// clear() and removeRow() take the item out of its layout first, so that deleting widgets does not
// disturb the tree being walked. A spacer has neither layout nor widget, and deleting null does
// nothing.
void LayoutUtil::deleteChildWidgets(QLayoutItem* item)
{
    if (!item)
        return;
    if (QLayout* layout = item->layout()) {
        int const count = itemCount(layout);
        for (int i = 0; i < count; ++i)
            deleteChildWidgets(layout->itemAt(i));
    }
    delete item->widget();
}

void LayoutUtil::invalidate(QLayout* layout)
{
    if (!layout)
        return;
    int const count = itemCount(layout);
    for (int i = 0; i < count; ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* nested = item->layout())
            invalidate(nested);
        else
            item->invalidate();
    }
    layout->invalidate();
    layout->activate();
}

void LayoutUtil::forceUpdate(QWidget* widget)
{
    if (!widget)
        return;
    // Children go before their parent, since the parent's layout is computed from their size
    // hints.
    for (QObject* child : widget->children()) {
        if (child->isWidgetType())
            forceUpdate(static_cast<QWidget*>(child));
    }
    if (widget->layout())
        invalidate(widget->layout());
    widget->updateGeometry();
}

QLayout* LayoutUtil::parentLayout(QWidget const* widget, QLayout* root)
{
    if (!root)
        return nullptr;
    int const count = itemCount(root);
    for (int i = 0; i < count; ++i) {
        QLayoutItem* item = root->itemAt(i);
        if (item->widget() == widget)
            return root;
        if (QLayout* found = parentLayout(widget, item->layout()))
            return found;
    }
    return nullptr;
}

// A widget's parents are followed by recursion and its focus proxies by the loop. The shared
// visited set ends the search where proxies form a circle, and spares widgets reached by two ways
// a second search.
bool LayoutUtil::isAncestorOf(QWidget const* ancestor, QWidget const* widget, QSet<QWidget const*>& visited)
{
    QWidget const* w = widget;
    while (w) {
        if (visited.contains(w))
            return false;
        if (w == ancestor)
            return true;
        visited.insert(w);
        if (isAncestorOf(ancestor, w->parentWidget(), visited))
            return true;
        w = w->focusProxy();
    }
    return false;
}

bool LayoutUtil::isAncestorOf(QWidget const* ancestor, QWidget const* widget)
{
    QSet<QWidget const*> visited;
    return isAncestorOf(ancestor, widget, visited);
}

void LayoutUtil::clear(QLayout* layout, bool deleteWidgets)
{
    if (!layout)
        return;
    // From the end backwards, takeAt() does not shift the items still to come.
    for (int i = itemCount(layout) - 1; i >= 0; --i) {
        QLayoutItem* item = layout->takeAt(i);
        if (!item)
            continue;
        if (deleteWidgets)
            deleteChildWidgets(item);
        delete item;
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        // A grid keeps its row and column counts when emptied, so the old settings would otherwise
        // still take up space when it is refilled.
        for (int row = 0; row < grid->rowCount(); ++row) {
            grid->setRowMinimumHeight(row, 0);
            grid->setRowStretch(row, 0);
        }
        for (int column = 0; column < grid->columnCount(); ++column) {
            grid->setColumnMinimumWidth(column, 0);
            grid->setColumnStretch(column, 0);
        }
    }
}

QLayout* LayoutUtil::wrapWidget(QWidget* widget)
{
    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    return layout;
}

QMargins LayoutUtil::defaultMargins()
{
    QStyle const* style = QApplication::style();
    return QMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin), style->pixelMetric(QStyle::PM_LayoutTopMargin),
                    style->pixelMetric(QStyle::PM_LayoutRightMargin),
                    style->pixelMetric(QStyle::PM_LayoutBottomMargin));
}

QMargins LayoutUtil::radioButtonMargins()
{
    QStyle const* style = QApplication::style();
    return QMargins(style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
                        + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing),
                    0, 0, 0);
}

void LayoutUtil::resizeColumnsToContents(QAbstractItemView* view)
{
    QHeaderView* header = nullptr;
    if (auto* table = qobject_cast<QTableView*>(view))
        header = table->horizontalHeader();
    else if (auto* tree = qobject_cast<QTreeView*>(view))
        header = tree->header();
    else
        header = qobject_cast<QHeaderView*>(view);
    if (!header)
        return;
    // Stretching is off meanwhile so that the last column too is sized by its contents, and is
    // then put back as it was.
    bool const stretch = header->stretchLastSection();
    header->setStretchLastSection(false);
    header->resizeSections(QHeaderView::ResizeToContents);
    header->setStretchLastSection(stretch);
}

void LayoutUtil::setWidgetsEnabled(QLayout const* layout, bool enabled)
{
    if (!layout)
        return;
    int const count = itemCount(layout);
    for (int i = 0; i < count; ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            widget->setEnabled(enabled);
        else if (QLayout* nested = item->layout())
            setWidgetsEnabled(nested, enabled);
    }
}

void LayoutUtil::updateLabelCursor(QLabel* label)
{
    if (!label)
        return;
    // Two moves are sent, first to the corner and then to the real cursor position, so the label
    // sees a change although the mouse stays still.
    QMouseEvent first(QEvent::MouseMove, QPointF(0, 0), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &first);
    QPointF const here = label->mapFromGlobal(QCursor::pos());
    QMouseEvent second(QEvent::MouseMove, here, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &second);
}

void LayoutUtil::ensureWidgetVisible(QScrollArea* scrollArea, QWidget* widget, int xMargin, int yMargin)
{
    if (!scrollArea || !widget || !scrollArea->widget())
        return;
    // Sent directly, not posted, so the area handles a pending layout change before the positions
    // below are taken.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scrollArea, &request);
    QPoint const bottomRight = widget->mapTo(scrollArea->widget(), QPoint(widget->width(), widget->height()));
    scrollArea->ensureVisible(bottomRight.x(), bottomRight.y(), xMargin, yMargin);
    // The top-left corner goes last and so wins when the widget is larger than the viewport.
    QPoint const topLeft = widget->mapTo(scrollArea->widget(), QPoint(0, 0));
    scrollArea->ensureVisible(topLeft.x(), topLeft.y(), xMargin, yMargin);
}

void LayoutUtil::addStretch(QGridLayout* layout)
{
    if (!layout)
        return;
    // An empty grid still reports one column, so it is told apart to start at column 0; a grid
    // with three columns gets the spacer in column 3.
    int const column = layout->count() == 0 ? 0 : layout->columnCount();
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, column, 1, 1);
}

void LayoutUtil::removeRow(QGridLayout* layout, int row)
{
    if (!layout)
        return;
    for (int i = layout->count() - 1; i >= 0; --i) {
        int itemRow = 0;
        int itemColumn = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        layout->getItemPosition(i, &itemRow, &itemColumn, &rowSpan, &columnSpan);
        // An item that merely spans the row goes too: one at row 1 with span 2 is removed for row
        // 2, as 1 <= 2 and 2 < 3.
        if (itemRow <= row && row < itemRow + rowSpan) {
            QLayoutItem* item = layout->takeAt(i);
            deleteChildWidgets(item);
            delete item;
        }
    }
    layout->setRowMinimumHeight(row, 0);
    layout->setRowStretch(row, 0);
}

void LayoutUtil::setGuiLock(QWidget* widget, bool lock)
{
    if (!widget || widget->isWindow())
        return;
    // WA_DontShowOnScreen doubles as the note that the widget was hidden before the lock, and
    // release then clears it instead of showing the widget. Locks do not nest: a second lock finds
    // the widget already hidden and sets that note.
    if (lock) {
        if (!widget->testAttribute(Qt::WA_WState_Hidden)) {
            // No longer counted as visible, hiding sends no enter and leave events and keeps the focus.
            widget->setAttribute(Qt::WA_WState_Visible, false);
            widget->hide();
        } else {
            widget->setAttribute(Qt::WA_DontShowOnScreen, true);
        }
    } else {
        if (widget->testAttribute(Qt::WA_DontShowOnScreen))
            widget->setAttribute(Qt::WA_DontShowOnScreen, false);
        else
            widget->show();
    }
}

QLabel* LayoutUtil::iconLabel(QIcon const& icon, int extent, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(icon.pixmap(QSize(extent, extent), QIcon::Normal, QIcon::Off));
    return label;
}

static bool endsWord(uint codePoint)
{
    // Tab to carriage return are control characters by category, so they are tested by value.
    if (codePoint >= 0x09 && codePoint <= 0x0d)
        return true;
    if (codePoint == '-')
        return true;
    QChar::Category const category = QChar::category(codePoint);
    return category == QChar::Separator_Space || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

// Words are gathered with the blank or hyphen that ends them and handed to endWord(), which
// appends to the line or starts a new one. With 10-pixel characters and maxWidth 70, "one two"
// measures 70 and still fits, as the blank after it is not counted; "one two six" measures 110, so
// "six" goes to a second line.
QString LayoutUtil::wordWrap(QString const& text, QFontMetrics const& metrics, int maxWidth)
{
    if (maxWidth < 1)
        return text;
    QString word;
    QString line;
    QString result;
    auto endWord = [&] {
        if (line.isEmpty()) {
            line += word;
        } else if (metrics.horizontalAdvance(line + word.trimmed()) > maxWidth) {
            result += line.trimmed();
            result += QLatin1Char('\n');
            line = word;
        } else {
            line += word;
        }
        word.clear();
    };
    int const size = text.size();
    for (int i = 0; i < size;) {
        uint codePoint = text.at(i).unicode();
        int length = 1;
        // A surrogate pair counts as one character, so it is not split and its category is that of
        // the full code point.
        if (text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        word += text.mid(i, length);
        i += length;
        if (endsWord(codePoint))
            endWord();
    }
    if (!word.isEmpty())
        endWord();
    result += line.trimmed();
    return result.trimmed();
}

// For display only: "a/b" becomes four characters and no longer names the file.
QString LayoutUtil::breakablePath(QString const& path)
{
    QString result;
    result.reserve(path.size() + path.size() / 8);
    for (QChar const c : path) {
        result += c;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            result += QChar(0x200b);
    }
    return result;
}

QRect LayoutUtil::availableGeometry(QWidget const* widget)
{
    QScreen const* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
