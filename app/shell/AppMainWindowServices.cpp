/*
 * Gives the rest of the program access to the main window by passing each call on to the window,
 * its model, its command tree or the edit commands. The model is looked up anew on each call, so
 * the getters return null while the window has no model.
 */
#include "app/shell/AppMainWindowServices.h"

#include "app/script/AppModel.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowCommandBars.h"
#include "app/shell/EditActions.h"
#include "app/shell/common/ActionTree.h"

// The window is still under construction when it passes itself in, so the pointer may only be
// stored here.
AppMainWindowServices::AppMainWindowServices(AppMainWindow* window)
    : _window(window)
{
}

QWidget* AppMainWindowServices::dialogParent()
{
    return _window;
}

QString AppMainWindowServices::dialogTitle() const
{
    return _window->windowTitle();
}

void AppMainWindowServices::setBusyCursor(bool busy)
{
    // Calls aren't counted: a single false ends the wait cursor however many times true was
    // passed.
    if (busy)
        _window->setCursor(Qt::WaitCursor);
    else
        _window->unsetCursor();
}

AudioFileModelData* AppMainWindowServices::modelData()
{
    AppModel const* model = _window->appModel();
    return model ? model->modelData() : nullptr;
}

AudioFileModel* AppMainWindowServices::tableModel()
{
    AppModel const* model = _window->appModel();
    return model ? model->tableModel() : nullptr;
}

IAudioFileModel* AppMainWindowServices::fileModel()
{
    AppModel const* model = _window->appModel();
    return model ? model->model() : nullptr;
}

OperationQueue* AppMainWindowServices::operationQueue()
{
    AppModel const* model = _window->appModel();
    return model ? model->operationQueue() : nullptr;
}

ModifiedSelectionTracker* AppMainWindowServices::changeTracker()
{
    AppModel const* model = _window->appModel();
    return model ? model->changeTracker() : nullptr;
}

SearchHandler* AppMainWindowServices::searchHandler()
{
    AppModel const* model = _window->appModel();
    return model ? model->searchHandler() : nullptr;
}

void AppMainWindowServices::updateActions()
{
    AppMainWindowCommandBars const* bars = _window->commandBars();
    // There is no tree until the window has created its commands; calls before that do nothing.
    if (ActionTree* tree = bars ? bars->actionTree() : nullptr)
        tree->updateActions();
}

QAction* AppMainWindowServices::editSelectionAction()
{
    return EditActions::editSelectionAction();
}

void AppMainWindowServices::onSettingsChanged()
{
    _window->onSettingsChanged();
}
