/*
 * Lets the user pick an image format and quality and re-encodes the editor's current cover in the
 * selected files. The constructor derives the starting choices from the editor state: values
 * common to the covers are preselected, and differing ones bring up a "keep" button. From then on,
 * clicks on the radio buttons run refresh, which decides whether quality can be chosen at all.
 * Accepting encodes from the loaded pictures into the current ones, and run then makes the editor
 * read the changed attributes again and finish its edit. Both the dialog and the editor work on
 * the same state, so a canceled dialog must not have touched it.
 */
#include "app/editors/ArtworkConverterDialog.h"
#include "app/model/CountedText.h"

#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "basalkit/common/Static.h"
#include "basalkit/image/ImageUtil.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/SliderSelector.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtGui/QImageWriter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// Slider position offered when the covers have no explicit common quality to start from.
int const proposedQuality = 90;

unsigned int const titleId = 0x2f52102c;
unsigned int const imageFormatId = 0x705a7c5b;
unsigned int const keepFormatId = 0x2afd9505;
unsigned int const imageQualityId = 0xcc6ddeca;
unsigned int const keepQualityId = 0x196f96a6;
unsigned int const defaultQualityId = 0xdd9b363c;
unsigned int const userQualityId = 0x6ae98875;
unsigned int const worstId = 0x315b82ac;
unsigned int const bestId = 0xe3525f3e;
unsigned int const coversNoQualityId = 0xad0f206f;
unsigned int const formatNoQualityId = 0x1b5e3c3e;
unsigned int const convertedId = 0xd2158a44;
unsigned int const onlySomeFilesId = 0x71180ba0;
unsigned int const reworkFailedId = 0xc91b96a2;

QString converterText(unsigned int id)
{
    return UiString(id).toString(true);
}

// Compares without regard to case because the format may come from a cover or from a button, whose
// text is in upper case.
bool isWritable(QString const& format)
{
    for (QString const& writable : ImageUtil::supportedWriteFormats()) {
        if (writable.compare(format, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// An image without data is enough here, as only its format is needed to ask for the extension.
QString extensionOf(QString const& format)
{
    CodedImage image;
    image.setFormat(format);
    return image.fileExtension();
}

} // namespace

// The answer needs an image writer, so it is kept in a static hash for the rest of the process.
// The key is lower case, so "PNG" from a button and "png" from a cover share one entry. An empty
// or unwritable format is stored as false without creating a writer.
bool ArtworkConverterDialog::supportsQuality(QString const& format)
{
    static QHash<QString, bool> known;
    QString const key = format.toLower();
    auto const it = known.constFind(key);
    if (it != known.constEnd())
        return it.value();
    bool supported = false;
    if (!key.isEmpty() && isWritable(key)) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, key.toLatin1());
        supported = writer.supportsOption(QImageIOHandler::Quality);
    }
    known.insert(key, supported);
    return supported;
}

// The state may be null here; the dialog then starts with the keep-format button checked and
// without cover values. The format buttons and the quality buttons sit in two group boxes, so
// checking a button in one group leaves the other group's choice alone.
ArtworkConverterDialog::ArtworkConverterDialog(ArtworkTagEditorWidget* editor)
    : CommonDialog(editor)
    , _editor(editor)
{
    using A = ArtworkEditState;
    A::InternalData* d = editor->editState().currentData();
    setWindowIcon(IconProvider::icon("convertImage"));
    setWindowTitle(converterText(titleId));
    auto* layout = new QVBoxLayout;

    auto* formatGroup = new QGroupBox(converterText(imageFormatId));
    auto* formatLayout = new QVBoxLayout(formatGroup);
    _keepFormat = new QRadioButton(converterText(keepFormatId));
    _keepFormat->hide();
    formatLayout->addWidget(_keepFormat);
    // Empty when the covers differ in format, which leads to the keep-format button below.
    QString const commonFormat =
        d && d->isUniform.at(A::ImageFormat) ? d->uniformValues.at(A::ImageFormat).toString() : QString();
    bool checked = false;
    for (QString const& format : ImageUtil::supportedCommonWriteFormats()) {
        auto* button = new QRadioButton(format.toUpper());
        formatLayout->addWidget(button);
        _formatButtons.append(button);
        if (!checked && !commonFormat.isEmpty() && format.compare(commonFormat, Qt::CaseInsensitive) == 0) {
            button->setChecked(true);
            checked = true;
        }
    }
    // Reached when the formats differ, but also when the common format is not among the offered
    // ones. If a format button matched, keeping the format would mean the same as that button, so
    // the keep button stays hidden.
    if (!checked) {
        _keepFormat->show();
        _keepFormat->setChecked(true);
    }
    layout->addWidget(formatGroup);

    _qualityGroup = new QGroupBox(converterText(imageQualityId));
    auto* qualityLayout = new QVBoxLayout(_qualityGroup);
    _keepQuality = new QRadioButton(converterText(keepQualityId));
    _keepQuality->hide();
    _defaultQuality = new QRadioButton(converterText(defaultQualityId));
    _defaultQuality->setChecked(true);
    _userQuality = new QRadioButton(converterText(userQualityId));
    _qualitySelector = new SliderSelector;
    _qualitySelector->setRange(0, 100);
    _qualitySelector->setLowerEndText(converterText(worstId));
    _qualitySelector->setUpperEndText(converterText(bestId));
    _qualitySelector->setContentsMargins(LayoutUtil::radioButtonMargins());
    qualityLayout->addWidget(_keepQuality);
    qualityLayout->addWidget(_defaultQuality);
    qualityLayout->addWidget(_userQuality);
    qualityLayout->addWidget(_qualitySelector);
    layout->addWidget(_qualityGroup);
    setDialogLayout(layout);
    // The dialog follows its size hint, so it shrinks and grows as refresh hides and shows the
    // quality controls.
    this->layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Counts the files that have a picture at this position; entries without data do not count.
    int covers = 0;
    if (d) {
        if (!commonFormat.isEmpty()) {
            _coversSupportQuality = supportsQuality(commonFormat);
        } else {
            // With mixed formats, one cover whose format has a quality setting is enough to offer
            // the quality choice.
            for (CodedImage const& image : qAsConst(d->currentImages)) {
                if (!image.data().isEmpty() && supportsQuality(image.format())) {
                    _coversSupportQuality = true;
                    break;
                }
            }
        }
        for (CodedImage const& image : qAsConst(d->currentImages)) {
            if (!image.data().isEmpty())
                ++covers;
        }
        bool const qualityUniform = d->isUniform.at(A::Quality);
        QVariant const quality = d->uniformValues.at(A::Quality);
        _qualitySelector->setValue(proposedQuality);
        // A quality of -1 stands for the default one. If all covers have 75, the user quality is
        // checked with the slider at 75; if all have -1, the default button stays checked with the
        // slider at 90; if they have 75 and 90, the keep button appears and is checked.
        if (_coversSupportQuality && qualityUniform && quality.isValid() && quality.toInt() != -1) {
            _userQuality->setChecked(true);
            _qualitySelector->setValue(quality.toInt());
        } else if (_coversSupportQuality && !qualityUniform) {
            _keepQuality->show();
            _keepQuality->setChecked(true);
        }
    }
    int const files = editor->selection().audioFiles().size();
    // With pictures in 3 of 5 files, the text form is chosen by the counts 3 and 2, while the
    // numbers filled in are 3 and 5.
    if (covers < files)
        _notice = UiString(CountedText::id(onlySomeFilesId, {covers, files - covers})).arg(qlonglong(covers)).arg(qlonglong(files)).toString(true);

    // The clicked signal is not sent by setChecked, so the preselection above triggers nothing and
    // refresh has to be called once by hand at the end.
    for (QRadioButton* button : findChildren<QRadioButton*>())
        connect(button, &QRadioButton::clicked, this, &ArtworkConverterDialog::refresh);
    // Measured before refresh can hide the quality group, so that the dialog does not get narrower
    // when the group disappears.
    formatGroup->setMinimumWidth(sizeHint().width());
    refresh();
}

// The first notice is fixed by the constructor, while the second follows the chosen format and is
// renewed by each refresh. Both are information only.
CommonDialogPage::InputStatus ArtworkConverterDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    if (!_notice.isEmpty())
        status.notifications.append(UserNotification(MessageType::Info, _notice));
    if (!_qualityNotice.isEmpty())
        status.notifications.append(UserNotification(MessageType::Info, _qualityNotice));
    return status;
}

// With the format kept, the covers' own formats decide whether quality matters; otherwise the
// checked format button does. If quality does not matter, its group is hidden and a notice gives
// the reason. The dialog is updated last, when both the notice and the visibility are settled.
void ArtworkConverterDialog::refresh()
{
    _qualityNotice.clear();
    bool quality = false;
    if (_keepFormat->isChecked()) {
        quality = _coversSupportQuality;
        if (!quality)
            _qualityNotice = converterText(coversNoQualityId);
    } else {
        for (QRadioButton* button : qAsConst(_formatButtons)) {
            if (button->isChecked()) {
                quality = supportsQuality(button->text());
                if (!quality)
                    _qualityNotice = converterText(formatNoQualityId);
                break;
            }
        }
    }
    _qualityGroup->setVisible(quality);
    _qualitySelector->setVisible(_userQuality->isChecked());
    updateDialogGui();
}

// Writes into the editor state cover by cover. Entries without data and formats that cannot be
// written are skipped silently; a cover that fails to decode or encode keeps its current image and
// is logged with its path. The dialog closes as accepted even if some covers failed.
void ArtworkConverterDialog::accept()
{
    using A = ArtworkEditState;
    A::InternalData* d = _editor->editState().currentData();
    if (!d) {
        CommonDialog::accept();
        return;
    }
    QString chosenFormat;
    if (!_keepFormat->isChecked()) {
        for (QRadioButton* button : qAsConst(_formatButtons)) {
            if (button->isChecked())
                chosenFormat = button->text();
        }
    }
    // Created before the loop so that it is in place when errors are logged; its contents are
    // shown after the loop.
    BufferedLogger logger;
    bool failed = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QHash<QString, CodedImage> results;
    for (auto it = d->currentImages.begin(); it != d->currentImages.end(); ++it) {
        CodedImage& current = it.value();
        if (current.data().isEmpty())
            continue;
        QString const format = _keepFormat->isChecked() ? current.format() : chosenFormat;
        if (!isWritable(format))
            continue;
        // Stays at -1 for the default quality. Keeping takes each cover's own value, so it can
        // differ from file to file.
        int quality = -1;
        if (_keepQuality->isChecked())
            quality = current.quality();
        else if (_userQuality->isChecked())
            quality = _qualitySelector->value();
        // Each distinct cover is decoded and encoded once, however many files share it.
        CodedImage const source = d->loadedImages.value(it.key());
        QSize const size = current.size();
        // The data address identifies the loaded picture, and the other parts are whatever else
        // shapes the result. Two files sharing one buffer at 600 x 600 get the same key and one
        // encoding; if one of them is set to 300 x 300, the keys differ and both are encoded. The
        // addresses stay valid as keys because the loaded images remain in the state throughout
        // the loop.
        QString const key = QStringLiteral("%1:%2:%3x%4:%5:%6")
                                .arg(quintptr(source.data().constData()))
                                .arg(source.data().size())
                                .arg(size.width())
                                .arg(size.height())
                                .arg(format)
                                .arg(quality);
        auto done = results.constFind(key);
        if (done == results.constEnd()) {
            QImage const loaded = source.image();
            // Starts from a copy of the current cover and replaces format, quality and picture.
            // The picture is set last, when the format and quality it goes with are already in
            // place.
            CodedImage result = current;
            if (!loaded.isNull() && size.width() > 0 && size.height() > 0) {
                result.setFormat(format);
                result.setQuality(quality);
                // The aspect ratio is ignored because the target is the cover's current size,
                // which may have been changed on purpose.
                result.setImage(loaded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            } else {
                result = CodedImage();
            }
            // Failures are stored too, as an empty image: a broken picture shared by ten files is
            // tried once but logged for each of the ten.
            done = results.insert(key, result);
        }
        CodedImage const result = done.value();
        if (result.data().isEmpty()) {
            Logger::logError(reworkFailedId, {QDir::toNativeSeparators(it.key()->path())});
            failed = true;
            continue;
        }
        current = result;
    }
    // Only a location common to the files is adapted, and only if it already has a suffix:
    // "covers/front.png" keeps "covers/front" and gets the extension of the chosen format. An
    // empty location means an embedded cover and stays empty.
    if (!_keepFormat->isChecked() && !chosenFormat.isEmpty() && d->isUniform.at(A::StorageLocation)) {
        QString const location = d->uniformValues.at(A::StorageLocation).toString();
        QString const extension = extensionOf(chosenFormat);
        if (!location.isEmpty() && !FileSystem::fileSuffix(location).isEmpty() && !extension.isEmpty()) {
            d->uniformValues[A::StorageLocation] =
                QStringLiteral("%1.%2").arg(FileSystem::fileCompleteBasePath(location), extension);
        }
    }
    // Restored before the message dialog opens, which would otherwise appear under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (failed)
        LogMessageDialog::showDialog(&logger, this);
    CommonDialog::accept();
}

// Does nothing without an editor or a current state. The dialog is destroyed before the editor is
// refreshed, and a canceled one leaves the editor as it was.
void ArtworkConverterDialog::run(ArtworkTagEditorWidget* editor)
{
    if (!editor || !editor->editState().currentData())
        return;
    auto dialog = std::make_unique<ArtworkConverterDialog>(editor);
    bool const accepted = IUserPrompt::instance()->exec(dialog.get()) == QDialog::Accepted;
    dialog.reset();
    if (!accepted)
        return;
    int const index = editor->editState().currentIndex();
    // Width and height are missing here because accept keeps each cover's size; the storage
    // location is missing because accept writes the common value itself.
    for (int attribute : {ArtworkEditState::ImageData, ArtworkEditState::ByteSize,
                          ArtworkEditState::ImageFormat, ArtworkEditState::Quality})
        editor->editState().updateEditorData(index, attribute);
    editor->updateGui();
    editor->finishEdit(UiString(convertedId).arg(editor->selectedFilesText()).toString(false));
}
