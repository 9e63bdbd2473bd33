/*
 * Asks for a new cover size and encodes the covers of the selected files again to match it. The
 * constructor measures the current covers; resizeModeChanged and inputValueChanged then keep the
 * labels, the visible rows and the two fields in step with the mode and the aspect box. On
 * acceptance a target is worked out per cover, the loaded image is scaled to it and the result
 * replaces the current image in the edit state. The static run is the entry point: it shows the
 * dialog and, once accepted, refreshes the editor's values before it ends the edit.
 */
#include "app/editors/ArtworkResizeDialog.h"
#include "app/model/CountedText.h"

#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtSpinBox.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// Bounds what can be typed, in pixels and in percent alike, not the size that results: 200 percent
// of a width of 3000 still gives 6000.
int const largestExtent = 4096;

unsigned int const resizeTitleId = 0x15242a51;
unsigned int const specifyId = 0xa49f4157;
unsigned int const resizePixelsId = 0x498c26e4;
unsigned int const percentId = 0x86032cf7;
unsigned int const onlyShrinkId = 0xc77c8698;
unsigned int const keepAspectId = 0xe99dac10;
unsigned int const resizeWidthId = 0x94347cd9;
unsigned int const resizeHeightId = 0xc8da6488;
unsigned int const maximumWidthId = 0x86ba8897;
unsigned int const maximumHeightId = 0x541690ab;
unsigned int const percentageId = 0xc45a88be;
unsigned int const widthPercentageId = 0x6cafee94;
unsigned int const heightPercentageId = 0xbfc84de7;
unsigned int const resizedId = 0x270b633c;
unsigned int const resizeOnlySomeFilesId = 0x71180ba0;
unsigned int const resizeReworkFailedId = 0xc91b96a2;

QString resizeText(unsigned int id)
{
    return UiString(id).toString(true);
}

} // namespace

ArtworkResizeDialog::ArtworkResizeDialog(ArtworkTagEditorWidget* editor)
    : CommonDialog(editor)
    , _editor(editor)
{
    // Without edit data, or without a cover that holds bytes, the largest sides stay at -1, which
    // the code below treats as having no ratio to keep.
    ArtworkEditState::InternalData* d = editor->editState().currentData();
    int covers = 0;
    if (d) {
        _uniformSize = d->isUniform.at(ArtworkEditState::Width) && d->isUniform.at(ArtworkEditState::Height);
        for (CodedImage const& image : qAsConst(d->currentImages)) {
            if (image.data().isEmpty())
                continue;
            ++covers;
            // The two sides are maximized apart, so they can stem from different covers: 800x600
            // and 500x900 give 800x900.
            _largestWidth = qMax(_largestWidth, image.size().width());
            _largestHeight = qMax(_largestHeight, image.size().height());
        }
    }

    setWindowIcon(IconProvider::icon("resizeImage"));
    setWindowTitle(resizeText(resizeTitleId));
    auto* layout = new QVBoxLayout;
    auto* modeRow = new QHBoxLayout;
    _pixels = new QRadioButton(UiString(resizePixelsId).toString(false));
    _percent = new QRadioButton(UiString(percentId).toString(false));
    _pixels->setChecked(true);
    bool firstPiece = true;
    // The place of %1 in the translated sentence decides where the two buttons stand among its
    // words. The text has to contain it, since the buttons enter the row nowhere else.
    for (QString const& piece : StringUtil::splitByPlaceMarks(UiString(specifyId).toString(false))) {
        if (piece == QLatin1String("%1")) {
            modeRow->addWidget(_pixels);
            modeRow->addWidget(_percent);
        } else {
            modeRow->addWidget(new QLabel(firstPiece ? UiString(piece).toString(true) : piece));
        }
        firstPiece = false;
    }
    modeRow->addStretch();
    layout->addLayout(modeRow);
    _onlyShrink = new QCheckBox(resizeText(onlyShrinkId));
    _onlyShrink->setChecked(true);
    layout->addWidget(_onlyShrink);
    _keepAspect = new QCheckBox(resizeText(keepAspectId));
    _keepAspect->setChecked(true);
    // The box above is hidden in some modes; taking over its width keeps the dialog from getting
    // narrower then.
    _keepAspect->setMinimumWidth(_onlyShrink->sizeHint().width());
    layout->addWidget(_keepAspect);
    auto* grid = new QGridLayout;
    _firstLabel = new QLabel;
    _secondLabel = new QLabel;
    // Sizes start at 1: a cover of no pixels cannot be encoded.
    _firstField = new ExtSpinBox;
    _firstField->setRange(1, largestExtent);
    _secondField = new ExtSpinBox;
    _secondField->setRange(1, largestExtent);
    grid->addWidget(_firstLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(_firstField, 0, 1);
    grid->addWidget(_secondLabel, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(_secondField, 1, 1);
    layout->addLayout(grid);
    setDialogLayout(layout);
    // Lets the dialog follow the layout's size hint as resizeModeChanged shows and hides rows.
    this->layout()->setSizeConstraint(QLayout::SetFixedSize);

    // With 3 covers in 5 files, the wording is chosen by 3 and 2 but filled with 3 and 5.
    int const files = editor->selection().audioFiles().size();
    if (covers < files)
        _notice = UiString(CountedText::id(resizeOnlySomeFilesId, {covers, files - covers})).arg(qlonglong(covers)).arg(qlonglong(files)).toString(true);

    // Switching the mode toggles both buttons, so the slot runs twice; it sets the same values
    // each time.
    connect(_pixels, &QRadioButton::toggled, this, &ArtworkResizeDialog::resizeModeChanged);
    connect(_percent, &QRadioButton::toggled, this, &ArtworkResizeDialog::resizeModeChanged);
    connect(_keepAspect, &QCheckBox::stateChanged, this, &ArtworkResizeDialog::resizeModeChanged);
    connect(_firstField, QOverload<int>::of(&QSpinBox::valueChanged), this, &ArtworkResizeDialog::inputValueChanged);
    connect(_secondField, QOverload<int>::of(&QSpinBox::valueChanged), this, &ArtworkResizeDialog::inputValueChanged);
    // Called directly, so sender() is null and the fields get their starting values from the
    // measured covers.
    resizeModeChanged();
    updateDialogGui();
}

// Adds a note at most and refuses nothing: the ranges of the fields already keep the numbers
// usable.
CommonDialogPage::InputStatus ArtworkResizeDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    if (!_notice.isEmpty())
        status.notifications.append(UserNotification(MessageType::Info, _notice));
    return status;
}

// Sets both fields without inputValueChanged deriving one from the other in between. The flag goes
// back to its earlier value rather than to false, so a call made during an update does not end
// that update's protection.
void ArtworkResizeDialog::setValues(int first, int second)
{
    bool const updating = _updating;
    _updating = true;
    _firstField->setValue(first);
    _secondField->setValue(second);
    _updating = updating;
}

// Adapts the dialog to the mode and the aspect box. A change of mode fills the fields anew,
// because pixels and percent do not carry over; a click on the aspect box keeps the first number
// as typed.
void ArtworkResizeDialog::resizeModeChanged()
{
    bool const fromKeepAspect = sender() == _keepAspect;
    bool const keepAspect = _keepAspect->isChecked();
    // Guards the division by the largest width below.
    bool const coupled = _largestWidth > 0 && _largestHeight > 0;
    if (_pixels->isChecked()) {
        _onlyShrink->setVisible(!_uniformSize);
        // For covers of different sizes the two numbers form a box that each cover is fitted into,
        // so the labels speak of a maximum.
        bool const maximum = keepAspect && !_uniformSize;
        _firstLabel->setText(resizeText(maximum ? maximumWidthId : resizeWidthId));
        _secondLabel->setText(resizeText(maximum ? maximumHeightId : resizeHeightId));
        _secondLabel->setVisible(true);
        _secondField->setVisible(true);
        if (!fromKeepAspect) {
            // Both sides fit the fields' range together, so the aspect ratio survives a cover
            // larger than the range.
            QSize size(qMax(1, _largestWidth), qMax(1, _largestHeight));
            // A 5000x3000 cover, for example, starts at 4096x2457.
            if (size.width() > largestExtent || size.height() > largestExtent)
                size = size.scaled(largestExtent, largestExtent, Qt::KeepAspectRatio);
            setValues(qMax(1, size.width()), qMax(1, size.height()));
        } else if (keepAspect && _uniformSize && coupled) {
            // The width leads when the ratio is switched on again: for 1000x500 covers, a width of
            // 600 gives a height of 300.
            setValues(_firstField->value(), qint64(_firstField->value()) * _largestHeight / _largestWidth);
        }
    } else {
        _onlyShrink->setVisible(false);
        _firstLabel->setText(resizeText(keepAspect ? percentageId : widthPercentageId));
        _secondLabel->setText(resizeText(heightPercentageId));
        _secondLabel->setVisible(!keepAspect);
        _secondField->setVisible(!keepAspect);
        // 100 percent leaves the covers as they are. When the ratio is released, the second field
        // reappears with the shared percentage, so the result stays the same until one of them is
        // edited.
        if (!fromKeepAspect)
            setValues(100, 100);
        else if (!keepAspect)
            setValues(_firstField->value(), _firstField->value());
    }
}

// Couples the two pixel fields while all covers have one size and the ratio is kept. With
// differing sizes there is no single ratio, so the fields stay independent.
void ArtworkResizeDialog::inputValueChanged()
{
    if (_updating || !_pixels->isChecked() || !_keepAspect->isChecked() || !_uniformSize || _largestWidth <= 0
        || _largestHeight <= 0) {
        return;
    }
    // Setting the other field emits its valueChanged, which would come back here and round the
    // field being typed in.
    _updating = true;
    // The products are taken in 64 bits, as 4096 times a side of 524288 no longer fits an int.
    if (sender() == _secondField)
        _firstField->setValue(qint64(_secondField->value()) * _largestWidth / _largestHeight);
    else
        _secondField->setValue(qint64(_firstField->value()) * _largestHeight / _largestWidth);
    _updating = false;
}

// Resizes the covers in the edit state and closes the dialog. A cover that cannot be reworked is
// reported and skipped; the others are still changed and the dialog still counts as accepted.
void ArtworkResizeDialog::accept()
{
    ArtworkEditState::InternalData* d = _editor->editState().currentData();
    if (!d) {
        CommonDialog::accept();
        return;
    }
    int const first = _firstField->value();
    int const second = _secondField->value();
    bool const keepAspect = _keepAspect->isChecked();
    bool const onlyShrink = _onlyShrink->isChecked();
    BufferedLogger logger;
    bool failed = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QHash<QString, CodedImage> results;
    for (auto it = d->currentImages.begin(); it != d->currentImages.end(); ++it) {
        CodedImage& current = it.value();
        if (current.data().isEmpty())
            continue;
        int const w = current.size().width();
        int const h = current.size().height();
        QSize target;
        if (_pixels->isChecked()) {
            // One common size means the coupled fields already hold the exact target. Otherwise
            // the numbers are a box: in 500x500, a 1000x800 cover becomes 500x400, while a 400x300
            // one stays with only shrinking set and grows to 500x375 without it.
            if (keepAspect && _uniformSize)
                target = QSize(first, second);
            else if (keepAspect && onlyShrink && first >= w && second >= h)
                target = QSize(w, h);
            else if (keepAspect)
                target = QSize(w, h).scaled(first, second, Qt::KeepAspectRatio);
            else if (onlyShrink)
                target = QSize(qMin(first, w), qMin(second, h));
            else
                target = QSize(first, second);
        } else {
            // Percentages refer to the current size, not the loaded one, and round down: 50
            // percent of 333 is 166.
            int const percentW = first;
            int const percentH = keepAspect ? first : second;
            target = QSize(int(qint64(percentW) * w / 100), int(qint64(percentH) * h / 100));
        }
        // Small percentages can round to nothing: 1 percent of 50 is 0, which is raised to 1
        // pixel.
        target = target.expandedTo(QSize(1, 1));
        // A cover that keeps its size keeps its bytes: encoding it again would only lose detail.
        if (target == current.size())
            continue;
        // Files that share a cover share its buffer: each distinct cover is decoded and encoded once.
        CodedImage const source = d->loadedImages.value(it.key());
        // The source is identified by its buffer's address and length, not its content. Target,
        // format and quality belong to the key because files with the same source may differ in
        // them.
        QString const key = QStringLiteral("%1:%2:%3x%4:%5:%6")
                                .arg(quintptr(source.data().constData()))
                                .arg(source.data().size())
                                .arg(target.width())
                                .arg(target.height())
                                .arg(current.format())
                                .arg(current.quality());
        auto done = results.constFind(key);
        if (done == results.constEnd()) {
            QImage const loaded = source.image();
            // Starts from the current cover, whose format and quality are in the key, while the
            // pixels come from the loaded one.
            CodedImage result = current;
            if (!loaded.isNull() && w > 0 && h > 0)
                result.setImage(loaded.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            else
                result = CodedImage();
            // Failures are stored too, as an empty image: the decoding is not tried again, yet
            // each file concerned gets its own message.
            done = results.insert(key, result);
        }
        CodedImage const result = done.value();
        if (result.data().isEmpty()) {
            // The cover stays as it is; the user learns which one.
            Logger::logError(resizeReworkFailedId, {QDir::toNativeSeparators(it.key()->path())});
            failed = true;
            continue;
        }
        current = result;
    }
    // Restored before the messages appear, so that dialog does not show the wait cursor.
    QApplication::restoreOverrideCursor();
    if (failed)
        LogMessageDialog::showDialog(&logger, this);
    CommonDialog::accept();
}

void ArtworkResizeDialog::run(ArtworkTagEditorWidget* editor)
{
    if (!editor || !editor->editState().currentData())
        return;
    auto dialog = std::make_unique<ArtworkResizeDialog>(editor);
    bool const accepted = IUserPrompt::instance()->exec(dialog.get()) == QDialog::Accepted;
    // The dialog is gone before the editor is refreshed and the edit ends.
    dialog.reset();
    if (!accepted)
        return;
    int const index = editor->editState().currentIndex();
    // accept replaced the images directly, so the editor's values that depend on them are brought
    // up to date before the display is.
    for (int attribute : {ArtworkEditState::ImageData, ArtworkEditState::Width,
                          ArtworkEditState::Height, ArtworkEditState::ByteSize})
        editor->editState().updateEditorData(index, attribute);
    editor->updateGui();
    editor->finishEdit(UiString(resizedId).arg(editor->selectedFilesText()).toString(false));
}
