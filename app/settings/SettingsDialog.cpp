/*
 * Puts the settings pages into one tree dialog and controls how their edits reach the settings
 * document and the configuration file. The document in memory is shared: pages write to it,
 * restoring defaults and importing change it at once, and only accept() saves it as the final
 * result. The constructor therefore keeps a copy of the document, which reject() puts back. Update
 * sets are the exception, as their own dialog saves them directly and they survive a cancel.
 */
#include "app/settings/SettingsDialog.h"

#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryRegistry.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/UpdateSet.h"
#include "app/settings/ArtworkDownloadSettingsPage.h"
#include "app/settings/ArtworkFormattingSettingsPage.h"
#include "app/settings/ArtworkImageFormatSettingsPage.h"
#include "app/settings/ArtworkResizingSettingsPage.h"
#include "app/settings/ArtworkSizeSettingsPage.h"
#include "app/settings/AudioFileSettingsPage.h"
#include "app/settings/AutoTaggerAlbumSettingsPage.h"
#include "app/settings/AutoTaggerArtistNameSettingsPage.h"
#include "app/settings/AutoTaggerCapitalizationSettingsPage.h"
#include "app/settings/AutoTaggerChangedTagsSettingsPage.h"
#include "app/settings/AutoTaggerLocalizationSettingsPage.h"
#include "app/settings/InternetAccessSettingsPage.h"
#include "app/settings/TaggingAiffSettingsPage.h"
#include "app/settings/TaggingAsfSettingsPage.h"
#include "app/settings/TaggingFlacSettingsPage.h"
#include "app/settings/TaggingFormatsSettingsPage.h"
#include "app/settings/TaggingGeneralSettingsPage.h"
#include "app/settings/TaggingId3v1SettingsPage.h"
#include "app/settings/TaggingId3v2SettingsPage.h"
#include "app/settings/TaggingMp4SettingsPage.h"
#include "app/settings/TaggingRiffSettingsPage.h"
#include "app/settings/TaggingSpeexSettingsPage.h"
#include "app/settings/TaggingVorbisSettingsPage.h"
#include "app/shell/common/UpdateSetConfigDialog.h"
#include "app/settings/UserInterfaceColorsSettingsPage.h"
#include "app/settings/UserInterfaceColumnsSettingsPage.h"
#include "app/settings/UserInterfaceLanguageSettingsPage.h"
#include "app/settings/UserInterfaceMenuStyleSettingsPage.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/CommonDialogNavigationPage.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtCheckBox.h"
#include "facetkit/widgets/ExtTreeWidget.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/SettingEditorWidget.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>

namespace {

QString settingsText(unsigned int id)
{
    return UiString(id).toString(true);
}

// Makes a page of the given type. The key prefix goes to its constructor; a page without an
// identifier cannot be told apart by id, as showPage and inputStatus do for the download page.
template <typename Page>
Page* settingsPage(QString const& keyPrefix, QString const& title, char const* icon,
                   QString const& identifier = QString())
{
    auto* page = new Page(keyPrefix);
    page->setTitle(title);
    page->icon = IconProvider::icon(icon);
    page->identifier = identifier;
    return page;
}

CommonDialogNavigationPage* groupPage(QString const& title, char const* icon, QList<CommonDialogPage*> const& children)
{
    auto* page = new CommonDialogNavigationPage();
    page->setTitle(title);
    page->icon = IconProvider::icon(icon);
    page->childPages = children;
    return page;
}

// The document with its update sets taken from another one.
QDomDocument withUpdateSetsOf(QDomDocument document, QDomDocument const& source)
{
    // Takes the first part of the setting's path, which is the name of an element directly below
    // the root: "a/b" would give "a".
    QString const name = UpdateSet::updateSetsSetting.section(QLatin1Char('/'), 0, 0);
    // Copies of a QDomDocument share their nodes, so the changes below also reach the document the
    // caller holds. reject() passes a deep clone for this reason.
    QDomElement root = document.documentElement();
    // Searches from the start each time, because a removed element no longer leads to its next
    // sibling.
    for (QDomElement old = root.firstChildElement(name); !old.isNull(); old = root.firstChildElement(name))
        root.removeChild(old);
    // importNode makes deep copies that belong to the target document, so the source keeps its
    // elements and the walk over its siblings goes on undisturbed.
    for (QDomElement e = source.documentElement().firstChildElement(name); !e.isNull();
         e = e.nextSiblingElement(name))
        root.appendChild(document.importNode(e, true));
    return document;
}

} // namespace

// The locale, the document and the save count are recorded before any page can change them;
// accept() and reject() compare with them or go back to them.
SettingsDialog::SettingsDialog(QWidget* parent, Qt::WindowFlags flags)
    : TreeViewDialog(parent, flags)
    , _guiLocaleAtConstruction(BrindletuneAppSettings::guiLocale())
    , _settingsAtOpening(Settings::copyOfSettings())
    , _updateSetSavesAtOpening(UpdateSetConfigDialog::saveCount())
{
    setWindowIcon(IconProvider::icon("settings"));
    setWindowTitle(settingsText(titleId));
    // Comes before the pages, because showPage uses restorePageDefaultsAction.
    createRestoreDefaultsButton();
    createImportExportButton();

    // Kept in a member because the artwork download page depends on its switch, see showPage and
    // inputStatus.
    internetAccessPage = settingsPage<InternetAccessSettingsPage>(QString(), settingsText(internetAccessId), "internet",
                                                                  InternetAccessSettingsPage::id);
    QList<CommonDialogPage*> const pages = {
        internetAccessPage,
        createAutoTaggerPages(),
        createArtworkPages(),
        createUserInterfacePages(),
        settingsPage<AudioFileSettingsPage>(QString(), settingsText(audioFilesId), "audioFile"),
        createTaggingPages(),
    };
    setTopLevelPages(pages);
}

// The button only opens a menu; its two actions do the work, one for the current page and one for
// all pages.
void SettingsDialog::createRestoreDefaultsButton()
{
    restoreDefaultsButton = new QPushButton(settingsText(restoreDefaultsId), this);
    auto* restoreMenu = new QMenu(restoreDefaultsButton);
    restorePageDefaultsAction = restoreMenu->addAction(settingsText(restorePageDefaultsId));
    restoreAllDefaultsAction = restoreMenu->addAction(settingsText(restoreAllDefaultsId));
    restoreDefaultsButton->setMenu(restoreMenu);
    connect(restorePageDefaultsAction, &QAction::triggered, this, &SettingsDialog::onRestorePageDefaults);
    connect(restoreAllDefaultsAction, &QAction::triggered, this, &SettingsDialog::onRestoreAllDefaults);
    buttonLayout->addWidget(restoreDefaultsButton);
}

void SettingsDialog::createImportExportButton()
{
    importExportButton = new QPushButton(settingsText(importExportId), this);
    auto* fileMenu = new QMenu(importExportButton);
    importAction = fileMenu->addAction(settingsText(importSettingsId));
    exportAction = fileMenu->addAction(settingsText(exportSettingsId));
    importExportButton->setMenu(fileMenu);
    connect(importAction, &QAction::triggered, this, &SettingsDialog::onImportSettings);
    connect(exportAction, &QAction::triggered, this, &SettingsDialog::onExportSettings);
    buttonLayout->addWidget(importExportButton);
}

CommonDialogPage* SettingsDialog::createAutoTaggerPages()
{
    return groupPage(settingsText(automaticTaggerId), "autoTag",
                     {
                         settingsPage<AutoTaggerArtistNameSettingsPage>(QString(), settingsText(artistNamesId), "user",
                                                                        AutoTaggerArtistNameSettingsPage::id),
                         settingsPage<AutoTaggerAlbumSettingsPage>(QString(), settingsText(albumsId), "disc"),
                         settingsPage<AutoTaggerCapitalizationSettingsPage>(QString(), settingsText(textCapitalizationId), "capitalize"),
                         settingsPage<AutoTaggerChangedTagsSettingsPage>(QString(), settingsText(changedTagsId), "editTag"),
                         settingsPage<AutoTaggerLocalizationSettingsPage>(QString(), settingsText(preferredLanguageCountryId), "comment",
                                                                          AutoTaggerLocalizationSettingsPage::id),
                     });
}

CommonDialogPage* SettingsDialog::createArtworkPages()
{
    auto* artworkDownloadPage = settingsPage<ArtworkDownloadSettingsPage>(QString(), settingsText(downloadId), "download",
                                                                          ArtworkDownloadSettingsPage::id);
    // The download page handles clicks on page links in its own slot.
    connect(artworkDownloadPage, &CommonDialogPage::pageIdLinkActivated, artworkDownloadPage,
            &ArtworkDownloadSettingsPage::onPageIdLinkActivated);
    auto* artworkFormattingPage = settingsPage<ArtworkFormattingSettingsPage>(
        QString(), settingsText(reformatCoversId), "convertImage", ArtworkFormattingSettingsPage::id);
    // This page has settings of its own and child pages as well, unlike the groups made by
    // groupPage.
    artworkFormattingPage->childPages = {
        settingsPage<ArtworkImageFormatSettingsPage>(QString(), settingsText(imageFormatId), "convertImage"),
        settingsPage<ArtworkResizingSettingsPage>(QString(), settingsText(resizingId), "resizeImage"),
    };
    return groupPage(toUiString(TagItemType::Artwork).toString(true), "image",
                     {
                         artworkDownloadPage,
                         settingsPage<ArtworkSizeSettingsPage>(QString(), settingsText(preferredSizeId), "resizeImage",
                                                               ArtworkSizeSettingsPage::id),
                         artworkFormattingPage,
                     });
}

CommonDialogPage* SettingsDialog::createUserInterfacePages()
{
    return groupPage(settingsText(userInterfaceId), "find",
                     {
                         settingsPage<UserInterfaceLanguageSettingsPage>(QString(), settingsText(languageId), "comment",
                                                                         UserInterfaceLanguageSettingsPage::id),
                         settingsPage<UserInterfaceColumnsSettingsPage>(QString(), settingsText(columnsId), "column",
                                                                        UserInterfaceColumnsSettingsPage::id),
                         settingsPage<UserInterfaceColorsSettingsPage>(QString(), settingsText(colorsId), "color",
                                                                       UserInterfaceColorsSettingsPage::id),
                         settingsPage<UserInterfaceMenuStyleSettingsPage>(QString(), settingsText(menuStyleId), "menu"),
                     });
}

// The pages share one key prefix. The first two use it as it is, the others add the group of their
// tag format, so that each page's keys stay apart.
CommonDialogPage* SettingsDialog::createTaggingPages()
{
    QString const tagging = BrindletuneAppSettings::audioTaggingSetting;
    // Joins prefix and group with a slash: "tagging" and "x" would give "tagging/x".
    auto const format = [&tagging](QString const& group) { return tagging + QLatin1Char('/') + group; };
    return groupPage(settingsText(taggingId), "tag",
                     {
                         settingsPage<TaggingGeneralSettingsPage>(tagging, settingsText(generalId), "tag"),
                         settingsPage<TaggingFormatsSettingsPage>(tagging, settingsText(taggingFormatsId), "tag"),
                         settingsPage<TaggingId3v1SettingsPage>(format(AudioTaggingOptions::id3v1Setting),
                                                                settingsText(id3v1Id), "tag"),
                         settingsPage<TaggingId3v2SettingsPage>(format(AudioTaggingOptions::id3v2Setting),
                                                                settingsText(id3v2Id), "tag"),
                         settingsPage<TaggingVorbisSettingsPage>(format(AudioTaggingOptions::vorbisSetting),
                                                                 settingsText(vorbisId), "tag"),
                         settingsPage<TaggingFlacSettingsPage>(format(AudioTaggingOptions::flacSetting),
                                                               settingsText(flacId), "tag"),
                         settingsPage<TaggingSpeexSettingsPage>(format(AudioTaggingOptions::speexSetting),
                                                                settingsText(speexId), "tag"),
                         settingsPage<TaggingAsfSettingsPage>(format(AudioTaggingOptions::asfSetting),
                                                              settingsText(asfId), "tag"),
                         settingsPage<TaggingMp4SettingsPage>(format(AudioTaggingOptions::mp4Setting),
                                                              settingsText(mp4Id), "tag"),
                         settingsPage<TaggingRiffSettingsPage>(format(AudioTaggingOptions::riffSetting),
                                                               settingsText(riffId), "tag"),
                         settingsPage<TaggingAiffSettingsPage>(format(AudioTaggingOptions::aiffSetting),
                                                               settingsText(aiffId), "tag"),
                     });
}

// Gives the pages that hold settings and leaves out those that are only groups, for the methods
// that write, restore or refresh them all.
QList<CommonDialogSettingsPage*> SettingsDialog::settingsPages() const
{
    QList<CommonDialogSettingsPage*> list;
    for (CommonDialogPage* page : pagesInStackOrder()) {
        if (auto* settings = qobject_cast<CommonDialogSettingsPage*>(page))
            list.append(settings);
    }
    return list;
}

// Opens the dialog modally from the event loop, after the calling command has returned. The page
// id is captured by value, since the caller's string may be gone by then.
void SettingsDialog::openFromCommand(QString const& pageId)
{
    QTimer::singleShot(0, qApp, [pageId] {
        // Shared by all calls. While the dialog runs its own event loop, a second command finds it
        // true and does nothing.
        static bool open = false;
        IMainWindowServices* window = IMainWindowServices::instance();
        if (open || !window)
            return;
        open = true;
        SettingsDialog dialog(window->dialogParent());
        // With an empty id the dialog keeps the page it starts with.
        if (!pageId.isEmpty())
            dialog.setCurrentPageId(pageId);
        IUserPrompt::instance()->exec(&dialog);
        open = false;
    });
}

// Extends the base method with two states that depend on the page shown: whether the download page
// can be used, and whether there are page defaults to restore.
void SettingsDialog::showPage(CommonDialogPage* page, CommonDialogPage::UpdateReason reason)
{
    TreeViewDialog::showPage(page, reason);
    if (page && page->identifier == ArtworkDownloadSettingsPage::id) {
        // The switch can only be read once its page is loaded; before that isInternetAccessChecked
        // returns false, and the download page would be disabled even with access allowed.
        internetAccessPage->load();
        page->setEnabled(internetAccessPage->isInternetAccessChecked());
    }
    // The cast gives null for a null page and for a page without settings, and the action is then
    // disabled.
    restorePageDefaultsAction->setEnabled(qobject_cast<CommonDialogSettingsPage*>(page) != nullptr);
}

// Adds a warning to the base status while the download page is shown and internet access is off.
// The text takes the id of the internet page as its argument.
CommonDialogPage::InputStatus SettingsDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status = TreeViewDialog::inputStatus();
    CommonDialogPage const* page = currentPage();
    if (page && page->identifier == ArtworkDownloadSettingsPage::id) {
        // Loaded for the same reason as in showPage: an unloaded page would count as switched off.
        internetAccessPage->load();
        if (!internetAccessPage->isInternetAccessChecked()) {
            status.notifications.append(UserNotification(
                MessageType::Warning, UiString(internetAccessNeededId).arg(InternetAccessSettingsPage::id).toString(true)));
        }
    }
    return status;
}

// Puts the edits into the settings document in memory; saving to a file is up to the caller.
void SettingsDialog::writeSettings()
{
    for (CommonDialogSettingsPage* page : settingsPages()) {
        // Pages that were never loaded have no edits, so their stored values stay untouched.
        if (page->isLoaded())
            page->writeSettings();
    }
}

// Prefers the main window, which is still there when accept() shows its notice after this dialog
// has closed. Without a main window the dialog itself serves as parent.
QWidget* SettingsDialog::messageParent()
{
    IMainWindowServices* window = IMainWindowServices::instance();
    QWidget* parent = window ? window->dialogParent() : nullptr;
    return parent ? parent : this;
}

QString SettingsDialog::messageTitle()
{
    IMainWindowServices* window = IMainWindowServices::instance();
    return window ? window->dialogTitle() : windowTitle();
}

// Removes the stored value of each editor and reads it again, which then yields the default. The
// page must be loaded, as the keys come from its editors. The document changes at once, but
// reject() can still bring the old values back.
void SettingsDialog::restoreDefaults(CommonDialogSettingsPage* page)
{
    for (SettingEditorWidget* editor : page->settingEditors) {
        Settings::remove(editor->key());
        editor->readSetting();
    }
}

void SettingsDialog::onRestorePageDefaults()
{
    if (auto* page = qobject_cast<CommonDialogSettingsPage*>(currentPage()))
        restoreDefaults(page);
    // The page's input may have another status now, so the dialog is refreshed even though the
    // page stays the same.
    updateDialogGui();
}

// Restores the settings that have an editor on some page; other entries of the document are left
// alone.
void SettingsDialog::onRestoreAllDefaults()
{
    if (IUserPrompt::instance()->question(this, windowTitle(), settingsText(restoreAllQuestionId), QMessageBox::Yes | QMessageBox::No,
                                          QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (CommonDialogSettingsPage* page : settingsPages()) {
        // Unlike writing, restoring must reach the pages not visited yet, and their editors exist
        // only after loading.
        page->load();
        restoreDefaults(page);
    }
    QApplication::restoreOverrideCursor();
    updateDialogGui();
}

// Brings everything that was derived from the old document up to date after an import. The update
// sets and the libraries come first, then the editors, so that the pages are refreshed when the
// rest already matches the new document.
void SettingsDialog::settingsReplaced()
{
    UpdateSet::reloadUpdateSetMap();
    MusicLibraryRegistry::rebuild();
    for (CommonDialogSettingsPage* page : settingsPages()) {
        // A page that is not loaded shows no old values that would need a refresh.
        if (!page->isLoaded())
            continue;
        for (SettingEditorWidget* editor : page->settingEditors)
            editor->readSetting();
    }
    updateDialogGui();
}

// Replaces the document in memory with one from a file. The configuration file is not saved here:
// accept() does that, and reject() returns to the state at opening. Edits on the pages that were
// not yet written are lost, as the editors read the new values.
void SettingsDialog::onImportSettings()
{
    QWidget* parent = messageParent();
    QString const filter = QStringLiteral("%1 (*.xml)").arg(settingsText(settingsFileId));
    QString const path =
        FileSystem::toSlashSeparators(IUserPrompt::instance()->openFileName(parent, settingsText(importSettingsId), QString(), filter));
    // An empty path means that the user cancelled the file dialog.
    if (path.isEmpty())
        return;
    if (IUserPrompt::instance()->question(parent, messageTitle(), settingsText(importQuestionId), QMessageBox::Yes | QMessageBox::No,
                                          QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // Made before the attempt, so that it holds the success or error message for the dialog at the
    // end.
    BufferedLogger logger;
    QString const shownPath = QDir::toNativeSeparators(path);
    try {
        // Refuses a file that is no settings document and then changes nothing.
        Settings::load_E(path);
        // Reached only if loading did not throw, so a refused file leaves the editors and their
        // unsaved edits as they are.
        settingsReplaced();
        Logger::logInfo(importedId, {shownPath});
    } catch (Exception const&) {
        Logger::logError(importFailedId, {shownPath});
    }
    LogMessageDialog::showDialog(&logger, parent);
}

// Saves the document with the present edits to a file the user picks.
void SettingsDialog::onExportSettings()
{
    QWidget* parent = messageParent();
    QString const filter = QStringLiteral("%1 (*.xml)").arg(settingsText(settingsFileId));
    QString const path =
        FileSystem::toSlashSeparators(IUserPrompt::instance()->saveFileName(parent, settingsText(exportSettingsId), QString(), filter));
    if (path.isEmpty())
        return;
    // Without this the file would lack what was changed on the pages since they were read. It
    // comes after the path check, so a cancelled file dialog changes nothing. The edits are still
    // only in memory and reject() can undo them.
    writeSettings();
    BufferedLogger logger;
    QString const shownPath = QDir::toNativeSeparators(path);
    try {
        Settings::save_E(path);
        Logger::logInfo(exportedId, {shownPath});
    } catch (Exception const&) {
        Logger::logError(exportFailedId, {shownPath});
    }
    LogMessageDialog::showDialog(&logger, parent);
}

// The order matters: the edits are written to the document, the document is saved, the main window
// is told, and only then does the dialog close. A failed save stops before the last two steps.
void SettingsDialog::accept()
{
    writeSettings();
    {
        BufferedLogger logger;
        if (!BrindletuneAppSettings::saveConfigFile(settingsSaveFailedId)) {
            // The written values stay in the document: the user may try again or cancel.
            LogMessageDialog::showDialog(&logger, this);
            // Leaves the dialog open, and the main window is not told of any change.
            return;
        }
    }
    // The document is complete and saved at this point, so the window can read the new values from
    // it.
    if (IMainWindowServices* window = IMainWindowServices::instance())
        window->onSettingsChanged();
    // Calls the base class directly; the notice about a restart comes after the dialog has closed
    // and so uses messageParent().
    QDialog::accept();
    // Compares with the locale at construction, so changing the language and changing it back
    // within the dialog gives no notice.
    if (BrindletuneAppSettings::guiLocale() != _guiLocaleAtConstruction)
        IUserPrompt::instance()->information(messageParent(), messageTitle(), settingsText(restartNeededId));
}

// Takes back what was written to the document while the dialog was open, by restoring defaults,
// importing, exporting or a failed save. Qt also calls this for the Escape key and the window's
// close button.
void SettingsDialog::reject()
{
    // While mayClose is false the request is ignored and the document is left as it is.
    if (!mayClose)
        return;
    // The document as the dialog found it; the update sets that their dialog saved meanwhile are
    // in the file already and stay.
    Settings::replaceSettings(withUpdateSetsOf(_settingsAtOpening.cloneNode(true).toDocument(),
                                               Settings::copyOfSettings()));
    // The document was replaced, so the update sets and libraries built from it are rebuilt, as
    // after an import.
    UpdateSet::reloadUpdateSetMap();
    MusicLibraryRegistry::rebuild();
    // A changed count shows that update sets were saved while this dialog was open. With an equal
    // count the file needs no new save here.
    if (UpdateSetConfigDialog::saveCount() != _updateSetSavesAtOpening) {
        // That dialog saved the whole document, with this dialog's edits: save it again without them.
        BufferedLogger logger;
        if (!BrindletuneAppSettings::saveConfigFile(settingsDiscardFailedId))
            LogMessageDialog::showDialog(&logger, this);
    }
    // Reached even if that save failed: the user sees the message and the dialog closes all the
    // same, unlike in accept().
    QDialog::reject();
}
