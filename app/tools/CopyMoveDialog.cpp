/*
 * Lets the user choose a destination and a folder pattern, previews the resulting tree and then
 * runs the copy or move. A patternChanged of the editor lands in updateGui, which restarts a short
 * timer; when it fires, updatePreview computes relative targets through targetFilePaths_E and
 * shows them. accept computes the targets afresh in absolute form, has modified files saved, and
 * builds one compound operation for the queue. targetFiles and conflictingPaths are members
 * refilled by the computation, so they describe the last one, not necessarily the current input.
 */
#include "app/tools/CopyMoveDialog.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/CompoundOperation.h"
#include "app/model/CountedText.h"
#include "app/model/FileSystemOperation.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "app/script/NamingPatternPath.h"
#include "app/script/TsExpression.h"
#include "app/script/TsParser.h"
#include "app/script/TsVariable.h"
#include "app/shell/common/ModifiedFilesSaver.h"
#include "app/tools/ConflictFreeNaming.h"
#include "app/tools/FileSystemPreviewWidget.h"
#include "app/tools/FolderPatternEditorWidget.h"
#include "app/tools/RenameDialog.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/ColorUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

CopyMoveDialog::CopyMoveDialog(bool copy, QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
    , isCopy(copy)
{
    auto* layout = new QVBoxLayout;
    setDialogLayout(layout);
    setWindowIcon(IconProvider::icon(copy ? "copyToFolder" : "moveToFolder"));
    setWindowTitle(UiString(copy ? copyTitleId : moveTitleId).toString(true));
    escapePolicy = 2;

    auto* patternBox = new QGroupBox(UiString(folderPatternId).toString(true), this);
    auto* patternLayout = new QVBoxLayout(patternBox);
    patternLayout->setAlignment(Qt::AlignTop);
    auto* label = new QLabel(UiString(enterDestinationId).toString(true), patternBox);
    label->setWordWrap(true);
    patternLayout->addWidget(label);
    patternLayout->addSpacing(14);
    folderPatternEditor = new FolderPatternEditorWidget(true, patternBox);
    folderPatternEditor->setRootPath(Settings::stringValue(pathSetting));
    folderPatternEditor->setPattern(BasicNamingPattern::readFromSettings(patternSetting));
    folderPatternEditor->setMinimumWidth(400);
    patternLayout->addWidget(folderPatternEditor);
    // Connected after the stored path and pattern are set, so that filling the editor does not
    // call updateGui.
    connect(folderPatternEditor, &CombinedPatternEditorWidget::patternChanged, this, &CopyMoveDialog::updateGui);
    layout->addWidget(patternBox, 0);

    auto* previewBox = new QGroupBox(UiString(previewId).toString(true), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewWidget = new FileSystemPreviewWidget;
    // Low enough that pattern, preview and messages fit a 768-pixel screen; the preview takes the
    // dialog's free height.
    previewWidget->setMinimumSize(400, 200);
    previewLayout->addWidget(previewWidget);
    layout->addWidget(previewBox, 0);

    // Single shot: each start(150) replaces the pending one, so a burst of edits leads to one
    // preview, 150 ms after the last edit.
    previewTimer.setSingleShot(true);
    connect(&previewTimer, &QTimer::timeout, this, &CopyMoveDialog::updatePreview);
    previewTimer.start(150);
    updateDialogGui();
}

QSize CopyMoveDialog::sizeHint() const
{
    return RenameDialog::preferredSize();
}

QString CopyMoveDialog::destinationFolder() const
{
    return folderPatternEditor->rootPath();
}

void CopyMoveDialog::updateGui()
{
    previewTimer.start(150);
    updateDialogGui();
}

QString CopyMoveDialog::folderNamePatternString() const
{
    QString text;
    // Level scripts "A" and " B " give "A/B/": the slash follows each level, the last one too, and
    // spaces around a level's script are dropped.
    for (QStringList const& parts : folderPatternEditor->pattern().levels)
        text += BasicNamingPattern::levelScript(parts).trimmed() + QLatin1Char('/');
    return text;
}

QHash<AudioFile const*, QString> CopyMoveDialog::targetFilePaths_E(bool absolute)
{
    QObject owner;
    // Parsed before the members are cleared: a pattern that does not parse leaves them as they
    // were, and updatePreview clears the conflicts and paths itself.
    TsExpression* expression = TsParser::parseFormatString_E(folderNamePatternString(), &owner);
    // The hash is static and outlives a computation; without this, entries left by the preview
    // would still be there when accept computes the final targets.
    TsVariable::_counterHash.clear();
    conflictingPaths.clear();
    targetFiles.clear();
    QHash<AudioFile const*, QString> result;

    QString const destination = destinationFolder();
    if (destination.isEmpty())
        throw Exception(enterPathId, {}, false);
    if (!FileSystem::isAbsolute(destination))
        throw Exception(pathNotAbsoluteId, {}, false);
    QString const root = FileSystem::slashPath(FileSystem::cleanPath(destination));
    // With the root "/music/" of 7 characters, "/music/A/x.mp3" is shown as "A/x.mp3" unless
    // absolute paths are wanted.
    auto const shown = [&root, absolute](QString const& path) { return absolute ? path : path.mid(root.size()); };

    ConflictFreeNaming naming;
    QList<TsExpression*> const levels{expression};
    // The selection is read once per computation: mapping it from the table is the dearest step.
    targetFiles = RenameDialog::selectedFiles();
    bool const trim = NamingPatternPath::trimSeparators();
    for (AudioFile const* file : qAsConst(targetFiles)) {
        QString const current = FileSystem::cleanPath(file->path());
        // Every component a plain name: tag values like "..", "C:" or a leading "/" stay below
        // the destination.
        QStringList components = NamingPatternPath::folderComponents(levels, file, trim);
        QString const name = NamingPatternPath::limitedName(FileSystem::fileOrDirName(current));
        // A name that limiting leaves empty still needs a path component of its own, or the target
        // would be the folder.
        components.append(name.isEmpty() ? QStringLiteral("_") : name);
        QString const target = NamingPatternPath::pathBelowRoot(destination, components);
        if (target.isEmpty())
            throw Exception(targetOutsideId, {QDir::toNativeSeparators(current)});
        bool renumbered = false;
        // A moved file may keep its current path, so moving it to where it already lies does not
        // number it. A copy passes an empty own path: copied into its own folder, "x.mp3" becomes
        // "x (2).mp3" if that name is free.
        QString const taken = naming.take(target, isCopy ? QString() : current, &renumbered);
        if (renumbered) {
            conflictingPaths.insert(shown(target));
            conflictingPaths.insert(shown(taken));
        }
        result.insert(file, shown(taken));
    }
    return result;
}

void CopyMoveDialog::updatePreview()
{
    targetPaths.clear();
    previewWidget->clearPreview();
    try {
        QHash<AudioFile const*, QString> const targets = targetFilePaths_E(false);
        // The hash has no order, so the paths are collected along targetFiles, which keeps the
        // order of the table.
        for (AudioFile const* file : qAsConst(targetFiles)) {
            auto const it = targets.constFind(file);
            if (it != targets.constEnd())
                targetPaths.append(*it);
        }
    } catch (Exception const&) {
        // A failed computation may have stopped halfway with some conflicts recorded; dropping
        // them keeps inputStatus from warning about a preview that is empty.
        conflictingPaths.clear();
        targetPaths.clear();
        updateDialogGui();
        return;
    }
    previewWidget->setPreview(targetPaths, destinationFolder());
    previewWidget->clearHighlights(previewWidget->invisibleRootItem());
    for (QString const& path : conflictingPaths)
        previewWidget->highlightItem(path, ColorUtil::warningColor);
    updateDialogGui();
}

// Checks the destination and the parse again by itself, so these errors do not depend on the
// preview timer. The conflict warning comes from conflictingPaths and so reflects the last
// computation of targets.
CommonDialogPage::InputStatus CopyMoveDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    QString const destination = destinationFolder();
    if (destination.isEmpty())
        status.notifications.append(UserNotification(MessageType::Error, UiString(enterPathId).toString(true)));
    else if (!FileSystem::isAbsolute(destination))
        status.notifications.append(UserNotification(MessageType::Error, UiString(pathNotAbsoluteId).toString(true)));
    else if (!FileSystem::exists(destination))
        status.notifications.append(UserNotification(MessageType::Info, UiString(folderWillBeCreatedId).toString(true)));
    try {
        QObject owner;
        TsParser::parseFormatString_E(folderNamePatternString(), &owner);
    } catch (Exception const& e) {
        status.notifications.append(UserNotification(MessageType::Error, e.message()));
    }
    if (!conflictingPaths.isEmpty())
        status.notifications.append(UserNotification(MessageType::Warning, UiString(nameConflictId).toString(true)));
    status.notifications.append(
        UserNotification(MessageType::Info, UiString(useLibraryHintId)
                                                .arg(UiString(isCopy ? copyId : moveId).toString(false))
                                                .arg(UiString(isCopy ? copyToLibraryId : moveToLibraryId).toString(false))
                                                .toString(true)));
    // Only errors block acceptance: a folder still to be created or a renumbered name leaves the
    // dialog acceptable.
    for (UserNotification const& notification : status.notifications) {
        if (notification.type == MessageType::Error)
            status.acceptable = false;
    }
    return status;
}

void CopyMoveDialog::accept()
{
    IMainWindowServices* window = IMainWindowServices::instance();
    if (!window)
        return;
    QObject owner;
    BufferedLogger logger;
    QHash<AudioFile const*, QString> targets;
    try {
        // Computed again rather than taken from the preview, whose paths are relative and may lag
        // behind the input by the timer's delay or be older than a change on disk.
        targets = targetFilePaths_E(true);
    } catch (Exception const&) {
        Logger::logError(copyMoveFailedId);
        LogMessageDialog::showDialog(&logger, this);
        return;
    }

    AudioFileSelection const selection = window->currentSelection();
    // A copy, because the member would be refilled if a pending preview timer fired while a dialog
    // opened further down runs its event loop.
    QList<AudioFile const*> const files = targetFiles;
    // A refusal returns before the dialog closes, so the settings are unwritten and no file has
    // been copied or moved.
    if (!ModifiedFilesSaver::saveModifiedFilesFirst(this, files, logger))
        return;

    QDialog::accept();
    Settings::setValue(pathSetting, destinationFolder());
    BasicNamingPattern::writeToSettings(folderPatternEditor->pattern(), patternSetting);
    BrindletuneAppSettings::saveConfigFile(settingsSaveFailedId);
    // Drops what was logged so far, so that lastError below speaks for the operation alone.
    logger.reset();

    auto* compound = new CompoundOperation(&owner);
    auto* remove = new ModelRemoveOperation(selection, &owner);
    auto* insert = new ModelInsertOperation(selection, &owner);
    auto* fileSystem = new FileSystemOperation(&owner);
    Qt::CaseSensitivity const cs = FileSystem::caseSensitivity();
    QSet<QString> createdFolders;
    QList<AudioFile*> oldFiles;
    QList<AudioFile*> newFiles;
    for (AudioFile const* file : files) {
        if (!isCopy)
            oldFiles.append(const_cast<AudioFile*>(file)); // owned by the model data
        QString const target = targets.value(file);
        // For the parent "/m/A" the loop cuts at i = 2 and i = 4 and yields "/m/" and "/m/A/"; the
        // cut at i = 0 is empty and skipped.
        QString const parent = FileSystem::parentDirPath(target);
        // Every missing folder of the way, outermost first, once per operation.
        for (int i = 0; i <= parent.size(); ++i) {
            if (i < parent.size() && parent.at(i) != QLatin1Char('/'))
                continue;
            QString prefix = parent.left(i);
            if (prefix.isEmpty())
                continue;
            if (!prefix.endsWith(QLatin1Char('/')))
                prefix += QLatin1Char('/');
            QString const key = cs == Qt::CaseSensitive ? prefix : prefix.toLower();
            // The set catches folders already requested for an earlier file, which the disk need
            // not show yet.
            if (createdFolders.contains(key) || QFileInfo::exists(FileSystem::cleanPath(prefix)))
                continue;
            fileSystem->createFolder(prefix);
            createdFolders.insert(key);
        }
        if (isCopy) {
            fileSystem->copyFile(file->path(), target);
        } else {
            fileSystem->moveFile(file->path(), target);
            newFiles.append(RenameDialog::movedFile(file, target, &owner));
        }
    }
    compound->setDescription(UiString(CountedText::id(isCopy ? copyFilesId : moveFilesId, files.size())).arg(files.size()).toString(false));
    // Undo and redo ask before they touch the disk, naming this operation.
    fileSystem->setDescription(compound->description());
    if (isCopy) {
        compound->addOperation(fileSystem);
    } else {
        remove->setAudioFiles(oldFiles);
        insert->setAudioFiles(newFiles);
        // The order matters: old entries leave the model before the files move, and the entries
        // for the new paths come in once the files are there. A copy leaves the existing entries
        // alone.
        compound->addOperation(remove);
        compound->addOperation(fileSystem);
        compound->addOperation(insert);
    }
    window->operationQueue()->apply(compound);

    // A recorded error, even for one file among many, replaces the success count with the problem
    // message.
    if (logger.lastError().type() != MessageType::None)
        Logger::logError(isCopy ? copyProblemsId : moveProblemsId);
    else
        Logger::logInfo(CountedText::id(isCopy ? copiedId : movedId, files.size()), {files.size()});
    LogMessageDialog::showDialog(&logger, this);
}
