#include "tests/support/TestSupport.h"

#include "app/shell/common/DesktopMainWindowServices.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Logger.h"
#include "facetkit/dialogs/DidYouKnowDialog.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTableView>

// What the data model's flows ask of the main window, answered with the program's dialogs over
// the window and with its title, through the prompt interface.
class TestDesktopMainWindowServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    // The tests' window is one of the desktop's: the commands find its table.
    void theWindowIsADesktopOne()
    {
        TestMainWindow window;
        QCOMPARE(DesktopMainWindowServices::instance(), static_cast<DesktopMainWindowServices*>(&window));
        QCOMPARE(window.tableSelectionModel(), window.tableView()->selectionModel());
        QCOMPARE(window.dialogParent(), static_cast<QWidget*>(window.window()));
    }

    // A question with Yes and No, the given default, over the window with its title.
    void questions_data()
    {
        QTest::addColumn<bool>("yesByDefault");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes by default, yes") << true << int(QMessageBox::Yes);
        QTest::newRow("no by default, no") << false << int(QMessageBox::No);
    }

    void questions()
    {
        QFETCH(bool, yesByDefault);
        QFETCH(int, answer);
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        prompt.buttonAnswers.enqueue(QMessageBox::StandardButton(answer));
        QCOMPARE(window.askYesNo(QStringLiteral("Go on?"), yesByDefault), answer == int(QMessageBox::Yes));
        QCOMPARE(prompt.requests.size(), 1);
        ScriptedUserPrompt::Request const question = prompt.requests.first();
        QCOMPARE(question.kind, QStringLiteral("message"));
        QCOMPARE(question.text, QStringLiteral("Go on?"));
        QCOMPARE(question.title, window.dialogTitle());
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    }

    // Information in a box with the window's title; the log in the log message dialog.
    void informationAndLog()
    {
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        QStringList shown;
        prompt.dialogHandler = [&shown](QDialog* dialog) {
            shown << dialog->metaObject()->className();
            return int(QDialog::Accepted);
        };
        window.showInformation(QStringLiteral("No match found."));
        QCOMPARE(prompt.requestsOf(QStringLiteral("message")).size(), 1);
        QCOMPARE(prompt.requests.first().title, window.dialogTitle());
        QCOMPARE(prompt.requests.first().text, QStringLiteral("No match found."));
        BufferedLogger logger;
        Logger::logWarning(0x01331007, {QStringLiteral("a")});
        window.showLogMessages(logger);
        QCOMPARE(shown, QStringList{QStringLiteral("LogMessageDialog")});
    }

    // A hint: its text in the hint dialog; true when "don't show again" was ticked.
    void hints_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("ticked") << true;
        QTest::newRow("left alone") << false;
    }

    void hints()
    {
        QFETCH(bool, ticked);
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        QString text;
        prompt.dialogHandler = [&](QDialog* dialog) {
            if (auto* hint = qobject_cast<DidYouKnowDialog*>(dialog)) {
                text = hint->label->text();
                hint->checkBox->setChecked(ticked);
            }
            return int(QDialog::Accepted);
        };
        QCOMPARE(window.showHint(QStringLiteral("<b>Tip</b>")), ticked);
        QCOMPARE(text, QStringLiteral("<b>Tip</b>"));
    }
};

BRINDLE_TEST(TestDesktopMainWindowServices)
#include "TestDesktopMainWindowServices.moc"
