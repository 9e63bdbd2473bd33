#pragma once

#include "app/editors/TagEditorWidget.h"
#include "basalkit/image/CodedImage.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtGui/QPixmap>

class ActionTree;
class ArtworkDetailsWidget;
class ArtworkLabel;
class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TaskWidget;

// The editor of the album covers: one cover position at a time for all selected files, with a
// preview, the cover commands in a tool bar and context menu, and (outside the dock) the cover's
// properties beside the preview. Each position keeps an edit state: the image of every file and the
// values all files share; applying the edit rebuilds the cover items from that state.
class ArtworkTagEditorWidget : public TagEditorWidget
{
    Q_OBJECT

public:
    // The attributes of one cover, as indexes of the per-position lists.
    enum ArtworkAttribute : int {
        ImageData = 0,
        PictureType = 1,
        Width = 2,
        Height = 3,
        ByteSize = 4,
        StorageLocation = 5,
        Description = 6,
        ImageFormat = 7,
        Quality = 8,
        AttributeCount = 9,
    };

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

    // The edit state of one cover position.
    struct InternalData
    {
        // Every selected file's image as the position was built (empty where it has no cover).
        QHash<AudioFile const*, CodedImage> loadedImages;
        // The current image per file; resizing and converting replace entries.
        QHash<AudioFile const*, CodedImage> currentImages;
        QList<bool> isUniform;
        QList<bool> wasUniform;
        QList<QVariant> uniformValues;
    };

    ArtworkTagEditorWidget(TagItemType itemType, TagEditorType editorType, QWidget* parent);
    ~ArtworkTagEditorWidget() override;

    // AllValues or Dock: every cover of the files, with the commands that add and remove covers.
    bool isMultiMode() const;
    int currentIndex() const { return _currentIndex; }
    // The state of the current position; null without one.
    InternalData* currentData();
    QList<InternalData> const& editorData() const { return _data; }
    // The common image of the current position; empty when there is none or the images differ.
    CodedImage currentUniformImage() const;
    // The number of selected files that hold a cover at the current position.
    int coverFileCount() const;
    // The selected files as the undo texts name them.
    QString selectedFilesText() const;

    QAction* action(Command command) const { return _actions[command]; }
    ActionTree* actionTree() const { return _actionTree; }
    QToolBar* toolBar() const { return _toolBar; }
    QMenu* contextMenu() const { return _contextMenu; }
    TaskWidget* taskWidget() const { return _taskWidget; }
    QStackedWidget* previewStack() const { return _previewStack; }
    ArtworkLabel* artworkLabel() const { return _artworkLabel; }
    QLabel* infoLabel() const { return _infoLabel; }
    QLabel* positionLabel() const { return _positionLabel; }
    QToolButton* previousButton() const { return _previousButton; }
    QToolButton* nextButton() const { return _nextButton; }
    ArtworkDetailsWidget* detailsWidget() const { return _detailsWidget; }

    // Recomputes the common value of one attribute of a position from the files.
    void updateEditorData(int index, int attribute);
    void updateGui();
    // Sets the undo text of the edit and ends the edit.
    void finishEdit(QString const& description);

    // The covers that clipboard or drag data yields, owned by parent; none for data that converts
    // to no cover.
    static QList<TagItem*> mimeDataToTagItems(QMimeData const* data, QObject* parent);
    // Inserts the covers of the data in front of the current one; false when it yields none.
    bool insertMimeDataItems(QMimeData const* data);
    // Whether a drag with this data, source and actions may drop covers here.
    bool acceptsDrag(QMimeData const* data, QObject const* source, Qt::DropActions actions) const;
    // The picture shown while a cover is dragged: at most 256 x 256, at two thirds of its opacity.
    static QPixmap dragPixmap(QImage const& image);
    // The data a drag of the current cover carries; null without a common image.
    QMimeData* dragMimeData() const;
    // Makes the next editor refresh check the clipboard again.
    static void invalidateClipboardCheck();

public slots:
    void onShowPreviousArtwork();
    void onShowNextArtwork();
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
    void onContextMenu(QPoint const& pos);
    void onClipboardChanged();
    void onArtworkDragStarted();

protected:
    void setupEditor() override;
    void insertTagItemIndex(TagItem const* item, int index) override;
    void moveTagItemIndex(int from, int to) override;
    void removeTagItemIndex(int index) override;
    void prepareUpdateData() override;
    bool mustBeUpdated(AudioFile const* file, int index) const override;
    bool isEmptyData(AudioFile const* file, int index) const override;
    void updateTagItem(TagItem* item, AudioFile const* file, int index) const override;
    void editingFinishedEvent(QEvent* event) override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createActions();
    void createEditorData(int index);
    // Commits the properties form when it exists and a position is current.
    void commitDetails();
    void updatePreview(CodedImage const& image);
    void updateActions(bool hasImage);
    bool isPasteAcceptable() const;
    // Copies the current cover to the clipboard; false when nothing was copied.
    bool copyToClipboard();
    // Removes the current position without ending the edit.
    bool removeCurrent();

    int _currentIndex = -1;
    QList<InternalData> _data;

    QAction* _actions[CommandCount] = {};
    ActionTree* _actionTree = nullptr;
    QToolBar* _toolBar = nullptr;
    QMenu* _contextMenu = nullptr;
    QStackedWidget* _previewStack = nullptr;
    ArtworkLabel* _artworkLabel = nullptr;
    QLabel* _differentLabel = nullptr;
    QLabel* _invalidLabel = nullptr;
    TaskWidget* _taskWidget = nullptr;
    QLabel* _infoLabel = nullptr;
    QLabel* _positionLabel = nullptr;
    QToolButton* _previousButton = nullptr;
    QToolButton* _nextButton = nullptr;
    ArtworkDetailsWidget* _detailsWidget = nullptr;

    // The bytes the preview was last made from, so an unchanged cover is not decoded again.
    QByteArray _previewBytes;

    struct ClipboardCheck
    {
        bool needsCheck;
        bool acceptable;
    };
    // Whether the clipboard holds covers; shared by every editor of the process.
    inline static ClipboardCheck _isClipboardAcceptable{true, false};
};
