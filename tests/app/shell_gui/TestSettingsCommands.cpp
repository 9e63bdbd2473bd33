/*
 * Triggers the main window's settings commands and lets a scripted handler act as the user in the
 * dialog that opens. One data-driven test only looks: its handler notes the page shown and rejects
 * the dialog. The other changes the menu style and the columns through acceptWith, accepts, and
 * then checks the window, the settings in memory and the settings file. Both share one window, so
 * the second test relies on the first having changed nothing.
 */
#include "tests/support/TestSupport.h"

#include "app/model/IAudioFileModel.h"
#include "app/model/ModelDataType.h"
#include "app/settings/ColumnsSettingEditorWidget.h"
#include "app/settings/InternetAccessSettingsPage.h"
#include "app/settings/SettingsDialog.h"
#include "app/settings/UserInterfaceColorsSettingsPage.h"
#include "app/settings/UserInterfaceColumnsSettingsPage.h"
#include "app/settings/UserInterfaceLanguageSettingsPage.h"
#include "app/settings/UserInterfaceMenuStyleSettingsPage.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowServices.h"
#include "app/shell/AppMainWindowCommandBars.h"
#include "app/script/AppModel.h"
#include "app/shell/AppMenuActions.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/common/ModelDataTypeListWidget.h"
#include "app/shell/ViewActions.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/ribbon/RibbonBar.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/ExtCheckBox.h"
#include "quillkit/model/TagItemType.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtTest/QtTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

using ActionGetter = QAction* (*)();
// Lets the function pointer type travel in a QVariant, which the test data table needs for its
// columns.
Q_DECLARE_METATYPE(ActionGetter)

// The commands of the main window that open the settings dialog, and the window's reaction to
// what the dialog changes.
class TestSettingsCommands : public QObject
{
    Q_OBJECT

    AppMainWindow* window = nullptr;
    std::unique_ptr<ScriptedUserPrompt> prompt;
    QTemporaryDir home;

    template <typename Page>
    static Page* pageOf(SettingsDialog* dialog)
    {
        // Returns the first page of the wanted type, or null if the dialog has none.
        for (CommonDialogSettingsPage* page : dialog->settingsPages()) {
            if (auto* found = qobject_cast<Page*>(page)) {
                // Loading fills the page's editors from the settings, so it has to come before a
                // caller changes them; a later load could overwrite the change.
                found->load();
                return found;
            }
        }
        return nullptr;
    }

    // Answers the next settings dialog: sets the menu style and the columns, then OK.
    void acceptWith(bool ribbon, QList<ModelDataType> const& columns)
    {
        // The values are captured by copy because the handler runs after acceptWith has returned.
        // It stays in place until it is replaced or init clears it.
        prompt->dialogHandler = [ribbon, columns](QDialog* dialog) {
            auto* settings = qobject_cast<SettingsDialog*>(dialog);
            // A dialog of another kind is rejected, so it cannot be accepted by accident.
            if (!settings)
                return int(QDialog::Rejected);
            auto* style = pageOf<UserInterfaceMenuStyleSettingsPage>(settings);
            auto* box = qobject_cast<BooleanSettingEditorWidget*>(style->settingEditors.value(0));
            // A click toggles the box, so it is made only when the state differs: a checked box
            // with ribbon false gets one click, with ribbon true none.
            if (box && box->checkBox->isChecked() != ribbon)
                box->checkBox->click();
            pageOf<UserInterfaceColumnsSettingsPage>(settings)->columnsEditor->listWidget->setDataTypes(columns);
            settings->accept();
            // Read after accept, so the code that opened the dialog receives the result accept has
            // set.
            return settings->result();
        };
    }

private slots:
    void initTestCase()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        AppTestUtil::initProgram();
        qApp->setQuitOnLastWindowClosed(false);
        QCoreApplication::setApplicationName(BrindletuneApp::appName);
        // The temporary HOME starts out empty, so the folder of the settings file has to be made
        // before the settings can be saved there.
        QVERIFY(QDir().mkpath(QFileInfo(BrindletuneApp::configFile()).path()));
        prompt.reset(new ScriptedUserPrompt);
        window = AppMainWindow::instance();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanupTestCase() { prompt.reset(); }
    void init()
    {
        // Qt Test calls init before each data row as well, so every row counts its dialogs from
        // zero.
        prompt->requests.clear();
        prompt->dialogHandler = nullptr;
    }

    void commandsOpenTheirPage_data()
    {
        QTest::addColumn<ActionGetter>("action");
        QTest::addColumn<QString>("pageId");
        // The rows hold the getters and not the actions, so an action is fetched only when its row
        // runs.
        QTest::newRow("settings") << &AppMenuActions::showSettingsAction << InternetAccessSettingsPage::id;
        QTest::newRow("language") << &ViewActions::changeLanguageAction << UserInterfaceLanguageSettingsPage::id;
        QTest::newRow("columns") << &ViewActions::changeColumnsAction << UserInterfaceColumnsSettingsPage::id;
        QTest::newRow("colors") << &ViewActions::changeColorsAction << UserInterfaceColorsSettingsPage::id;
    }

    void commandsOpenTheirPage()
    {
        QFETCH(ActionGetter, action);
        QFETCH(QString, pageId);
        // A disabled QAction ignores trigger, so the enabled state is refreshed and checked first.
        window->services()->updateActions();
        QVERIFY(action()->isEnabled());
        QString shownPage;
        QWidget* parent = nullptr;
        prompt->dialogHandler = [&](QDialog* dialog) {
            auto* settings = qobject_cast<SettingsDialog*>(dialog);
            parent = dialog->parentWidget();
            // The "?" marks a wrong dialog or a missing page, while an empty string means that the
            // handler never ran.
            shownPage = settings && settings->currentPage() ? settings->currentPage()->identifier : QStringLiteral("?");
            // Rejecting keeps the settings as they are for the following rows and the next test.
            return int(QDialog::Rejected);
        };
        action()->trigger();
        // Waits in the event loop, since the dialog may open only after trigger has returned. The
        // handler writes to this function's locals, so it has to run before they go out of scope.
        QTRY_COMPARE(prompt->requestsOf(QStringLiteral("exec")).size(), 1);
        QCOMPARE(prompt->requestsOf(QStringLiteral("exec")).first().dialogClass, QStringLiteral("SettingsDialog"));
        QCOMPARE(parent, static_cast<QWidget*>(window));
        QCOMPARE(shownPage, pageId);
    }

    // OK with classic menus and another column list: the window shows both at once, without the
    // restart notice; chosen from the menu bar's own menu, the command survives the menu bar it
    // came from being replaced by the ribbon.
    void okTakesEffectAtOnce()
    {
        // The starting point is the ribbon; otherwise the switch to classic menus below would
        // prove nothing.
        QVERIFY(window->commandBars()->ribbonBar());
        QList<ModelDataType> const columns = {ModelDataType::tagItem(int(TagItemType::Title)),
                                              ModelDataType::fileAttribute(int(FileAttributeType::FileName))};
        acceptWith(false, columns);
        AppMenuActions::showSettingsAction()->trigger();
        QTRY_VERIFY(window->commandBars()->classicMenuBar());
        QVERIFY(!window->commandBars()->ribbonBar());
        QCOMPARE(window->appModel()->model()->columns(), columns);
        QCOMPARE(prompt->requestsOf(QStringLiteral("message")).size(), 0);
        // The first check reads the setting in memory, the next one shows that it has also reached
        // the file.
        QVERIFY(!Settings::boolValue(AppMainWindow::useRibbonBarSetting));
        QVERIFY(TestSupport::readFile(BrindletuneApp::configFile()).contains("useRibbonBar"));

        // One column instead of two, so the final comparison cannot pass on what the first round
        // left behind.
        QList<ModelDataType> const back = {ModelDataType::fileAttribute(int(FileAttributeType::FileName))};
        acceptWith(true, back);
        QMenu* appMenu = window->commandBars()->classicMenuBar()->actions().value(0) ? window->commandBars()->classicMenuBar()->actions().first()->menu() : nullptr;
        QVERIFY(appMenu);
        QVERIFY(appMenu->actions().contains(AppMenuActions::showSettingsAction()));
        // Unlike exec, popup returns at once, so the test can go on to send keys to the open menu.
        appMenu->popup(window->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(appMenu));
        // Return triggers the menu's active action, as for a keyboard user. The command thus
        // starts from within the menu's own key handling, and that menu belongs to the menu bar
        // about to be replaced.
        appMenu->setActiveAction(AppMenuActions::showSettingsAction());
        QTest::keyClick(appMenu, Qt::Key_Return);
        QTRY_VERIFY(window->commandBars()->ribbonBar());
        QVERIFY(!window->commandBars()->classicMenuBar());
        QCOMPARE(window->appModel()->model()->columns(), back);
    }
};

BRINDLE_TEST(TestSettingsCommands)
#include "TestSettingsCommands.moc"
