#pragma once

#include "app/shell/common/DesktopMainWindowServices.h"
#include "tests/support/TestMainWindowServices.h"

class QMainWindow;

// The main window's services for the tests of the windows: TestMainWindowServices with an offscreen
// table view on its proxy inside a plain main window (the table shares its selection), answering
// with the program's dialogs over that window, through the prompt interface, as the program does.
//
// Installs itself as IMainWindowServices::instance() while it lives, e.g.
//     ScriptedUserPrompt prompt;
//     TestMainWindow window;
//     FileActions::removeFiles(FileActions::allFiles());
class TestMainWindow : public TestMainWindowServices, public DesktopMainWindowServices
{
public:
    explicit TestMainWindow(QList<ModelDataType> const& columns = defaultColumns());
    ~TestMainWindow() override;

    QWidget* dialogParent() override;
    QTableView* tableView() override;
    QItemSelectionModel* tableSelectionModel() override;
    bool runProgressThread(ProgressThread* thread, bool showProgressBar) override;
    bool runProgressThreads(QList<ProgressThread*> const& threads, QString const& text) override;
    void showLogMessages(BufferedLogger const& logger) override;
    bool askYesNo(QString const& question, bool yesByDefault) override;
    void showInformation(QString const& text) override;
    bool showHint(QString const& richText) override;

    QMainWindow* window() const;
    void selectAll() override;
    // Cancels the next progress dialog over the window as soon as it exists (before it shows);
    // the job then stops after the file each worker is busy with.
    void cancelNextProgress() override;

private:
    struct Widgets;
    std::unique_ptr<Widgets> _widgets;
};
