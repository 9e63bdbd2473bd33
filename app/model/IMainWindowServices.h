#pragma once

#include <QtCore/QString>

class AudioFileModel;
class AudioFileModelData;
class AudioFileSelection;
class IAudioFileModel;
class ModifiedSelectionTracker;
class OperationQueue;
class QAction;
class QTableView;
class QWidget;
class SearchHandler;

// What the flows, tools and editors of the program need of the main window: its dialog parent and
// title, the busy cursor, the data model objects it owns, the table and the current cell selection.
// The main window implements it; tests implement it over real model objects and an offscreen table.
class IMainWindowServices
{
public:
    virtual ~IMainWindowServices() = default;

    // The parent of the program's dialogs and the title they take.
    virtual QWidget* dialogParent() = 0;
    virtual QString dialogTitle() const = 0;
    // Shows or clears the wait cursor over the window.
    virtual void setBusyCursor(bool busy) = 0;
    // Brings the enabled and checked state of the window's commands up to date (the docks call it
    // when they are shown or hidden).
    virtual void updateActions() {}

    // The one store of loaded files.
    virtual AudioFileModelData* modelData() = 0;
    // The table model over the displayed files, and the model the table shows (its sort/filter proxy).
    virtual AudioFileModel* tableModel() = 0;
    virtual IAudioFileModel* fileModel() = 0;
    // The table's current cell selection, on fileModel().
    virtual AudioFileSelection currentSelection() const = 0;
    virtual OperationQueue* operationQueue() = 0;
    virtual ModifiedSelectionTracker* changeTracker() = 0;
    virtual SearchHandler* searchHandler() = 0;
    virtual QTableView* tableView() = 0;
    // The command "edit currently selected tags" (F2); null while there is none.
    virtual QAction* editSelectionAction() { return nullptr; }
    // Applies the settings the window shows (command bars, columns, colours) after the settings
    // dialog saved them.
    virtual void onSettingsChanged() {}

    // The installed services (the main window once it exists); null before.
    static IMainWindowServices* instance();
    // Installs the services (not owned); nullptr removes them.
    static void install(IMainWindowServices* services);
};
