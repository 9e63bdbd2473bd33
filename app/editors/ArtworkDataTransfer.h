#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtGui/QPixmap>

class ArtworkTagEditorWidget;
class QDragEnterEvent;
class QDropEvent;
class QImage;
class QMimeData;
class TagItem;

// The album cover editor's clipboard and drag handling: what clipboard or drag data yields as
// covers, copying the current cover, dragging it out and dropping covers in. Owned by the editor
// it works on.
class ArtworkDataTransfer : public QObject
{
    Q_OBJECT

public:
    explicit ArtworkDataTransfer(ArtworkTagEditorWidget* editor);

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
    // Whether the clipboard holds covers (checked once per clipboard change).
    bool isPasteAcceptable() const;
    // Copies the current cover to the clipboard; false when nothing was copied.
    bool copyToClipboard();

    // The editor's drag events.
    void dragEntered(QDragEnterEvent* event) const;
    void dropped(QDropEvent* event);

public slots:
    void onClipboardChanged();
    void onArtworkDragStarted();

private:
    ArtworkTagEditorWidget* _editor;

    struct ClipboardCheck
    {
        bool needsCheck;
        bool acceptable;
    };
    // Whether the clipboard holds covers; shared by every editor of the process.
    inline static ClipboardCheck _isClipboardAcceptable{true, false};
};
