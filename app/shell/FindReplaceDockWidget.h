#pragma once

#include "facetkit/widgets/ExtDockWidget.h"

class ExtTableWidget;
class QAction;
class QMainWindow;
class QStackedWidget;
class QToolBar;
class SearchHandler;
class SearchQuery;
class TaskWidget;

// The dock "search results" of the main window. It follows the active search of the search
// handler: without a search it offers the find and replace commands; while a search steps from
// cell to cell it shows what is searched with the stepping commands; after a find-all it lists
// every match, from which matches are selected in the table, replaced all at once or dropped from
// the list.
class FindReplaceDockWidget : public ExtDockWidget
{
    Q_OBJECT

public:
    // The pages of the stack.
    enum Page { ResultPage = 0, SearchPage = 1, NoSearchPage = 2 };

    // The main window's search handler; not owned.
    FindReplaceDockWidget(SearchHandler* searchHandler, QWidget* parent);

    // The dock's commands: process-wide actions; each dock connects them to its slots.
    static QAction* findAllAction();
    static QAction* selectAllAction();
    static QAction* replaceAllAction();
    static QAction* removeMatchesAction();
    static QAction* stopFindReplaceAction();
    static QAction* refreshResultAction();

    // What a search looks for, as messages show it: the pattern of its expression or its number;
    // empty without a query.
    static QString searchText(SearchQuery const* query);

    void updateActions();
    void setVisible(bool visible) override;

    SearchHandler* const searchHandler;
    QStackedWidget* stack = nullptr;
    ExtTableWidget* resultTable = nullptr;
    TaskWidget* noSearchPage = nullptr;
    TaskWidget* searchPage = nullptr;
    QMainWindow* resultWindow = nullptr;
    QToolBar* toolBar = nullptr;

public slots:
    void onFindAll();
    void onSelectAll();
    void onReplaceAll();
    void onRemoveMatches();
    void onStopFindReplace();
    void onRefreshResult();
    void onSelectionChanged();
    void onCellActivated(int row, int column);
    void onResultIndexChanged(int resultIndex);
    void updateGui();

private:
    static constexpr unsigned int fileNameId = 0x349a3bb8;
    static constexpr unsigned int columnId = 0xec62bea0;
    static constexpr unsigned int textId = 0x4a05879d;
    static constexpr unsigned int replacedTextId = 0x9d1994ef;
    static constexpr unsigned int noSearchActiveId = 0xee376286;
    static constexpr unsigned int searchResultsId = 0xc5efc87b;
    static constexpr unsigned int currentlyReplacingId = 0x9cedbfc9;
    static constexpr unsigned int currentlySearchingId = 0xdfed9517;
    static constexpr unsigned int replacingMatchesId = 0xaa7b6d1a;
    static constexpr unsigned int searchResultMatchesId = 0xf9368c95;
    static constexpr unsigned int replacingImpossibleId = 0xa6b06ec5;
    static constexpr unsigned int matchesReplacedId = 0x6bc3058a;
};
