/*
 * Checks how the file browser dock and its sources keep each other up to date. A choice in the
 * dock's tree is passed to the source through setPath(), a source's pathChanged() moves the
 * choice, and its dataChanged() rebuilds the tree. Most of the tests use a fake source with a
 * small fixed tree and send its signals by hand; the last two use the real file data and a real
 * main window. The source is added before updateTree() fills the dock.
 */
#include "app/model/AudioFileModelData.h"
#include "app/model/BrowsingNode.h"
#include "app/model/IBrowsable.h"
#include "app/shell/DisplayFilterDockWidget.h"
#include "facetkit/widgets/ExtTreeWidget.h"
#include "tests/support/TestMainWindowServices.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QMainWindow>
#include <memory>

namespace {

// A browsable source whose tree is given as node paths below one root "all", and which records
// every path it is told.
class FakeSource : public QObject, public IBrowsable
{
    Q_OBJECT

public:
    // Starts empty and changes only through setPath(), so a signal sent by a test does not alter
    // it.
    QStringList currentPath;
    // Repeated paths are kept, so being told twice shows up as two entries.
    QList<QStringList> toldPaths;

    explicit FakeSource(QList<QStringList> const& paths) { setTree(paths); }

    // Replaces the whole tree, and the old root is destroyed with it. No signal is sent: a test
    // has to emit dataChanged() afterwards for the dock to notice.
    void setTree(QList<QStringList> const& paths)
    {
        _root = std::make_unique<BrowsingNode>(QStringLiteral("all"), QStringLiteral("All"), QIcon(), nullptr);
        for (QStringList const& path : paths) {
            BrowsingNode* node = _root.get();
            for (QString const& name : path) {
                // Paths share their common start: after "ana", "lights" the path "ana", "ferry"
                // finds "ana" again and adds only "ferry".
                BrowsingNode* child = node->childNode(name);
                if (!child) {
                    // The shown text is the name in capitals, so a test can tell whether the dock
                    // used the text or the name.
                    child = new BrowsingNode(name, name.toUpper(), QIcon(), node);
                    node->addChildNode(child);
                }
                node = child;
            }
        }
    }

    QObject* object() override { return this; }
    // The pointer is valid only until the next setTree().
    QList<BrowsingNode const*> rootNodes() const override { return {_root.get()}; }
    QStringList path() const override { return currentPath; }
    // Accepts any path, even one outside the tree, and does not emit pathChanged(); tests that
    // need the source's answer send it themselves.
    bool setPath(QStringList const& path) override
    {
        toldPaths << path;
        currentPath = path;
        return true;
    }

signals:
    void dataChanged() override;
    void pathChanged(QStringList const& path) override;

private:
    std::unique_ptr<BrowsingNode> _root;
};

QStringList p(QString const& names)
{
    // Puts the root in front, so "ana/ferry" becomes all, ana, ferry. Skipping empty parts makes a
    // null string give the root alone.
    return (QStringLiteral("all/") + names).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

// The file browser dock: the tree of its sources, rebuilt keeping what was expanded and chosen,
// and the chosen node in step with the sources.
class TestDisplayFilterDockWidget : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Declared before the dock, so it is destroyed after it and outlives the dock that refers
        // to it.
        FakeSource source{{{"ana", "lights"}, {"ana", "ferry"}, {"ola", "coast"}}};
        DisplayFilterDockWidget dock{nullptr};

        Fixture()
        {
            dock.addSource(&source);
            dock.updateTree();
        }
        // Looks the item up anew on each call, so tests need not hold item pointers across a
        // rebuild.
        QTreeWidgetItem* item(QString const& names) const { return dock.itemForPath(p(names)); }
        // Goes through the tree widget as a user's click would, not through the dock's setPath().
        void choose(QString const& names) { dock.tree()->setCurrentItem(item(names)); }
    };

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void showsTheNodesOfItsSources()
    {
        Fixture f;
        QCOMPARE(f.dock.windowTitle(), QStringLiteral("File browser"));
        QVERIFY(f.dock.tree()->isHeaderHidden());
        QCOMPARE(f.dock.tree()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(f.dock.tree()->topLevelItemCount(), 1);
        QTreeWidgetItem const* ferry = f.item(QStringLiteral("ana/ferry"));
        QVERIFY(ferry);
        QCOMPARE(ferry->text(0), QStringLiteral("FERRY"));
        // The item carries its full path including the root, which the collapse test below reads
        // back.
        QCOMPARE(ferry->data(0, Qt::UserRole).toStringList(), p(QStringLiteral("ana/ferry")));
        QCOMPARE(ferry->parent(), f.item(QStringLiteral("ana")));
        for (QString const names : {"", "ana", "ana/lights", "ola"})
            QVERIFY(f.item(names)->isExpanded());
        // Building the tree chooses nothing, so the source has not been told anything either.
        QVERIFY(f.dock.path().isEmpty());
        QVERIFY(f.source.toldPaths.isEmpty());
    }

    void choosingANodeTellsTheSourcesOnce()
    {
        Fixture f;
        QSignalSpy changed(&f.dock, &DisplayFilterDockWidget::pathChanged);
        f.choose(QStringLiteral("ana/ferry"));
        QCOMPARE(f.dock.path(), p(QStringLiteral("ana/ferry")));
        QCOMPARE(f.source.toldPaths, QList<QStringList>{p(QStringLiteral("ana/ferry"))});
        QCOMPARE(changed.count(), 1);

        // The source answers with its own path change: nothing more happens.
        emit f.source.pathChanged(p(QStringLiteral("ana/ferry")));
        // Choosing the node that is already current is no change and must not reach the source
        // again.
        f.choose(QStringLiteral("ana/ferry"));
        QCOMPARE(f.source.toldPaths.size(), 1);
        QCOMPARE(changed.count(), 1);
    }

    void theSourcesPathMovesTheChoice()
    {
        Fixture f;
        emit f.source.pathChanged(p(QStringLiteral("ola/coast")));
        QCOMPARE(f.dock.path(), p(QStringLiteral("ola/coast")));
        QCOMPARE(f.dock.tree()->currentItem(), f.item(QStringLiteral("ola/coast")));
        // An unknown path is refused and leaves the old choice in place, whereas an empty path is
        // accepted and clears it.
        QVERIFY(!f.dock.setPath(p(QStringLiteral("ola/nowhere"))));
        QCOMPARE(f.dock.path(), p(QStringLiteral("ola/coast")));
        QVERIFY(f.dock.setPath({}));
        QCOMPARE(f.dock.tree()->currentItem(), nullptr);
    }

    void rebuildKeepsExpansionAndTheChosenNode()
    {
        Fixture f;
        f.choose(QStringLiteral("ana"));
        // A node without children keeps its expansion state as well.
        f.item(QStringLiteral("ana/lights"))->setExpanded(false);
        f.item(QStringLiteral("ola"))->setExpanded(false);
        // Choosing "ana" has already told the source once; clearing makes the last check speak of
        // the rebuild alone.
        f.source.toldPaths.clear();

        // An album renamed: "ferry" becomes "night".
        f.source.setTree({{"ana", "lights"}, {"ana", "night"}, {"ola", "coast"}});
        emit f.source.dataChanged();
        QVERIFY(!f.item(QStringLiteral("ana/lights"))->isExpanded());
        QVERIFY(!f.item(QStringLiteral("ola"))->isExpanded());
        // A node that was not there before has no state to restore and starts expanded.
        QVERIFY(f.item(QStringLiteral("ana/night"))->isExpanded());
        QVERIFY(!f.item(QStringLiteral("ana/ferry")));
        QCOMPARE(f.dock.path(), p(QStringLiteral("ana")));
        QCOMPARE(f.dock.tree()->currentItem(), f.item(QStringLiteral("ana")));
        // Qt reports a current item set by code just like one set by the user, so the dock must
        // not pass the restored choice on as a new one.
        QVERIFY(f.source.toldPaths.isEmpty());
    }

    void aChosenNodeThatIsGoneLeavesNoChoice()
    {
        Fixture f;
        QSignalSpy changed(&f.dock, &DisplayFilterDockWidget::pathChanged);
        f.choose(QStringLiteral("ana/ferry"));
        f.source.toldPaths.clear();
        f.source.setTree({{"ana", "lights"}, {"ola", "coast"}});
        emit f.source.dataChanged();
        QVERIFY(f.dock.path().isEmpty());
        QCOMPARE(f.dock.tree()->currentItem(), nullptr);
        // Until the source reports its own new path.
        QVERIFY(f.source.toldPaths.isEmpty());
        // The one signal stems from choosing "ana/ferry"; losing the node sends no second one.
        QCOMPARE(changed.count(), 1);
        emit f.source.pathChanged(p(QString()));
        QCOMPARE(f.dock.tree()->currentItem(), f.item(QString()));
    }

    void collapsedNodeStaysCollapsedWhenFilesAreLoaded()
    {
        AudioFileModelData data;
        DisplayFilterDockWidget dock(nullptr);
        QStringList const root{AudioFileModelData::pathPrefix};
        // As the main window starts the dock.
        dock.addSource(&data);
        dock.updateTree();
        // The root can be chosen before any file is loaded.
        QVERIFY(dock.setPath(root));
        data.insert(AppTestUtil::taggedFiles({QStringLiteral("Harbour Lights||Ana Harrow||One")}, nullptr));
        QCOMPARE(dock.path(), root);
        QTreeWidgetItem* top = dock.itemForPath(root);
        QVERIFY(top && top->childCount() > 0);
        QTreeWidgetItem* group = top->child(0);
        // The path is noted because the next insert may rebuild the tree and replace this item;
        // from then on the group is found by its path.
        QStringList const groupPath = group->data(0, Qt::UserRole).toStringList();
        group->setExpanded(false);

        // The dock has to follow the insert at once, as no event loop runs before the checks.
        data.insert(AppTestUtil::taggedFiles({QStringLiteral("Night Ferry||Ana Harrow||Two")}, nullptr));
        QVERIFY(dock.itemForPath(groupPath));
        QVERIFY(!dock.itemForPath(groupPath)->isExpanded());
        QVERIFY(dock.itemForPath(root)->isExpanded());
        QCOMPARE(dock.path(), root);
    }

    void hidingTheDockRefreshesItsToggleCommand()
    {
        // Declared first, so it outlives the window and the dock that the window owns.
        TestMainWindowServices services;
        QMainWindow window;
        auto* dock = new DisplayFilterDockWidget(&window);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Showing the window may already have caused refreshes, so the test counts from here and
        // expects exactly one more.
        int const before = services.updateActionsCount();
        QVERIFY(dock->toggleViewAction()->isChecked());
        dock->close(); // what its close button does
        QVERIFY(!dock->toggleViewAction()->isChecked());
        QCOMPARE(services.updateActionsCount(), before + 1);
    }
};

BRINDLE_TEST(TestDisplayFilterDockWidget)
#include "TestDisplayFilterDockWidget.moc"
