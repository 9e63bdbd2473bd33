/*
 * Builds a small command tree and checks the ribbon, menu bar and tool bars made from it. init()
 * creates the same tree before each test: an application menu, a file tree with two groups and a
 * tree without groups. cleanup() destroys it afterwards, so a test may add to the tree freely. The
 * expected counts follow from that fixed content, with separators between groups included in the
 * menus. The last test looks at the program's own shared actions instead.
 */
#include "tests/support/TestSupport.h"

#include "app/shell/common/ActionTree.h"
#include "app/shell/EditActions.h"
#include "app/shell/FileActions.h"
#include "app/shell/ToolsActions.h"
#include "app/shell/ViewActions.h"
#include "tests/support/AppTestUtil.h"
#include "facetkit/ribbon/RibbonBar.h"
#include "facetkit/ribbon/RibbonButton.h"
#include "facetkit/ribbon/RibbonGroup.h"
#include "facetkit/ribbon/RibbonPage.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace {

// A command tree whose flags a test sets.
class Tree : public ActionTree
{
    Q_OBJECT

public:
    Tree(QString const& title, QObject* parent, bool appMenu, bool toolBar)
        : ActionTree(title, parent)
    {
        setApplicationMenu(appMenu);
        setShowInToolBar(toolBar);
    }
    using ActionTree::addGroup;
    int updates = 0;
    void updateActions() override
    {
        // Counts the visit and then calls the base class, so the normal update still runs.
        ++updates;
        ActionTree::updateActions();
    }
};

} // namespace

// The ribbon, the menu bar and the tool bars built from one command tree.
class TestActionTree : public QObject
{
    Q_OBJECT

    QObject owner;
    // These pointers are set anew by init() and are valid for one test; the objects belong to
    // owner.
    ActionTree* root = nullptr;
    Tree* appMenu = nullptr;
    Tree* file = nullptr;
    Tree* empty = nullptr;
    QList<QAction*> actions;

    // The action belongs to owner and is also listed in actions, where cleanup() looks for menus
    // to delete. The default role is Qt's own default for a new action.
    QAction* action(QString const& text, QAction::MenuRole role = QAction::TextHeuristicRole)
    {
        auto* a = new QAction(text, &owner);
        a->setMenuRole(role);
        actions.append(a);
        return a;
    }

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
    }

    void init()
    {
        // The list still holds pointers to the previous test's deleted actions. They must go
        // before cleanup() walks the list again.
        actions.clear();
        root = new ActionTree(&owner);
        appMenu = new Tree(QStringLiteral("Brindletune"), &owner, true, false);
        file = new Tree(QStringLiteral("File"), &owner, false, true);
        empty = new Tree(QStringLiteral("Empty"), &owner, false, true);
        // The order of these calls is the order of the menus, pages and tool bars that the tests
        // expect.
        root->addChildTree(appMenu);
        root->addChildTree(file);
        root->addChildTree(empty);
        // Two unnamed groups: "Settings" and "Libraries", then "Exit". With one separator between
        // them the application menu has four entries.
        ActionTree* settings = appMenu->addGroup(QString(), &owner);
        settings->addAction(action(QStringLiteral("Settings"), QAction::PreferencesRole));
        settings->addAction(action(QStringLiteral("Libraries")));
        appMenu->addGroup(QString(), &owner)->addAction(action(QStringLiteral("Exit"), QAction::QuitRole));
        // The third argument marks the group for the tool bar. The "Open" group below goes without
        // it and must be missing there.
        ActionTree* add = file->addGroup(QStringLiteral("Add"), &owner, true);
        add->addAction(action(QStringLiteral("Add files")));
        QAction* menuAction = action(QStringLiteral("Edit"));
        // QAction::setMenu() does not take ownership and the menu has no parent, so cleanup() has
        // to delete it.
        menuAction->setMenu(new QMenu);
        menuAction->setProperty("popupMode", int(QToolButton::InstantPopup));
        add->addAction(menuAction);
        file->addGroup(QStringLiteral("Open"), &owner)->addAction(action(QStringLiteral("Open")));
        // An action held by a second-level tree is not shown.
        file->addAction(action(QStringLiteral("Hidden")));
    }
    void cleanup()
    {
        // The menus are reached through their actions, so they are deleted while the actions still
        // exist.
        for (QAction* a : actions)
            delete a->menu();
        qDeleteAll(owner.children());
    }

    void ribbon()
    {
        std::unique_ptr<RibbonBar> bar(root->toRibbonBar(nullptr));
        QCOMPARE(bar->appButtonText(), QStringLiteral("Brindletune"));
        QList<QAction*> const menu = bar->appButtonMenu()->actions();
        QCOMPARE(menu.size(), 4);
        QVERIFY(!menu.first()->isSeparator());
        QVERIFY(menu.at(2)->isSeparator());
        QCOMPARE(menu.at(3)->text(), QStringLiteral("Exit"));
        // The application menu gives no page; a tree without groups gives an empty one.
        QCOMPARE(bar->pageCount(), 2);
        QCOMPARE(bar->page(0)->title(), QStringLiteral("File"));
        QCOMPARE(bar->page(1)->groups().size(), 0);
        QList<RibbonGroup*> const groups = bar->page(0)->groups();
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0)->title(), QStringLiteral("Add"));
        QList<RibbonButton*> const buttons = groups.at(0)->buttons();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->defaultAction()->text(), QStringLiteral("Add files"));
        // The mode comes from the "popupMode" property that init() sets on the action.
        QCOMPARE(buttons.at(1)->popupMode(), QToolButton::InstantPopup);
    }

    // A page after the first makes its buttons when first shown, and the bar is as tall from the
    // start as with every page made: a drop-down button stands taller than the first page's.
    void ribbonPagesMadeWhenShown()
    {
        // The new tree is added before the bar is built and becomes the third page, after "File"
        // and "Empty".
        auto* tools = new Tree(QStringLiteral("Tools"), &owner, false, true);
        root->addChildTree(tools);
        ActionTree* group = tools->addGroup(QStringLiteral("Text"), &owner);
        group->addAction(action(QStringLiteral("Sequence")));
        QAction* dropDown = action(QStringLiteral("Capitalize\nwords"));
        QPixmap large(32, 32);
        large.fill(Qt::darkCyan);
        dropDown->setIcon(QIcon(large));
        dropDown->setMenu(new QMenu);
        dropDown->setProperty("popupMode", int(QToolButton::MenuButtonPopup));
        group->addAction(dropDown);
        std::unique_ptr<RibbonBar> bar(root->toRibbonBar(nullptr));
        QCOMPARE(bar->pageCount(), 3);
        RibbonPage* page = bar->page(2);
        QVERIFY(page->hasGroupsToMake());
        QVERIFY(page->findChildren<RibbonButton*>().isEmpty());
        QVERIFY(page->actionsOfGroupsToMake().contains(dropDown));
        // The action is already on the bar although it has no button yet. In Qt an action's
        // shortcut works once the action has been added to a widget.
        QVERIFY(bar->actions().contains(dropDown));
        // The height the page takes in the bar's stack of pages.
        auto const height = [page] { return page->sizeHint().expandedTo(page->minimumSize()).height(); };
        // Must be read before page->groups() is called: the page is never shown here, so it is
        // that call which makes the buttons.
        int const waiting = height();
        QCOMPARE(page->groups().size(), 1);
        QCOMPARE(page->groups().first()->buttons().size(), 2);
        QCOMPARE(page->groups().first()->buttons().at(1)->popupMode(), QToolButton::MenuButtonPopup);
        // Makes the layout take in the new buttons at once, so the second height is not a stale
        // one.
        page->layout()->activate();
        QCOMPARE(height(), waiting);
    }

    void menuBar()
    {
        std::unique_ptr<QMenuBar> bar(root->toMenuBar(nullptr));
        QList<QAction*> const menus = bar->actions();
        // Unlike in the ribbon, the application menu counts here, and the tree without groups
        // gives an empty menu.
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus.at(0)->text(), QStringLiteral("Brindletune"));
        QList<QAction*> const app = menus.at(0)->menu()->actions();
        QCOMPARE(app.size(), 4);
        QVERIFY(app.at(2)->isSeparator());
        // Special roles stay; other roles of the application menu become application specific.
        QCOMPARE(app.at(0)->menuRole(), QAction::PreferencesRole);
        // This action was made with TextHeuristicRole, so the role seen here was set while the
        // menu bar was built.
        QCOMPARE(app.at(1)->menuRole(), QAction::ApplicationSpecificRole);
        QCOMPARE(app.at(3)->menuRole(), QAction::QuitRole);
        QList<QAction*> const fileMenu = menus.at(1)->menu()->actions();
        QCOMPARE(fileMenu.size(), 4); // two actions, a separator, one action
        // NoRole keeps Qt on macOS from moving an action into the application menu because of its
        // text.
        QCOMPARE(fileMenu.at(0)->menuRole(), QAction::NoRole);
        QVERIFY(menus.at(2)->menu()->actions().isEmpty());
    }

    void toolBars()
    {
        QWidget parent;
        QList<QToolBar*> const bars = root->toToolBars(24, &parent);
        // The empty tree with the flag gets an empty bar all the same; the application menu none.
        QCOMPARE(bars.size(), 2);
        QCOMPARE(bars.at(0)->windowTitle(), QStringLiteral("File"));
        // The object name is derived from the tree's class name; a tree class FileActions gives
        // "FileActionsToolbar". QMainWindow uses such names to find tool bars when it restores a
        // saved state.
        QCOMPARE(bars.at(0)->objectName(), QStringLiteral("%1Toolbar").arg(QString::fromLatin1(file->metaObject()->className())));
        QCOMPARE(bars.at(0)->iconSize(), QSize(24, 24));
        QVERIFY(!bars.at(0)->isFloatable());
        QList<QAction*> const shown = bars.at(0)->actions();
        QCOMPARE(shown.size(), 2); // only the flagged group
        auto* button = qobject_cast<QToolButton*>(bars.at(0)->widgetForAction(shown.at(1)));
        QVERIFY(button);
        QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
        QVERIFY(bars.at(1)->actions().isEmpty());
    }

    void updateReachesEveryTree()
    {
        // Just the root is called. A count of two after two calls shows that each tree was
        // reached, and reached once per call.
        root->updateActions();
        root->updateActions();
        QCOMPARE(appMenu->updates, 2);
        QCOMPARE(file->updates, 2);
        QCOMPARE(empty->updates, 2);
    }

    void addActionConnectsPerTree()
    {
        int calls = 0;
        struct Receiver : QObject
        {
            int* calls;
            void slot() { ++*calls; }
        } receiver;
        receiver.calls = &calls;
        QAction* shared = action(QStringLiteral("Shared"));
        // The same action is connected to the same slot through two trees. The connections add up,
        // so one trigger() gives two calls.
        file->addAction(shared, &receiver, &Receiver::slot);
        empty->addAction(shared, &receiver, &Receiver::slot);
        shared->trigger();
        QCOMPARE(calls, 2);
    }

    // The process-wide actions are one object each, whoever asks first.
    void actionsAreProcessWide()
    {
        // Both calls must return the same pointer: state set on an action in one place, such as
        // being enabled, then shows wherever it is used.
        QCOMPARE(EditActions::copyAction(), EditActions::copyAction());
        QCOMPARE(ViewActions::changeColumnsAction(), ViewActions::changeColumnsAction());
        QCOMPARE(EditActions::findAction()->shortcut(), QKeySequence(QKeySequence::Find));
        QCOMPARE(ToolsActions::insertSequenceAction()->text(), ToolsActions::insertSequenceAction()->text());
        QVERIFY(!FileActions::addFileAction()->text().isEmpty());
        // Reading at(0) needs a non-empty text, which the line above has made sure of.
        QVERIFY(FileActions::addFileAction()->text().at(0).isUpper());
    }
};

BRINDLE_TEST(TestActionTree)
#include "TestActionTree.moc"
