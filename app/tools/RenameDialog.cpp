/*
 * Renames the selected audio files by one pattern, with a live preview. An edit restarts
 * previewTimer; when it fires, updatePreview has updateTargetFilePaths_E compute the target paths,
 * the conflicts and the number of files without a usable name, then shows them. inputStatus turns
 * these results into notifications. accept computes the targets afresh, has modified files saved
 * and applies one compound operation that takes the old file objects out of the model, moves the
 * files and inserts new objects. A pattern that does not parse raises an exception, which
 * updatePreview and accept catch.
 */
#include "app/tools/RenameDialog.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/CompoundOperation.h"
#include "app/model/CountedText.h"
#include "app/model/FileSystemOperation.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/OperationQueue.h"
#include "app/script/NamingPatternPath.h"
#include "app/script/TsExpression.h"
#include "app/script/TsParser.h"
#include "app/script/TsVariable.h"
#include "app/shell/common/ModifiedFilesSaver.h"
#include "app/tools/ConflictFreeNaming.h"
#include "app/tools/FilePatternEditorWidget.h"
#include "app/tools/FileSystemPreviewWidget.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/ColorUtil.h"
#include "facetkit/util/IconProvider.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// The length of the longest folder path ("/"-separated leading parts) that every path starts
// with and goes on after; -1 when they share none (not even the empty first part of absolute paths).
int commonRootLength(QStringList const& paths, Qt::CaseSensitivity cs)
{
    // Without this check, first() below would be called on an empty list.
    if (paths.isEmpty())
        return -1;
    QString const& first = paths.first();
    QList<int> slashes;
    for (int i = first.indexOf(QLatin1Char('/')); i >= 0; i = first.indexOf(QLatin1Char('/'), i + 1))
        slashes.append(i);
    // The number of leading folders of the first path that are still shared; it only shrinks. For
    // "/m/a/x.mp3" and "/m/b/y.mp3" the slashes are at 0, 2 and 4; "/m/a" fails on the second
    // path, "/m" holds, and the result is 2.
    int count = slashes.size();
    QStringView const firstView(first);
    for (QString const& path : paths) {
        while (count > 0) {
            int const length = slashes.at(count - 1);
            // Requiring a slash at this position keeps "/music" from matching "/music2/x.mp3". The
            // size test comes first because at() must not go past the end.
            if (path.size() > length && path.at(length) == QLatin1Char('/')
                && QStringView(path).left(length).compare(firstView.left(length), cs) == 0)
                break;
            --count;
        }
        if (count == 0)
            return -1;
    }
    return slashes.at(count - 1);
}

} // namespace

RenameDialog::RenameDialog(QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
{
    auto* layout = new QVBoxLayout;
    setDialogLayout(layout);
    setWindowIcon(IconProvider::icon("rename"));
    setWindowTitle(UiString(renameAudioFilesId).toString(true));
    escapePolicy = 2;

    auto* patternBox = new QGroupBox(UiString(fileNamePatternId).toString(true), this);
    auto* patternLayout = new QVBoxLayout(patternBox);
    patternLayout->setAlignment(Qt::AlignTop);
    auto* label = new QLabel(UiString(enterPatternId).toString(true), patternBox);
    label->setWordWrap(true);
    patternLayout->addWidget(label);
    patternLayout->addSpacing(14);
    patternEditor = new FilePatternEditorWidget(patternBox);
    patternEditor->setMinimumWidth(400);
    patternEditor->setPattern(BasicNamingPattern::readFromSettings(patternSetting));
    patternLayout->addWidget(patternEditor);
    layout->addWidget(patternBox, 0);

    auto* previewBox = new QGroupBox(UiString(previewId).toString(true), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewWidget = new FileSystemPreviewWidget;
    previewWidget->setMinimumSize(400, 300);
    previewLayout->addWidget(previewWidget);
    layout->addWidget(previewBox, 1);

    // Connected only after the stored pattern is set, so loading it does not call updateGui; the
    // first preview comes from the timer started below.
    connect(patternEditor, &CombinedPatternEditorWidget::patternChanged, this, &RenameDialog::updateGui);
    previewTimer.setSingleShot(true);
    connect(&previewTimer, &QTimer::timeout, this, &RenameDialog::updatePreview);
    previewTimer.start(150);
    updateDialogGui();
}

QSize RenameDialog::preferredSize()
{
    QScreen const* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(1200, 800);
    QRect const geometry = screen->geometry();
    // Half the screen within fixed limits: 2560 x 1440 gives 1280 x 720, and the height is then
    // raised to 800.
    int const width = qBound(1200, qRound(geometry.width() / 2.0), 1920);
    int const height = qBound(800, qRound(geometry.height() / 2.0), 1080);
    return QSize(width, height);
}

QSize RenameDialog::sizeHint() const
{
    return preferredSize();
}

void RenameDialog::updateGui()
{
    // Starting a running timer begins the 150 ms anew, so fast typing leads to one computation
    // after the last edit instead of one per key.
    previewTimer.start(150);
    updateDialogGui();
}

QString RenameDialog::fileNamePatternString() const
{
    // The levels are joined without a separator, each trimmed, so a pattern of nothing but blanks
    // becomes an empty string, which updatePreview and inputStatus test for.
    QString text;
    for (QStringList const& parts : patternEditor->pattern().levels)
        text += BasicNamingPattern::levelScript(parts).trimmed();
    return text;
}

QList<AudioFile const*> RenameDialog::selectedFiles()
{
    IMainWindowServices* window = IMainWindowServices::instance();
    if (!window)
        return {};
    QList<AudioFile const*> files = window->currentSelection().audioFiles();
    // The order the user sees: numbers and conflict suffixes follow the table.
    QHash<AudioFile const*, int> rows;
    if (IAudioFileModel* model = window->fileModel()) {
        QList<AudioFile const*> const tableRows = model->rows();
        rows.reserve(tableRows.size());
        for (int i = 0; i < tableRows.size(); ++i)
            rows.insert(tableRows[i], i);
    }
    // A file that is not in the table gets INT_MAX and goes to the end; the stable sort keeps such
    // files in the order of the selection.
    std::stable_sort(files.begin(), files.end(), [&rows](AudioFile const* a, AudioFile const* b) {
        return rows.value(a, INT_MAX) < rows.value(b, INT_MAX);
    });
    return files;
}

void RenameDialog::updateTargetFilePaths_E()
{
    QObject owner;
    // Parsing comes before the clearing: when it throws, the results of the previous run are still
    // there and the caller has to deal with them.
    TsExpression* expression = TsParser::parseFormatString_E(fileNamePatternString(), &owner);
    // This state is static and outlives a run; it is emptied so that a computation does not start
    // from what the one before left behind.
    TsVariable::_counterHash.clear();
    previewFiles.clear();
    targetPaths.clear();
    conflictingPaths.clear();
    unnamedFileCount = 0;
    // One object serves the whole run, so a name handed to one file can count when a later file
    // asks for the same.
    ConflictFreeNaming naming;
    QList<TsExpression*> const levels{expression};
    // The selection is read once per computation: mapping it from the table is the dearest step.
    previewFiles = selectedFiles();
    bool const trim = NamingPatternPath::trimSeparators();
    for (AudioFile const* file : qAsConst(previewFiles)) {
        QString const current = file->path();
        QString const folder = FileSystem::parentDirPath(current);
        QString const base = NamingPatternPath::fileBaseName(levels, file, trim);
        QString target;
        if (!base.isEmpty()) {
            // The suffix comes from the current path, not from the pattern. Its length in UTF-8
            // bytes, 5 for ".flac", is passed to limitedName because it is appended after the base
            // has been limited.
            QString const suffix = FileSystem::fileSuffix(current);
            QString const dottedSuffix = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
            QString const name = NamingPatternPath::limitedName(base, dottedSuffix.toUtf8().size()) + dottedSuffix;
            target = NamingPatternPath::pathBelowRoot(folder, {name});
        }
        // Reached for an empty base name and for an empty result of pathBelowRoot alike, so every
        // file ends up with a target.
        if (target.isEmpty()) {
            // Nothing usable ("%title%" without a title, only dots): the file keeps its name.
            ++unnamedFileCount;
            target = current;
        }
        bool renumbered = false;
        QString const taken = naming.take(target, current, &renumbered);
        if (renumbered) {
            // Both the path that was wanted and the one given instead are recorded, so the preview
            // can mark the two sides of a conflict.
            conflictingPaths.insert(target);
            conflictingPaths.insert(taken);
        }
        targetPaths.insert(file, taken);
    }
}

void RenameDialog::updatePreview()
{
    bool computed = false;
    try {
        updateTargetFilePaths_E();
        computed = true;
    } catch (Exception const&) {
        // The exception may have left the results of an earlier pattern in place; they must not be
        // shown or reported for this one.
        previewFiles.clear();
        targetPaths.clear();
        conflictingPaths.clear();
    }
    if (!computed || targetPaths.isEmpty() || fileNamePatternString().isEmpty()) {
        previewWidget->clearPreview();
        updateDialogGui();
        return;
    }

    Qt::CaseSensitivity const cs = FileSystem::caseSensitivity();
    QStringList paths;
    paths.reserve(targetPaths.size());
    // Walks the file list and only looks up the targets, which keeps the preview in table order.
    for (AudioFile const* file : qAsConst(previewFiles)) {
        auto const it = targetPaths.constFind(file);
        if (it != targetPaths.constEnd())
            paths.append(*it);
    }
    // Shared folders are cut from the shown paths and passed separately. With the root "/m" the
    // length is 2 and the prefix 3, so "/m/a/x.mp3" is shown as "a/x.mp3"; without a shared root
    // the prefix is 0 and paths stay whole.
    int const rootLength = commonRootLength(paths, cs);
    QString const root = rootLength < 0 ? QString() : paths.first().left(rootLength);
    int const prefix = rootLength < 0 ? 0 : rootLength + 1;
    QStringList shown;
    shown.reserve(paths.size());
    for (QString const& path : qAsConst(paths))
        shown.append(path.mid(prefix));
    // A root "" for paths that share only the leading "/" of absolute paths.
    QString const shownRoot = rootLength == 0 ? QStringLiteral("/") : root;

    previewWidget->setPreview(shown, shownRoot);
    previewWidget->clearHighlights(previewWidget->invisibleRootItem());
    // The set holds full paths, so the same prefix is cut here to match the items just set.
    for (QString const& path : conflictingPaths)
        previewWidget->highlightItem(path.mid(prefix), ColorUtil::warningColor);
    updateDialogGui();
}

CommonDialogPage::InputStatus RenameDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    QString const text = fileNamePatternString();
    if (text.isEmpty()) {
        status.notifications.append(UserNotification(MessageType::Error, UiString(emptyPatternId).toString(true)));
    } else {
        // Parsed again only for the error message, since updatePreview drops the exception. The
        // two warnings below rest on the last computation and follow an edit only once the timer
        // has fired.
        try {
            QObject owner;
            TsParser::parseFormatString_E(text, &owner);
        } catch (Exception const& e) {
            status.notifications.append(UserNotification(MessageType::Error, e.message()));
        }
        if (!conflictingPaths.isEmpty())
            status.notifications.append(UserNotification(MessageType::Warning, UiString(nameConflictId).toString(true)));
        if (unnamedFileCount > 0)
            status.notifications.append(
                UserNotification(MessageType::Warning, UiString(unnamedFilesId).arg(unnamedFileCount).toString(true)));
    }
    status.notifications.append(UserNotification(
        MessageType::Info,
        UiString(useLibraryHintId).arg(UiString(moveId).toString(false)).arg(UiString(moveToDestinationFolderId).toString(false)).toString(true)));
    // Only an error blocks the dialog; warnings about conflicts and unnamed files leave it
    // acceptable.
    for (UserNotification const& notification : status.notifications) {
        if (notification.type == MessageType::Error)
            status.acceptable = false;
    }
    return status;
}

void RenameDialog::accept()
{
    IMainWindowServices* window = IMainWindowServices::instance();
    if (!window)
        return;
    QObject owner;
    BufferedLogger logger;
    try {
        // Computed again because the preview timer may still be running, in which case targetPaths
        // would belong to the pattern before the last edit.
        updateTargetFilePaths_E();
    } catch (Exception const&) {
        // Logged where it was raised.
        Logger::logError(renameFailedId);
        LogMessageDialog::showDialog(&logger, this);
        return;
    }

    AudioFileSelection const selection = window->currentSelection();
    // This copy, in table order, drives the saving, the moves and the counts in the messages.
    QList<AudioFile const*> const files = previewFiles;
    // Returning here leaves the dialog open and the stored pattern unchanged, because
    // QDialog::accept has not run yet.
    if (!ModifiedFilesSaver::saveModifiedFilesFirst(this, files, logger))
        return;

    QDialog::accept();
    BasicNamingPattern::writeToSettings(patternEditor->pattern(), patternSetting);
    BrindletuneAppSettings::saveConfigFile(settingsSaveFailedId);
    // Drops what was logged while saving, so that lastError() below speaks for the rename alone.
    logger.reset();

    auto* compound = new CompoundOperation(&owner);
    auto* remove = new ModelRemoveOperation(selection, &owner);
    auto* insert = new ModelInsertOperation(selection, &owner);
    auto* fileSystem = new FileSystemOperation(&owner);
    fileSystem->setKeepBinaryData(false);
    QList<AudioFile*> oldFiles;
    QList<AudioFile*> newFiles;
    for (AudioFile const* file : files) {
        // The model data owns the files; the operations only name them.
        oldFiles.append(const_cast<AudioFile*>(file));
        // The lookup finds an entry for each file, as files without a usable name were given their
        // current path; for those, source and target are the same.
        QString const target = targetPaths.value(file);
        fileSystem->moveFile(file->path(), target);
        newFiles.append(movedFile(file, target, &owner));
    }
    compound->setDescription(UiString(CountedText::id(renameFilesId, files.size())).arg(files.size()).toString(false));
    // Undo and redo ask before they touch the disk, naming this operation.
    fileSystem->setDescription(compound->description());
    remove->setAudioFiles(oldFiles);
    insert->setAudioFiles(newFiles);
    // The old objects leave the model first and the new ones are added last, after the move that
    // makes their paths real.
    compound->addOperation(remove);
    compound->addOperation(fileSystem);
    compound->addOperation(insert);
    window->operationQueue()->apply(compound);

    if (logger.lastError().type() != MessageType::None)
        Logger::logError(renameProblemsId);
    else
        Logger::logInfo(CountedText::id(renamedId, files.size()), {files.size()});
    LogMessageDialog::showDialog(&logger, this);
}

// Builds a second object rather than changing the path of the first, which goes into the removal
// operation with its old path. The tags are cloned under their old keys with the new object as
// parent, so the two objects do not share them.
AudioFile* RenameDialog::movedFile(AudioFile const* file, QString const& target, QObject* owner)
{
    auto* moved = new AudioFile(target, owner);
    moved->copyAttributesFrom(*file);
    for (auto it = file->tags().constBegin(); it != file->tags().constEnd(); ++it)
        moved->setTag(it.value()->clone(moved), it.key());
    return moved;
}
