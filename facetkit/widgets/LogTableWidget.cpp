/*
 * Mirrors the logger's events into table cells. A change in the logger only restarts a timer; when
 * it runs out, refresh() reads the whole event list again, counts the rows it needs, reuses the
 * existing items and overwrites their contents. It then derives the size hint from the columns and
 * rows. Changing the type filter through setShowMessageType() refreshes at once, without the
 * timer.
 */
#include "facetkit/widgets/LogTableWidget.h"

#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/ColorUtil.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/StyleIcons.h"

#include <QtCore/QDateTime>
#include <QtGui/QTextDocument>
#include <QtWidgets/QHeaderView>

static char const* typeIconName(MessageType type)
{
    switch (type) {
    case MessageType::Info:
        return "info";
    case MessageType::Warning:
        return "warning";
    case MessageType::Error:
        return "error";
    case MessageType::Question:
        return "question";
    case MessageType::None:
        break;
    }
    return "";
}

// The event's text as a cell shows it: a text with markup (a link to a help text) as the plain
// text a reader sees, its arguments taken as they are.
static QString logTableMessage(LogEvent const& event)
{
    // Tests the string behind the id, so that angle brackets in an argument do not send a plain
    // message through the HTML conversion.
    if (event.id() == 0 || !Qt::mightBeRichText(UiString(event.id()).toString(false)))
        return event.message();
    QList<QVariant> escaped;
    // Without escaping, setHtml() could take part of an argument for a tag and drop it; escaped,
    // toPlainText() gives the argument back as it was.
    for (QVariant const& argument : event.arguments())
        escaped << argument.toString().toHtmlEscaped();
    QTextDocument document;
    document.setHtml(UiString::message(event.id(), escaped));
    return document.toPlainText();
}

LogTableWidget::LogTableWidget(BufferedLogger const* logger, QWidget* parent)
    : ExtTableWidget(parent)
    , logger(logger)
{
    // Replaces the single row selection that the base constructor has just set.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    refreshTimer.setSingleShot(true);
    refreshTimer.setInterval(refreshDelayMs);
    connect(&refreshTimer, &QTimer::timeout, this, &LogTableWidget::refresh);
    connect(logger, &BufferedLogger::changed, this, &LogTableWidget::onLoggerChanged);
    // The columns come before the labels and the resize mode, since both apply to existing columns
    // only.
    setColumnCount(4);
    setHorizontalHeaderLabels({UiString(typeColumnId).toString(true), UiString(idColumnId).toString(true),
                               UiString(timestampColumnId).toString(true), UiString(messageColumnId).toString(true)});
    // A long message wraps in the width the table has rather than widening its column past the view.
    setWordWrap(true);
    horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    refresh();
}

void LogTableWidget::onLoggerChanged()
{
    // start() on a running timer begins the wait anew: changes at 0, 300 and 600 ms lead to one
    // refresh at 1100 ms. Changes that keep coming faster than the interval keep putting it off.
    refreshTimer.start();
}

void LogTableWidget::setShowMessageType(MessageType type, bool show)
{
    bool changed = false;
    if (show && !shownMessageTypes.contains(type)) {
        shownMessageTypes.append(type);
        changed = true;
    } else if (!show && shownMessageTypes.contains(type)) {
        shownMessageTypes.removeOne(type);
        changed = true;
    }
    if (changed)
        refresh();
}

void LogTableWidget::refresh()
{
    // Counting and filling work on this one list, so the number of rows fits the events written
    // into them.
    QList<LogEvent> const events = logger->events();
    int rows = 0;
    for (LogEvent const& event : events) {
        // Only the number matters here, not which events were counted. With a limit of 250 and 300
        // matching events the count stops at 250, and the loop below, starting from the end, fills
        // in the newest 250.
        if (rowCountLimit > 0 && rows >= rowCountLimit)
            break;
        if (shownMessageTypes.contains(event.type()))
            ++rows;
    }
    int const oldRows = rowCount();
    setRowCount(rows);
    // Only added rows need items: going from 10 to 12 rows creates them for rows 10 and 11. The
    // fill loop relies on an item in every cell.
    for (int row = oldRows; row < rows; ++row) {
        for (int column = 0; column < 4; ++column)
            setItem(row, column, new QTableWidgetItem());
    }

    // The events are walked from newest to oldest, so with newestFirst off the rows fill from the
    // bottom up: of 3 rows, the newest goes to row 2. Without rows the loop condition fails at
    // once.
    int row = newestFirst ? 0 : rows - 1;
    for (int i = events.size() - 1; i >= 0 && row >= 0 && row < rows; --i) {
        LogEvent const& event = events.at(i);
        if (!shownMessageTypes.contains(event.type()))
            continue;
        item(row, 0)->setData(Qt::DecorationRole, StyleIcons::icon(typeIconName(event.type())));
        // Eight hexadecimal digits with leading zeros: 10 is shown as 0000000a.
        item(row, 1)->setText(QStringLiteral("%1").arg(event.id(), 8, 16, QLatin1Char('0')));
        item(row, 2)->setText(QDateTime::fromMSecsSinceEpoch(event.time())
                                  .toLocalTime()
                                  .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")));
        item(row, 3)->setText(logTableMessage(event));
        // Stays invalid for other types, which clears the colour a reused row may have from its
        // former event.
        QVariant background;
        if (event.type() == MessageType::Warning)
            background = QBrush(ColorUtil::warningColor);
        else if (event.type() == MessageType::Error)
            background = QBrush(ColorUtil::errorColor);
        for (int column = 0; column < 4; ++column)
            item(row, column)->setData(Qt::BackgroundRole, background);
        row += newestFirst ? 1 : -1;
    }

    int contentsWidth = 0;
    for (int column = 0; column < 3; ++column) {
        resizeColumnToContents(column);
        contentsWidth += columnWidth(column);
    }
    // The last column is stretched, so its current width says nothing about its text; its hint is
    // added instead.
    contentsWidth += qMax(sizeHintForColumn(3), horizontalHeader()->sectionSizeHint(3));
    // Rows as tall as their wrapped message; a very long log keeps one line per row, which is
    // cheap to lay out again at every change of the width.
    verticalHeader()->setSectionResizeMode(rows <= wrappedRowLimit ? QHeaderView::ResizeToContents
                                                                   : QHeaderView::Interactive);
    QSize const base = ExtTableWidget::sizeHint();
    // Adds 100 pixels of reserve, then bounds the result: a contents width of 900 asks for 1000 if
    // the base hint is no wider, one of 1700 for 1600. The height is treated alike, up to 1200.
    sizeHintValue = QSize(qMin(qMax(contentsWidth + 100, base.width()), 1600),
                          qMin(qMax(verticalHeader()->length() + 100, base.height()), 1200));
    // Tells the layout that sizeHint() now returns another value.
    updateGeometry();
}

QSize LogTableWidget::sizeHint() const
{
    return sizeHintValue;
}
