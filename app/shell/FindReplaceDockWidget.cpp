/*
 * Shows the state of the current search in a dock with three pages: no search, a search without a
 * result list, and the table of matches. The search handler owns the state, its query and the
 * query's result, and updateGui rebuilds the page from it whenever the query changes. Table rows
 * correspond to result entries by position, so a row number serves as an entry index. The current
 * entry travels both ways: onResultIndexChanged selects its row, and onSelectionChanged writes the
 * user's row back into the result. Commands go to the handler, whose signals then bring the dock
 * up to date.
 */
#include "app/shell/FindReplaceDockWidget.h"

#include "app/model/AudioFile.h"
#include "app/model/CountedText.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelDataType.h"
#include "app/script/SearchHandler.h"
#include "app/script/SearchQuery.h"
#include "app/script/SearchResult.h"
#include "app/script/SearchResultEntry.h"
#include "app/shell/EditActions.h"
#include "basalkit/common/Static.h"
#include "basalkit/common/VariantUtil.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/ActionUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "facetkit/widgets/TaskWidget.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolBar>

namespace {

QAction* dockAction(char const* icon, unsigned int text)
{
    return ActionUtil::createAction(IconProvider::icon(icon), UiString(text).toString(true), QString());
}

// Null when the handler, its query or the result is missing, so callers need one test. A result
// also proves that the handler exists, and the callers rely on this when they use it without a
// further check.
SearchResult* resultOf(SearchHandler const* handler)
{
    return handler && handler->query ? handler->query->result : nullptr;
}

} // namespace

FindReplaceDockWidget::FindReplaceDockWidget(SearchHandler* handler, QWidget* parent)
    : ExtDockWidget(parent)
    , searchHandler(handler)
{
    // The dock also works without a handler: it then stays on the page that says no search is
    // active.
    if (searchHandler) {
        connect(searchHandler, &SearchHandler::resultIndexChanged, this, &FindReplaceDockWidget::onResultIndexChanged);
        connect(searchHandler, &SearchHandler::queryChanged, this, &FindReplaceDockWidget::updateGui);
    }
    setMinimumSize(100, 150);
    // Floating is left out, so the dock can be closed and moved between dock areas but not
    // detached.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setIcon(IconProvider::icon("find"));
    // QMainWindow saves and restores the dock layout by object name, so a changed name loses the
    // stored position.
    setObjectName(QStringLiteral("FindReplaceDockWidget"));

    stack = new QStackedWidget(this);
    stack->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setWidget(stack);

    resultWindow = new QMainWindow(stack);
    // A main window is a window of its own whatever its parent: this one is a plain child.
    resultWindow->setWindowFlags(Qt::Widget);
    // The standard context menu of a main window could hide the tool bar, and the dock offers no
    // other way to bring it back.
    resultWindow->setContextMenuPolicy(Qt::NoContextMenu);
    auto* central = new QWidget(resultWindow);
    resultWindow->setCentralWidget(central);

    // Only the dock's own actions are connected here. The previous, next, find and replace actions
    // placed on the pages belong to EditActions, which handles them.
    connect(findAllAction(), &QAction::triggered, this, &FindReplaceDockWidget::onFindAll);
    connect(selectAllAction(), &QAction::triggered, this, &FindReplaceDockWidget::onSelectAll);
    connect(replaceAllAction(), &QAction::triggered, this, &FindReplaceDockWidget::onReplaceAll);
    connect(removeMatchesAction(), &QAction::triggered, this, &FindReplaceDockWidget::onRemoveMatches);
    connect(stopFindReplaceAction(), &QAction::triggered, this, &FindReplaceDockWidget::onStopFindReplace);
    connect(refreshResultAction(), &QAction::triggered, this, &FindReplaceDockWidget::onRefreshResult);

    toolBar = new QToolBar(resultWindow);
    toolBar->setObjectName(QStringLiteral("findReplaceToolBar"));
    toolBar->setIconSize(IconProvider::defaultIconSize());
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    toolBar->setMinimumWidth(300);
    toolBar->addAction(EditActions::previousMatchAction());
    toolBar->addAction(EditActions::nextMatchAction());
    toolBar->addSeparator();
    for (QAction* action : {selectAllAction(), replaceAllAction(), removeMatchesAction(), stopFindReplaceAction(),
                            refreshResultAction()})
        toolBar->addAction(action);
    resultWindow->addToolBar(toolBar);

    resultTable = new ExtTableWidget(central);
    resultTable->initialize();
    resultTable->setColumnCount(4);
    resultTable->setHorizontalHeaderLabels({UiString(fileNameId).toString(true), UiString(columnId).toString(true),
                                            UiString(textId).toString(true), UiString(replacedTextId).toString(true)});
    resultTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    resultTable->setFrameShape(QFrame::NoFrame);
    connect(resultTable, &QTableWidget::itemSelectionChanged, this, &FindReplaceDockWidget::onSelectionChanged);
    connect(resultTable, &QTableWidget::cellActivated, this, &FindReplaceDockWidget::onCellActivated);
    central->setLayout(LayoutUtil::wrapWidget(resultTable));
    // The pages go in as result, search, no search. updateGui chooses them by index constants, so
    // these have to follow the same order.
    stack->addWidget(resultWindow);

    searchPage = new TaskWidget(stack);
    for (QAction* action : {EditActions::previousMatchAction(), EditActions::nextMatchAction(), findAllAction(),
                            stopFindReplaceAction()})
        searchPage->addAction(action);
    stack->addWidget(searchPage);

    noSearchPage = new TaskWidget(stack);
    noSearchPage->headerLabel->setText(UiString(noSearchActiveId).toString(true));
    noSearchPage->addAction(EditActions::findAction());
    noSearchPage->addAction(EditActions::replaceAction());
    stack->addWidget(noSearchPage);

    // Comes last because it needs all three pages and the table to exist.
    updateGui();
}

// The dock's actions are shared objects like those of EditActions: the constructor connects them
// and updateActions enables them through the same accessors.
QAction* FindReplaceDockWidget::findAllAction()
{
    return Static::constant([] { return dockAction("list", 0xe3bec9f2); });
}

QAction* FindReplaceDockWidget::selectAllAction()
{
    return Static::constant([] { return dockAction("selectAll", 0xe7305b14); });
}

QAction* FindReplaceDockWidget::replaceAllAction()
{
    return Static::constant([] { return dockAction("replace", 0xfba07ee8); });
}

QAction* FindReplaceDockWidget::removeMatchesAction()
{
    return Static::constant([] { return dockAction("remove", 0x687ee559); });
}

QAction* FindReplaceDockWidget::stopFindReplaceAction()
{
    return Static::constant([] { return dockAction("exit", 0x12d11437); });
}

QAction* FindReplaceDockWidget::refreshResultAction()
{
    return Static::constant([] { return dockAction("refresh", 0xd0007b18); });
}

QString FindReplaceDockWidget::searchText(SearchQuery const* query)
{
    // What the user typed, not the pattern made of it (a plain text is escaped there).
    return query ? query->term() : QString();
}

// Chooses between three states: no query, a query without a result (single matches are being
// stepped through), and a query with a result, even an empty one. The first two leave the old rows
// in the hidden table.
void FindReplaceDockWidget::updateGui()
{
    SearchQuery const* query = searchHandler ? searchHandler->query : nullptr;
    if (!query) {
        setWindowTitle(UiString(searchResultsId).toString(true));
        stack->setCurrentIndex(NoSearchPage);
    } else if (!query->result) {
        setWindowTitle(UiString(searchResultsId).toString(true));
        UiString const label = query->replacing
            ? UiString(currentlyReplacingId).arg(searchText(query)).arg(query->replacement)
            : UiString(currentlySearchingId).arg(searchText(query));
        searchPage->headerLabel->setText(label.toString(true));
        stack->setCurrentIndex(SearchPage);
    } else {
        SearchResult const* result = query->result;
        int const count = result->entries.size();
        UiString const title = query->replacing
            ? UiString(replacingMatchesId).arg(searchText(query)).arg(query->replacement).arg(count)
            : UiString(searchResultMatchesId).arg(searchText(query)).arg(count);
        setWindowTitle(title.toString(true));
        {
            // Rebuilding must not move the result's current entry.
            QSignalBlocker const blocker(resultTable);
            // Clearing and resizing can change the selection, and onSelectionChanged would then
            // write a wrong index into the result. The blocker silences only the table widget's
            // own signals; its model still informs the view, so the display stays correct.
            resultTable->clearContents();
            resultTable->setRowCount(count);
            // Columns count from 0, so 3 is the fourth one, the replaced text. It is of use only
            // while replacing.
            resultTable->setColumnHidden(3, !query->replacing);
            for (int row = 0; row < count; ++row) {
                SearchResultEntry const* entry = result->entries.at(row);
                // An entry without a file gets an empty name. Otherwise only the last part of the
                // path is shown: "/music/a/song.mp3" becomes "song.mp3".
                QString const path = entry->audioFile ? FileSystem::cleanPath(entry->audioFile->path()) : QString();
                QString const typeName = toUiString(entry->dataType).toString(true);
                resultTable->setItem(row, 0, new QTableWidgetItem(QFileInfo(path).fileName()));
                resultTable->setItem(row, 1, new QTableWidgetItem(typeName));
                resultTable->setItem(row, 2, new QTableWidgetItem(entry->text));
                if (!query->replacing)
                    continue;
                // Only tag items can be replaced. For another type of data the column repeats the
                // found text unchanged, with a warning icon and a tooltip giving the reason.
                if (entry->dataType.isTagItem()) {
                    resultTable->setItem(row, 3, new QTableWidgetItem(entry->replacedString(query)));
                } else {
                    auto* item = new QTableWidgetItem(IconProvider::icon("warning"), entry->text);
                    item->setToolTip(UiString(replacingImpossibleId)
                                         .arg(toUiString(entry->dataType).toString(false))
                                         .toString(true));
                    resultTable->setItem(row, 3, item);
                }
            }
            LayoutUtil::resizeColumnsToContents(resultTable);
        }
        // Done after the blocker has ended, so the selection signal runs again and the actions
        // follow it. An index of -1, meaning no current entry, selects nothing.
        if (result->currentIndex >= 0 && result->currentIndex < count)
            onResultIndexChanged(result->currentIndex);
        stack->setCurrentIndex(ResultPage);
    }
    // Has to follow the change of page, because updateActions asks the stack which page is
    // current.
    updateActions();
}

void FindReplaceDockWidget::updateActions()
{
    SearchQuery const* query = searchHandler ? searchHandler->query : nullptr;
    SearchResult const* result = query ? query->result : nullptr;
    bool const hasEntries = result && !result->entries.isEmpty();
    // Finding all is offered only until there is a result; from then on refreshing takes its
    // place.
    findAllAction()->setEnabled(query && !result);
    selectAllAction()->setEnabled(hasEntries);
    replaceAllAction()->setEnabled(query && query->replacing && hasEntries);
    // Visibility and enabling differ on purpose of the state: with a result that has no entries,
    // the action of a replacing query stays visible but disabled.
    replaceAllAction()->setVisible(query && query->replacing && result);
    // The page is tested too, because the hidden table may still have selected rows from an
    // earlier result.
    removeMatchesAction()->setEnabled(query && stack->currentIndex() == ResultPage
                                      && resultTable->selectionModel()->hasSelection());
    stopFindReplaceAction()->setEnabled(query);
    refreshResultAction()->setEnabled(result);
}

void FindReplaceDockWidget::setVisible(bool visible)
{
    // The base class goes first, so the main window works out its commands with the dock already
    // shown or hidden. Before any services are installed, that step is left out.
    ExtDockWidget::setVisible(visible);
    if (IMainWindowServices* services = IMainWindowServices::instance())
        services->updateActions();
}

void FindReplaceDockWidget::onFindAll()
{
    if (searchHandler && searchHandler->query)
        searchHandler->findAll();
}

void FindReplaceDockWidget::onRefreshResult()
{
    // Refreshing is the same complete search run again for the query that is still set.
    onFindAll();
}

void FindReplaceDockWidget::onSelectAll()
{
    SearchResult const* result = resultOf(searchHandler);
    if (!result || result->entries.isEmpty())
        return;
    QList<SearchResultEntry const*> entries;
    for (SearchResultEntry const* entry : result->entries)
        entries.append(entry);
    searchHandler->selectResultEntries(entries);
}

void FindReplaceDockWidget::onCellActivated(int row, int /*column*/)
{
    SearchResult const* result = resultOf(searchHandler);
    // The row is checked against the entries rather than the table, since it is used as an index
    // into their list.
    if (!result || row < 0 || row >= result->entries.size())
        return;
    searchHandler->selectResultEntries({result->entries.at(row)});
}

void FindReplaceDockWidget::onSelectionChanged()
{
    if (SearchResult* result = resultOf(searchHandler)) {
        // With several rows selected, the current row alone decides the entry. For 5 entries, row
        // 4 is stored as 4, while -1 (no current row) is stored as -1.
        int const row = resultTable->currentRow();
        result->currentIndex = row >= 0 && row < result->entries.size() ? row : -1;
    }
    updateActions();
}

void FindReplaceDockWidget::onResultIndexChanged(int resultIndex)
{
    if (resultIndex < 0 || resultIndex >= resultTable->rowCount())
        return;
    QAbstractItemModel* items = resultTable->model();
    QItemSelectionModel* selection = resultTable->selectionModel();
    // The current cell moves first, without touching the selection. The select call below triggers
    // onSelectionChanged, which reads the current row and would otherwise store the previous one.
    selection->setCurrentIndex(items->index(resultIndex, 0), QItemSelectionModel::NoUpdate);
    // Selects the whole row, from column 0 to the last one, and drops any other selection.
    selection->select(QItemSelection(items->index(resultIndex, 0), items->index(resultIndex, items->columnCount() - 1)),
                      QItemSelectionModel::ClearAndSelect);
}

void FindReplaceDockWidget::onStopFindReplace()
{
    // Taking the query away is what ends the search; the handler's queryChanged signal then leads
    // updateGui to the page without a search.
    if (searchHandler && searchHandler->query)
        searchHandler->setQuery(nullptr);
}

void FindReplaceDockWidget::onReplaceAll()
{
    SearchQuery const* query = searchHandler ? searchHandler->query : nullptr;
    // Taken before the search ends with the replacement.
    QString const text = searchText(query);
    QString const replacement = query && query->replacing ? query->replacement : QString();
    // Without a handler the count is 0. The message below appears in any case, so the user also
    // learns that nothing was replaced.
    int const count = searchHandler ? searchHandler->replaceAll() : 0;
    IUserPrompt::instance()->information(this, window()->windowTitle(),
                                         UiString(CountedText::id(matchesReplacedId, count)).arg(count).arg(text).arg(replacement).toString(true));
}

void FindReplaceDockWidget::onRemoveMatches()
{
    SearchResult const* result = resultOf(searchHandler);
    if (!result)
        return;
    QList<int> rows;
    {
        // While rows are being removed the table and the entries no longer match, so a selection
        // signal now would store a wrong current index.
        QSignalBlocker const blocker(resultTable);
        // A selected row yields one index for each of its selected cells; the set keeps each row
        // number once.
        QSet<int> selected;
        for (QModelIndex const& index : resultTable->selectionModel()->selectedIndexes())
            selected.insert(index.row());
        // Goes from the bottom up, so that a removal does not shift the rows still to be checked.
        // With rows 1 and 3 selected, 3 goes first and then 1, and the list becomes 3, 1; going
        // upwards, row 3 would have become row 2 by its turn.
        for (int row = resultTable->rowCount() - 1; row >= 0; --row) {
            if (selected.contains(row)) {
                resultTable->removeRow(row);
                rows.append(row);
            }
        }
    }
    if (rows.isEmpty()) {
        // Nothing was selected, so the handler is not called and the result stays as it is.
        updateActions();
        return;
    }
    // The handler deletes the entries highest first and announces the shorter list, which rebuilds
    // the table and the main window's highlight.
    searchHandler->removeResults(rows);
    updateActions();
}
