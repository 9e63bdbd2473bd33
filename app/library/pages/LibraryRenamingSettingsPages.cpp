/*
 * Builds the library pages that edit the naming patterns and the re-tag switch. The pattern pages
 * share a base that creates the editors, converts them to a NamingPattern and back, and checks the
 * input; a subclass adds its title, its hint and the library field it works on. Values go from the
 * library through readSettings and setPattern into the widgets, and return through pattern in
 * writeSettings. The widgets exist only after createPatternWidgets, so setPattern has to come
 * later, while pattern, updateGui and inputStatus tolerate their absence.
 */
#include "app/library/pages/LibraryRenamingSettingsPages.h"

#include "app/library/MusicLibrary.h"
#include "app/script/NamingPatternPath.h"
#include "app/tools/FilePatternEditorWidget.h"
#include "app/tools/FolderPatternEditorWidget.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtLineEdit.h"

#include <QtCore/QDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

QString text(unsigned int id)
{
    return UiString(id).toString(true);
}

UserNotification notification(MessageType type, unsigned int id)
{
    return UserNotification(type, text(id));
}

// Shared by the pattern pages and the tagging page, which show it only for a library whose id is
// not -1.
constexpr unsigned int existingFilesUnaffectedId = 0xaf2cf222;

// The parser's message for the first level of the pattern that is no valid tag script.
void addParseError(BasicNamingPattern const& pattern, CommonDialogPage::InputStatus& status)
{
    // The parse result is dropped; only an exception counts, and it also makes the page
    // unacceptable.
    try {
        QObject owner;
        NamingPatternPath::parseLevels_E(pattern, &owner);
    } catch (Exception const& e) {
        status.notifications.append(UserNotification(MessageType::Error, e.message()));
        status.acceptable = false;
    }
}

} // namespace

// A null library gives an empty root path, but the subclasses' readSettings and writeSettings need
// a real one.
LibraryRenamingSettingsPage::LibraryRenamingSettingsPage(MusicLibrary* library, QWidget* parent)
    : LibraryEditorDialogPage(library, parent)
    , _rootPath(library ? library->rootPath : QString())
{
}

// A change of the file pattern only refreshes the dialog. The subfolder controls go through
// updateGui instead, because they also change the root path shown in the folder editor.
void LibraryRenamingSettingsPage::createPatternWidgets(QString const& description)
{
    addPageWidget(nullptr, text(informationId), description);

    auto* fileWidget = new QWidget(this);
    auto* fileLayout = new QVBoxLayout(fileWidget);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addSpacing(14);
    _filePatternEditor = new FilePatternEditorWidget(fileWidget);
    fileLayout->addWidget(_filePatternEditor);
    connect(_filePatternEditor, &CombinedPatternEditorWidget::patternChanged, this, &CommonDialogPage::updateDialogGui);
    addPageWidget(fileWidget, text(fileNamesId), text(fileNamesDescriptionId));

    auto* folderWidget = new QWidget(this);
    auto* folderLayout = new QVBoxLayout(folderWidget);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->addSpacing(14);
    auto* row = new QHBoxLayout();
    _subfolderCheckBox = new QCheckBox(text(subfolderId), folderWidget);
    _subfolderEdit = new ExtLineEdit(folderWidget);
    row->addWidget(_subfolderCheckBox);
    row->addWidget(_subfolderEdit, 1);
    folderLayout->addLayout(row);
    folderLayout->addSpacing(14);
    _folderPatternEditor = new FolderPatternEditorWidget(false, folderWidget);
    folderLayout->addWidget(_folderPatternEditor);
    // clicked and textEdited are emitted for user input only, so setChecked and setText in
    // setPattern do not come back here; setPattern calls updateGui once itself.
    connect(_subfolderCheckBox, &QCheckBox::clicked, this, &LibraryRenamingSettingsPage::updateGui);
    connect(_subfolderEdit, &QLineEdit::textEdited, this, &LibraryRenamingSettingsPage::updateGui);
    addPageWidget(folderWidget, text(folderNamesId), text(folderNamesDescriptionId));
}

// Slashes as the one separator let the stored path and the ".." check ignore the platform; on
// Windows " Rock\Live " becomes "Rock/Live".
QString LibraryRenamingSettingsPage::subfolderText() const
{
    return _subfolderEdit ? FileSystem::toSlashSeparators(_subfolderEdit->text().trimmed()) : QString();
}

// Without widgets this is a default pattern. An unticked box leaves the subfolder path unset even
// if the edit still holds text, so that text is not saved.
NamingPattern LibraryRenamingSettingsPage::pattern() const
{
    NamingPattern pattern;
    if (!_filePatternEditor)
        return pattern;
    if (_subfolderCheckBox->isChecked())
        pattern.subfolderPath = subfolderText();
    pattern.folder = _folderPatternEditor->pattern();
    pattern.file = _filePatternEditor->pattern();
    return pattern;
}

// Needs the widgets. The tick is derived from the path, as no separate flag is stored: an empty
// path means unticked.
void LibraryRenamingSettingsPage::setPattern(NamingPattern const& pattern)
{
    _subfolderCheckBox->setChecked(!pattern.subfolderPath.isEmpty());
    // Shown with the platform's separators; subfolderText turns them back.
    _subfolderEdit->setText(QDir::toNativeSeparators(pattern.subfolderPath));
    _folderPatternEditor->setPattern(pattern.folder);
    _filePatternEditor->setPattern(pattern.file);
    updateGui();
}

void LibraryRenamingSettingsPage::updateGui()
{
    // The root path may change before the page is loaded or has its widgets; there is nothing to
    // refresh then.
    if (!isLoaded() || !_subfolderEdit)
        return;
    _subfolderEdit->setEnabled(_subfolderCheckBox->isChecked());
    QString shownRoot = _rootPath;
    QString const subfolder = subfolderText();
    // The folder editor shows the root its levels start from: "/music" with the subfolder "Albums"
    // gives "/music/Albums". An empty or absolute subfolder, which inputStatus rejects, leaves the
    // plain root.
    if (_subfolderCheckBox->isChecked() && !subfolder.isEmpty() && !FileSystem::isAbsolute(subfolder))
        shownRoot = FileSystem::unslashPath(FileSystem::joinPath(_rootPath, subfolder));
    _folderPatternEditor->setRootPath(shownRoot);
    emit updateDialogGui();
}

void LibraryRenamingSettingsPage::onRootPathChanged(QString const& rootPath)
{
    // Stored before updateGui, which may return early; the next full run, such as the one from
    // setPattern, then picks up the new path.
    _rootPath = rootPath;
    updateGui();
}

// The checks do not stop at the first problem, so errors of the file pattern, the folder pattern
// and the subfolder can show together. An error makes the page unacceptable, the closing info note
// does not.
CommonDialogPage::InputStatus LibraryRenamingSettingsPage::inputStatus() const
{
    InputStatus status;
    if (!_filePatternEditor)
        return status;
    BasicNamingPattern const file = _filePatternEditor->pattern();
    // Only the first level is the file name. The list has to be tested for emptiness first, since
    // first() requires an element.
    if (file.levels.isEmpty() || BasicNamingPattern::levelScript(file.levels.first()).trimmed().isEmpty()) {
        status.notifications.append(notification(MessageType::Error, emptyFilePatternId));
        status.acceptable = false;
    } else {
        // A pattern that does not parse names no file: the library would plan nothing with it.
        BasicNamingPattern named = file;
        // Cut to that first level, so that a broken further level raises no error here.
        named.levels = named.levels.mid(0, 1);
        addParseError(named, status);
    }
    // Unlike the file name, the folder pattern has no check for being empty.
    addParseError(_folderPatternEditor->pattern(), status);
    if (_subfolderCheckBox->isChecked()) {
        QString const subfolder = subfolderText();
        // Zero stands for no error. The first failing test wins, so the subfolder adds one message
        // at most. ".." counts only as a whole path part: "a/../b" is refused, "a..b" passes.
        unsigned int error = 0;
        if (subfolder.isEmpty())
            error = enterPathId;
        else if (FileSystem::isAbsolute(subfolder))
            error = pathNotRelativeId;
        else if (subfolder.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            // The files would land beside the library instead of in it.
            error = parentFolderInPathId;
        if (error) {
            status.notifications.append(notification(MessageType::Error, error));
            status.acceptable = false;
        }
    }
    if (library() && library()->id != -1)
        status.notifications.append(notification(MessageType::Info, existingFilesUnaffectedId));
    return status;
}

LibraryAlbumRenamingSettingsPage::LibraryAlbumRenamingSettingsPage(MusicLibrary* library, QWidget* parent)
    : LibraryRenamingSettingsPage(library, parent)
{
    setTitle(text(titleId));
}

// Has to run before readSettings, which fills the widgets made here.
void LibraryAlbumRenamingSettingsPage::createEditorWidgets()
{
    createPatternWidgets(text(patternsHintId));
}

void LibraryAlbumRenamingSettingsPage::readSettings()
{
    setPattern(library()->singleArtistAlbumsPattern);
}

// Calling this before the widgets exist would overwrite the library's pattern with a default one;
// the same holds for the two sibling pages.
void LibraryAlbumRenamingSettingsPage::writeSettings() const
{
    library()->singleArtistAlbumsPattern = pattern();
}

LibraryCompilationRenamingSettingsPage::LibraryCompilationRenamingSettingsPage(MusicLibrary* library, QWidget* parent)
    : LibraryRenamingSettingsPage(library, parent)
{
    setTitle(text(titleId));
}

void LibraryCompilationRenamingSettingsPage::createEditorWidgets()
{
    createPatternWidgets(text(patternsHintId));
}

// Differs from the album page only in the library field, which must be the same one in
// writeSettings.
void LibraryCompilationRenamingSettingsPage::readSettings()
{
    setPattern(library()->variousArtistAlbumsPattern);
}

void LibraryCompilationRenamingSettingsPage::writeSettings() const
{
    library()->variousArtistAlbumsPattern = pattern();
}

LibraryTracksRenamingSettingsPage::LibraryTracksRenamingSettingsPage(MusicLibrary* library, QWidget* parent)
    : LibraryRenamingSettingsPage(library, parent)
{
    setTitle(text(titleId));
}

void LibraryTracksRenamingSettingsPage::createEditorWidgets()
{
    createPatternWidgets(text(patternsHintId));
}

void LibraryTracksRenamingSettingsPage::readSettings()
{
    setPattern(library()->nonAlbumTracksPattern);
}

// Changes the library object in memory only; storing it is left to the caller.
void LibraryTracksRenamingSettingsPage::writeSettings() const
{
    library()->nonAlbumTracksPattern = pattern();
}

LibraryTaggingSettingsPage::LibraryTaggingSettingsPage(MusicLibrary* library, QWidget* parent)
    : LibraryEditorDialogPage(library, parent)
{
}

void LibraryTaggingSettingsPage::createEditorWidgets()
{
    _retagCheckBox = new QCheckBox(text(updateTagsId), this);
    auto* holder = new QWidget(this);
    // Setting the layout makes the check box a child of the holder, which is then added to the
    // page as one unit.
    holder->setLayout(LayoutUtil::wrapWidget(_retagCheckBox));
    addPageWidget(holder, text(updateTagsId), text(updateTagsDescriptionId));
}

// Needs createEditorWidgets to have run, as does writeSettings: neither tests the check box for
// null.
void LibraryTaggingSettingsPage::readSettings()
{
    _retagCheckBox->setChecked(library()->retagFiles);
}

void LibraryTaggingSettingsPage::writeSettings() const
{
    library()->retagFiles = _retagCheckBox->isChecked();
}

// Reports info notes only, so this page never makes the input unacceptable. The settings hint is
// added last and does not depend on the library.
CommonDialogPage::InputStatus LibraryTaggingSettingsPage::inputStatus() const
{
    InputStatus status;
    if (library() && library()->id != -1)
        status.notifications.append(notification(MessageType::Info, existingFilesUnaffectedId));
    status.notifications.append(notification(MessageType::Info, settingsHintId));
    return status;
}
