#pragma once

#include <QtCore/QObject>

class ActionTree;
class AudioFileModelData;
class AudioFileSelection;
class BufferedLogger;
class Operation;
class OperationQueue;
class QDockWidget;
class QEvent;
class QMainWindow;
class SearchHandler;

// The main window's five docks: the tag editor and the file browser (tabbed) above the album
// cover dock on the left, the search results and the program log (tabbed) at the bottom. It builds
// them into the window, hands the editor docks the selection and the operations, and keeps the
// docks' sizes sensible: on the first start, when a bottom dock opens, and when the cover dock's
// content comes to need more height.
class AppMainWindowDocks : public QObject
{
    Q_OBJECT

public:
    // The docks go into the window, which owns them.
    explicit AppMainWindowDocks(QMainWindow* window);

    // Builds the docks over the model objects and adds them to the window.
    void create(OperationQueue* queue, AudioFileModelData* modelData, SearchHandler* searchHandler,
                BufferedLogger* programLogger);

    // Null until create() has run.
    QDockWidget* tagEditorDock() const { return _tagEditorDock; }
    QDockWidget* displayFilterDock() const { return _displayFilterDock; }
    QDockWidget* artworkDock() const { return _artworkDock; }
    QDockWidget* findReplaceDock() const { return _findReplaceDock; }
    QDockWidget* logDock() const { return _logDock; }
    // The command tree of the cover dock's editor; null when it brings none.
    ActionTree* artworkEditorCommands() const;

    // Both editor docks load their editors from the selection's current tags.
    void setSelection(AudioFileSelection const& selection);
    // The editor docks read the files whose tags the operation replaced again.
    void noteOperation(Operation* operation);

    // The first start's arrangement: the bottom docks hidden; once the window is shown at its size,
    // the left docks take at most 30 % of its width and the cover dock the height its content needs.
    void arrangeForFirstStart();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitDocksOnFirstStart();
    // A bottom dock that opens takes at most a third of the table's height.
    void fitOpenedBottomDock(QDockWidget* dock);
    // A docked cover dock whose content's least height grew gets that height.
    void fitGrownDock(QDockWidget* dock);

    QMainWindow* _window;
    QDockWidget* _tagEditorDock = nullptr;
    QDockWidget* _displayFilterDock = nullptr;
    QDockWidget* _artworkDock = nullptr;
    QDockWidget* _findReplaceDock = nullptr;
    QDockWidget* _logDock = nullptr;
    bool _fitDocksOnShow = false;
    // The cover dock's least height when last seen.
    int _coverDockLeastHeight = 0;

    static constexpr unsigned int tagEditorId = 0xeb403899;
    static constexpr unsigned int fileBrowserId = 0x1bbcbdf3;
    static constexpr unsigned int programLogId = 0x8c88e8d5;
};
