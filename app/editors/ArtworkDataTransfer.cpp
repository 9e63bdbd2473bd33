/*
 * Turns clipboard and drag data into cover tag items and puts the editor's current cover on the
 * clipboard or into a drag. Pasting, dropping and the checks whether either is possible go through
 * the same conversion, so they agree on what counts as a cover. The checks convert into a
 * temporary owner that discards the items again. The clipboard answer is cached in a static member
 * until it is invalidated or the clipboard changes.
 */
#include "app/editors/ArtworkDataTransfer.h"
// The album cover editor's clipboard and drag handling.

#include "app/editors/ArtworkLabel.h"
#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/ExtMimeData.h"
#include "app/model/ModelDataType.h"
#include "app/model/TagItemMimeDataEntry.h"
#include "app/model/VariantMimeDataEntry.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/LayoutUtil.h"
#include "quillkit/model/ArtworkTagItem.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QDrag>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

namespace {

int const dragExtent = 256;
unsigned int const dropCoverId = 0x9e408872;

} // namespace

ArtworkDataTransfer::ArtworkDataTransfer(ArtworkTagEditorWidget* editor)
    : QObject(editor)
    , _editor(editor)
{
}

// Data that cannot be converted ends as an empty list rather than an exception. Items that are not
// covers, or are empty, are deleted at once; the rest live as long as the parent.
QList<TagItem*> ArtworkDataTransfer::mimeDataToTagItems(QMimeData const* data, QObject* parent)
{
    if (!data)
        return {};
    QList<TagItem*> items;
    ExtMimeData* converted = nullptr;
    try {
        converted = ExtMimeData::fromMimeData_E(data, nullptr);
        items = converted->root()->toTagItems_E(TagItemType::Artwork, parent);
    } catch (Exception const&) {
        items.clear();
    }
    // The program's own data comes back as it is: it belongs to its owner.
    if (converted != data)
        delete converted;
    QList<TagItem*> covers;
    for (TagItem* item : qAsConst(items)) {
        if (dynamic_cast<ArtworkTagItem const*>(item) && !item->isEmpty())
            covers.append(item);
        else
            delete item;
    }
    return covers;
}

// Needs at least one file in the editor. Of equal covers in the data, the first is kept. The
// caller finishes the edit when the result is true.
bool ArtworkDataTransfer::insertMimeDataItems(QMimeData const* data)
{
    if (_editor->values().fileCount() == 0)
        return false;
    // Deletes on return whatever items it still owns, so no pointer from the list may be used
    // afterwards.
    QObject temporary;
    QList<TagItem*> const items = mimeDataToTagItems(data, &temporary);
    QList<TagItem*> kept;
    for (TagItem* item : items) {
        bool duplicate = false;
        for (TagItem const* other : qAsConst(kept)) {
            if (other->isEqual(item)) {
                duplicate = true;
                break;
            }
        }
        if (!duplicate)
            kept.append(item);
    }
    if (kept.isEmpty())
        return false;
    LayoutUtil::setGuiLock(_editor, true);
    // Runs backwards because each cover goes in front of the one inserted before it. With A, B, C
    // and the current index staying at 2, C, B and A go in at 2 in turn and end up as A, B, C. An
    // index of -1, with no current cover, becomes 0.
    for (int i = kept.size() - 1; i >= 0; --i)
        _editor->insertTagItemIndex(kept.at(i), qMax(_editor->editState().currentIndex(), 0));
    LayoutUtil::setGuiLock(_editor, false);
    return true;
}

bool ArtworkDataTransfer::acceptsDrag(QMimeData const* data, QObject const* source, Qt::DropActions actions) const
{
    // A drag that started at the editor's own cover label is refused, as it would only insert the
    // cover beside itself. These cheap tests come before the conversion of the data.
    if (_editor->values().fileCount() == 0 || source == _editor->widgets().artworkLabel || !(actions & Qt::CopyAction))
        return false;
    QObject temporary;
    return !mimeDataToTagItems(data, &temporary).isEmpty();
}

// Only scales down: 1000 x 500 becomes 256 x 128, while 200 x 100 stays as it is.
QPixmap ArtworkDataTransfer::dragPixmap(QImage const& image)
{
    if (image.isNull())
        return QPixmap();
    QImage picture = image;
    if (picture.width() > dragExtent || picture.height() > dragExtent)
        picture = picture.scaled(dragExtent, dragExtent, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The picture needs an alpha channel, or the fade below could not make it translucent.
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    // This mode keeps the picture's colors and multiplies its alpha by that of the fill, so the
    // black is never seen. 0xAAAA of 0xFFFF is two thirds: an opaque pixel goes from 255 to 170.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(picture.rect(), QColor::fromRgba64(0, 0, 0, 0xAAAA));
    painter.end();
    return QPixmap::fromImage(picture);
}

// The caller takes ownership of the result.
QMimeData* ArtworkDataTransfer::dragMimeData() const
{
    CodedImage const image = _editor->editState().currentUniformImage();
    if (image.data().isEmpty())
        return nullptr;
    return new ExtMimeData(new VariantMimeDataEntry(QVariant::fromValue(image), ModelDataProvider::Image));
}

void ArtworkDataTransfer::invalidateClipboardCheck()
{
    _isClipboardAcceptable = {true, false};
}

bool ArtworkDataTransfer::isPasteAcceptable() const
{
    // Converting the clipboard contents can be costly, so it is done only when the cache is marked
    // as outdated.
    if (_isClipboardAcceptable.needsCheck) {
        QObject temporary;
        bool const acceptable = !mimeDataToTagItems(QApplication::clipboard()->mimeData(), &temporary).isEmpty();
        _isClipboardAcceptable = {false, acceptable};
    }
    return _isClipboardAcceptable.acceptable;
}

// If all attributes are common to the files, the whole tag item is copied, including details such
// as type and description; otherwise just the picture. The clipboard takes ownership of the data
// and is left untouched when the result is false.
bool ArtworkDataTransfer::copyToClipboard()
{
    ArtworkEditState const& state = _editor->editState();
    CodedImage const image = state.currentUniformImage();
    if (image.data().isEmpty())
        return false;
    MimeDataEntry* root = nullptr;
    if (state.hasUniformAttributes()) {
        // Brings the form's contents into the tag items first, since the first file's item is what
        // gets cloned.
        _editor->updateData();
        QList<AudioFile const*> const files = _editor->selection().audioFiles();
        TagItem const* item = files.isEmpty() ? nullptr : _editor->tagItem(files.first(), state.currentIndex());
        if (!item)
            return false;
        root = new TagItemMimeDataEntry(item->clone(nullptr));
    } else {
        root = new VariantMimeDataEntry(QVariant::fromValue(image), ModelDataProvider::Image);
    }
    QApplication::clipboard()->setMimeData(new ExtMimeData(root));
    return true;
}

// An unsuitable drag leaves the event as it is. The action is set to copy explicitly, so that a
// source proposing a move does not give up its original.
void ArtworkDataTransfer::dragEntered(QDragEnterEvent* event) const
{
    if (!acceptsDrag(event->mimeData(), event->source(), event->possibleActions()))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ArtworkDataTransfer::dropped(QDropEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The edit is finished only if a cover was inserted, so a drop without result leaves no edit
    // behind.
    if (insertMimeDataItems(event->mimeData()))
        _editor->finishEdit(UiString(dropCoverId).arg(_editor->selectedFilesText()).toString(false));
}

void ArtworkDataTransfer::onClipboardChanged()
{
    // The refresh below shows the state again: what was typed into the form must be in it.
    _editor->commitDetails();
    QObject temporary;
    // Stored before the refresh, so that a paste check made during it finds the new answer.
    _isClipboardAcceptable = {false, !mimeDataToTagItems(QApplication::clipboard()->mimeData(), &temporary).isEmpty()};
    _editor->updateGui();
}

void ArtworkDataTransfer::onArtworkDragStarted()
{
    CodedImage const image = _editor->editState().currentUniformImage();
    if (image.data().isEmpty())
        return;
    // The label becomes the drag's source, by which acceptsDrag recognizes the editor's own drags.
    // The drag object takes ownership of the data.
    auto* drag = new QDrag(_editor->widgets().artworkLabel);
    drag->setMimeData(dragMimeData());
    drag->setPixmap(dragPixmap(image.image()));
    drag->exec(Qt::CopyAction);
}
