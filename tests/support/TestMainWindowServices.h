#pragma once

#include "app/model/ModelDataType.h"
#include "app/shell/common/DesktopMainWindowServices.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <memory>

class AudioFileProxyModel;
class QMainWindow;

// The main window's services for tests, over the model objects the main window makes (one
// AppModel, with the program's 14 default columns) and an offscreen table view on its proxy inside
// a plain window; the view takes the selections the models ask for.
//
// Installs itself as IMainWindowServices::instance() while it lives. Use one per test function
// (or per test class), e.g.
//     TestMainWindowServices window;
//     AudioFileHandler::addAudioFiles(paths, QString());
//     QCOMPARE(window.tableModel()->rowCount(), 3);
class TestMainWindowServices : public DesktopMainWindowServices
{
public:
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
    AudioFileModelData* modelData() override;
    AudioFileModel* tableModel() override;
    IAudioFileModel* fileModel() override;
    AudioFileSelection currentSelection() const override;
    OperationQueue* operationQueue() override;
    ModifiedSelectionTracker* changeTracker() override;
    SearchHandler* searchHandler() override;
    QTableView* tableView() override;
    // Reads the highlight colours again, as the main window does after the settings dialog.
    void onSettingsChanged() override;

    QMainWindow* window() const;
    AudioFileProxyModel* proxyModel() const;
    // Installs a search handler (not owned) in place of the model objects' own one.
    void setSearchHandler(SearchHandler* handler);
    // How often the busy cursor was set, and whether it is set now.
    int busyCursorCount() const;
    bool isBusy() const;
    // Selects every cell of the table (the current selection then holds them all).
    void selectAll();
    // Cancels the next progress dialog over the window as soon as it exists (before it shows);
    // the job then stops after the file each worker is busy with.
    void cancelNextProgress();

private:
    struct Objects;
    std::unique_ptr<Objects> _objects;
};
