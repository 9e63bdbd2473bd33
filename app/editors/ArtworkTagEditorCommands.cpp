/*
 * Carries out the user's commands on the album covers of the selected audio files. New covers come
 * from the clipboard, a drop or a picked image file and go in through insertTagItemIndex; removing
 * and reordering use the matching index methods. Those calls change the editor's data, and
 * finishEdit, given an undo text, then ends the edit, so inserting, removing and moving skip it
 * when nothing was changed. Copying, dragging, exporting and the full-size view start from
 * currentUniformImage and stop when it has no bytes.
 */
#include "app/editors/ArtworkTagEditorWidget.h"
// The album cover editor's commands: clipboard, drag and drop, adding, saving, reordering and
// the dialogs the commands open. The editor's set-up, data and display are in
// ArtworkTagEditorWidget.cpp.

#include "app/editors/ArtworkConverterDialog.h"
#include "app/editors/ArtworkDetailsWidget.h"
#include "app/editors/ArtworkLabel.h"
#include "app/editors/ArtworkResizeDialog.h"
#include "app/editors/ArtworkStorageDialog.h"
#include "app/model/AudioFile.h"
#include "app/model/ExtMimeData.h"
#include "app/model/ImageHandler.h"
#include "app/model/ModelDataType.h"
#include "app/model/TagItemMimeDataEntry.h"
#include "app/model/VariantMimeDataEntry.h"
#include "app/shell/common/ActionTree.h"
#include "basalkit/common/VariantUtil.h"
#include "basalkit/image/ImageUtil.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/CommonDialog.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/dialogs/UserNotification.h"
#include "facetkit/util/ActionUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/TaskWidget.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QDrag>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// Longest side, in pixels, of the picture that follows the pointer during a drag; smaller covers
// keep their size.
int const dragExtent = 256;
unsigned int const artworkImageFilesId = 0xa22e7fbb;
unsigned int const addCoverTitleId = 0xdaddc41d;
unsigned int const addCoverId = 0x7f507371;
unsigned int const saveCoverTitleId = 0xf69feaee;
unsigned int const cutCoverId = 0x60cd310f;
unsigned int const pasteCoverId = 0x88ab4a25;
unsigned int const removeCoverId = 0x6ce0c64d;
unsigned int const reorderTitleId = 0x43c57a3c;
unsigned int const reorderLabelId = 0x54986456;
unsigned int const reorderCoverId = 0x873c4dcc;
unsigned int const fullSizeTitleId = 0x026e024e;
unsigned int const closeId = 0x308f19fb;
unsigned int const dropCoverId = 0x9e408872;
unsigned int const propertiesTitleId = 0x5e32e612;
unsigned int const editPropertiesId = 0x0efa4ed3;
unsigned int const artworkOnlySomeFilesId = 0x71180ba0;

} // namespace

// Turns clipboard or drag data into cover items; null data, a failed conversion or data without
// covers gives an empty list. The parent is handed on to the conversion: callers here pass a
// QObject on their stack, so the items last no longer than the call that needs them.
QList<TagItem*> ArtworkTagEditorWidget::mimeDataToTagItems(QMimeData const* data, QObject* parent)
{
    if (!data)
        return {};
    QList<TagItem*> items;
    ExtMimeData* converted = nullptr;
    // A failed conversion counts as "no covers" and shows no message. If the first call throws,
    // converted is still null and the delete below does nothing.
    try {
        converted = ExtMimeData::fromMimeData_E(data, nullptr);
        items = converted->root()->toTagItems_E(TagItemType::Artwork, parent);
    } catch (Exception const&) {
        items.clear();
    }
    // The program's own data comes back as it is: it belongs to its owner.
    if (converted != data)
        delete converted;
    // Items of another class and covers that report themselves empty are deleted here, so the
    // caller gets ArtworkTagItem objects only.
    QList<TagItem*> covers;
    for (TagItem* item : qAsConst(items)) {
        if (dynamic_cast<ArtworkTagItem const*>(item) && !item->isEmpty())
            covers.append(item);
        else
            delete item;
    }
    return covers;
}

// Inserts the covers found in the data at the current position and tells whether there were any.
// It does not end the edit: paste and drop do so with their own undo text, and several covers make
// one edit.
bool ArtworkTagEditorWidget::insertMimeDataItems(QMimeData const* data)
{
    if (fileCount() == 0)
        return false;
    QObject temporary;
    QList<TagItem*> const items = mimeDataToTagItems(data, &temporary);
    // Equal covers within the data go in once: A, B, A leaves A, B. Covers the files already have
    // are not compared.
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
    // Each insert refreshes the editor, so the lock is held around the whole loop.
    LayoutUtil::setGuiLock(this, true);
    // Runs from last to first because each insert goes to the same index and pushes the earlier
    // ones back. With A, B and current index 2, B is put at 2, then A at 2, which leaves A at 2
    // and B at 3. An index of -1, with no current cover, becomes 0.
    for (int i = kept.size() - 1; i >= 0; --i)
        insertTagItemIndex(kept.at(i), qMax(_currentIndex, 0));
    LayoutUtil::setGuiLock(this, false);
    return true;
}

// A drag is welcome when there are files to change, it does not start from this editor's own
// picture, its source allows copying and its data holds a cover. The data is converted last, only
// when the simple tests have passed.
bool ArtworkTagEditorWidget::acceptsDrag(QMimeData const* data, QObject const* source, Qt::DropActions actions) const
{
    if (fileCount() == 0 || source == _artworkLabel || !(actions & Qt::CopyAction))
        return false;
    QObject temporary;
    return !mimeDataToTagItems(data, &temporary).isEmpty();
}

// The cover reduced to the drag size and made partly see-through; a null image gives a null
// pixmap. A cover of 1024 x 512 becomes 256 x 128.
QPixmap ArtworkTagEditorWidget::dragPixmap(QImage const& image)
{
    if (image.isNull())
        return QPixmap();
    QImage picture = image;
    if (picture.width() > dragExtent || picture.height() > dragExtent)
        picture = picture.scaled(dragExtent, dragExtent, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The step below lowers the alpha values, so the picture needs a format with an alpha channel;
    // an opaque one would stay opaque.
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    // DestinationIn keeps the picture's colours and multiplies its alpha by that of the fill:
    // 0xAAAA of 0xFFFF is two thirds.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(picture.rect(), QColor::fromRgba64(0, 0, 0, 0xAAAA));
    painter.end();
    return QPixmap::fromImage(picture);
}

// Offers the bare image, without the cover's type or description. Null when there is no image to
// drag; otherwise the caller owns the result and onArtworkDragStarted passes it on to the QDrag.
QMimeData* ArtworkTagEditorWidget::dragMimeData() const
{
    CodedImage const image = currentUniformImage();
    if (image.data().isEmpty())
        return nullptr;
    return new ExtMimeData(new VariantMimeDataEntry(QVariant::fromValue(image), ModelDataProvider::Image));
}

// The details are committed before the index changes, because the form still belongs to the cover
// being left.
void ArtworkTagEditorWidget::onShowPreviousArtwork()
{
    if (_currentIndex < 1)
        return;
    commitDetails();
    --_currentIndex;
    updateGui();
}

void ArtworkTagEditorWidget::onShowNextArtwork()
{
    if (_currentIndex + 1 >= _indexCount)
        return;
    commitDetails();
    ++_currentIndex;
    updateGui();
}

void ArtworkTagEditorWidget::onDownloadArtwork()
{
    // Needs the database tagger; the command stays disabled until it exists.
}

// Adds a picked image file as a front cover without a description, at the current position. A
// cancelled file dialog, a file that gives no bytes or a reprocessing without result ends the
// command with no edit.
void ArtworkTagEditorWidget::onImportArtwork()
{
    if (fileCount() == 0)
        return;
    QStringList formats;
    for (QString const& format : ImageUtil::supportedReadFormats())
        formats.append(format.toLower());
    // Builds a filter such as "text (*.jpg *.png)": the pattern supplies the first "*." and the
    // separator those of the formats that follow.
    QString const filter =
        QStringLiteral("%1 (*.%2)").arg(UiString(artworkImageFilesId).toString(true), formats.join(QStringLiteral(" *.")));
    QString const path = QDir::fromNativeSeparators(IUserPrompt::instance()->openFileName(
        this, UiString(addCoverTitleId).toString(true), uniformFolderPath(), filter));
    if (path.isEmpty())
        return;
    CodedImage image(path);
    if (image.data().isEmpty())
        return;
    if (Settings::boolValue(ImageHandler::reprocessFileArtworkSetting)) {
        image = ImageHandler::processArtworkImage(image);
        if (image.data().isEmpty())
            return;
    }
    ArtworkTagItem const item(image, ArtworkTagType::FrontCover, QString());
    insertTagItemIndex(&item, qMax(_currentIndex, 0));
    finishEdit(UiString(addCoverId).arg(selectedFilesText()).toString(false));
}

// Writes the cover's bytes just as they are kept, without encoding them again, so the filter
// offers only the extension of the image's own format.
void ArtworkTagEditorWidget::onExportArtwork()
{
    CodedImage const image = currentUniformImage();
    if (image.data().isEmpty())
        return;
    QString const filter = QStringLiteral("%1 (*.%2)").arg(UiString(artworkImageFilesId).toString(true), image.fileExtension());
    QString const path = QDir::fromNativeSeparators(IUserPrompt::instance()->saveFileName(
        this, UiString(saveCoverTitleId).toString(true), uniformFolderPath(), filter));
    if (path.isEmpty())
        return;
    BufferedLogger logger;
    try {
        FileStream::writeFile_E(path, image.data());
    } catch (Exception const&) {
        LogMessageDialog::showDialog(&logger, this);
    }
}

// Puts the current cover on the clipboard: as a whole tag item when the attributes from
// PictureType on are the same in the files, otherwise as the image alone, since one item cannot
// carry several values of an attribute.
bool ArtworkTagEditorWidget::copyToClipboard()
{
    CodedImage const image = currentUniformImage();
    if (image.data().isEmpty())
        return false;
    InternalData const& d = _data.at(_currentIndex);
    bool wholeCover = true;
    for (int a = PictureType; a < AttributeCount; ++a)
        wholeCover = wholeCover && d.isUniform.at(a);
    MimeDataEntry* root = nullptr;
    if (wholeCover) {
        // Takes the pending changes into the tag items before one is cloned. The attributes are
        // uniform here, so the first file's item can stand for the others.
        updateData();
        QList<AudioFile const*> const files = selectedFiles();
        TagItem const* item = files.isEmpty() ? nullptr : tagItem(files.first(), _currentIndex);
        if (!item)
            return false;
        // The clipboard gets a clone without a parent, because the editor's own item may change or
        // go while the clipboard still holds the data.
        root = new TagItemMimeDataEntry(item->clone(nullptr));
    } else {
        root = new VariantMimeDataEntry(QVariant::fromValue(image), ModelDataProvider::Image);
    }
    QApplication::clipboard()->setMimeData(new ExtMimeData(root));
    return true;
}

void ArtworkTagEditorWidget::onCopyArtwork()
{
    copyToClipboard();
}

// Leaves the edit open, so that cutting and removing can each end it with their own text. False
// when there is no cover at the position.
bool ArtworkTagEditorWidget::removeCurrent()
{
    if (_currentIndex < 0 || _currentIndex >= _indexCount)
        return false;
    removeTagItemIndex(_currentIndex);
    return true;
}

// Copying comes first and the test stops at a failure, so a cover that did not reach the clipboard
// is not removed.
void ArtworkTagEditorWidget::onCutArtwork()
{
    // One edit, under the cut's own undo text.
    if (!copyToClipboard() || !removeCurrent())
        return;
    finishEdit(UiString(cutCoverId).arg(selectedFilesText()).toString(false));
}

void ArtworkTagEditorWidget::onPasteArtwork()
{
    if (insertMimeDataItems(QApplication::clipboard()->mimeData()))
        finishEdit(UiString(pasteCoverId).arg(selectedFilesText()).toString(false));
}

void ArtworkTagEditorWidget::onRemoveArtwork()
{
    if (removeCurrent())
        finishEdit(UiString(removeCoverId).arg(selectedFilesText()).toString(false));
}

// Asks for the cover's new place and moves it there. The user counts from 1 and the editor from 0:
// index 2 of 5 covers is offered as 3, and the answer 5 becomes target 4.
void ArtworkTagEditorWidget::onReorderArtwork()
{
    if (_currentIndex < 0)
        return;
    int const count = _indexCount;
    std::unique_ptr<QInputDialog> dialog(new QInputDialog(this));
    dialog->setInputMode(QInputDialog::IntInput);
    dialog->setWindowTitle(UiString(reorderTitleId).toString(true));
    dialog->setLabelText(UiString(reorderLabelId).arg(qlonglong(count)).toString(true));
    dialog->setIntRange(1, count);
    dialog->setIntStep(1);
    dialog->setIntValue(_currentIndex + 1);
    if (IUserPrompt::instance()->exec(dialog.get()) != QDialog::Accepted)
        return;
    int const target = dialog->intValue() - 1;
    // The answer is read and the dialog deleted before the edit ends, since ending it can reload
    // the editor, which is the dialog's parent. Choosing the same place again makes no edit.
    dialog.reset();
    if (target < 0 || target >= count || target == _currentIndex)
        return;
    moveTagItemIndex(_currentIndex, target);
    finishEdit(UiString(reorderCoverId).arg(selectedFilesText()).toString(false));
}

void ArtworkTagEditorWidget::onShowArtworkImage()
{
    CodedImage const image = currentUniformImage();
    if (image.data().isEmpty())
        return;
    std::unique_ptr<CommonDialog> dialog(new CommonDialog(this));
    dialog->setWindowIcon(IconProvider::icon("zoomIn"));
    dialog->setWindowTitle(UiString(fullSizeTitleId).toString(true));
    auto* scrollArea = new QScrollArea;
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(image.image()));
    // The label must have the picture's size before the limits below are worked out from it.
    label->adjustSize();
    scrollArea->setWidget(label);
    dialog->setDialogWidget(scrollArea);
    // The dialog keeps to its layout's size hint, so the least size given to the scroll area
    // decides how large it opens.
    dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
    dialog->cancelButton->hide();
    dialog->okButton->setText(UiString(closeId).toString(true));
    // The area is as large as the picture and its frame, up to the available screen less 100
    // pixels each way; beyond that it scrolls. On 1920 x 1080 with a 1 pixel frame, a 600 x 600
    // cover gets 602 x 602 and a 3000 x 3000 one 1820 x 980.
    QSize const available = LayoutUtil::availableGeometry(this).size() - QSize(100, 100);
    int const frame = 2 * scrollArea->frameWidth();
    scrollArea->setMinimumSize(qMin(label->width() + frame, available.width()),
                               qMin(label->height() + frame, available.height()));
    IUserPrompt::instance()->exec(dialog.get());
}

void ArtworkTagEditorWidget::onContextMenu(QPoint const& pos)
{
    _contextMenu->exec(_previewStack->mapToGlobal(pos));
}

void ArtworkTagEditorWidget::onClipboardChanged()
{
    // The refresh below shows the state again: what was typed into the form must be in it.
    commitDetails();
    // The clipboard is converted once per change and only the answer is kept; the items go with
    // the temporary parent.
    QObject temporary;
    _isClipboardAcceptable = {false, !mimeDataToTagItems(QApplication::clipboard()->mimeData(), &temporary).isEmpty()};
    updateGui();
}

void ArtworkTagEditorWidget::onArtworkDragStarted()
{
    CodedImage const image = currentUniformImage();
    if (image.data().isEmpty())
        return;
    // Qt deletes the QDrag after the drag. Only copying is offered, so a target cannot ask for the
    // cover to be moved out of the editor.
    auto* drag = new QDrag(_artworkLabel);
    drag->setMimeData(dragMimeData());
    drag->setPixmap(dragPixmap(image.image()));
    drag->exec(Qt::CopyAction);
}

// A drag that is not accepted here gets no move or drop events from Qt, so the two handlers below
// need not test the data again.
void ArtworkTagEditorWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrag(event->mimeData(), event->source(), event->possibleActions()))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ArtworkTagEditorWidget::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ArtworkTagEditorWidget::dropEvent(QDropEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (insertMimeDataItems(event->mimeData()))
        finishEdit(UiString(dropCoverId).arg(selectedFilesText()).toString(false));
}

// Shows the cover's details in a dialog, for the dock only. Accepting takes over the form and ends
// the edit; cancelling puts the former values back.
void ArtworkTagEditorWidget::onShowArtworkInfo()
{
    if (_editorType != TagEditorType::Dock || !currentData())
        return;
    // A copy, not a reference: the entry itself may change while the dialog is open, and
    // cancelling needs the values from before.
    InternalData const saved = *currentData();
    int const position = _currentIndex;
    std::unique_ptr<CommonDialog> dialog(new CommonDialog(this));
    dialog->setWindowIcon(IconProvider::icon("list"));
    dialog->setWindowTitle(UiString(propertiesTitleId).toString(true));
    auto* details = new ArtworkDetailsWidget(this);
    details->createGui();
    dialog->setDialogWidget(details);
    dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
    details->updateGui();
    // Files can have different numbers of covers, so the position may be filled in, say, 3 of 5
    // files; the notice then tells the user that.
    int const covers = coverFileCount();
    int const files = selectedFiles().size();
    if (covers < files) {
        dialog->setUserNotifications(
            {UserNotification(MessageType::Info, UiString(artworkOnlySomeFilesId).arg(qlonglong(covers)).arg(qlonglong(files)).toString(true))});
    }
    if (IUserPrompt::instance()->exec(dialog.get()) == QDialog::Accepted) {
        // The form must be read before the dialog that owns it is deleted, and ending the edit
        // comes last because it can reload the editor.
        details->updateData();
        dialog.reset();
        updateGui();
        finishEdit(UiString(editPropertiesId).arg(selectedFilesText()).toString(false));
        return;
    }
    dialog.reset();
    // The dialog ran an event loop of its own, so the position is checked against the list as it
    // is now.
    if (position >= 0 && position < _data.size())
        _data[position] = saved;
    updateGui();
}

void ArtworkTagEditorWidget::onResizeArtwork()
{
    commitDetails();
    ArtworkResizeDialog::run(this);
}

void ArtworkTagEditorWidget::onConvertArtwork()
{
    commitDetails();
    ArtworkConverterDialog::run(this);
}

// An accepted run ends the edit itself, so no finishEdit follows. What was typed into the form is
// committed first, so that it is part of that edit.
void ArtworkTagEditorWidget::onRelocateArtwork()
{
    commitDetails();
    ArtworkStorageDialog::run(this);
}
