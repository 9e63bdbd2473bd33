/*
 * Lets the user choose whether the covers at the editor's current position are embedded in the
 * audio files or kept as external image files under a given name. The constructor first reads the
 * present state, because the controls built next depend on it, then checks the matching button.
 * From then on updateGui and the edit and undo buttons steer which controls can be used, and
 * inputStatus judges the name against each selected file. Acceptance merely records the common
 * storage location in the edit state, where an empty string means embedded; no image file is
 * written here. run then ends the edit.
 */
#include "app/editors/ArtworkStorageDialog.h"
#include "app/model/CountedText.h"

#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "quillkit/model/ArtworkTagItem.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

unsigned int const storageTitleId = 0xe15abdd3;
unsigned int const keepId = 0x5529d585;
unsigned int const keepHintId = 0x696a00e5;
unsigned int const storageEmbeddedId = 0x87f0566b;
unsigned int const embeddedHintId = 0x68cd7843;
unsigned int const externalId = 0x57839578;
unsigned int const externalHintId = 0x8447f8b5;
unsigned int const browseId = 0xaa03fdcf;
unsigned int const storageEditId = 0x0559d66d;
unsigned int const storageUndoEditId = 0x0458e600;
unsigned int const relocatedId = 0x778e4a30;
unsigned int const imageFilesId = 0xa22e7fbb;
unsigned int const browseTitleId = 0xa882b78c;
unsigned int const conflictId = 0x481ab2d4;
unsigned int const emptyNameId = 0x564691f8;
unsigned int const suffixMismatchId = 0x92aa03d5;
// The resize dialog uses the same text id for its own notice, so both have to fill it with the
// same kind of numbers.
unsigned int const storageOnlySomeFilesId = 0x71180ba0;
unsigned int const savedLaterId = 0xd6e486f0;
unsigned int const linkRuleId = 0x0e701221;
unsigned int const audioTargetId = 0xa4ab5648;
unsigned int const overwriteId = 0x37f0c839;

QString storageText(unsigned int id)
{
    return UiString(id).toString(true);
}

// Uses the same margins as the row of the name field, so the hints and that row share one
// indentation.
QLabel* hintLabel(unsigned int id)
{
    auto* label = new QLabel(storageText(id));
    label->setWordWrap(true);
    label->setContentsMargins(LayoutUtil::radioButtonMargins());
    return label;
}

// Covers that share one buffer are recognized by its address, which spares comparing large images
// byte by byte.
bool sameBytes(QByteArray const& a, QByteArray const& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// Whether the existing file holds other bytes than these; false when it does not exist.
bool holdsOtherBytes(QString const& path, QByteArray const& bytes)
{
    QFileInfo const info(path);
    if (!info.exists())
        return false;
    // A folder of that name or a file of another length differs without being read.
    if (!info.isFile() || info.size() != bytes.size())
        return true;
    QFile file(path);
    // A file that cannot be read counts as different, so the user gets a warning rather than
    // silence.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    return file.readAll() != bytes;
}

} // namespace

ArtworkStorageDialog::ArtworkStorageDialog(ArtworkTagEditorWidget* editor)
    : CommonDialog(editor)
    , _editor(editor)
{
    readCovers();
    buildControls();
    checkCurrentPlace();
    updateGui();
}

// Finds out how the covers are stored now, which suffix they have in common and whether their
// bytes agree. Files without an item at the current position are left out.
void ArtworkStorageDialog::readCovers()
{
    using A = ArtworkEditState;
    A::InternalData* d = _editor->editState().currentData();
    if (!d)
        return;
    int const index = _editor->editState().currentIndex();
    QList<AudioFile const*> const files = _editor->selection().audioFiles();
    // A common location settles the mode at once: empty is embedded, a name is external.
    if (d->isUniform.at(A::StorageLocation)) {
        _storageMode = d->uniformValues.at(A::StorageLocation).toString().isEmpty() ? Embedded : External;
    } else {
        // Differing locations are not yet a mixture: a.jpg and b.jpg are both external and just
        // have no common name. Mixed needs an embedded and an external cover, so the search can
        // stop at the first file that deviates.
        bool first = true;
        for (AudioFile const* file : files) {
            auto const* item = dynamic_cast<ArtworkTagItem const*>(_editor->tagItem(file, index));
            if (!item)
                continue;
            int const mode = item->fileName.isEmpty() ? Embedded : External;
            if (first) {
                _storageMode = mode;
                first = false;
            } else if (mode != _storageMode) {
                _storageMode = Mixed;
                break;
            }
        }
    }
    // With one common format the first cover that holds bytes speaks for all. Otherwise the suffix
    // stays empty and no extension is added to a typed name.
    if (d->isUniform.at(A::ImageFormat)) {
        for (CodedImage const& image : qAsConst(d->currentImages)) {
            if (!image.data().isEmpty()) {
                _commonSuffix = image.fileExtension();
                break;
            }
        }
    }
    QByteArray firstBytes;
    bool first = true;
    QHash<QString, QByteArray> folders;
    for (AudioFile const* file : files) {
        if (!_editor->tagItem(file, index))
            continue;
        QByteArray const bytes = d->currentImages.value(file).data();
        if (first) {
            firstBytes = bytes;
            first = false;
        } else if (!sameBytes(bytes, firstBytes)) {
            _allCoversEqual = false;
        }
        QString const folder = FileSystem::parentDirPath(file->path());
        auto const it = folders.constFind(folder);
        if (it == folders.constEnd())
            folders.insert(folder, bytes);
        else if (!sameBytes(it.value(), bytes))
            _noFolderConflict = false;
    }
}

void ArtworkStorageDialog::buildControls()
{
    setWindowIcon(IconProvider::icon("harddisc"));
    setWindowTitle(storageText(storageTitleId));
    auto* layout = new QVBoxLayout;
    // The button to leave everything as it is exists for a mixture alone, so its pointer has to be
    // tested elsewhere.
    if (_storageMode == Mixed) {
        _keepButton = new QRadioButton(storageText(keepId));
        layout->addWidget(_keepButton);
        layout->addWidget(hintLabel(keepHintId));
    }
    _embeddedButton = new QRadioButton(storageText(storageEmbeddedId));
    layout->addWidget(_embeddedButton);
    layout->addWidget(hintLabel(embeddedHintId));
    _externalButton = new QRadioButton(storageText(externalId));
    layout->addWidget(_externalButton);
    layout->addWidget(hintLabel(externalHintId));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(LayoutUtil::radioButtonMargins());
    _nameField = new ExtLineEdit;
    _nameField->setMinimumWidth(400);
    row->addWidget(_nameField);
    _browseButton = new QToolButton;
    _browseButton->setIcon(IconProvider::icon("open"));
    _browseButton->setToolTip(storageText(browseId));
    row->addWidget(_browseButton);
    _editButton = new QToolButton;
    _editButton->setIcon(IconProvider::icon("edit"));
    _editButton->setToolTip(storageText(storageEditId));
    // Hidden means that the name can be typed; checkCurrentPlace shows the button when the
    // external names differ.
    _editButton->hide();
    row->addWidget(_editButton);
    _undoButton = new QToolButton;
    _undoButton->setIcon(IconProvider::icon("undo"));
    _undoButton->setToolTip(storageText(storageUndoEditId));
    _undoButton->hide();
    row->addWidget(_undoButton);
    row->addStretch();
    layout->addLayout(row);
    setDialogLayout(layout);
    this->layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Connected before the first name is filled in, so updateGui already runs during
    // checkCurrentPlace and needs all the controls created above.
    connect(_nameField, &QLineEdit::textChanged, this, &ArtworkStorageDialog::updateGui);
    connect(_browseButton, &QToolButton::clicked, this, &ArtworkStorageDialog::onBrowseButtonClicked);
    connect(_editButton, &QToolButton::clicked, this, &ArtworkStorageDialog::onEditUndoButtonClicked);
    connect(_undoButton, &QToolButton::clicked, this, &ArtworkStorageDialog::onEditUndoButtonClicked);
    // clicked reports the user's choice but not setChecked, which is why the constructor calls
    // updateGui itself after checking a button.
    for (QRadioButton* button : {_keepButton, _embeddedButton, _externalButton}) {
        if (button)
            connect(button, &QRadioButton::clicked, this, &ArtworkStorageDialog::updateGui);
    }
}

void ArtworkStorageDialog::checkCurrentPlace()
{
    using A = ArtworkEditState;
    A::InternalData* d = _editor->editState().currentData();
    if (_storageMode == Mixed) {
        _keepButton->setChecked(true);
    } else if (_storageMode == Embedded) {
        _embeddedButton->setChecked(true);
    } else {
        // Has to come before the name is set: the text change runs updateGui, which clears the
        // field as long as the external button is not checked.
        _externalButton->setChecked(true);
        if (d && d->isUniform.at(A::StorageLocation)) {
            _nameField->setText(QDir::toNativeSeparators(d->uniformValues.at(A::StorageLocation).toString()));
        } else {
            // There is no single name to show. Until the user asks to edit, the files keep their
            // own names.
            TagEditorWidget::setWidgetUniformState(_nameField, false);
            _editButton->show();
        }
    }
}

// The edit button's own hidden flag holds this state. isVisible would not do, as it is false for
// any button until the dialog is on screen.
bool ArtworkStorageDialog::isEditingName() const
{
    return _editButton->isHidden();
}

// Completes a name typed without a suffix. With png covers, "front" and "front." both become
// "front.png", while "front.jpg" stays as typed. A blank name is not completed, so it cannot turn
// into a bare suffix.
QString ArtworkStorageDialog::effectiveName() const
{
    QString name = QDir::fromNativeSeparators(_nameField->text());
    if (FileSystem::fileSuffix(name).isEmpty() && !_commonSuffix.isEmpty() && !name.trimmed().isEmpty()) {
        if (name.endsWith(QLatin1Char('.')))
            name += _commonSuffix;
        else
            name += QLatin1Char('.') + _commonSuffix;
    }
    return name;
}

void ArtworkStorageDialog::updateGui()
{
    bool const external = _externalButton->isChecked();
    if (!external) {
        _nameField->setEnabled(false);
        // Clearing emits textChanged and enters this method once more; the field is empty by then,
        // so it ends there. A typed name is therefore lost when another storage is chosen.
        if (isEditingName() && !_nameField->text().isEmpty())
            _nameField->clear();
    } else if (isEditingName()) {
        // While the names differ and are not being edited, the field is not enabled here.
        _nameField->setEnabled(true);
    }
    _browseButton->setEnabled(external);
    _editButton->setEnabled(external);
    _undoButton->setEnabled(external);
    updateDialogGui();
}

// Switches between one new name for all files and their differing names. Uniform selections show
// neither button, since both start hidden and the edit button appears for differing names alone.
void ArtworkStorageDialog::onEditUndoButtonClicked()
{
    if (!_editButton->isHidden()) {
        _editButton->hide();
        _undoButton->show();
        TagEditorWidget::setWidgetUniformState(_nameField, true);
        _nameField->setFocus();
    } else {
        _editButton->show();
        _undoButton->hide();
        TagEditorWidget::setWidgetUniformState(_nameField, false);
    }
    updateGui();
}

void ArtworkStorageDialog::onBrowseButtonClicked()
{
    QString const start = _editor->uniformFolderPath();
    QString filter = storageText(imageFilesId);
    if (!_commonSuffix.isEmpty())
        filter += QStringLiteral(" (*.%1)").arg(_commonSuffix);
    QString answer = QDir::fromNativeSeparators(
        IUserPrompt::instance()->saveFileName(this, storageText(browseTitleId), start, filter));
    if (answer.isEmpty())
        return;
    // Picking a file is an edit too. Without this switch inputStatus and accept would ignore the
    // name set below.
    if (!isEditingName())
        onEditUndoButtonClicked();
    // A relative name can be resolved next to each audio file: from /music/album, the choice
    // /music/album/art/front.png becomes art/front.png. Without a common folder the path stays as
    // chosen.
    if (FileSystem::isAbsolute(answer) && !start.isEmpty())
        answer = FileSystem::relativePath(start, answer);
    _nameField->setText(QDir::toNativeSeparators(answer));
}

// Checks the choice against all selected files. Errors block acceptance, while warnings and notes
// leave it to the user. Embedded covers and names left as they differ need no check of the name.
CommonDialogPage::InputStatus ArtworkStorageDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    auto refuse = [&status](unsigned int id, QList<QVariant> const& arguments = {}) {
        status.notifications.append(UserNotification(MessageType::Error, UiString::message(id, arguments)));
        status.acceptable = false;
    };
    using A = ArtworkEditState;
    A::InternalData* d = _editor->editState().currentData();
    int const index = _editor->editState().currentIndex();
    QList<AudioFile const*> const files = _editor->selection().audioFiles();
    if (_externalButton->isChecked() && isEditingName() && d) {
        // Three forms of the name are needed: as typed for the checks on blank input and suffix,
        // completed for the path check, and validated as accept will store it.
        QString const typed = QDir::fromNativeSeparators(_nameField->text());
        QString const raw = effectiveName();
        QString const name = FileSystem::validatePath(raw);
        if (typed.trimmed().isEmpty()) {
            refuse(emptyNameId);
        } else {
            // The names resolve per audio file, as the tag model resolves them when it saves.
            QHash<QString, QByteArray> targets;
            bool outside = false;
            bool audioTarget = false;
            bool conflict = false;
            for (AudioFile const* file : files) {
                if (!_editor->tagItem(file, index))
                    continue;
                // The name as typed counts too: cleaning it would silently drop a ".." step.
                QString const target = ArtworkTagItem::imageFilePath(file->path(), name);
                if (target.isEmpty() || ArtworkTagItem::imageFilePath(file->path(), raw).isEmpty()) {
                    outside = true;
                    break;
                }
                // The image must not land on one of the selected audio files, including those that
                // have no cover at this position.
                for (AudioFile const* other : files) {
                    if (FileSystem::cleanPath(other->path()).compare(target, FileSystem::caseSensitivity()) == 0)
                        audioTarget = true;
                }
                // Two files in one folder resolve "cover.png" to the same path. That works if
                // their covers are equal, but one image file cannot hold two different ones. In
                // separate folders the paths do not meet.
                QByteArray const bytes = d->currentImages.value(file).data();
                auto const it = targets.constFind(target);
                if (it == targets.constEnd())
                    targets.insert(target, bytes);
                else if (!sameBytes(it.value(), bytes))
                    conflict = true;
            }
            // One refusal is enough, and a path that breaks the rule comes first because the loop
            // stopped there before looking at the remaining files.
            if (outside)
                refuse(linkRuleId);
            else if (audioTarget)
                refuse(audioTargetId);
            else if (conflict)
                refuse(conflictId);
            if (status.acceptable) {
                QString const suffix = FileSystem::fileSuffix(typed);
                // For jpg covers, "front" passes because the suffix gets added, and "front.png"
                // draws a warning. Covers without a common format have no suffix to match, so each
                // name does.
                bool const matches = suffix.isEmpty()
                    ? !_commonSuffix.isEmpty()
                    : suffix.compare(_commonSuffix, FileSystem::caseSensitivity()) == 0;
                if (!matches) {
                    status.notifications.append(
                        UserNotification(MessageType::Warning, UiString(suffixMismatchId).toString(true)));
                }
                // Reads from the disk, and is therefore left until the name has passed the other
                // checks. Each existing file with other content gets its own warning.
                for (auto it = targets.constBegin(); it != targets.constEnd(); ++it) {
                    if (!it.value().isEmpty() && holdsOtherBytes(it.key(), it.value())) {
                        status.notifications.append(UserNotification(
                            MessageType::Warning, UiString::message(overwriteId, {QDir::toNativeSeparators(it.key())})));
                    }
                }
            }
        }
    }
    // Leaving a mixture as it is affects no file, so the count is of interest for the other
    // choices alone. With covers in 3 of 5 files, the text is chosen by 3 and 2 and filled with 3
    // and 5.
    if (!(_keepButton && _keepButton->isChecked())) {
        int covers = 0;
        for (AudioFile const* file : files) {
            if (_editor->tagItem(file, index))
                ++covers;
        }
        if (covers < files.size()) {
            status.notifications.append(UserNotification(
                MessageType::Info, UiString::message(CountedText::id(storageOnlySomeFilesId, {covers, files.size() - covers}), {covers, int(files.size())})));
        }
    }
    if (_externalButton->isChecked())
        status.notifications.append(UserNotification(MessageType::Info, storageText(savedLaterId)));
    return status;
}

// Records the choice as the common location of all files. Keeping a mixture, or leaving differing
// names unedited, changes nothing in the edit state.
void ArtworkStorageDialog::accept()
{
    using A = ArtworkEditState;
    A::InternalData* d = _editor->editState().currentData();
    if (d && _embeddedButton->isChecked()) {
        d->isUniform[A::StorageLocation] = true;
        d->uniformValues[A::StorageLocation] = QString();
    } else if (d && _externalButton->isChecked() && isEditingName()) {
        d->isUniform[A::StorageLocation] = true;
        // Built by the same steps as in inputStatus, so the stored name is the one that was
        // checked there. Both places have to change together.
        d->uniformValues[A::StorageLocation] = FileSystem::validatePath(effectiveName());
    }
    CommonDialog::accept();
}

// Does nothing without an editor or edit data. Otherwise acceptance ends the edit, even if the
// user kept the present storage.
void ArtworkStorageDialog::run(ArtworkTagEditorWidget* editor)
{
    if (!editor || !editor->editState().currentData())
        return;
    auto dialog = std::make_unique<ArtworkStorageDialog>(editor);
    bool const accepted = IUserPrompt::instance()->exec(dialog.get()) == QDialog::Accepted;
    dialog.reset();
    if (!accepted)
        return;
    // accept has set the uniform location itself, so no attribute has to be recomputed before the
    // display is refreshed.
    editor->updateGui();
    editor->finishEdit(UiString(relocatedId).arg(editor->selectedFilesText()).toString(false));
}
