// The edit and tools commands as ribbon pages over a table with a selected column, and the dialog
// of the swap command.

#include "tests/tools/gallery/Gallery.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/OperationQueue.h"
#include "app/shell/common/ActionTree.h"
#include "app/shell/EditActions.h"
#include "app/shell/ToolsActions.h"
#include "facetkit/ribbon/RibbonBar.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestMainWindow.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>

// Fills a table with three rows, puts a ribbon made from two command trees above it, and
// photographs each ribbon page and then one dialog. The steps build on each other: the rows must
// exist before cells are selected, and the selection must be made before the actions are
// refreshed. The dialog is caught by a handler on the camera, which therefore has to be set before
// the command runs.
GALLERY_SHOT(editCommands)
{
    TestMainWindow window;
    auto* operation = new ModelInsertOperation(AudioFileSelection(window.fileModel()));
    operation->setAudioFiles(AppTestUtil::taggedFiles({QStringLiteral("Harbour Lights|Ola Brenner|Ola Brenner||Tide"),
                                                       QStringLiteral("Harbour Lights|Ola Brenner|Ola Brenner||Pier"),
                                                       QStringLiteral("Harbour Lights|Ola Brenner|Ola Brenner||Gulls")},
                                                      nullptr));
    window.operationQueue()->apply(operation);

    ActionTree root(window.window());
    auto* edit = new EditActions(window.window());
    auto* tools = new ToolsActions(window.window());
    root.addChildTree(edit);
    root.addChildTree(tools);
    RibbonBar* ribbon = root.toRibbonBar(window.window());
    window.window()->setMenuWidget(ribbon);
    QAbstractItemModel* model = window.tableView()->model();
    // Selects column 1 in rows 0 to 2, one cell for each record inserted above. With fewer rows
    // the second index would be invalid.
    window.tableView()->selectionModel()->select(QItemSelection(model->index(0, 1), model->index(2, 1)),
                                                 QItemSelectionModel::ClearAndSelect);
    root.updateActions();
    window.window()->resize(1300, 520);
    camera.shoot(window.window(), QStringLiteral("edit"));
    // The tools tree joined the root last, so its page is taken from the end of the tabs; a tree
    // added after it would be photographed instead.
    ribbon->tabWidget()->setCurrentIndex(ribbon->tabWidget()->count() - 1);
    camera.shoot(window.window(), QStringLiteral("tools"));

    // Shoots the dialog, then answers as if it had been cancelled.
    camera.execHandler = [&camera](QDialog* dialog) {
        camera.shoot(dialog, QStringLiteral("swap"));
        return int(QDialog::Rejected);
    };
    edit->onSwap();
}
