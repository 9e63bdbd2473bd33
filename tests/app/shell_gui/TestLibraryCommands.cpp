/*
 * Checks when the library and wizard commands are enabled and which dialogs they open. A test
 * creates a TestMainWindow and an action object, calls updateActions and then reads or triggers
 * the static actions. A ScriptedUserPrompt stands in for running dialogs, so nothing waits for
 * input.
 */
#include "tests/support/TestSupport.h"

#include "app/library/pages/LibraryConfigDialog.h"
#include "app/library/pages/StartupWizard.h"
#include "app/shell/AppMenuActions.h"
#include "app/shell/FileActions.h"
#include "tests/app/library/LibraryTestUtil.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtTest/QtTest>

// The commands of the destination folders and the start-up wizard: enabled as they should be, and
// each opens its window over the main window.
class TestLibraryCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The home folder has to be replaced before the program is initialised, so that resetting
        // the settings touches only temporary ones.
        AppTestUtil::useTemporaryHome();
        AppTestUtil::initProgram();
        LibraryTestUtil::resetSettings();
    }

    void menuCommandsOpenTheirWindows()
    {
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        // Declared before the menu, so the menu is destroyed first and has left its parent's child
        // list by then; the parent would otherwise delete an object on the stack.
        QObject parent;
        AppMenuActions menu(&parent);
        menu.updateActions();
        QVERIFY(AppMenuActions::editLibrariesAction()->isEnabled());
        QVERIFY(AppMenuActions::startupWizardAction()->isEnabled());
        QWidget* shownOver = nullptr;
        // The handler notes the parent and rejects, so each dialog ends at once without applying
        // anything.
        prompt.dialogHandler = [&shownOver](QDialog* dialog) {
            shownOver = dialog->parentWidget();
            return int(QDialog::Rejected);
        };
        AppMenuActions::editLibrariesAction()->trigger();
        AppMenuActions::startupWizardAction()->trigger();
        QList<ScriptedUserPrompt::Request> const dialogs = prompt.requestsOf(QStringLiteral("exec"));
        QCOMPARE(dialogs.size(), 2);
        QCOMPARE(dialogs.at(0).dialogClass, QStringLiteral("LibraryConfigDialog"));
        QCOMPARE(dialogs.at(1).dialogClass, QStringLiteral("StartupWizard"));
        // The second dialog overwrote shownOver, so this compares the parent of the wizard.
        QCOMPARE(shownOver, window.dialogParent());
    }

    void fileCommandsNeedASelection()
    {
        TestMainWindow window;
        QObject parent;
        FileActions actions(&parent);
        actions.updateActions();
        QVERIFY(!FileActions::moveToLibraryAction()->isEnabled());
        QVERIFY(!FileActions::copyToLibraryAction()->isEnabled());
        AppTestUtil::insertAudioFiles(&window, AppTestUtil::taggedFiles({"A|B|B||C"}, nullptr));
        window.selectAll();
        // The states are worked out again because the first updateActions ran with nothing
        // selected.
        actions.updateActions();
        QVERIFY(FileActions::moveToLibraryAction()->isEnabled());
        QVERIFY(FileActions::copyToLibraryAction()->isEnabled());
    }
};

BRINDLE_TEST(TestLibraryCommands)
#include "TestLibraryCommands.moc"
