#pragma once

#include "app/model/AudioFileSelection.h"
#include "app/shell/common/DesktopMainWindowServices.h"

class AppMainWindow;

// What the main window offers the rest of the program (installed as the main window services for
// the run): the window as the parent of every dialog, its model objects, the table's current cell
// selection, its table, its root command tree and its settings handler.
class AppMainWindowServices : public DesktopMainWindowServices
{
public:
    // The window is not owned. Its model objects are read from it (null before it has made them).
    explicit AppMainWindowServices(AppMainWindow* window);

    QWidget* dialogParent() override;
    QString dialogTitle() const override;
    void setBusyCursor(bool busy) override;
    AudioFileModelData* modelData() override;
    AudioFileModel* tableModel() override;
    IAudioFileModel* fileModel() override;
    AudioFileSelection currentSelection() const override { return _currentSelection; }
    OperationQueue* operationQueue() override;
    ModifiedSelectionTracker* changeTracker() override;
    SearchHandler* searchHandler() override;
    QTableView* tableView() override { return _tableView; }
    void updateActions() override;
    // "Edit currently selected tags" (F2).
    QAction* editSelectionAction() override;
    void onSettingsChanged() override;

    // The window replaces the selection on every change of the table's selection.
    void setCurrentSelection(AudioFileSelection const& selection) { _currentSelection = selection; }
    void setTableView(QTableView* view) { _tableView = view; }

private:
    AppMainWindow* _window;
    AudioFileSelection _currentSelection;
    QTableView* _tableView = nullptr;
};
