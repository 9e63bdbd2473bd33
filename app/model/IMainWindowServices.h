#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

class AudioFileModel;
class AudioFileModelData;
class AudioFileSelection;
class BufferedLogger;
class IAudioFileModel;
class ModifiedSelectionTracker;
class OperationQueue;
class ProgressThread;
class QAction;
class QItemSelectionModel;
class QWidget;
class SearchHandler;

// What the flows, tools and editors of the program need of the main window: its dialog parent and
// title, the busy cursor, the data model objects it owns, the table's selection and current cell,
// and the progress, log messages, hints and questions the data model's flows show. The main window
// implements it through DesktopMainWindowServices, which answers with the program's dialogs; tests
// implement it over real model objects, answering themselves or with the program's dialogs.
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
    // The selection model of the table (its selected cells and current cell, on fileModel()); null
    // when there is no table.
    virtual QItemSelectionModel* tableSelectionModel() = 0;
    // The command "edit currently selected tags" (F2); null while there is none.
    virtual QAction* editSelectionAction() { return nullptr; }
    // Applies the settings the window shows (command bars, columns, colours) after the settings
    // dialog saved them.
    virtual void onSettingsChanged() {}

    // Runs one worker under the progress dialog over the window, with a bar or (for work of open
    // length) without one; true when it finished.
    virtual bool runProgressThread(ProgressThread* thread, bool showProgressBar) = 0;
    // Runs the workers as one job under the text, with a bar; true when all of them finished. A
    // canceled worker is no longer the caller's: it deletes itself when it ends.
    virtual bool runProgressThreads(QList<ProgressThread*> const& threads, QString const& text) = 0;
    // Shows what the logger collected in the log message dialog.
    virtual void showLogMessages(BufferedLogger const& logger) = 0;
    // Asks a question with the answers Yes and No, the given one the default; true for Yes.
    virtual bool askYesNo(QString const& question, bool yesByDefault) = 0;
    // Tells the user something in an information box.
    virtual void showInformation(QString const& text) = 0;
    // Shows a hint in rich text with the box "Don't show this message again"; true when the user
    // ticked it.
    virtual bool showHint(QString const& richText) = 0;

    // The installed services (the main window once it exists); null before.
    static IMainWindowServices* instance();
    // Installs the services (not owned); nullptr removes them.
    static void install(IMainWindowServices* services);
};
