#include "app/library/pages/LibraryEditorDialog.h"

#include "app/library/LibraryRelocationJournal.h"
#include "app/library/LibraryRelocationThread.h"
#include "app/library/MusicLibrary.h"
#include "app/library/pages/LibraryDuplicateSettingsPages.h"
#include "app/library/pages/LibraryRelocationFollower.h"
#include "app/library/pages/LibraryRenamingSettingsPages.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/shell/common/ModifiedFilesSaver.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/dialogs/CommonDialogNavigationPage.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/dialogs/ProgressDialog.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtRadioButton.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

QString generalPageText(unsigned int id)
{
    return UiString(id).toString(true);
}

// The file that stands where the folder or one of its parents would have to be; empty when the
// nearest existing one is a folder.
QString fileInTheWay(QString const& folder)
{
    for (QString path = folder; !path.isEmpty(); path = FileSystem::parentDirPath(path)) {
        if (FileSystem::exists(path))
            return FileSystem::isDir(path) ? QString() : path;
    }
    return QString();
}

bool isBelow(QString const& path, QString const& root)
{
    Qt::CaseSensitivity const cs = FileSystem::caseSensitivity();
    QString const prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.startsWith(prefix, cs);
}

} // namespace

LibraryGeneralSettingsPage::LibraryGeneralSettingsPage(MusicLibrary* library, QWidget* parent)
    : LibraryEditorDialogPage(library, parent)
{
    setTitle(generalPageText(library && library->id == -1 ? newLibraryTitleId : generalTitleId));
}

void LibraryGeneralSettingsPage::createEditorWidgets()
{
    auto* nameHolder = new QWidget(this);
    _nameEdit = new ExtLineEdit(nameHolder);
    nameHolder->setLayout(LayoutUtil::wrapWidget(_nameEdit));
    connect(_nameEdit, &QLineEdit::textChanged, this, &LibraryGeneralSettingsPage::updateGui);
    addPageWidget(nameHolder, generalPageText(nameId), generalPageText(nameDescriptionId));

    auto* location = new QWidget(this);
    auto* layout = new QVBoxLayout(location);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    _rootPathEdit = new ExtLineEdit(location);
    _browseButton = new QToolButton(location);
    _browseButton->setIcon(IconProvider::icon("open"));
    _browseButton->setToolTip(generalPageText(browseId));
    row->addWidget(_rootPathEdit, 1);
    row->addWidget(_browseButton);
    layout->addLayout(row);
    layout->addSpacing(14);
    _moveChoice = new ExtRadioButton(generalPageText(moveFilesId), location);
    _moveChoice->setChecked(true);
    _folderLabel = new QLabel(location);
    _folderLabel->setContentsMargins(LayoutUtil::radioButtonMargins());
    // Long folders break between their parts rather than widening the dialog past the screen.
    _folderLabel->setWordWrap(true);
    _keepChoice = new ExtRadioButton(generalPageText(keepFilesId), location);
    layout->addWidget(_moveChoice);
    layout->addWidget(_folderLabel);
    layout->addWidget(_keepChoice);
    _moveChoice->hide();
    _folderLabel->hide();
    _keepChoice->hide();
    connect(_rootPathEdit, &QLineEdit::textChanged, this, &LibraryGeneralSettingsPage::updateGui);
    connect(_browseButton, &QToolButton::clicked, this, &LibraryGeneralSettingsPage::onBrowseButtonClicked);
    addPageWidget(location, generalPageText(storageLocationId), generalPageText(storageLocationDescriptionId));
}

void LibraryGeneralSettingsPage::readSettings()
{
    _nameEdit->setText(library()->name);
    _rootPathEdit->setText(QDir::toNativeSeparators(library()->rootPath));
    updateGui();
}

QString LibraryGeneralSettingsPage::newRootPath() const
{
    if (!_rootPathEdit)
        return FileSystem::cleanPath(library()->rootPath);
    QString text = _rootPathEdit->text();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString const asTyped = FileSystem::cleanPath(text);
    // A folder whose name begins or ends with a blank is used as it is; otherwise blanks typed or
    // pasted around the path are no part of the folder to be made.
    if (asTyped.isEmpty() || FileSystem::isDir(asTyped))
        return asTyped;
    return FileSystem::cleanPath(text.trimmed());
}

bool LibraryGeneralSettingsPage::pathHasChanged() const
{
    if (library()->id == -1)
        return false;
    return QString::compare(FileSystem::cleanPath(library()->rootPath), newRootPath(), FileSystem::caseSensitivity())
        != 0;
}

void LibraryGeneralSettingsPage::onBrowseButtonClicked()
{
    QString const folder = IUserPrompt::instance()->existingDirectory(this, QString(), newRootPath());
    if (!folder.isEmpty())
        _rootPathEdit->setText(QDir::toNativeSeparators(folder));
}

void LibraryGeneralSettingsPage::updateGui()
{
    if (!_rootPathEdit)
        return;
    emit updateDialogGui();
    QString const oldRoot = FileSystem::cleanPath(library()->rootPath);
    QString const newRoot = newRootPath();
    bool const absolute = !newRoot.isEmpty() && FileSystem::isAbsolute(newRoot);
    _moveOffered = absolute && pathHasChanged() && FileSystem::isDir(oldRoot) && !FileSystem::isEmptyDir(oldRoot);
    if (_moveOffered)
        _folderLabel->setText(
            UiString(oldAndNewFolderId)
                .arg(LayoutUtil::breakablePath(QDir::toNativeSeparators(oldRoot)))
                .arg(LayoutUtil::breakablePath(QDir::toNativeSeparators(newRoot)))
                .toString(true));
    _moveChoice->setVisible(_moveOffered);
    _folderLabel->setVisible(_moveOffered);
    _keepChoice->setVisible(_moveOffered);
    if (absolute)
        emit rootPathChanged(newRoot);
}

CommonDialogPage::InputStatus LibraryGeneralSettingsPage::inputStatus() const
{
    InputStatus status;
    if (!_nameEdit)
        return status;
    auto const add = [&status](MessageType type, unsigned int id) {
        status.notifications.append(UserNotification(type, generalPageText(id)));
        if (type == MessageType::Error)
            status.acceptable = false;
    };
    if (_nameEdit->text().trimmed().isEmpty())
        add(MessageType::Error, enterNameId);
    QString const newRoot = newRootPath();
    if (newRoot.isEmpty())
        add(MessageType::Error, enterPathId);
    else if (!FileSystem::isAbsolute(newRoot))
        add(MessageType::Error, pathNotAbsoluteId);
    else {
        // An unchanged root is only made sure of on OK: a drive that is away must not hold up
        // the other edits.
        bool const unchanged = library()->id != -1 && !pathHasChanged();
        QString const file = unchanged ? QString() : fileInTheWay(newRoot);
        if (!file.isEmpty()) {
            // No folder can be made there; the wizards would say so only at their end.
            status.notifications.append(
                UserNotification(MessageType::Error, UiString(pathNamesFileId).arg(QDir::toNativeSeparators(file)).toString(true)));
            status.acceptable = false;
        } else if (!FileSystem::exists(newRoot)) {
            add(MessageType::Info, folderWillBeCreatedId);
        } else if (!unchanged && FileSystem::isDir(newRoot) && !FileSystem::isEmptyDir(newRoot)) {
            add(MessageType::Warning, folderNotEmptyId);
        }
    }
    if (library()->id == -1)
        add(MessageType::Info, otherAppsHintId);
    return status;
}

bool LibraryGeneralSettingsPage::relocate(QString const& oldRoot, QString const& newRoot)
{
    IMainWindowServices* window = IMainWindowServices::instance();
    BufferedLogger logger;
    // The files move under their rows: unsaved edits of files below the old root are saved first,
    // or the move does not start.
    if (window && window->modelData()) {
        QList<AudioFile const*> below;
        for (AudioFile const* file : window->modelData()->audioFiles()) {
            if (isBelow(file->path(), oldRoot))
                below.append(file);
        }
        std::sort(below.begin(), below.end(),
                  [](AudioFile const* a, AudioFile const* b) { return a->path() < b->path(); });
        if (!ModifiedFilesSaver::saveModifiedFilesFirst(this->window(), below, logger, unsavedInOldFolderId))
            return false;
    }
    QObject scratch;
    auto* thread = new LibraryRelocationThread(&scratch, oldRoot, newRoot);
    // The run keeps its record beside the settings until they name the new root, so that a
    // process killed in between is taken up at the next start.
    QString const settingsFile = BrindletuneAppSettings::configFile();
    thread->journalPath = LibraryRelocationJournal::pathBeside(settingsFile);
    thread->libraryId = library()->id;
    if (failRelocationForTests)
        thread->failBeforeFileForTests = 0;
    QPointer<LibraryRelocationThread> guard(thread);
    bool const done = ProgressDialog::executeProgressThread(thread, true, this->window());
    // A failed or canceled job may still be putting things back: it ends before anything is shown.
    if (guard)
        guard->wait();
    if (!done) {
        // Its headline is what went wrong; what was put back afterwards is in the details.
        if (guard && !guard->progressObject()->isCanceled())
            LogMessageDialog::showDialog(&logger, this->window(), LogMessageDialog::Headline::MostSevere);
        return false;
    }
    // The files lie below the new root now: the settings file says so at once.
    LibraryRelocationJournal::storeNewRoot(library(), newRoot, settingsFile, thread->journalPath);
    LibraryRelocationFollower::followRelocation(*thread, window);
    return true;
}

bool LibraryGeneralSettingsPage::commitRootPath()
{
    if (_committed)
        return true;
    _creationFailed = false;
    QString const oldRoot = FileSystem::cleanPath(library()->rootPath);
    QString const newRoot = newRootPath();
    if (_moveOffered && _moveChoice->isChecked()) {
        if (!relocate(oldRoot, newRoot))
            return false;
    } else {
        BufferedLogger logger;
        try {
            FileSystem::createDir_E(newRoot);
        } catch (Exception const&) {
            LogMessageDialog::showDialog(&logger, window());
            _creationFailed = true;
            return false;
        }
    }
    _committed = true;
    _committedRoot = newRoot;
    return true;
}

void LibraryGeneralSettingsPage::writeSettings() const
{
    if (!_nameEdit)
        return;
    library()->name = _nameEdit->text();
    // The root that commitRootPath made real; without it (never run, or the folder could not be
    // made, which it reported) the library keeps its root.
    if (_committed)
        library()->rootPath = _committedRoot;
}

void connectLibraryRootPath(LibraryGeneralSettingsPage* general, QList<CommonDialogPage*> const& pages)
{
    for (CommonDialogPage* page : pages) {
        if (auto* renaming = qobject_cast<LibraryRenamingSettingsPage*>(page))
            QObject::connect(general, &LibraryGeneralSettingsPage::rootPathChanged, renaming,
                             &LibraryRenamingSettingsPage::onRootPathChanged);
        else if (auto* action = qobject_cast<LibraryDuplicateActionSettingsPage*>(page))
            QObject::connect(general, &LibraryGeneralSettingsPage::rootPathChanged, action,
                             &LibraryDuplicateActionSettingsPage::onRootPathChanged);
    }
}

LibraryEditorDialog::LibraryEditorDialog(MusicLibrary* library, QWidget* parent, Qt::WindowFlags flags)
    : TreeViewDialog(parent, flags)
    , _library(library)
{
    setWindowIcon(IconProvider::icon("folder"));
    setWindowTitle(generalPageText(titleId));

    _generalPage = new LibraryGeneralSettingsPage(library, this);

    auto* renaming = new CommonDialogNavigationPage(this);
    renaming->setTitle(generalPageText(renamingId));
    renaming->identifier = renamingPageId;
    renaming->childPages = {new LibraryAlbumRenamingSettingsPage(library, this),
                            new LibraryCompilationRenamingSettingsPage(library, this),
                            new LibraryTracksRenamingSettingsPage(library, this)};

    auto* tagging = new LibraryTaggingSettingsPage(library, this);
    tagging->setTitle(generalPageText(taggingId));

    auto* duplicates = new CommonDialogNavigationPage(this);
    duplicates->setTitle(generalPageText(duplicatesId));
    auto* resolution = new LibraryDuplicateResolutionSettingsPage(library, this);
    resolution->setTitle(generalPageText(duplicateResolutionId));
    duplicates->childPages = {resolution, new LibraryDuplicateActionSettingsPage(library, this)};

    connectLibraryRootPath(_generalPage, renaming->childPages + duplicates->childPages);
    setTopLevelPages({_generalPage, renaming, tagging, duplicates});
}

void LibraryEditorDialog::accept()
{
    // The location first: when its files cannot be moved, nothing is written and the dialog stays
    // open on the old root. A folder that cannot be made was shown; the library keeps its root and
    // the other edits are written (a drive that is away must not hold up a new name or pattern).
    if (_generalPage->isLoaded() && !_generalPage->commitRootPath() && !_generalPage->rootCreationFailed())
        return;
    for (CommonDialogPage* page : pageIndexes.keys()) {
        auto* libraryPage = qobject_cast<LibraryEditorDialogPage*>(page);
        if (libraryPage && libraryPage->isLoaded())
            libraryPage->writeSettings();
    }
    QDialog::accept();
}
