#pragma once

#include "app/editors/ArtworkEditState.h"
#include "app/editors/TagEditorWidget.h"

#include <QtCore/QByteArray>

class ArtworkDataTransfer;
class ArtworkDetailsWidget;
class ArtworkEditorCommands;
class ArtworkLabel;
class QLabel;
class QMainWindow;
class QMenu;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TaskWidget;

// The editor of the album covers: one cover position at a time for all selected files, with a
// preview, the cover commands in a tool bar and context menu, and (outside the dock) the cover's
// properties beside the preview. The work is shared by role: the edit state of the positions
// (ArtworkEditState), the commands (ArtworkEditorCommands: actions, updateActions and the command
// slots such as onDownloadArtwork), and the clipboard and drag handling (ArtworkDataTransfer).
// The editor itself builds and refreshes the widgets and answers the base class.
class ArtworkTagEditorWidget : public TagEditorWidget
{
    Q_OBJECT

public:
    // The editor's widgets, made by the constructor; the optional ones are null where the editor
    // type has none (the info label only in the dock, the properties form only outside it).
    struct Widgets
    {
        QToolBar* toolBar = nullptr;
        QMenu* contextMenu = nullptr;
        QStackedWidget* previewStack = nullptr;
        ArtworkLabel* artworkLabel = nullptr;
        QLabel* differentLabel = nullptr;
        QLabel* invalidLabel = nullptr;
        TaskWidget* taskWidget = nullptr;
        QLabel* infoLabel = nullptr;
        QLabel* positionLabel = nullptr;
        QToolButton* previousButton = nullptr;
        QToolButton* nextButton = nullptr;
        ArtworkDetailsWidget* detailsWidget = nullptr;
    };

    ArtworkTagEditorWidget(TagItemType itemType, TagEditorType editorType, QWidget* parent);
    ~ArtworkTagEditorWidget() override;

    ArtworkEditState& editState() { return _state; }
    ArtworkEditState const& editState() const { return _state; }
    ArtworkEditorCommands* commands() const { return _commands; }
    ArtworkDataTransfer* dataTransfer() const { return _transfer; }
    Widgets const& widgets() const { return _widgets; }

    // AllValues or Dock: every cover of the files, with the commands that add and remove covers.
    bool isMultiMode() const;
    // The number of selected files that hold a cover at the current position.
    int coverFileCount() const;
    // The selected files as the undo texts name them.
    QString selectedFilesText() const;

    void updateGui();
    // Commits the properties form when it exists and a position is current.
    void commitDetails();
    // Sets the undo text of the edit and ends the edit.
    void finishEdit(QString const& description);

    // Public here: the commands and a drop add, move and remove positions.
    void insertTagItemIndex(TagItem const* item, int index) override;
    void moveTagItemIndex(int from, int to) override;
    void removeTagItemIndex(int index) override;

public slots:
    void onShowPreviousArtwork();
    void onShowNextArtwork();

protected:
    void setupEditor() override;
    void prepareUpdateData() override;
    bool mustBeUpdated(AudioFile const* file, int index) const override;
    bool isEmptyData(AudioFile const* file, int index) const override;
    void updateTagItem(TagItem* item, AudioFile const* file, int index) const override;
    void editingFinishedEvent(QEvent* event) override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The parts the constructor builds: the tool bar of the commands (in the window's tool bar
    // area) with the context menu of the same actions; the preview stack with the cover, the
    // "different" and the "invalid" labels; the task list shown without a cover; the dock's
    // information line, the position and the buttons to the previous and the next cover.
    void buildToolBar(QMainWindow* window);
    void buildPreview(QVBoxLayout* box);
    void buildTaskWidget(QVBoxLayout* box);
    void buildNavigation(QVBoxLayout* box);
    void updatePreview(CodedImage const& image);
    // In the dock: the least height of the widgets shown.
    void fitLeastHeight();

    ArtworkEditState _state;
    ArtworkEditorCommands* _commands = nullptr;
    ArtworkDataTransfer* _transfer = nullptr;
    Widgets _widgets;
    // The bytes the preview was last made from, so an unchanged cover is not decoded again.
    QByteArray _previewBytes;
    // Which widgets showed at the last fit of the least height (-1: none yet).
    int _fittedWidgets = -1;
};
