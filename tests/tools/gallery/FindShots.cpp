// Find and replace: the dialog in its two modes and the dock of search results beside the table.

#include "tests/tools/gallery/Gallery.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/OperationQueue.h"
#include "app/script/SearchHandler.h"
#include "app/script/SearchQuery.h"
#include "app/shell/FindReplaceDockWidget.h"
#include "app/tools/FindReplaceDialog.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestMainWindow.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableView>

namespace {

// A table of a few invented tracks with a search handler and the dock, as the main window has
// them.
struct FindWindow
{
    TestMainWindow window;
    SearchHandler handler;
    FindReplaceDockWidget* dock;

    FindWindow()
        : handler(window.fileModel(), window.operationQueue())
        , dock(new FindReplaceDockWidget(&handler, window.window()))
    {
        QObject::connect(window.proxyModel(), &AudioFileProxyModel::modelChanged, &handler,
                         &SearchHandler::onModelChanged);
        window.setSearchHandler(&handler);
        window.window()->addDockWidget(Qt::BottomDockWidgetArea, dock);
        QStringList descriptions;
        for (char const* title : {"Lanterns on the Quay", "Salt and Cedar", "The Long Pier", "Northbound",
                                  "Harbour Lanterns", "Pier at Night"})
            descriptions << QStringLiteral("Harbour Lights|Ana Harrow|Ana Harrow||%1").arg(QString::fromUtf8(title));
        auto* insert = new ModelInsertOperation(AudioFileSelection(window.fileModel()));
        insert->setAudioFiles(AppTestUtil::taggedFiles(descriptions, nullptr));
        window.operationQueue()->apply(insert);
        window.tableView()->clearSelection();
        window.window()->resize(1300, 720);
    }
};

} // namespace

// The dialog in find mode with wildcards, then in replace mode with regular expressions and a
// comparison operator of text.
GALLERY_SHOT(findReplaceDialog)
{
    FindWindow w;
    w.window.window()->show();
    FindReplaceDialog dialog(w.window.fileModel(), &w.handler, w.window.window());
    dialog.setFindMode(true);
    dialog.updateGui();
    dialog.widgets().findField->setText(QStringLiteral("Lantern*"));
    dialog.widgets().wildcardsBox->click();
    camera.shoot(&dialog, QStringLiteral("find"));
    dialog.setFindMode(false);
    dialog.widgets().regexBox->click();
    dialog.widgets().findField->setText(QStringLiteral("(Pier|Quay)"));
    dialog.widgets().replaceField->setText(QStringLiteral("\\1 Road"));
    dialog.widgets().operatorButtons.at(3)->setChecked(true);
    dialog.updateGui();
    camera.shoot(&dialog, QStringLiteral("replace"));
    dialog.widgets().findField->setText(QStringLiteral("(Pier"));
    camera.shoot(&dialog, QStringLiteral("invalid"));
}

// The dock beside the table: no search, a stepping search, and the list of a replacing find-all.
GALLERY_SHOT(findReplaceDock)
{
    FindWindow w;
    camera.shoot(w.window.window(), QStringLiteral("none"));
    SearchScope scope(w.window.fileModel());
    scope.setScopeToAllFiles({});
    scope.refresh();
    auto* query = new SearchQuery(QRegularExpression(QStringLiteral("Pier|Lantern")), scope,
                                  SearchQueryComparisonOperator::Contains);
    w.handler.setQuery(query);
    camera.shoot(w.window.window(), QStringLiteral("searching"));
    query->setReplaceText(QStringLiteral("Harbour"), false);
    w.handler.findAll();
    w.dock->resultTable->selectRow(1);
    camera.shoot(w.window.window(), QStringLiteral("matches"));
}
