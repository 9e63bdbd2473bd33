#include "app/editors/ArtworkTagEditorWidget.h"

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

int const previewExtent = 160;

unsigned int const invalidId = 0xc1645e0b;
unsigned int const noCoverId = 0xe6c10709;
unsigned int const previousId = 0x644d1430;
unsigned int const nextId = 0x44a0ae8e;
unsigned int const pixelSizeId = 0x9180ca39;
unsigned int const positionId = 0xfbd1c1a7;

struct CommandText
{
    unsigned int group; // 0: none
    unsigned int text;
    unsigned int whatsThis;
    char const* icon;
};

// In the order of ArtworkTagEditorWidget::Command.
CommandText const commandTexts[ArtworkTagEditorWidget::CommandCount] = {
    {0x5196db35, 0x6807511e, 0xa42de36a, "internet"},
    {0x5196db35, 0xf1e07531, 0xc07811a6, "addImage"},
    {0x5196db35, 0x558eeaef, 0x8e7ae16f, "saveImage"},
    {0x0559d66d, 0x49e68653, 0x42d7b1f5, "cut"},
    {0x0559d66d, 0x07c07c33, 0x61cb4b96, "copy"},
    {0x0559d66d, 0x4367151f, 0x3589f998, "paste"},
    {0x0559d66d, 0xe0199b15, 0x77e9c512, "remove"},
    {0x70e3018c, 0x523c9aa7, 0xc676f3ce, "resizeImage"},
    {0x70e3018c, 0xfc4d12ce, 0xde7dd73d, "convertImage"},
    {0x70e3018c, 0x34214c7a, 0xec738daf, "reorderImage"},
    {0x70e3018c, 0xe15abdd3, 0xe538bdf2, "harddisc"},
    {0x7952b989, 0x7952b989, 0xbc532876, "list"},
    {0x7952b989, 0x76c88e9f, 0xd88080af, "zoomIn"},
    {0, 0x19c530c9, 0x740ca895, "dragDrop"},
};

// Equal bytes; shared buffers are recognised without comparing them.
bool sameBytes(CodedImage const& a, CodedImage const& b)
{
    QByteArray const& x = a.data();
    QByteArray const& y = b.data();
    if (x.size() != y.size())
        return false;
    return x.constData() == y.constData() || x == y;
}

// The picture decoded for a preview that fits the box: a decoder that can scale while it decodes
// (JPEG does so in its transform) is asked for the fitted size; any other decodes it whole. The
// decoding limits of CodedImage::image hold.
QImage previewImage(CodedImage const& image, QSize const& box)
{
    QBuffer buffer;
    buffer.setData(image.data());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize const size = reader.size();
    if (!size.isValid() || !box.isValid() || !reader.supportsOption(QImageIOHandler::ScaledSize)
        || (size.width() <= box.width() && size.height() <= box.height()))
        return image.image();
    if (size.width() > CodedImage::maxDecodedDimension || size.height() > CodedImage::maxDecodedDimension
        || qint64(size.width()) * size.height() > CodedImage::maxDecodedPixels)
        return QImage();
    QSize const fitted = size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    reader.setScaledSize(fitted);
    QImage const decoded = reader.read();
    return decoded.isNull() ? image.image() : decoded;
}

ArtworkTagItem const* artworkItem(TagItem const* item)
{
    return dynamic_cast<ArtworkTagItem const*>(item);
}

} // namespace

ArtworkTagEditorWidget::ArtworkTagEditorWidget(TagItemType itemType, TagEditorType editorType, QWidget* parent)
    : TagEditorWidget(itemType, editorType, parent)
{
    // A main window only for its tool bar area: a plain child widget, not a window of its own.
    auto* window = new QMainWindow(this);
    window->setWindowFlags(Qt::Widget);
    window->setContextMenuPolicy(Qt::NoContextMenu);
    gridLayout()->addWidget(window, 0, 0);
    auto* central = new QWidget(window);
    window->setCentralWidget(central);
    auto* centralGrid = new QGridLayout(central);
    auto* contentGrid = new QGridLayout;
    centralGrid->addLayout(contentGrid, 0, 0, Qt::AlignCenter);
    auto* box = new QVBoxLayout;
    contentGrid->addLayout(box, 0, 0, Qt::AlignTop | Qt::AlignHCenter);

    createActions();

    _toolBar = new QToolBar(window);
    _toolBar->setIconSize(IconProvider::defaultIconSize());
    _toolBar->setFloatable(false);
    _toolBar->setMovable(false);
    QList<ActionTree*> const& groups = _actionTree->childTrees();
    for (int i = 0; i < groups.size(); ++i) {
        if (i > 0)
            _toolBar->addSeparator();
        _toolBar->addActions(groups.at(i)->actions());
    }
    window->addToolBar(_toolBar);

    _contextMenu = new QMenu(this);
    _contextMenu->addActions(_toolBar->actions());

    _previewStack = new QStackedWidget(this);
    _previewStack->setFrameStyle(QFrame::StyledPanel);
    _previewStack->setMinimumSize(previewExtent, previewExtent);
    // As large as the preview and its frame: the dock's free height must not stretch the frame.
    _previewStack->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _previewStack->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(_previewStack, &QWidget::customContextMenuRequested, this, &ArtworkTagEditorWidget::onContextMenu);
    box->addWidget(_previewStack, 0, Qt::AlignHCenter);

    _artworkLabel = new ArtworkLabel(_previewStack);
    _artworkLabel->setFixedSize(_previewStack->minimumSize());
    connect(_artworkLabel, &ArtworkLabel::doubleClicked, this, &ArtworkTagEditorWidget::onShowArtworkImage);
    connect(_artworkLabel, &ArtworkLabel::dragStarted, this, &ArtworkTagEditorWidget::onArtworkDragStarted);
    _previewStack->addWidget(_artworkLabel);
    _differentLabel = new QLabel(_previewStack);
    setWidgetUniformState(_differentLabel, false);
    _differentLabel->setAlignment(Qt::AlignCenter);
    _previewStack->addWidget(_differentLabel);
    _invalidLabel = new QLabel(UiString(invalidId).toString(false), _previewStack);
    _invalidLabel->setAlignment(Qt::AlignCenter);
    _previewStack->addWidget(_invalidLabel);

    _taskWidget = new TaskWidget(this);
    _taskWidget->headerLabel->setText(UiString(noCoverId).toString(true));
    _taskWidget->autoUpdate = false;
    _taskWidget->addAction(_actions[Download]);
    _taskWidget->addAction(_actions[Import]);
    _taskWidget->addAction(_actions[Paste]);
    _taskWidget->addAction(_actions[DragDrop]);
    box->addWidget(_taskWidget, 0, Qt::AlignHCenter);
    _taskWidget->hide();

    if (editorType == TagEditorType::Dock) {
        _infoLabel = new QLabel(this);
        _infoLabel->setAlignment(Qt::AlignCenter);
        box->addWidget(_infoLabel, 0, Qt::AlignHCenter);
    }

    _positionLabel = new QLabel(this);
    box->addWidget(_positionLabel, 0, Qt::AlignHCenter);
    auto* navigation = new QHBoxLayout;
    box->addLayout(navigation);
    box->setAlignment(navigation, Qt::AlignHCenter);
    _previousButton = new QToolButton(this);
    _previousButton->setIcon(IconProvider::icon("left"));
    _previousButton->setToolTip(UiString(previousId).toString(true));
    connect(_previousButton, &QToolButton::clicked, this, &ArtworkTagEditorWidget::onShowPreviousArtwork);
    navigation->addWidget(_previousButton);
    _nextButton = new QToolButton(this);
    _nextButton->setIcon(IconProvider::icon("right"));
    _nextButton->setToolTip(UiString(nextId).toString(true));
    connect(_nextButton, &QToolButton::clicked, this, &ArtworkTagEditorWidget::onShowNextArtwork);
    navigation->addWidget(_nextButton);

    if (editorType != TagEditorType::Dock) {
        _detailsWidget = new ArtworkDetailsWidget(this);
        _detailsWidget->createGui();
        contentGrid->addWidget(_detailsWidget, 0, 1, Qt::AlignTop | Qt::AlignHCenter);
    }

    if (editorType == TagEditorType::Dock)
        setMinimumHeight(sizeHint().height());
    else
        setMinimumSize(sizeHint());

    setAcceptDrops(true);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &ArtworkTagEditorWidget::onClipboardChanged);
}

ArtworkTagEditorWidget::~ArtworkTagEditorWidget() = default;

void ArtworkTagEditorWidget::createActions()
{
    _actionTree = new ActionTree(toUiString(TagItemType::Artwork).toString(true), this);
    QHash<unsigned int, ActionTree*> groups;
    using Slot = void (ArtworkTagEditorWidget::*)();
    Slot const handlers[CommandCount] = {
        &ArtworkTagEditorWidget::onDownloadArtwork, &ArtworkTagEditorWidget::onImportArtwork,
        &ArtworkTagEditorWidget::onExportArtwork,   &ArtworkTagEditorWidget::onCutArtwork,
        &ArtworkTagEditorWidget::onCopyArtwork,     &ArtworkTagEditorWidget::onPasteArtwork,
        &ArtworkTagEditorWidget::onRemoveArtwork,   &ArtworkTagEditorWidget::onResizeArtwork,
        &ArtworkTagEditorWidget::onConvertArtwork,  &ArtworkTagEditorWidget::onReorderArtwork,
        &ArtworkTagEditorWidget::onRelocateArtwork, &ArtworkTagEditorWidget::onShowArtworkInfo,
        &ArtworkTagEditorWidget::onShowArtworkImage, nullptr,
    };
    for (int i = 0; i < CommandCount; ++i) {
        CommandText const& text = commandTexts[i];
        QAction* action = ActionUtil::createAction(IconProvider::icon(text.icon), UiString(text.text).toString(true),
                                                   UiString(text.whatsThis).toString(true), QKeySequence(), this);
        _actions[i] = action;
        if (!text.group) {
            action->blockSignals(true);
            continue;
        }
        ActionTree* group = groups.value(text.group, nullptr);
        if (!group) {
            group = new ActionTree(UiString(text.group).toString(true), _actionTree);
            groups.insert(text.group, group);
            _actionTree->addChildTree(group);
        }
        group->addAction(action, this, handlers[i]);
    }
}

bool ArtworkTagEditorWidget::isMultiMode() const
{
    return _editorType == TagEditorType::AllValues || _editorType == TagEditorType::Dock;
}

ArtworkTagEditorWidget::InternalData* ArtworkTagEditorWidget::currentData()
{
    if (_currentIndex < 0 || _currentIndex >= _data.size())
        return nullptr;
    return &_data[_currentIndex];
}

CodedImage ArtworkTagEditorWidget::currentUniformImage() const
{
    if (_currentIndex < 0 || _currentIndex >= _data.size())
        return CodedImage();
    InternalData const& d = _data.at(_currentIndex);
    return d.isUniform.at(ImageData) ? d.uniformValues.at(ImageData).value<CodedImage>() : CodedImage();
}

int ArtworkTagEditorWidget::coverFileCount() const
{
    int count = 0;
    for (AudioFile const* file : selectedFiles()) {
        if (tagItem(file, _currentIndex))
            ++count;
    }
    return count;
}

QString ArtworkTagEditorWidget::selectedFilesText() const
{
    return toUiString(selectedFiles()).toString(false);
}

void ArtworkTagEditorWidget::finishEdit(QString const& description)
{
    _description = description;
    // In the dock the edit is applied at once and the editor reloaded: nothing may follow this.
    emit editingFinished(this);
}

void ArtworkTagEditorWidget::setupEditor()
{
    TagEditorWidget::setupEditor();
    if (_indexCount == 0)
        _currentIndex = -1;
    else if (_currentIndex < 0 || _currentIndex >= _indexCount)
        _currentIndex = 0;
    _data.clear();
    for (int i = 0; i < _indexCount; ++i)
        createEditorData(i);
    updateGui();
}

void ArtworkTagEditorWidget::createEditorData(int index)
{
    InternalData d;
    for (AudioFile const* file : selectedFiles()) {
        ArtworkTagItem const* item = artworkItem(tagItem(file, index));
        CodedImage const image = item ? item->image : CodedImage();
        d.loadedImages.insert(file, image);
        d.currentImages.insert(file, image);
    }
    for (int a = 0; a < AttributeCount; ++a) {
        d.isUniform.append(false);
        d.wasUniform.append(false);
        d.uniformValues.append(QVariant());
    }
    _data.insert(index, d);
    for (int a = 0; a < AttributeCount; ++a)
        updateEditorData(index, a);
}

void ArtworkTagEditorWidget::updateEditorData(int index, int attribute)
{
    if (index < 0 || index >= _data.size() || attribute < 0 || attribute >= AttributeCount)
        return;
    InternalData& d = _data[index];
    QList<AudioFile const*> const files = selectedFiles();
    QVariant common = VariantUtil::noValueMarker();
    if (attribute == ImageData) {
        // Compared by hand: shared buffers need no byte comparison.
        bool first = true;
        CodedImage image;
        for (AudioFile const* file : files) {
            CodedImage const current = d.currentImages.value(file);
            if (first) {
                image = current;
                first = false;
            } else if (!sameBytes(image, current)) {
                common = QVariant();
                break;
            }
        }
        if (!first && VariantUtil::isNoValueMarker(common))
            common = QVariant::fromValue(image);
    } else {
        VariantUtil::UniformData uniform;
        // Files that share a cover share its attributes: an image like the one before (the same
        // buffer, size, format and quality) adds nothing new.
        CodedImage previous;
        for (AudioFile const* file : files) {
            QVariant value;
            if (attribute == PictureType || attribute == StorageLocation || attribute == Description) {
                ArtworkTagItem const* item = artworkItem(tagItem(file, index));
                if (!item)
                    continue;
                if (attribute == PictureType)
                    value = int(item->artworkType);
                else if (attribute == StorageLocation)
                    value = item->fileName;
                else
                    value = item->description;
            } else {
                auto const found = d.currentImages.constFind(file);
                if (found == d.currentImages.constEnd() || found->data().isEmpty())
                    continue;
                CodedImage const& image = found.value();
                if (image.data().constData() == previous.data().constData()
                    && image.data().size() == previous.data().size() && image.size() == previous.size()
                    && image.quality() == previous.quality() && image.format() == previous.format())
                    continue;
                previous = image;
                switch (attribute) {
                case Width:
                    value = image.size().width();
                    break;
                case Height:
                    value = image.size().height();
                    break;
                case ByteSize:
                    value = image.data().size();
                    break;
                case ImageFormat:
                    value = image.format().toUpper();
                    break;
                default:
                    value = image.quality();
                    break;
                }
            }
            if (uniform.addData(value))
                break;
        }
        common = uniform.uniformValue;
    }
    // No file gave a value: common, but with nothing to write.
    if (VariantUtil::isNoValueMarker(common)) {
        d.isUniform[attribute] = true;
        d.wasUniform[attribute] = true;
        d.uniformValues[attribute] = QVariant();
        return;
    }
    d.isUniform[attribute] = common.isValid();
    d.wasUniform[attribute] = common.isValid();
    d.uniformValues[attribute] = common;
}

void ArtworkTagEditorWidget::insertTagItemIndex(TagItem const* item, int index)
{
    commitDetails();
    TagEditorWidget::insertTagItemIndex(item, index);
    createEditorData(index);
    _currentIndex = index;
    updateGui();
}

void ArtworkTagEditorWidget::moveTagItemIndex(int from, int to)
{
    TagEditorWidget::moveTagItemIndex(from, to);
    _data.move(from, to);
    _currentIndex = to;
    updateGui();
}

void ArtworkTagEditorWidget::removeTagItemIndex(int index)
{
    TagEditorWidget::removeTagItemIndex(index);
    if (index >= 0 && index < _data.size())
        _data.removeAt(index);
    if (_currentIndex >= _indexCount)
        _currentIndex = _indexCount - 1;
    updateGui();
}

void ArtworkTagEditorWidget::commitDetails()
{
    if (_detailsWidget && _currentIndex != -1)
        _detailsWidget->updateData();
}

void ArtworkTagEditorWidget::prepareUpdateData()
{
    commitDetails();
}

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
    auto* artwork = dynamic_cast<ArtworkTagItem*>(item);
    if (!artwork || index < 0 || index >= _data.size())
        return;
    InternalData const& d = _data.at(index);
    auto const current = d.currentImages.constFind(file);
    if (current != d.currentImages.constEnd()) {
        if (!artwork->modified && !sameBytes(artwork->image, current.value()))
            artwork->modified = true;
        artwork->image = current.value();
    }
    QVariant const& type = d.uniformValues.at(PictureType);
    if (d.isUniform.at(PictureType) && type.isValid())
        artwork->artworkType = static_cast<ArtworkTagType>(type.toInt());
    QVariant const& location = d.uniformValues.at(StorageLocation);
    if (d.isUniform.at(StorageLocation) && location.isValid()) {
        QString const name = location.toString();
        if (name.isEmpty()) {
            artwork->fileName.clear();
            artwork->basePath.clear();
        } else {
            if (!artwork->modified && artwork->fileName != name)
                artwork->modified = true;
            artwork->fileName = name;
            if (artwork->basePath.isEmpty() && file)
                artwork->basePath = file->path();
        }
    }
    QVariant const& description = d.uniformValues.at(Description);
    if (d.isUniform.at(Description) && description.isValid())
        artwork->description = description.toString();
}

void ArtworkTagEditorWidget::editingFinishedEvent(QEvent*)
{
    // In the dock only the commands end an edit; focus changes end nothing.
    if (_editorType != TagEditorType::Dock)
        emit editingFinished(this);
}

void ArtworkTagEditorWidget::updateGui()
{
    LayoutUtil::setGuiLock(this, true);
    CodedImage image;
    if (_currentIndex != -1 && _currentIndex < _data.size()) {
        InternalData const& d = _data.at(_currentIndex);
        _toolBar->setVisible(true);
        _previewStack->setVisible(true);
        _taskWidget->setVisible(false);
        if (d.isUniform.at(ImageData)) {
            image = d.uniformValues.at(ImageData).value<CodedImage>();
            _previewStack->setCurrentWidget(image.data().isEmpty() ? static_cast<QWidget*>(_invalidLabel)
                                                                   : _artworkLabel);
        } else {
            _previewStack->setCurrentWidget(_differentLabel);
        }
        if (_infoLabel) {
            QStringList parts;
            if (!image.data().isEmpty()) {
                if (d.isUniform.at(ImageFormat) && d.uniformValues.at(ImageFormat).isValid())
                    parts.append(d.uniformValues.at(ImageFormat).toString());
                if (d.isUniform.at(Width) && d.isUniform.at(Height) && d.uniformValues.at(Width).isValid()
                    && d.uniformValues.at(Height).isValid()) {
                    parts.append(UiString(pixelSizeId)
                                     .arg(d.uniformValues.at(Width).toLongLong())
                                     .arg(d.uniformValues.at(Height).toLongLong())
                                     .toString(false));
                }
                if (d.isUniform.at(ByteSize) && d.uniformValues.at(ByteSize).isValid())
                    parts.append(UiString::fromSize(d.uniformValues.at(ByteSize).toLongLong()).toString(false));
            }
            QString const text = parts.join(QStringLiteral(", "));
            _infoLabel->setText(text);
            _infoLabel->setVisible(!text.isEmpty());
        }
        if (_detailsWidget) {
            _detailsWidget->setVisible(true);
            _detailsWidget->updateGui();
        }
    } else {
        if (_detailsWidget)
            _detailsWidget->setVisible(false);
        if (_infoLabel)
            _infoLabel->setVisible(false);
        if (isMultiMode()) {
            _toolBar->setVisible(false);
            _previewStack->setVisible(false);
            _taskWidget->setVisible(true);
        } else {
            _previewStack->setCurrentWidget(_artworkLabel);
        }
    }
    updatePreview(image);
    updateActions(!image.data().isEmpty());

    bool const navigation = _indexCount >= 2 && isMultiMode();
    _positionLabel->setText(UiString(positionId).arg(qlonglong(_currentIndex + 1)).arg(qlonglong(_indexCount)).toString(true));
    _positionLabel->setVisible(navigation);
    _previousButton->setVisible(navigation);
    _nextButton->setVisible(navigation);
    _previousButton->setEnabled(_currentIndex != 0);
    _nextButton->setEnabled(_currentIndex + 1 != _indexCount);

    _taskWidget->updateTasks();
    LayoutUtil::setGuiLock(this, false);
}

void ArtworkTagEditorWidget::updatePreview(CodedImage const& image)
{
    QByteArray const& bytes = image.data();
    if (bytes.size() == _previewBytes.size() && bytes.constData() == _previewBytes.constData()
        && !_artworkLabel->pixmap(Qt::ReturnByValue).isNull() == !bytes.isEmpty()) {
        return;
    }
    _previewBytes = bytes;
    QSize const labelSize = _artworkLabel->size();
    QImage const decoded = bytes.isEmpty() ? QImage() : previewImage(image, labelSize);
    if (decoded.isNull()) {
        _artworkLabel->clear();
        _artworkLabel->setContentsMargins(0, 0, 0, 0);
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(decoded);
    if (pixmap.width() > labelSize.width() || pixmap.height() > labelSize.height())
        pixmap = pixmap.scaled(labelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    int const freeWidth = qMax(0, labelSize.width() - pixmap.width());
    int const freeHeight = qMax(0, labelSize.height() - pixmap.height());
    _artworkLabel->setContentsMargins(freeWidth / 2, freeHeight / 2, freeWidth - freeWidth / 2,
                                      freeHeight - freeHeight / 2);
    _artworkLabel->setPixmap(pixmap);
}

void ArtworkTagEditorWidget::updateActions(bool hasImage)
{
    bool const multi = isMultiMode();
    bool const dock = _editorType == TagEditorType::Dock;
    bool const files = fileCount() != 0;
    bool const position = files && _currentIndex != -1;
    bool const image = position && hasImage;
    struct Rule
    {
        bool visible;
        bool enabled;
    };
    Rule const rules[CommandCount] = {
        // Downloading needs the database tagger, which this program does not have yet.
        {multi, false},
        {multi, files},
        {true, image},
        {multi, image},
        {true, image},
        {multi, files && isPasteAcceptable()},
        {multi, position},
        {true, position},
        {true, position},
        {multi, files && _indexCount > 1},
        {true, position},
        {dock, position},
        {true, image},
        {true, true},
    };
    for (int i = 0; i < CommandCount; ++i) {
        _actions[i]->setVisible(rules[i].visible);
        _actions[i]->setEnabled(rules[i].enabled);
    }
}

bool ArtworkTagEditorWidget::isPasteAcceptable() const
{
    if (_isClipboardAcceptable.needsCheck) {
        QObject temporary;
        bool const acceptable = !mimeDataToTagItems(QApplication::clipboard()->mimeData(), &temporary).isEmpty();
        _isClipboardAcceptable = {false, acceptable};
    }
    return _isClipboardAcceptable.acceptable;
}

void ArtworkTagEditorWidget::invalidateClipboardCheck()
{
    _isClipboardAcceptable = {true, false};
}
