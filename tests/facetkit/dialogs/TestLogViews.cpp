/*
 * Checks the views of logged events: a table of events, a widget that shows a message with a link
 * to its table, and a message box. Each test that logs creates its BufferedLogger first, because
 * events sent through the static Logger functions are collected there. A view gets a pointer to
 * that logger and reads it when constructed; later events show up through an explicit refresh or
 * update, or through the table's timer. Message ids turn into texts through the translations that
 * initTestCase registers once, before the other tests run. Dialogs go to a ScriptedUserPrompt,
 * whose handler inspects them and supplies the result.
 */
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Logger.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/dialogs/TextDialog.h"
#include "facetkit/util/ColorUtil.h"
#include "facetkit/widgets/LogMessageWidget.h"
#include "facetkit/widgets/LogTableWidget.h"
#include "tests/facetkit/dialogs/DialogTestHelpers.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QDesktopServices>
#include <QtTest/QtTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QPlainTextEdit>

namespace {

// Message ids of this test with their English texts.
unsigned int const plainId = 0x7e57a001;
// The text behind this id contains a link of its own, so tests can tell markup of the text, which
// is kept, from markup in an argument, which is escaped.
unsigned int const richId = 0x7e57a002;
unsigned int const infoId = 0x7e57a003;

// Receives the web links the widgets open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Collected in the order of arrival, so a test can compare the whole list and notice a link
    // opened twice.
    QList<QUrl> urls;

public slots:
    // Has to be a slot taking a QUrl: QDesktopServices finds it by its name, passed as a string to
    // setUrlHandler.
    void open(QUrl const& url) { urls << url; }
};

} // namespace

class TestLogViews : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other test functions; the ids have no text of this test
    // until then. The %1 in a text is replaced by the argument of the logged event.
    void initTestCase()
    {
        loadEnglishTexts();
        UiString::_translations.insert(plainId, UiString(QStringLiteral("Failed to read %1.")));
        UiString::_translations.insert(
            richId, UiString(QStringLiteral("Failed to write %1. <a href='licenses/tango-icon-theme.txt'>Why?</a>")));
        UiString::_translations.insert(infoId, UiString(QStringLiteral("Read %1 files.")));
    }

    void limitAndOrder_data()
    {
        QTest::addColumn<bool>("newestFirst");
        QTest::newRow("newest first") << true;
        QTest::newRow("newest last") << false;
    }

    // Of 300 errors with a limit of 250 the newest 250 are shown, in the chosen order.
    void limitAndOrder()
    {
        QFETCH(bool, newestFirst);
        BufferedLogger logger;
        // The ids carry the sequence number: event 1 is 0x10001 and event 300 is 0x1012c, so an id
        // found in a cell tells which event is in that row.
        for (int i = 1; i <= 300; ++i)
            Logger::logError(0x10000 + i, {});
        LogTableWidget table(&logger);
        // Setting the field alone does not rebuild the rows, so refresh() has to follow, as it
        // does after the change of the limit below.
        table.newestFirst = newestFirst;
        table.refresh();
        QCOMPARE(table.rowCount(), 250);
        // Of events 1 to 300 the first 50 drop out, so the oldest one shown is number 51, which is
        // 0x33: id 00010033. The id column has eight hexadecimal digits, padded with zeros.
        QString const newest = QStringLiteral("0001012c");
        QString const oldestShown = QStringLiteral("00010033");
        // With 250 rows the ends are rows 0 and 249; the order swaps which end holds the newest
        // event, not which events are kept.
        QCOMPARE(table.item(newestFirst ? 0 : 249, 1)->text(), newest);
        QCOMPARE(table.item(newestFirst ? 249 : 0, 1)->text(), oldestShown);

        // A limit of 0 means no limit, so the 50 older events appear as well.
        table.rowCountLimit = 0;
        table.refresh();
        QCOMPARE(table.rowCount(), 300);
    }

    // A shown type is listed with its icon, id, time and colour; a reused row loses its colour.
    void rows()
    {
        BufferedLogger logger;
        Logger::logWarning(plainId, {"a.mp3"});
        Logger::logError(0xabcd, {});
        Logger::logInfo(infoId, {3});
        LogTableWidget table(&logger);
        QCOMPARE(table.columnCount(), 4);
        QCOMPARE(table.horizontalHeaderItem(0)->text(), QStringLiteral("Type"));
        QCOMPARE(table.horizontalHeaderItem(3)->text(), QStringLiteral("Message"));
        // Three events are logged but two rows appear: info events are not shown by default. The
        // newest comes first, so row 0 is the error and row 1 the warning.
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.item(0, 1)->text(), QStringLiteral("0000abcd"));
        QCOMPARE(table.item(0, 0)->background().color(), ColorUtil::errorColor);
        QCOMPARE(table.item(1, 3)->text(), QStringLiteral("Failed to read a.mp3."));
        QCOMPARE(table.item(1, 2)->background().color(), ColorUtil::warningColor);
        QVERIFY(!table.item(1, 0)->icon().isNull());
        // The time cell ends in three digits of milliseconds, set off by a colon instead of a
        // point.
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}$")
                    .match(table.item(1, 2)->text())
                    .hasMatch());

        // Takes effect without a call of refresh(). The info event is the newest and moves into
        // row 0, which held the error before, and the warning moves from row 1 to row 2.
        table.setShowMessageType(MessageType::Info, true);
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(table.item(0, 3)->text(), QStringLiteral("Read 3 files."));
        // Checks the role's data and not the colour, because an unset background must leave no
        // value at all; a leftover error colour would show here.
        QVERIFY(!table.item(0, 0)->data(Qt::BackgroundRole).isValid());
        QCOMPARE(table.item(2, 0)->background().color(), ColorUtil::warningColor);
    }

    // A long message wraps within the table's width: nothing to scroll sideways, its row grows;
    // the size hint still asks for the message on one line.
    void longMessagesWrap()
    {
        BufferedLogger logger;
        QStringList words;
        for (int i = 0; i < 60; ++i)
            words << QStringLiteral("track%1.mp3").arg(i);
        Logger::logError(plainId, {words.join(QLatin1Char(' '))});
        // Logged last, this short message takes row 0 and the long one row 1, so both row heights
        // can be compared in one table.
        Logger::logError(0xabcd, {});
        LogTableWidget table(&logger);
        table.resize(600, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // The layout settles only after the window is exposed, so the scroll range and the row
        // height are polled instead of read once.
        QTRY_COMPARE(table.horizontalScrollBar()->maximum(), 0);
        int const line = table.fontMetrics().lineSpacing();
        QTRY_VERIFY2(table.rowHeight(1) > 3 * line, qPrintable(QString::number(table.rowHeight(1))));
        // The short row must stay below two lines plus 10 pixels: growing is up to each row and
        // not shared by the table.
        QVERIFY(table.rowHeight(0) < 2 * line + 10);
        QVERIFY(table.sizeHint().width() > 600);
        // Wider, the message needs fewer lines.
        int const narrow = table.rowHeight(1);
        table.resize(1200, 300);
        QTRY_VERIFY(table.rowHeight(1) < narrow);
    }

    // An event of a type not shown changes no row, and a burst of events leads to one refresh
    // half a second after the last of them.
    void delayedRefresh()
    {
        BufferedLogger logger;
        Logger::logError(0x1, {});
        LogTableWidget table(&logger);
        QCOMPARE(table.rowCount(), 1);
        // Counts the timeouts of the table's own timer, which stand for the delayed refreshes.
        QSignalSpy refreshes(&table.refreshTimer, &QTimer::timeout);
        QElapsedTimer clock;
        clock.start();
        Logger::logInfo(infoId, {1});
        Logger::logError(0x2, {});
        Logger::logWarning(0x3, {});
        // Still the row from construction: logging starts the timer but does not rebuild the table
        // at once.
        QCOMPARE(table.rowCount(), 1);
        QVERIFY(table.refreshTimer.isActive());
        QTRY_COMPARE(refreshes.count(), 1);
        // The clock started just before the burst. The bound is 450 ms instead of 500 to leave
        // room for a timer that fires slightly early.
        QVERIFY(clock.elapsed() >= 450);
        // The two errors and the warning; the info event is in the logger but gets no row.
        QCOMPARE(table.rowCount(), 3);
        // Runs the event loop a little longer, so that a second timeout close behind the first
        // would be counted.
        QTest::qWait(100);
        QCOMPARE(refreshes.count(), 1);
    }

    void messageWidget()
    {
        BufferedLogger logger;
        LogMessageWidget widget(&logger);
        QCOMPARE(widget.message.type(), MessageType::None);
        QCOMPARE(widget.messageRichText(),
                 QStringLiteral("<p>No errors have been logged. <a href='#toggleShowTableLink'>Show details</a></p>"));
        // Asks isHidden() because the widget itself is not shown here: isVisible() would be false
        // for the table even after the link has revealed it.
        QVERIFY(widget.table->isHidden());
        widget.onLinkActivated(LogMessageWidget::toggleShowTableLink);
        QVERIFY(!widget.table->isHidden());
        QVERIFY(widget.messageLabel->text().contains(">Hide details</a>"));
        widget.onLinkActivated(LogMessageWidget::toggleShowTableLink);
        QVERIFY(widget.messageLabel->text().contains(">Show details</a>"));

        Logger::logWarning(plainId, {"x"});
        Logger::logInfo(infoId, {2});
        // The info event is newer, yet the warning remains the message.
        widget.updateMessage();
        QCOMPARE(widget.message.id(), plainId);
    }

    // A summary of several lines shows them all, in order, each escaped as alone, under the icon of
    // the most severe; the newest event of the logger is not shown then.
    void messageWidgetLines()
    {
        BufferedLogger logger;
        Logger::logWarning(plainId, {"x"});
        LogMessageWidget widget(&logger);
        // The error stands in the middle, so neither taking the first line nor the last would
        // yield the right message id below.
        widget.lines = {LogEvent(infoId, MessageType::Info, {3}), LogEvent(richId, MessageType::Error, {"<i>"}),
                        LogEvent(plainId, MessageType::Warning, {"a < b"})};
        widget.updateMessage();
        QCOMPARE(widget.message.id(), richId);
        // The lines are joined by a line break inside one paragraph, and the link that toggles the
        // table follows the last of them.
        QCOMPARE(widget.messageRichText(),
                 QStringLiteral("<p>Read 3 files.<br/>Failed to write &lt;i&gt;. <a href='licenses/tango-icon-theme.txt'>Why?</a>"
                                "<br/>Failed to read a &lt; b. <a href='#toggleShowTableLink'>Show details</a></p>"));
        // Without lines the widget falls back to the logger, whose warning has the argument "x".
        widget.lines.clear();
        widget.updateMessage();
        QCOMPARE(widget.message.id(), plainId);
        QCOMPARE(widget.message.arguments(), QVariantList{"x"});
    }

    void markup_data()
    {
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        // The details table shows plain text: the reader's text of a rich text, no markup.
        QTest::addColumn<QString>("cell");
        // The expected column leaves out the paragraph tags and the toggle link, which markup()
        // strips before comparing.
        QTest::newRow("plain text is escaped") << plainId << "a < b.mp3" << "Failed to read a &lt; b.mp3."
                                               << "Failed to read a < b.mp3.";
        QTest::newRow("markup of an argument to a plain text")
            << plainId << "<b>x</b>.mp3" << "Failed to read &lt;b&gt;x&lt;/b&gt;.mp3." << "Failed to read <b>x</b>.mp3.";
        QTest::newRow("a rich text keeps its link, not an argument's")
            << richId << "<a href='https://example.org'>f</a>.mp3"
            << "Failed to write &lt;a href='https://example.org'&gt;f&lt;/a&gt;.mp3. "
               "<a href='licenses/tango-icon-theme.txt'>Why?</a>"
            << "Failed to write <a href='https://example.org'>f</a>.mp3. Why?";
    }

    void markup()
    {
        QFETCH(unsigned int, id);
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        BufferedLogger logger;
        Logger::logError(id, {argument});
        LogMessageWidget widget(&logger);
        QString const text = widget.messageRichText();
        QString const prefix = QStringLiteral("<p>");
        QString const suffix = QStringLiteral(" <a href='#toggleShowTableLink'>Show details</a></p>");
        // Both ends are checked first, since the cut below relies on their lengths to leave
        // exactly the message.
        QVERIFY2(text.startsWith(prefix) && text.endsWith(suffix), qPrintable(text));
        QCOMPARE(text.mid(prefix.size(), text.size() - prefix.size() - suffix.size()), expected);
        QFETCH(QString, cell);
        LogTableWidget table(&logger);
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(table.item(0, 3)->text(), cell);
    }

    void rawTextEvents()
    {
        BufferedLogger logger;
        // This event carries its text directly instead of an id with arguments; it is escaped in
        // the same way.
        LogEvent plain(QStringLiteral("1 < 2"), MessageType::Error);
        logger.log(&plain);
        LogMessageWidget widget(&logger);
        QVERIFY(widget.messageRichText().startsWith("<p>1 &lt; 2 <a"));
    }

    // A help link shows the resource in a text dialog; a web link goes to the desktop; a link
    // to a missing resource opens nothing.
    void links()
    {
        ScriptedUserPrompt prompt;
        QString shownText;
        // Runs in place of the user for a requested dialog. The text is copied out here, while the
        // dialog is at hand, and the return value serves as the dialog's result.
        prompt.dialogHandler = [&](QDialog* dialog) {
            if (auto* text = qobject_cast<TextDialog*>(dialog))
                shownText = text->textEdit->toPlainText();
            return int(QDialog::Accepted);
        };
        UrlCatcher catcher;
        // Diverts https links to the catcher, so that the test starts no browser.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        BufferedLogger logger;
        Logger::logError(richId, {"f.mp3"});
        LogMessageWidget widget(&logger);

        widget.onLinkActivated("licenses/tango-icon-theme.txt");
        QCOMPARE(prompt.requestsOf("exec").size(), 1);
        QCOMPARE(prompt.requests.at(0).dialogClass, QStringLiteral("TextDialog"));
        QVERIFY(shownText.contains("Tango"));

        widget.onLinkActivated("https://example.org/help");
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl("https://example.org/help")});

        widget.onLinkActivated("help/none.txt");
        // The count is still the one from the licence text, so the missing resource led to no
        // further dialog.
        QCOMPARE(prompt.requestsOf("exec").size(), 1);
        // The handler applies to the whole process, so it is removed for the tests that follow.
        QDesktopServices::unsetUrlHandler("https");
    }

    void dialog_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("infoRows");
        QTest::addColumn<int>("icon");
        QTest::newRow("last event an info") << "info" << true << int(QMessageBox::Information);
        QTest::newRow("later a warning") << "warning" << false << int(QMessageBox::Warning);
        QTest::newRow("later an error") << "error" << false << int(QMessageBox::Critical);
        // An empty log uses the information icon too, but its table does not list info rows: the
        // icon alone does not decide that.
        QTest::newRow("nothing logged") << "" << false << int(QMessageBox::Information);
    }

    // The box lists info rows exactly when the newest event is an info, and takes its title from
    // the parent window.
    void dialog()
    {
        QFETCH(QString, last);
        QFETCH(bool, infoRows);
        QFETCH(int, icon);
        BufferedLogger logger;
        // The warning and error cases log this info first, so they show that an older info event
        // does not switch the info rows on.
        if (!last.isEmpty())
            Logger::logInfo(infoId, {4});
        if (last == "warning")
            Logger::logWarning(plainId, {"w.mp3"});
        if (last == "error")
            Logger::logError(plainId, {"e.mp3"});
        QWidget window;
        window.setWindowTitle("Main window");
        // The dialog gets this child and not the window, so the title has to be looked up from the
        // window that contains it.
        auto* child = new QWidget(&window);

        ScriptedUserPrompt prompt;
        bool tableShowsInfo = false;
        prompt.dialogHandler = [&](QDialog* dialog) {
            auto* widget = dialog->findChild<LogMessageWidget*>();
            // Read inside the handler, while the dialog and its table exist.
            tableShowsInfo = widget->table->shownMessageTypes.contains(MessageType::Info);
            return int(QDialog::Accepted);
        };
        LogMessageDialog::showDialog(&logger, child);
        QCOMPARE(prompt.requests.size(), 1);
        QCOMPARE(prompt.requests.at(0).title, QStringLiteral("Main window"));
        QCOMPARE(int(prompt.requests.at(0).icon), icon);
        QCOMPARE(tableShowsInfo, infoRows);
        if (last == "info")
            QVERIFY(prompt.requests.at(0).text.contains("Read 4 files."));

        // Without a parent there is no window to take a title from, and the application's name is
        // used. This is the second request of the same prompt, hence index 1.
        LogMessageDialog::showDialog(&logger, nullptr);
        QCOMPARE(prompt.requests.at(1).title, QApplication::applicationName());
    }

    // Showing the details enlarges the box; hiding them restores its first geometry exactly.
    void details()
    {
        BufferedLogger logger;
        for (int i = 0; i < 40; ++i)
            Logger::logError(plainId, {QStringLiteral("file %1.mp3").arg(i)});
        ScriptedUserPrompt prompt;
        QRect first;
        QRect shown;
        QRect restored;
        QString shownText;
        QString restoredText;
        prompt.dialogHandler = [&](QDialog* dialog) {
            auto* box = static_cast<LogMessageDialog*>(dialog);
            box->show();
            // When the box does not appear, the handler leaves early with the rectangles still
            // null, and the check of the first one after showDialog fails the test.
            if (!QTest::qWaitForWindowExposed(box))
                return int(QDialog::Rejected);
            first = box->geometry();
            // The name QMessageBox gives to the label of its text. Emitting the label's signal
            // takes the same path as a click on the link.
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            emit label->linkActivated(LogMessageWidget::toggleShowTableLink);
            // Lets pending layout and resize events take effect before the geometry is read.
            QCoreApplication::processEvents();
            shown = box->geometry();
            shownText = box->text();
            emit label->linkActivated(LogMessageWidget::toggleShowTableLink);
            QCoreApplication::processEvents();
            restored = box->geometry();
            restoredText = box->text();
            return int(QDialog::Accepted);
        };
        LogMessageDialog::showDialog(&logger, nullptr);
        QVERIFY(!first.isNull());
        // Asks for more than 100 pixels of growth, so a slight change of the text's height does
        // not pass for a visible table.
        QVERIFY2(shown.height() > first.height() + 100, qPrintable(QStringLiteral("%1 -> %2").arg(first.height()).arg(shown.height())));
        QVERIFY(shownText.contains(">Hide details</a>"));
        // Compares position and size, so a box that shrinks back but has moved fails as well.
        QCOMPARE(restored, first);
        QVERIFY(restoredText.contains(">Show details</a>"));
    }
};

// Classes with Q_OBJECT are defined in this source file, so the .moc file has to be included after
// them for their meta-object code to be built.
BRINDLE_TEST(TestLogViews)
#include "TestLogViews.moc"
