/*
 * Takes the place of the main window for code that reaches it through
 * IMainWindowServices::instance(). Requests for the model, queue, tracker or table view return
 * null, so this suits code that does not need them. What a test can observe is updateActionsCount.
 */
#pragma once

#include "app/shell/common/DesktopMainWindowServices.h"

// Main window services that hold nothing and count the command refreshes asked of them; installed
// while they live.
class FakeMainWindowServices : public DesktopMainWindowServices
{
public:
    FakeMainWindowServices() { IMainWindowServices::install(this); }
    ~FakeMainWindowServices() override
    {
        // Another object may have been installed in the meantime; clearing without this check
        // would remove that one.
        if (IMainWindowServices::instance() == this)
            IMainWindowServices::install(nullptr);
    }

    QWidget* dialogParent() override { return nullptr; }
    QString dialogTitle() const override { return QString(); }
    void setBusyCursor(bool) override {}
    AudioFileModelData* modelData() override { return nullptr; }
    AudioFileModel* tableModel() override { return nullptr; }
    IAudioFileModel* fileModel() override { return nullptr; }
    AudioFileSelection currentSelection() const override;
    OperationQueue* operationQueue() override { return nullptr; }
    ModifiedSelectionTracker* changeTracker() override { return nullptr; }
    SearchHandler* searchHandler() override { return nullptr; }
    QTableView* tableView() override { return nullptr; }
    void updateActions() override { ++updateActionsCount; }

    int updateActionsCount = 0;
};
