/*
 * Tests the program log dock together with the logger behind it: what the table shows, what copy
 * and save produce, and how clearing and the row limit behave. Before each test, init logs four
 * events and then builds the dock over the logger, so the table starts with known content; tests
 * trigger actions by object name and read the table, clipboard, file or logger. Dialogs are
 * answered by the scripted prompt, whose answers must be set before the action is triggered. The
 * table is only a limited, filtered view, while the logger keeps all events.
 */
#include "app/shell/LogDockWidget.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/LogTableWidget.h"
#include "tests/support/TestMainWindowServices.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QClipboard>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>
#include <memory>

// Every test function, and each row of a data-driven one, gets a fresh logger, dock and prompt, so
// filters, limits and cleared events do not carry over.
class TestLogDockWidget : public QObject
{
    Q_OBJECT

private:
    // The dock is given this logger as a plain pointer, so the logger has to outlive it; cleanup
    // resets them in that order.
    std::unique_ptr<BufferedLogger> logger;
    std::unique_ptr<LogDockWidget> dock;
    std::unique_ptr<ScriptedUserPrompt> prompt;

    // The event goes straight to this logger. That works although init disables it, as the four
    // events found by the tests show.
    void logRaw(QString const& text, MessageType type)
    {
        LogEvent const event(text, type);
        logger->log(&event);
    }

    // The lookup goes by object name and gives null for an unknown one. Callers use the result
    // unchecked, so renaming an action in the dock means changing the names here.
    QAction* action(char const* name) { return dock->findChild<QAction*>(QString::fromLatin1(name)); }

    // The message column of the table, top to bottom.
    QStringList shownMessages() const
    {
        QStringList messages;
        LogTableWidget const* table = dock->logTable();
        for (int row = 0; row < table->rowCount(); ++row)
            messages << table->item(row, 3)->text();
        return messages;
    }

    void answerRowCount(int value)
    {
        // The handler runs later, while the dialog is open, so it captures the value by copy. A
        // dialog of another kind, or with a range other than 0 to 1000, is rejected; the limit
        // then stays as it was and the calling test fails.
        prompt->dialogHandler = [value](QDialog* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            if (!input || input->intMinimum() != 0 || input->intMaximum() != 1000)
                return int(QDialog::Rejected);
            input->setIntValue(value);
            return int(QDialog::Accepted);
        };
    }

private slots:
    void initTestCase()
    {
        // The tests compare English texts, so the language is fixed here and does not follow the
        // system's locale.
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
    }

    void init()
    {
        prompt = std::make_unique<ScriptedUserPrompt>();
        logger = std::make_unique<BufferedLogger>();
        // Only the events the test logs itself: the logger registered itself with every logger.
        logger->setEnabled(false);
        // The order of these four matters: the tests expect "last info" at the top, the error as
        // the third line of the log text and four events in all.
        logRaw(QStringLiteral("first info"), MessageType::Info);
        logRaw(QStringLiteral("a warning"), MessageType::Warning);
        logRaw(QStringLiteral("an error"), MessageType::Error);
        logRaw(QStringLiteral("last info"), MessageType::Info);
        // Built last, so that the table is filled with the events already logged and needs no
        // delayed refresh.
        dock = std::make_unique<LogDockWidget>(logger.get(), nullptr);
    }

    void cleanup()
    {
        dock.reset();
        logger.reset();
        prompt.reset();
    }

    void toolBarAndTitle()
    {
        QCOMPARE(dock->windowTitle(), QStringLiteral("Program log"));
        QCOMPARE(dock->objectName(), QStringLiteral("LogDockWidget"));
        QVERIFY(!dock->features().testFlag(QDockWidget::DockWidgetFloatable));
        // The tool bar's window lives inside the dock, not beside it.
        auto* inner = dock->findChild<QMainWindow*>();
        QVERIFY(inner && !inner->isWindow());
        auto* toolBar = dock->findChild<QToolBar*>();
        QVERIFY(toolBar);
        QStringList texts;
        // Separators are written as "|", so the comparison covers the grouping of the commands as
        // well as their order.
        for (QAction* a : toolBar->actions())
            texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
        QCOMPARE(texts, (QStringList{"Show error messages", "Show warning messages", "Show information messages", "|",
                                     "Sort ascending", "Sort descending", "|", "Save", "Copy", "Clear", "|",
                                     "Set number of displayed rows"}));
        // All types, newest first at the start.
        QCOMPARE(shownMessages(),
                 (QStringList{"last info", "an error", "a warning", "first info"}));
    }

    void filtersAndOrder_data()
    {
        QTest::addColumn<bool>("errors");
        QTest::addColumn<bool>("warnings");
        QTest::addColumn<bool>("infos");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("errors only") << true << false << false << false << QStringList{"an error"};
        QTest::newRow("infos only, oldest first")
            << false << false << true << true << QStringList{"first info", "last info"};
        QTest::newRow("warnings and errors, newest first")
            << true << true << false << false << QStringList{"an error", "a warning"};
        QTest::newRow("nothing") << false << false << false << true << QStringList{};
    }

    void filtersAndOrder()
    {
        QFETCH(bool, errors);
        QFETCH(bool, warnings);
        QFETCH(bool, infos);
        QFETCH(bool, ascending);
        QFETCH(QStringList, shown);
        // Taken before any filter is changed, so that it can show later that copying ignores the
        // filters and the order.
        QString const fullText = dock->logText();
        // All three types are shown at the start and the actions toggle, so only the types that
        // should be missing are triggered. Triggering a wanted one would hide it.
        if (!errors)
            action("showErrorsAction")->trigger();
        if (!warnings)
            action("showWarningsAction")->trigger();
        if (!infos)
            action("showInfosAction")->trigger();
        if (ascending)
            action("sortAscendingAction")->trigger();
        // The two sort actions exclude each other: choosing ascending has to uncheck descending,
        // which is the setting at the start.
        QCOMPARE(action("sortDescendingAction")->isChecked(), !ascending);
        QCOMPARE(shownMessages(), shown);

        // Copy and save hold every event, whatever the table shows.
        action("copyAction")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), fullText);
        QStringList const lines = fullText.split(QStringLiteral("\r\n"));
        // Each of the four events ends with a line break, the last one too, so splitting gives
        // four lines and an empty fifth.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines.last().isEmpty());
        // Index 2 is the error because the text keeps the order of logging, even where the table
        // shows the newest first.
        QVERIFY2(QRegularExpression(QStringLiteral(
                     "^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] \\[00000000\\] \\[ERROR\\] an error$"))
                     .match(lines.at(2))
                     .hasMatch(),
                 qPrintable(lines.at(2)));
    }

    void saveWritesEveryEventWithBomAndNativeBreaks()
    {
        QTemporaryDir folder;
        // A backslash is an ordinary name character on this platform: the file keeps it.
        QString const path = folder.filePath(QStringLiteral("run\\log.txt"));
        // The answer is queued before the action is triggered, because the file dialog is answered
        // while the action runs.
        prompt->pathAnswers.enqueue({path});
        // Information messages are hidden first, yet the file must still end with "last info":
        // saving does not follow the table's filter.
        action("showInfosAction")->trigger();
        action("saveAction")->trigger();

        QCOMPARE(prompt->requestsOf(QStringLiteral("saveFileName")).size(), 1);
        QCOMPARE(prompt->requests.first().text, QStringLiteral("Save log"));
        QCOMPARE(prompt->requests.first().filter, QStringLiteral("Text files (*.txt)"));
        QByteArray const bytes = TestSupport::readFile(path);
        // These three bytes are the UTF-8 byte order mark, which is why the comparison below
        // starts at byte 3.
        QVERIFY(bytes.startsWith("\xef\xbb\xbf"));
        QVERIFY(bytes.endsWith("[INFO] last info\n"));
        QVERIFY(!bytes.contains('\r'));
        QCOMPARE(bytes.count('\n'), 4);
        // The file differs from the log text only by the mark and the line breaks: with "\n"
        // turned back into "\r\n" the two must be equal.
        QCOMPARE(QString::fromUtf8(bytes.mid(3)).replace(QLatin1Char('\n'), QStringLiteral("\r\n")), dock->logText());
        QVERIFY(prompt->requestsOf(QStringLiteral("exec")).isEmpty());
    }

    void saveCancelledOrFailing()
    {
        QTemporaryDir folder;
        // Cancelled: nothing written, nothing shown.
        action("saveAction")->trigger();
        // No path was queued, which the prompt treats as a cancelled dialog. The one request is
        // that dialog, so no message followed.
        QCOMPARE(prompt->requests.size(), 1);

        // A folder that does not exist: the failure is shown in the message dialog.
        prompt->pathAnswers.enqueue({folder.filePath(QStringLiteral("missing/log.txt"))});
        action("saveAction")->trigger();
        QList<ScriptedUserPrompt::Request> const shown = prompt->requestsOf(QStringLiteral("exec"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().dialogClass, QStringLiteral("LogMessageDialog"));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("missing/log.txt"))));
        // The failure is only shown to the user: it adds no event to this logger, which still
        // holds the four from init.
        QCOMPARE(logger->events().size(), 4);
    }

    void clear_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("eventsLeft");
        QTest::newRow("yes") << int(QMessageBox::Yes) << 0;
        QTest::newRow("no") << int(QMessageBox::No) << 4;
    }

    void clear()
    {
        QFETCH(int, answer);
        QFETCH(int, eventsLeft);
        // The answer decides between the two rows: Yes leaves 0 events, and No keeps all 4.
        prompt->buttonAnswers.enqueue(QMessageBox::StandardButton(answer));
        action("clearAction")->trigger();
        QList<ScriptedUserPrompt::Request> const asked = prompt->requestsOf(QStringLiteral("message"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, QStringLiteral("Do you really want to clear the current program log?"));
        QCOMPARE(asked.first().buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(logger->events().size(), eventsLeft);
        // The table must follow at once, without a call to refresh, and agree with the logger in
        // both cases.
        QCOMPARE(dock->logTable()->rowCount(), eventsLeft);
    }

    void rowCountLimit()
    {
        // With the four events of init this makes 304, more than the 250 rows the table shows by
        // default.
        for (int i = 0; i < 300; ++i)
            logRaw(QStringLiteral("event %1").arg(i), MessageType::Info);
        dock->logTable()->refresh();
        QCOMPARE(dock->logTable()->rowCount(), 250);

        // The same value changes nothing and refreshes nothing: an event logged meanwhile stays
        // out of the table until its own delayed refresh.
        dock->logTable()->rowCountLimit = 3;
        // An explicit refresh applies the limit of 3 that was set directly on the table, and
        // leaves "event 299" at the top.
        dock->logTable()->refresh();
        logRaw(QStringLiteral("late"), MessageType::Error);
        answerRowCount(3);
        action("rowCountAction")->trigger();
        QCOMPARE(prompt->requests.last().title, QStringLiteral("Set number of displayed rows"));
        // "late" is the newest event, so any refresh would have put it first. Finding "event 299"
        // there proves that none happened.
        QCOMPARE(shownMessages().first(), QStringLiteral("event 299"));

        // 0 shows every event, at once.
        answerRowCount(0);
        action("rowCountAction")->trigger();
        QCOMPARE(dock->logTable()->rowCountLimit, 0);
        // The count is 4 events from init, 300 from the loop and the late one.
        QCOMPARE(dock->logTable()->rowCount(), 305);
        QCOMPARE(shownMessages().first(), QStringLiteral("late"));

        // A cancelled dialog keeps the limit.
        prompt->dialogHandler = nullptr;
        // Without a handler the dialog ends unaccepted, so the limit must still be the 0 set
        // before.
        action("rowCountAction")->trigger();
        QCOMPARE(dock->logTable()->rowCountLimit, 0);
    }

    void showingAndHidingRefreshesTheCommands()
    {
        // The services have to exist before the dock is shown, because they count the updates: one
        // for showing and a second for closing.
        TestMainWindowServices services;
        dock->show();
        QCOMPARE(services.updateActionsCount(), 1);
        dock->close();
        QVERIFY(!dock->isVisible());
        QCOMPARE(services.updateActionsCount(), 2);
    }
};

BRINDLE_TEST(TestLogDockWidget)
#include "TestLogDockWidget.moc"
