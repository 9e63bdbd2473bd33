/*
 * Drives the search results dock against a real model, operation queue and search handler, and
 * checks what the user would see after each step. A test builds its own DockFixture, sets a query
 * on the handler, usually calls findAll to fill the list, and then triggers the dock's static
 * actions or changes the list's selection. The effects are read back from the dock, the handler's
 * result, the file table and the undo stack. The order matters: without a query the dock stays on
 * its empty page, and without findAll there are no rows to work on.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFileProxyModel.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/script/SearchHandler.h"
#include "app/script/SearchQuery.h"
#include "app/script/SearchResult.h"
#include "app/script/SearchResultEntry.h"
#include "app/shell/EditActions.h"
#include "app/shell/FindReplaceDockWidget.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "facetkit/widgets/TaskWidget.h"
#include "tests/app/script/SearchFixture.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolBar>

namespace {

using F = BasicSearchFixture<TestMainWindow>;

// The four files of the search fixture, a search handler wired as the main window wires it, and
// the dock over it.
struct DockFixture
{
    // The order of these members matters, since the handler is built from the model and queue of
    // f, and the dock keeps company with the handler by pointer. Destruction runs the other way,
    // so the dock goes first and f last.
    F f;
    SearchHandler handler;
    ScriptedUserPrompt prompt;
    FindReplaceDockWidget dock;

    DockFixture()
        : handler(f.model(), f.window.operationQueue())
        , dock(&handler, nullptr)
    {
        // The handler has to hear of model changes, or its result would keep describing rows that
        // have moved or gone; deletedFileLeavesTheList relies on the list following the model.
        QObject::connect(f.window.proxyModel(), &AudioFileProxyModel::modelChanged, &handler,
                         &SearchHandler::onModelChanged);
        f.window.setSearchHandler(&handler);
    }

    // A search over the title and artist columns; replacing when a replacement is given.
    SearchQuery* search(QString const& pattern, QString const& replacement = QString())
    {
        // Only these two columns are searched, so a pattern that also occurs in a file name adds
        // no match: 'r' gives exactly the seven matches that removeMatches counts on.
        SearchQuery* query = f.query(pattern, {F::title(), F::artist()});
        // The test is for null, not for empty: the default argument is null and leaves a plain
        // search, while an empty but non-null string would still make this a replacing search.
        if (!replacement.isNull())
            query->setReplaceText(replacement, false);
        // This activates the search without listing anything. The dock is then on its stepping
        // page until a test calls findAll.
        handler.setQuery(query);
        return query;
    }

    // The index matches the numbers in pages_data: 0 with a list, 1 while stepping and 2 without a
    // search.
    int page() const { return dock.stack->currentIndex(); }

    QStringList column(int c) const
    {
        // A cell without an item adds a null string instead of being skipped, so the list has one
        // entry per row and positions in it stay row numbers.
        QStringList texts;
        for (int row = 0; row < dock.resultTable->rowCount(); ++row)
            texts.append(dock.resultTable->item(row, c) ? dock.resultTable->item(row, c)->text() : QString());
        return texts;
    }

    void selectRows(QList<int> const& rows)
    {
        // Earlier selections are dropped first because the Select flag below only adds. Selecting
        // through the selection model leaves the current cell alone, so commands react to the
        // selected rows and not to a changed current row.
        dock.resultTable->clearSelection();
        for (int row : rows)
            dock.resultTable->selectionModel()->select(dock.resultTable->model()->index(row, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The table's selected cells as "row,column", in row order.
    QStringList tableSelection()
    {
        QStringList cells;
        // Qt returns the selected indexes in no promised order. Sorting compares the row first and
        // then the column, so cells (3,1) and (0,1) always come out as "0,1", "3,1".
        QModelIndexList indexes = f.window.tableView()->selectionModel()->selectedIndexes();
        std::sort(indexes.begin(), indexes.end());
        for (QModelIndex const& index : indexes)
            cells.append(QStringLiteral("%1,%2").arg(index.row()).arg(index.column()));
        return cells;
    }
};

} // namespace

// The dock of the search results: its three pages, the list of matches and its commands.
class TestFindReplaceDockWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void construction()
    {
        DockFixture d;
        QCOMPARE(d.dock.objectName(), QStringLiteral("FindReplaceDockWidget"));
        // The comparison is exact, so the dock must not be floatable either.
        QCOMPARE(d.dock.features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
        QCOMPARE(d.dock.widget(), d.dock.stack);
        QCOMPARE(d.dock.stack->count(), 3);
        QCOMPARE(d.dock.resultTable->columnCount(), 4);
        QCOMPARE(d.dock.resultTable->horizontalHeaderItem(3)->text(), QStringLiteral("Replaced text"));
        QCOMPARE(d.dock.toolBar->actions().size(), 8);
        QCOMPARE(d.dock.toolBar->actions().at(1), EditActions::nextMatchAction());
        // Comparing whole lists fixes the order of the commands on the page as well as their
        // presence.
        QCOMPARE(d.dock.searchPage->actions(),
                 (QList<QAction*>{EditActions::previousMatchAction(), EditActions::nextMatchAction(),
                                  FindReplaceDockWidget::findAllAction(), FindReplaceDockWidget::stopFindReplaceAction()}));
        QCOMPARE(FindReplaceDockWidget::stopFindReplaceAction()->text(), QStringLiteral("Stop searching"));
    }

    // The page, the title and the commands follow the kind of the active search: none, stepping
    // or listed, finding or replacing.
    void pages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        // list all, select all, replace all (enabled, visible), stop, run again
        QTest::addColumn<QString>("actions");
        // The flags are read in the order given above: here the first two commands are disabled,
        // replace all is disabled and hidden, and neither stop nor run again can be used.
        QTest::newRow("no search") << "none" << QString() << 2 << "Search results"
                                   << "No search is currently active." << "-- -- - -";
        QTest::newRow("stepping find") << "step" << QString() << 1 << "Search results"
                                       << "Currently searching for 'fern'" << "+- -- + -";
        // A replacement alone does not bring up replace all: it stays disabled and hidden ("--")
        // until the matches are listed, as the last row shows with "++".
        QTest::newRow("stepping replace") << "step" << "Oak" << 1 << "Search results"
                                          << "Currently replacing 'fern' with 'Oak'" << "+- -- + -";
        // Two matches for 'fern' include "Blue Fern", so the search ignores case here. The label
        // stays empty because pages() compares it only on the two pages that have a header label.
        QTest::newRow("listed find") << "list" << QString() << 0 << "Search result for 'fern' (2 matches)"
                                     << QString() << "-+ -- + +";
        QTest::newRow("listed replace") << "list" << "Oak" << 0 << "Replacing 'fern' with 'Oak' (2 matches)"
                                        << QString() << "-+ ++ + +";
    }

    void pages()
    {
        QFETCH(QString, kind);
        QFETCH(QString, replacement);
        QFETCH(int, page);
        QFETCH(QString, title);
        QFETCH(QString, label);
        QFETCH(QString, actions);
        DockFixture d;
        // A "step" row ends here with the query set and no step taken, while a "list" row goes on
        // to findAll.
        if (kind != QLatin1String("none"))
            d.search(QStringLiteral("fern"), replacement);
        if (kind == QLatin1String("list"))
            d.handler.findAll();
        QCOMPARE(d.page(), page);
        QCOMPARE(d.dock.windowTitle(), title);
        if (page == FindReplaceDockWidget::NoSearchPage)
            QCOMPARE(d.dock.noSearchPage->headerLabel->text(), label);
        if (page == FindReplaceDockWidget::SearchPage)
            QCOMPARE(d.dock.searchPage->headerLabel->text(), label);
        auto flag = [](bool on) { return on ? QLatin1Char('+') : QLatin1Char('-'); };
        // The five flags are joined into one string, so a failure shows the state of all commands
        // at once. Enabled and visible are separate for replace all because a plain search hides
        // it.
        QString const states = QString(flag(FindReplaceDockWidget::findAllAction()->isEnabled()))
            + flag(FindReplaceDockWidget::selectAllAction()->isEnabled()) + QLatin1Char(' ')
            + flag(FindReplaceDockWidget::replaceAllAction()->isEnabled())
            + flag(FindReplaceDockWidget::replaceAllAction()->isVisible()) + QLatin1Char(' ')
            + flag(FindReplaceDockWidget::stopFindReplaceAction()->isEnabled()) + QLatin1Char(' ')
            + flag(FindReplaceDockWidget::refreshResultAction()->isEnabled());
        QCOMPARE(states, actions);
        if (page == FindReplaceDockWidget::ResultPage) {
            QCOMPARE(d.column(0), (QStringList{"a.mp3", "d.mp3"}));
            QCOMPARE(d.column(1), (QStringList{"Title", "Title"}));
            QCOMPARE(d.column(2), (QStringList{"Blue Fern", "fern"}));
            // The fourth column has a use only when replacing, so it is hidden exactly when the
            // replacement is null. With one, only the matched part changes: "Blue Fern" becomes
            // "Blue Oak".
            QCOMPARE(d.dock.resultTable->isColumnHidden(3), replacement.isNull());
            if (!replacement.isNull())
                QCOMPARE(d.column(3), (QStringList{"Blue Oak", "Oak"}));
        }
    }

    // A match in a file attribute cannot be replaced: the replaced column says so.
    void attributeMatchCannotBeReplaced()
    {
        DockFixture d;
        // The query is built by hand because search() covers only tags. Restricted to the file
        // name, 'a' finds just a.mp3.
        SearchQuery* query = d.f.query(QStringLiteral("a"), {F::fileName()});
        query->setReplaceText(QStringLiteral("z"), false);
        d.handler.setQuery(query);
        QCOMPARE(d.handler.findAll(), 1);
        QTableWidgetItem const* item = d.dock.resultTable->item(0, 3);
        // The column shows the unchanged name and not "z.mp3", with the icon and tool tip giving
        // the reason.
        QCOMPARE(item->text(), QStringLiteral("a.mp3"));
        QVERIFY(!item->icon().isNull());
        QCOMPARE(item->toolTip(), QStringLiteral("Replacing isn't possible because the file name can't be changed."));
    }

    // Rows 2 and 4 of the list go, the others stay in their order; the count in the title drops.
    void removeMatches()
    {
        DockFixture d;
        d.search(QStringLiteral("r"));
        QCOMPARE(d.handler.findAll(), 7);
        QStringList const before = d.column(2);
        QVERIFY(!FindReplaceDockWidget::removeMatchesAction()->isEnabled());
        d.selectRows({2, 4});
        QVERIFY(FindReplaceDockWidget::removeMatchesAction()->isEnabled());
        FindReplaceDockWidget::removeMatchesAction()->trigger();
        QStringList expected = before;
        // The higher index goes first. Removing 2 first would move the old row 4 to 3, and the
        // second removal would then take the wrong text.
        expected.removeAt(4);
        expected.removeAt(2);
        QCOMPARE(d.column(2), expected);
        QCOMPARE(d.handler.query->result->entries.size(), 5);
        // Position 2 now holds what was row 3 before, which shows that the handler's entries and
        // the table rows were removed in step. Later commands depend on the two agreeing by index.
        QCOMPARE(d.handler.query->result->entries.at(2)->text, expected.at(2));
        QCOMPARE(d.dock.windowTitle(), QStringLiteral("Search result for 'r' (5 matches)"));
        // The removed rows took the selection with them, so the command must not stay enabled for
        // the rows that moved up.
        QVERIFY(!FindReplaceDockWidget::removeMatchesAction()->isEnabled());
    }

    // Replace all tells how many cells it replaced, is one undo step and ends the search.
    void replaceAll()
    {
        DockFixture d;
        d.search(QStringLiteral("fern"), QStringLiteral("Oak"));
        d.handler.findAll();
        // The size is taken beforehand so that the check below counts only what replace all adds,
        // whatever the fixture has already put on the stack.
        int const steps = d.f.window.operationQueue()->undoStack().size();
        FindReplaceDockWidget::replaceAllAction()->trigger();
        QCOMPARE(d.prompt.requests.size(), 1);
        QCOMPARE(d.prompt.requests.first().text, QStringLiteral("Replaced 2 matches of 'fern' with 'Oak'."));
        QCOMPARE(d.page(), int(FindReplaceDockWidget::NoSearchPage));
        QCOMPARE(d.f.text(0, F::title()), QStringLiteral("Blue Oak"));
        QCOMPARE(d.f.text(3, F::title()), QStringLiteral("Oak"));
        QCOMPARE(d.f.window.operationQueue()->undoStack().size(), steps + 1);
        // A single undo has to bring back both cells, which it could not if each replacement were
        // its own step.
        d.f.window.operationQueue()->undo();
        QCOMPARE(d.f.text(0, F::title()), QStringLiteral("Blue Fern"));
        QCOMPARE(d.f.text(3, F::title()), QStringLiteral("fern"));
    }

    // Activating a row selects its cell in the table (showing every file first when the browsing
    // path hides it); select all selects every matched cell; a step through the list selects its
    // row.
    void selectingMatches()
    {
        DockFixture d;
        // The browsing path is narrowed before the search, so that the table shows fewer than the
        // four files and activation has something to reveal.
        QVERIFY(d.f.window.modelData()->setPath(
            {AudioFileModelData::pathPrefix, QStringLiteral("tracks"), QStringLiteral("Ana Harrow")}));
        d.search(QStringLiteral("fern"));
        d.handler.findAll();
        // List row 1 is d.mp3. Once all four files show, it is table row 3, and its match lies in
        // the title column, 1, hence "3,1".
        emit d.dock.resultTable->cellActivated(1, 2);
        QCOMPARE(d.f.model()->rows().size(), 4);
        QCOMPARE(d.tableSelection(), QStringList{"3,1"});
        // Activating a row only moves the table's selection. The position in the result is still
        // -1, so the first findNext below starts at entry 0.
        QCOMPARE(d.handler.query->result->currentIndex, -1);

        FindReplaceDockWidget::selectAllAction()->trigger();
        QCOMPARE(d.tableSelection(), (QStringList{"0,1", "3,1"}));

        for (int expected : {0, 1}) {
            d.handler.findNext();
            QCOMPARE(d.handler.query->result->currentIndex, expected);
            QCOMPARE(d.dock.resultTable->currentRow(), expected);
            // selectedRows counts only fully selected rows, so a size of 1 also proves that the
            // row of the previous step was deselected.
            QModelIndexList const rows = d.dock.resultTable->selectionModel()->selectedRows();
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first().row(), expected);
        }
        // Choosing a row in the list makes its entry the current one.
        d.dock.resultTable->setCurrentCell(0, 0);
        QCOMPARE(d.handler.query->result->currentIndex, 0);
    }

    // A listed file that is removed, and whose removal leaves the undo stack, is deleted: its
    // entry leaves the list and the dock goes on working.
    void deletedFileLeavesTheList()
    {
        DockFixture d;
        d.search(QStringLiteral("fern"));
        QCOMPARE(d.handler.findAll(), 2);
        // QPointer turns null when the file object is destroyed, which makes the deletion visible
        // without touching freed memory.
        QPointer<AudioFile> removed(d.f.files.at(3));
        AudioFileSelection selection(d.f.model());
        selection.unite(d.f.files.at(3), F::title());
        auto* remove = new ModelRemoveOperation(selection);
        remove->setAudioFiles({d.f.files.at(3)});
        d.f.window.operationQueue()->apply(remove);
        // The loop pushes further operations until the removal drops off the stack and the file is
        // deleted. It stops after ten rounds, so a file that survives fails the check below
        // instead of looping forever. The new titles still contain 'Fern', so a.mp3 remains a
        // match.
        for (int i = 0; i < 10 && removed; ++i)
            d.f.setTitle(0, QStringLiteral("Blue Fern %1").arg(i));
        QVERIFY(!removed);
        QCOMPARE(d.column(0), QStringList{"a.mp3"});
        // Running the search again must work with the deleted file gone and find the same single
        // entry.
        FindReplaceDockWidget::refreshResultAction()->trigger();
        QCOMPARE(d.column(0), QStringList{"a.mp3"});
        FindReplaceDockWidget::stopFindReplaceAction()->trigger();
        QCOMPARE(d.page(), int(FindReplaceDockWidget::NoSearchPage));
        QVERIFY(!d.handler.query);
    }
};

BRINDLE_TEST(TestFindReplaceDockWidget)
#include "TestFindReplaceDockWidget.moc"
