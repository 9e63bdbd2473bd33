/*
 * Triggers the commands of the tool dialogs over selected table cells and checks which of them are
 * enabled, which dialog opens and what it changes. initTestCase builds the command objects once
 * under _owner, while each test makes its own F, a window with files whose cells it selects. Where
 * a dialog opens, a ScriptedUserPrompt is created before the trigger, since it answers in place of
 * the user and keeps the requests that the test counts afterwards.
 */
#include "app/shell/FileActions.h"
#include "app/shell/ToolsActions.h"
#include "app/tools/TextProcessingDialog.h"
#include "app/tools/WhatToInsertGroupBox.h"
#include "app/tools/WhereToInsertGroupBox.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "tests/app/tools/ToolsFixture.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QRadioButton>

using F = ToolsFixture;

// The commands that open the tool dialogs, as the main window has them: one command tree of each
// per process.
class TestToolCommands : public QObject
{
    Q_OBJECT

    QObject _owner;

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        // Neither pointer is kept: enabling() gets both objects back with findChild on _owner,
        // which needs them to be its children.
        new ToolsActions(&_owner);
        new FileActions(&_owner);
    }

    // Which commands a selection enables.
    void enabling_data()
    {
        QTest::addColumn<QString>("cells"); // "top,left,bottom,right" rectangles separated by ";"
        QTest::addColumn<QString>("enabled"); // s: sequence, i: insert, o: overwrite, r: remove, p: properties
        QTest::newRow("nothing") << "" << "";
        QTest::newRow("track numbers") << "0,3,1,3" << "siorp";
        QTest::newRow("titles") << "0,1,1,1" << "siorp";
        QTest::newRow("two text columns") << "0,1,1,2" << "iorp";
        QTest::newRow("one column, not rectangular") << "0,1,0,1;2,1,2,1" << "iorp";
        QTest::newRow("file names only") << "0,0,2,0" << "p";
    }

    void enabling()
    {
        QFETCH(QString, cells);
        QFETCH(QString, enabled);
        F f({"a", "b", "c"});
        // Skipping empty parts lets the row "nothing" select no cell; otherwise "" would split
        // into one empty rectangle, and n[1] would be out of range.
        for (QString const& rect : cells.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QStringList const n = rect.split(QLatin1Char(','));
            // select() adds to the selection, so "0,1,0,1;2,1,2,1" ends with the titles of rows 0
            // and 2 and a gap at row 1.
            f.select(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
        }
        auto* tools = _owner.findChild<ToolsActions*>();
        auto* files = _owner.findChild<FileActions*>();
        // No event loop runs between selecting and checking, so both objects are told to update
        // before their actions are read.
        tools->updateActions();
        files->updateActions();
        QString shown;
        // The letters are appended in the fixed order s, i, o, r, p; the expected strings have to
        // keep it, as in "iorp".
        if (ToolsActions::insertSequenceAction()->isEnabled())
            shown += 's';
        if (ToolsActions::insertTextAction()->isEnabled())
            shown += 'i';
        if (ToolsActions::overwriteTextAction()->isEnabled())
            shown += 'o';
        if (ToolsActions::removeTextAction()->isEnabled())
            shown += 'r';
        if (FileActions::showPropertiesAction()->isEnabled())
            shown += 'p';
        QCOMPARE(shown, enabled);
    }

    // The command runs the dialog of its mode over the current selection; OK applies one step.
    void insertTextCommand()
    {
        F f({"a", "b"});
        f.select(0, F::ArtistColumn, 1, F::ArtistColumn);
        ScriptedUserPrompt prompt;
        QString title;
        // Another kind of dialog is rejected and leaves the title empty, so the comparisons below
        // fail instead of a null pointer being used.
        prompt.dialogHandler = [&title](QDialog* dialog) {
            auto* text = qobject_cast<TextProcessingDialog*>(dialog);
            if (!text)
                return int(QDialog::Rejected);
            title = text->windowTitle();
            text->whereToInsert->atEndButton->click();
            text->whatToInsert->fixedTextEdit->setText(QStringLiteral("!"));
            text->accept();
            return text->result();
        };
        ToolsActions::insertTextAction()->trigger();
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1);
        QCOMPARE(title, QStringLiteral("Insert text"));
        QCOMPARE(f.artists(), (QStringList{"a!", "b!"}));
        // The command adds one step for both files together; the other step was there once the
        // fixture had filled the window.
        QCOMPARE(f.window.operationQueue()->undoStack().size(), 2);

        // Cancel changes nothing.
        prompt.dialogHandler = nullptr;
        ToolsActions::removeTextAction()->trigger();
        QCOMPARE(f.artists(), (QStringList{"a!", "b!"}));
        QCOMPARE(f.window.operationQueue()->undoStack().size(), 2);
    }

    void fileNameTaggerCommand()
    {
        F f({"a", "b"});
        f.select(0, F::FileNameColumn, 1, F::FileNameColumn);
        ScriptedUserPrompt prompt;
        ToolsActions::filenameTaggerAction()->trigger();
        // No handler is set here, yet the request is recorded. The count is compared first,
        // because first() needs a list that is not empty.
        QList<ScriptedUserPrompt::Request> const runs = prompt.requestsOf(QStringLiteral("exec"));
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().dialogClass, QStringLiteral("FileTaggerDialog"));
    }

    void showPropertiesCommand()
    {
        F f({"a", "b"});
        // File name cells alone are enough for this command, as the row "file names only" in
        // enabling_data() expects.
        f.select(0, F::FileNameColumn, 1, F::FileNameColumn);
        ScriptedUserPrompt prompt;
        FileActions::showPropertiesAction()->trigger();
        QList<ScriptedUserPrompt::Request> const runs = prompt.requestsOf(QStringLiteral("exec"));
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().dialogClass, QStringLiteral("FileInfoDialog"));
        QVERIFY(!f.window.isBusy());
    }
};

BRINDLE_TEST(TestToolCommands)
#include "TestToolCommands.moc"
