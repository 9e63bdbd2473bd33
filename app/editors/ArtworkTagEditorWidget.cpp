/*
 * Builds the cover editor's widgets and keeps them in step with the edit state. The base class and
 * _values hold the tag items, _state the current position and the values shown there; an insert,
 * move or removal therefore changes the base first, then _state, and then calls updateGui. Details
 * typed into the form are taken over by commitDetails, which has to run before the position
 * changes. updateGui chooses which widgets show, refreshes the preview and the commands and, in
 * the dock, fits the least height. finishEdit names the edit and announces its end.
 */
#include "app/editors/ArtworkTagEditorWidget.h"
// The album cover editor's widgets and their refresh, and what the editor answers the base class.
// The commands are in ArtworkEditorCommands.cpp, the clipboard and drag handling in
// ArtworkDataTransfer.cpp, the edit state in ArtworkEditState.cpp.

#include "app/editors/ArtworkDataTransfer.h"
#include "app/editors/ArtworkDetailsWidget.h"
#include "app/editors/ArtworkEditorCommands.h"
#include "app/editors/ArtworkLabel.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelDataType.h"
#include "app/shell/common/ActionTree.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/TaskWidget.h"
#include "quillkit/model/ArtworkTagItem.h"

#include <QtCore/QBuffer>
#include <QtGui/QClipboard>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QImageReader>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Least width and height of the preview in pixels. The picture's label gets the same fixed size,
// so this is also the box that covers are fitted to.
int const previewExtent = 160;

unsigned int const invalidId = 0xc1645e0b;
unsigned int const noCoverId = 0xe6c10709;
unsigned int const previousId = 0x644d1430;
unsigned int const nextId = 0x44a0ae8e;
unsigned int const pixelSizeId = 0x9180ca39;
unsigned int const positionId = 0xfbd1c1a7;

// The picture decoded for a preview that fits the box: a decoder that can scale while it decodes
// (JPEG does so in its transform) is asked for the fitted size; any other decodes it whole. The
// decoding limits of CodedImage::image hold.
QImage previewImage(CodedImage const& image, QSize const& box)
{
    // The reader takes its bytes from this buffer while it decodes, so the buffer has to outlive
    // it.
    QBuffer buffer;
    buffer.setData(image.data());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Reads the size without decoding the picture; it is invalid when the format cannot tell.
    // Pictures that already fit take the plain way too, since fitting would enlarge them: 100 x 80
    // stays as it is in a box of 160 x 160.
    QSize const size = reader.size();
    if (!size.isValid() || !box.isValid() || !reader.supportsOption(QImageIOHandler::ScaledSize)
        || (size.width() <= box.width() && size.height() <= box.height()))
        return image.image();
    // The limits apply to the full size, even though the result would be small. The product is
    // taken in 64 bits: 50000 x 50000 is 2.5 billion, more than an int can hold.
    if (size.width() > CodedImage::maxDecodedDimension || size.height() > CodedImage::maxDecodedDimension
        || qint64(size.width()) * size.height() > CodedImage::maxDecodedPixels)
        return QImage();
    // A very flat picture would lose a side: 3000 x 10 fitted to 160 x 160 gives 160 x 0, which
    // expandedTo raises to 160 x 1.
    QSize const fitted = size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    reader.setScaledSize(fitted);
    QImage const decoded = reader.read();
    // When the scaled decoding fails, the picture is tried once more as a whole.
    return decoded.isNull() ? image.image() : decoded;
}

} // namespace

ArtworkTagEditorWidget::ArtworkTagEditorWidget(TagItemType itemType, TagEditorType editorType, QWidget* parent)
    : TagEditorWidget(itemType, editorType, parent)
    , _state(this)
{
    // A main window only for its tool bar area: a plain child widget, not a window of its own.
    auto* window = new QMainWindow(this);
    // QMainWindow makes itself a window even when it has a parent; this flag takes that back.
    window->setWindowFlags(Qt::Widget);
    // Without this, a right click on the tool bar would open the main window's own menu, in which
    // the bar can be hidden.
    window->setContextMenuPolicy(Qt::NoContextMenu);
    _layout->addWidget(window, 0, 0);
    auto* central = new QWidget(window);
    window->setCentralWidget(central);
    auto* centralGrid = new QGridLayout(central);
    // In the dock its frame borders the editor: a narrow margin leaves the height to the content.
    if (editorType == TagEditorType::Dock)
        centralGrid->setContentsMargins(3, 3, 3, 3);
    auto* contentGrid = new QGridLayout;
    centralGrid->addLayout(contentGrid, 0, 0, Qt::AlignCenter);
    auto* box = new QVBoxLayout;
    contentGrid->addLayout(box, 0, 0, Qt::AlignTop | Qt::AlignHCenter);

    // Both helpers must exist before the build methods run: the tool bar and the task list take
    // their actions from _commands, and the preview connects its signals to both.
    _transfer = new ArtworkDataTransfer(this);
    _commands = new ArtworkEditorCommands(this);
    buildToolBar(window);
    buildPreview(box);
    buildTaskWidget(box);
    buildNavigation(box);

    Widgets& w = _widgets;
    // The dock has no details form in the editor, so code that uses detailsWidget tests it for
    // null first.
    if (editorType != TagEditorType::Dock) {
        w.detailsWidget = new ArtworkDetailsWidget(this);
        w.detailsWidget->createGui();
        contentGrid->addWidget(w.detailsWidget, 0, 1, Qt::AlignTop | Qt::AlignHCenter);
    }

    // In the dock the least height follows what the editor shows (updateGui).
    if (editorType != TagEditorType::Dock)
        setMinimumSize(sizeHint());

    setAcceptDrops(true);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, _transfer, &ArtworkDataTransfer::onClipboardChanged);
}

// Adds the commands group by group, with a separator between two groups but none before the first.
void ArtworkTagEditorWidget::buildToolBar(QMainWindow* window)
{
    Widgets& w = _widgets;
    w.toolBar = new QToolBar(window);
    w.toolBar->setIconSize(IconProvider::defaultIconSize());
    w.toolBar->setFloatable(false);
    w.toolBar->setMovable(false);
    QList<ActionTree*> const& groups = _commands->actionTree()->childTrees();
    for (int i = 0; i < groups.size(); ++i) {
        if (i > 0)
            w.toolBar->addSeparator();
        w.toolBar->addActions(groups.at(i)->actions());
    }
    window->addToolBar(w.toolBar);

    // Filled from the finished tool bar, so the menu offers the same actions in the same order,
    // separators included.
    w.contextMenu = new QMenu(this);
    w.contextMenu->addActions(w.toolBar->actions());
}

// The stack has three pages: the picture, a label for files whose covers differ, and a label for a
// cover without image bytes. updateGui chooses the page.
void ArtworkTagEditorWidget::buildPreview(QVBoxLayout* box)
{
    Widgets& w = _widgets;
    w.previewStack = new QStackedWidget(this);
    w.previewStack->setFrameStyle(QFrame::StyledPanel);
    w.previewStack->setMinimumSize(previewExtent, previewExtent);
    // As large as the preview and its frame: the dock's free height must not stretch the frame.
    w.previewStack->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w.previewStack->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w.previewStack, &QWidget::customContextMenuRequested, this,
            [this](QPoint const& pos) { _widgets.contextMenu->exec(_widgets.previewStack->mapToGlobal(pos)); });
    box->addWidget(w.previewStack, 0, Qt::AlignHCenter);

    w.artworkLabel = new ArtworkLabel(w.previewStack);
    // The fixed size keeps a large cover from stretching the editor; updatePreview fits the
    // picture to the label instead.
    w.artworkLabel->setFixedSize(w.previewStack->minimumSize());
    connect(w.artworkLabel, &ArtworkLabel::doubleClicked, _commands, &ArtworkEditorCommands::onShowArtworkImage);
    connect(w.artworkLabel, &ArtworkLabel::dragStarted, _transfer, &ArtworkDataTransfer::onArtworkDragStarted);
    w.previewStack->addWidget(w.artworkLabel);
    w.differentLabel = new QLabel(w.previewStack);
    setWidgetUniformState(w.differentLabel, false);
    w.differentLabel->setAlignment(Qt::AlignCenter);
    w.previewStack->addWidget(w.differentLabel);
    w.invalidLabel = new QLabel(UiString(invalidId).toString(false), w.previewStack);
    w.invalidLabel->setAlignment(Qt::AlignCenter);
    w.previewStack->addWidget(w.invalidLabel);
}

// The ways to add a first cover, shown in place of the tool bar and preview while there is none.
// They are the commands' own actions, so they are enabled and disabled together with those in the
// tool bar.
void ArtworkTagEditorWidget::buildTaskWidget(QVBoxLayout* box)
{
    Widgets& w = _widgets;
    w.taskWidget = new TaskWidget(this);
    w.taskWidget->headerLabel->setText(UiString(noCoverId).toString(true));
    // updateGui calls updateTasks itself, after it has brought the actions up to date.
    w.taskWidget->autoUpdate = false;
    for (ArtworkEditorCommands::Command command :
         {ArtworkEditorCommands::Download, ArtworkEditorCommands::Import, ArtworkEditorCommands::Paste,
          ArtworkEditorCommands::DragDrop})
        w.taskWidget->addAction(_commands->action(command));
    box->addWidget(w.taskWidget, 0, Qt::AlignHCenter);
    w.taskWidget->hide();
}

// The info label is made for the dock only and is tested for null elsewhere. updateGui shows the
// position and the two buttons when there are several covers to step through.
void ArtworkTagEditorWidget::buildNavigation(QVBoxLayout* box)
{
    Widgets& w = _widgets;
    if (editorType() == TagEditorType::Dock) {
        w.infoLabel = new QLabel(this);
        w.infoLabel->setAlignment(Qt::AlignCenter);
        box->addWidget(w.infoLabel, 0, Qt::AlignHCenter);
    }

    w.positionLabel = new QLabel(this);
    box->addWidget(w.positionLabel, 0, Qt::AlignHCenter);
    auto* navigation = new QHBoxLayout;
    box->addLayout(navigation);
    box->setAlignment(navigation, Qt::AlignHCenter);
    w.previousButton = new QToolButton(this);
    w.previousButton->setIcon(IconProvider::icon("left"));
    w.previousButton->setToolTip(UiString(previousId).toString(true));
    connect(w.previousButton, &QToolButton::clicked, this, &ArtworkTagEditorWidget::onShowPreviousArtwork);
    navigation->addWidget(w.previousButton);
    w.nextButton = new QToolButton(this);
    w.nextButton->setIcon(IconProvider::icon("right"));
    w.nextButton->setToolTip(UiString(nextId).toString(true));
    connect(w.nextButton, &QToolButton::clicked, this, &ArtworkTagEditorWidget::onShowNextArtwork);
    navigation->addWidget(w.nextButton);
}

ArtworkTagEditorWidget::~ArtworkTagEditorWidget() = default;

// The editor types that can step through several covers and that show the task list when there is
// none.
bool ArtworkTagEditorWidget::isMultiMode() const
{
    return _editorType == TagEditorType::AllValues || _editorType == TagEditorType::Dock;
}

// Files may have different numbers of covers, so the result can be below the number of selected
// files: with files of 2, 1 and 0 covers, index 1 gives 1.
int ArtworkTagEditorWidget::coverFileCount() const
{
    int count = 0;
    for (AudioFile const* file : selection().audioFiles()) {
        if (tagItem(file, _state.currentIndex()))
            ++count;
    }
    return count;
}

QString ArtworkTagEditorWidget::selectedFilesText() const
{
    return toUiString(selection().audioFiles()).toString(false);
}

// The description is set before the signal, because a receiver may apply the edit while the signal
// is being sent.
void ArtworkTagEditorWidget::finishEdit(QString const& description)
{
    _values.setDescription(description);
    // In the dock the edit is applied at once and the editor reloaded: nothing may follow this.
    emit editingFinished(this);
}

// The base class goes first: the state is rebuilt for the number of positions that _values has
// afterwards.
void ArtworkTagEditorWidget::setupEditor()
{
    TagEditorWidget::setupEditor();
    _state.rebuild(_values.indexCount());
    updateGui();
}

// The form is committed before the insert, while the current index still means the cover it shows;
// afterwards that index may hold the new one. The inserted cover becomes the current one.
void ArtworkTagEditorWidget::insertTagItemIndex(TagItem const* item, int index)
{
    commitDetails();
    TagEditorWidget::insertTagItemIndex(item, index);
    _state.insert(index);
    _state.setCurrentIndex(index);
    updateGui();
}

// The moved cover stays the current one: after a move from 0 to 2 the editor shows index 2.
void ArtworkTagEditorWidget::moveTagItemIndex(int from, int to)
{
    TagEditorWidget::moveTagItemIndex(from, to);
    _state.move(from, to);
    _state.setCurrentIndex(to);
    updateGui();
}

void ArtworkTagEditorWidget::removeTagItemIndex(int index)
{
    TagEditorWidget::removeTagItemIndex(index);
    _state.remove(index);
    // The index stays, so the next cover moves up into view. Only when the last one went does it
    // step back: of 3 covers, removing index 2 leads to 1. Removing the only cover gives -1, which
    // stands for no cover.
    if (_state.currentIndex() >= _values.indexCount())
        _state.setCurrentIndex(_values.indexCount() - 1);
    updateGui();
}

// Takes what was typed into the form over for the current cover. Does nothing in the dock, which
// has no form here, or when there is no cover.
void ArtworkTagEditorWidget::commitDetails()
{
    if (_widgets.detailsWidget && _state.currentIndex() != -1)
        _widgets.detailsWidget->updateData();
}

void ArtworkTagEditorWidget::prepareUpdateData()
{
    commitDetails();
}

// No file or position is ruled out beforehand; what is set in an item is left to updateTagItem and
// the state's applyTo.
bool ArtworkTagEditorWidget::mustBeUpdated(AudioFile const*, int) const
{
    return true;
}

bool ArtworkTagEditorWidget::isEmptyData(AudioFile const* file, int index) const
{
    // Only a file without a cover at the position has nothing there: a cover whose linked image
    // file is missing has no bytes but keeps its link, type and description.
    return !tagItem(file, index);
}

void ArtworkTagEditorWidget::updateTagItem(TagItem* item, AudioFile const* file, int index) const
{
    _state.applyTo(dynamic_cast<ArtworkTagItem*>(item), file, index);
}

void ArtworkTagEditorWidget::editingFinishedEvent(QEvent*)
{
    // In the dock only the commands end an edit; focus changes end nothing.
    if (_editorType != TagEditorType::Dock)
        emit editingFinished(this);
}

void ArtworkTagEditorWidget::dragEnterEvent(QDragEnterEvent* event)
{
    _transfer->dragEntered(event);
}

void ArtworkTagEditorWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // Moves arrive only after an accepted enter, so the data is not examined again. The action is
    // set each time because Qt may propose a move, while the editor only ever copies.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ArtworkTagEditorWidget::dropEvent(QDropEvent* event)
{
    _transfer->dropped(event);
}

void ArtworkTagEditorWidget::onShowPreviousArtwork()
{
    // Stops at the first cover (0) and when there is none (-1).
    if (_state.currentIndex() < 1)
        return;
    commitDetails();
    _state.setCurrentIndex(_state.currentIndex() - 1);
    updateGui();
}

void ArtworkTagEditorWidget::onShowNextArtwork()
{
    // With no cover the index is -1 and the count 0, so the test is 0 >= 0 and stops here too.
    if (_state.currentIndex() + 1 >= _values.indexCount())
        return;
    commitDetails();
    _state.setCurrentIndex(_state.currentIndex() + 1);
    updateGui();
}

// Brings the widgets in line with the state at the current position. With a cover there, the tool
// bar and preview show; without one, the multi modes swap them for the task list, while the other
// types keep them with an empty picture.
void ArtworkTagEditorWidget::updateGui()
{
    using S = ArtworkEditState;
    Widgets const& w = _widgets;
    int const currentIndex = _state.currentIndex();
    LayoutUtil::setGuiLock(this, true);
    // Stays empty unless the files share one image. The preview is then cleared and the commands
    // are told that there is no picture.
    CodedImage image;
    if (currentIndex != -1 && currentIndex < _state.editorData().size()) {
        S::InternalData const& d = _state.editorData().at(currentIndex);
        w.toolBar->setVisible(true);
        w.previewStack->setVisible(true);
        w.taskWidget->setVisible(false);
        // One shared image with bytes shows as a picture, a shared one without bytes as invalid,
        // and differing images as different.
        if (d.isUniform.at(S::ImageData)) {
            image = d.uniformValues.at(S::ImageData).value<CodedImage>();
            w.previewStack->setCurrentWidget(image.data().isEmpty() ? static_cast<QWidget*>(w.invalidLabel)
                                                                    : w.artworkLabel);
        } else {
            w.previewStack->setCurrentWidget(w.differentLabel);
        }
        if (w.infoLabel) {
            QStringList parts;
            // Each part is listed only when it is valid and the same for the files, so the line
            // may name a format and a byte size but no dimensions. Width and height count only
            // together.
            if (!image.data().isEmpty()) {
                if (d.isUniform.at(S::ImageFormat) && d.uniformValues.at(S::ImageFormat).isValid())
                    parts.append(d.uniformValues.at(S::ImageFormat).toString());
                if (d.isUniform.at(S::Width) && d.isUniform.at(S::Height) && d.uniformValues.at(S::Width).isValid()
                    && d.uniformValues.at(S::Height).isValid()) {
                    parts.append(UiString(pixelSizeId)
                                     .arg(d.uniformValues.at(S::Width).toLongLong())
                                     .arg(d.uniformValues.at(S::Height).toLongLong())
                                     .toString(false));
                }
                if (d.isUniform.at(S::ByteSize) && d.uniformValues.at(S::ByteSize).isValid())
                    parts.append(UiString::fromSize(d.uniformValues.at(S::ByteSize).toLongLong()).toString(false));
            }
            QString const text = parts.join(QStringLiteral(", "));
            w.infoLabel->setText(text);
            w.infoLabel->setVisible(!text.isEmpty());
        }
        if (w.detailsWidget) {
            w.detailsWidget->setVisible(true);
            w.detailsWidget->updateGui();
        }
    } else {
        if (w.detailsWidget)
            w.detailsWidget->setVisible(false);
        if (w.infoLabel)
            w.infoLabel->setVisible(false);
        if (isMultiMode()) {
            w.toolBar->setVisible(false);
            w.previewStack->setVisible(false);
            w.taskWidget->setVisible(true);
        } else {
            w.previewStack->setCurrentWidget(w.artworkLabel);
        }
    }
    // Runs for both branches: an empty image also removes the picture of the cover shown before.
    updatePreview(image);
    _commands->updateActions(!image.data().isEmpty());

    bool const navigation = _values.indexCount() >= 2 && isMultiMode();
    // The index counts from 0 and the label from 1: index 0 of 3 covers is shown as 1 and 3.
    w.positionLabel->setText(
        UiString(positionId).arg(qlonglong(currentIndex + 1)).arg(qlonglong(_values.indexCount())).toString(true));
    w.positionLabel->setVisible(navigation);
    w.previousButton->setVisible(navigation);
    w.nextButton->setVisible(navigation);
    w.previousButton->setEnabled(currentIndex != 0);
    w.nextButton->setEnabled(currentIndex + 1 != _values.indexCount());

    w.taskWidget->updateTasks();
    LayoutUtil::setGuiLock(this, false);
    // Measured last, once the visibility of each widget is settled.
    if (_editorType == TagEditorType::Dock)
        fitLeastHeight();
}

void ArtworkTagEditorWidget::fitLeastHeight()
{
    // Only when other widgets show than at the last fit: the editor refreshes at every reload of
    // the dock, and each fit lays out the window again.
    Widgets const& w = _widgets;
    // One bit per widget: 1 task list, 2 tool bar, 4 preview, 8 info line, 16 position. A cover
    // with its info line and navigation gives 2 + 4 + 8 + 16 = 30, an empty editor 1. isHidden()
    // asks for the widget's own setting; isVisible() would also be false while the dock itself is
    // not on screen.
    int const shown = (w.taskWidget->isHidden() ? 0 : 1) | (w.toolBar->isHidden() ? 0 : 2)
        | (w.previewStack->isHidden() ? 0 : 4) | (w.infoLabel && !w.infoLabel->isHidden() ? 8 : 0)
        | (w.positionLabel->isHidden() ? 0 : 16);
    if (shown == _fittedWidgets)
        return;
    // Noted before the fit, so a refresh set off by the layout changes below returns at the test
    // above.
    _fittedWidgets = shown;
    // The dock keeps the height of what is shown: an empty editor's task list asks less than a
    // cover with its tool bar, and neither is squeezed. Hidden widgets count for nothing in the
    // layouts' hints, which the visibility changes above have invalidated; the hints the layouts
    // keep of their widgets too (the tool bar's window keeps the content's hint of the previous
    // fit otherwise: the navigation shown one cover late).
    for (QWidget* widget : findChildren<QWidget*>())
        widget->updateGeometry();
    for (QLayout* layout : findChildren<QLayout*>())
        layout->invalidate();
    // Asked for only after both loops, or the hint could still be made from the kept sizes.
    int const needed = sizeHint().height();
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

// Shows the image centred in the label, or clears the label when there are no bytes or they cannot
// be decoded. Decoding is skipped when the same picture is already shown.
void ArtworkTagEditorWidget::updatePreview(CodedImage const& image)
{
    ArtworkLabel* label = _widgets.artworkLabel;
    QByteArray const& bytes = image.data();
    // Compares length and address instead of content. _previewBytes shares the data of the array
    // last shown, and while it holds that data the address cannot pass to another picture. The
    // last condition asks that the label has a picture exactly when there are bytes, so a cover
    // that failed to decode is tried again.
    if (bytes.size() == _previewBytes.size() && bytes.constData() == _previewBytes.constData()
        && !label->pixmap(Qt::ReturnByValue).isNull() == !bytes.isEmpty()) {
        return;
    }
    _previewBytes = bytes;
    QSize const labelSize = label->size();
    QImage const decoded = bytes.isEmpty() ? QImage() : previewImage(image, labelSize);
    if (decoded.isNull()) {
        label->clear();
        // Takes back the margins that centred the former picture.
        label->setContentsMargins(0, 0, 0, 0);
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(decoded);
    // Needed when previewImage had to decode the picture whole; one scaled while decoding already
    // fits the label.
    if (pixmap.width() > labelSize.width() || pixmap.height() > labelSize.height())
        pixmap = pixmap.scaled(labelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The free space is shared between both sides, and an odd pixel goes to the right or bottom: a
    // picture 107 wide in a label of 160 leaves 53, which gives margins of 26 and 27.
    int const freeWidth = qMax(0, labelSize.width() - pixmap.width());
    int const freeHeight = qMax(0, labelSize.height() - pixmap.height());
    label->setContentsMargins(freeWidth / 2, freeHeight / 2, freeWidth - freeWidth / 2, freeHeight - freeHeight / 2);
    label->setPixmap(pixmap);
}
