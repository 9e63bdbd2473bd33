#pragma once

#include <QtCore/QObject>

#include <functional>

class ActionTree;
class ArtworkTagEditorWidget;
class QAction;
class QWidget;

// The album cover editor's commands: their actions (tool bar, context menu, the task list of an
// empty editor and the window's ribbon), which of them are shown and enabled, and what each does.
// Owned by the editor it works on.
class ArtworkEditorCommands : public QObject
{
    Q_OBJECT

public:
    enum Command : int {
        Download,
        Import,
        Export,
        Cut,
        Copy,
        Paste,
        Remove,
        Resize,
        Convert,
        Reorder,
        Relocate,
        Properties,
        FullSize,
        DragDrop,
        CommandCount,
    };

    explicit ArtworkEditorCommands(ArtworkTagEditorWidget* editor);

    QAction* action(Command command) const { return _actions[command]; }
    // The commands in their groups, as the tool bar and the ribbon show them.
    ActionTree* actionTree() const { return _actionTree; }

    // Shows and enables the commands for the editor's state; hasImage: the current position holds
    // one common image.
    void updateActions(bool hasImage);

    // Runs the cover download over the main window's selection, the editor as the parent of its
    // questions; installed by the main window. The download applies its own update to the main
    // window's files, so it is offered in the dock only: a dialog's OK would write its older
    // covers over it.
    inline static std::function<void(QWidget* editor)> downloadCommand;

public slots:
    void onDownloadArtwork();
    void onImportArtwork();
    void onExportArtwork();
    void onCutArtwork();
    void onCopyArtwork();
    void onPasteArtwork();
    void onRemoveArtwork();
    void onResizeArtwork();
    void onConvertArtwork();
    void onReorderArtwork();
    void onRelocateArtwork();
    void onShowArtworkInfo();
    void onShowArtworkImage();

private:
    void createActions();
    // Removes the current position without ending the edit.
    bool removeCurrent();

    ArtworkTagEditorWidget* _editor;
    QAction* _actions[CommandCount] = {};
    ActionTree* _actionTree = nullptr;
};
