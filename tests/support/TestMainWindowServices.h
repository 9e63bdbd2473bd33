#pragma once

#include "app/model/IMainWindowServices.h"
#include "app/model/ModelDataType.h"
#include "basalkit/messages/LogEvent.h"

#include <QtCore/QList>
#include <QtCore/QQueue>
#include <QtCore/QString>
#include <memory>

class AppModel;
class AudioFileProxyModel;
class ProgressObject;

// The main window's services for tests, without a window: the model objects the main window makes
// (one AppModel, with the program's 14 default columns by default) and a selection model on its
// proxy that takes the selections the models ask for, as the table does. What the program shows
// in its dialogs is recorded and answered here: a question takes the next of yesNoAnswers (No when
// none is queued), a hint the next of hintAnswers (its box left unticked when none is queued), and
// workers run to their end while the test's event loop turns, without a progress window.
//
// Installs itself as IMainWindowServices::instance() while it lives. Use one per test function
// (or per test class), e.g.
//     TestMainWindowServices window;
//     AudioFileHandler::addAudioFiles(paths, QString());
//     QCOMPARE(window.tableModel()->rowCount(), 3);
//
// The tests of the windows use TestMainWindow (TestMainWindow.h), which adds a table view in a
// main window and answers with the program's dialogs instead.
class TestMainWindowServices : public virtual IMainWindowServices
{
public:
    // One request for the user, in the order they came.
    struct Request
    {
        QString kind; // "question", "information", "log", "hint"
        QString text; // the question, information or hint; the messages of a log, one a line
        bool yesByDefault = false; // of a question
        QList<LogEvent> events; // of a log
    };

    explicit TestMainWindowServices(QList<ModelDataType> const& columns = defaultColumns());
    ~TestMainWindowServices() override;

    TestMainWindowServices(TestMainWindowServices const&) = delete;
    TestMainWindowServices& operator=(TestMainWindowServices const&) = delete;

    // The program's default columns: file name, title, artist, album artist, album, album cover,
    // track number and count, disc number and count, release date, part of compilation, genre,
    // rating.
    static QList<ModelDataType> defaultColumns();

    QWidget* dialogParent() override;
    QString dialogTitle() const override;
    void setBusyCursor(bool busy) override;
    void updateActions() override;
    AudioFileModelData* modelData() override;
    AudioFileModel* tableModel() override;
    IAudioFileModel* fileModel() override;
    AudioFileSelection currentSelection() const override;
    OperationQueue* operationQueue() override;
    ModifiedSelectionTracker* changeTracker() override;
    SearchHandler* searchHandler() override;
    QItemSelectionModel* tableSelectionModel() override;
    QAction* editSelectionAction() override;
    // Reads the highlight colours again, as the main window does after the settings dialog.
    void onSettingsChanged() override;
    bool runProgressThread(ProgressThread* thread, bool showProgressBar) override;
    bool runProgressThreads(QList<ProgressThread*> const& threads, QString const& text) override;
    void showLogMessages(BufferedLogger const& logger) override;
    bool askYesNo(QString const& question, bool yesByDefault) override;
    void showInformation(QString const& text) override;
    bool showHint(QString const& richText) override;

    AppModel* appModel() const;
    AudioFileProxyModel* proxyModel() const;
    // Installs a search handler (not owned) in place of the model objects' own one.
    void setSearchHandler(SearchHandler* handler);
    // The command "edit currently selected tags" that editSelectionAction() gives (not owned).
    void setEditSelectionAction(QAction* action);
    // How often the busy cursor was set, and whether it is set now.
    int busyCursorCount() const;
    bool isBusy() const;
    // How often the window's commands were brought up to date.
    int updateActionsCount() const;
    // Selects every cell of the table (the current selection then holds them all), or the cells
    // of the selection.
    virtual void selectAll();
    void select(AudioFileSelection const& selection);
    // Cancels the job that runs now, else the next one as soon as it starts; the job then stops
    // after the file each worker is busy with.
    virtual void cancelNextProgress();
    // How many jobs ran (one per runProgressThread or runProgressThreads).
    int progressRunCount() const;

    // Answers, taken in order.
    QQueue<bool> yesNoAnswers;
    QQueue<bool> hintAnswers;

    QList<Request> requests;
    // The requests of one kind.
    QList<Request> requestsOf(QString const& kind) const;

private:
    bool runJob(ProgressObject* progress, QList<ProgressThread*> const& threads);

    struct Objects;
    std::unique_ptr<Objects> _objects;
};
