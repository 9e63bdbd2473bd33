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
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidgetItemIterator>

namespace {

QString settingsText(unsigned int id)
{
    return UiString(id).toString(true);
}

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
    QString const name = UpdateSet::updateSetsSetting.section(QLatin1Char('/'), 0, 0);
    QDomElement root = document.documentElement();
    for (QDomElement old = root.firstChildElement(name); !old.isNull(); old = root.firstChildElement(name))
        root.removeChild(old);
    for (QDomElement e = source.documentElement().firstChildElement(name); !e.isNull();
         e = e.nextSiblingElement(name))
        root.appendChild(document.importNode(e, true));
    return document;
}

} // namespace

SettingsDialog::SettingsDialog(QWidget* parent, Qt::WindowFlags flags)
    : TreeViewDialog(parent, flags)
    , _guiLocaleAtConstruction(BrindletuneAppSettings::guiLocale())
    , _settingsAtOpening(Settings::copyOfSettings())
    , _updateSetSavesAtOpening(UpdateSetConfigDialog::saveCount())
{
    setWindowIcon(IconProvider::icon("settings"));
    setWindowTitle(settingsText(0x70a00605));

    restoreDefaultsButton = new QPushButton(settingsText(0x5fed4110), this);
    auto* restoreMenu = new QMenu(restoreDefaultsButton);
    restorePageDefaultsAction = restoreMenu->addAction(settingsText(0xa9f75fbd));
    restoreAllDefaultsAction = restoreMenu->addAction(settingsText(0x5fb6994f));
    restoreDefaultsButton->setMenu(restoreMenu);
    connect(restorePageDefaultsAction, &QAction::triggered, this, &SettingsDialog::onRestorePageDefaults);
    connect(restoreAllDefaultsAction, &QAction::triggered, this, &SettingsDialog::onRestoreAllDefaults);
    buttonLayout->addWidget(restoreDefaultsButton);

    importExportButton = new QPushButton(settingsText(0xca6a8863), this);
    auto* fileMenu = new QMenu(importExportButton);
    importAction = fileMenu->addAction(settingsText(0x6a9a47d0));
    exportAction = fileMenu->addAction(settingsText(0xeca075d5));
    importExportButton->setMenu(fileMenu);
    connect(importAction, &QAction::triggered, this, &SettingsDialog::onImportSettings);
    connect(exportAction, &QAction::triggered, this, &SettingsDialog::onExportSettings);
    buttonLayout->addWidget(importExportButton);

    QString const tagging = BrindletuneAppSettings::audioTaggingSetting;
    auto const format = [&tagging](QString const& group) { return tagging + QLatin1Char('/') + group; };

    internetAccessPage = settingsPage<InternetAccessSettingsPage>(QString(), settingsText(0x60a32d92), "internet",
                                                                  InternetAccessSettingsPage::id);
    auto* artworkDownloadPage = settingsPage<ArtworkDownloadSettingsPage>(QString(), settingsText(0x9e74d4f0), "download",
                                                                          ArtworkDownloadSettingsPage::id);
    connect(artworkDownloadPage, &CommonDialogPage::pageIdLinkActivated, artworkDownloadPage,
            &ArtworkDownloadSettingsPage::onPageIdLinkActivated);
    auto* artworkFormattingPage = settingsPage<ArtworkFormattingSettingsPage>(
        QString(), settingsText(0x1ccc6912), "convertImage", ArtworkFormattingSettingsPage::id);
    artworkFormattingPage->childPages = {
        settingsPage<ArtworkImageFormatSettingsPage>(QString(), settingsText(0x705a7c5b), "convertImage"),
        settingsPage<ArtworkResizingSettingsPage>(QString(), settingsText(0x2fe64958), "resizeImage"),
    };

    QList<CommonDialogPage*> const pages = {
        internetAccessPage,
        groupPage(settingsText(0xcf939b97), "autoTag",
                  {
                      settingsPage<AutoTaggerArtistNameSettingsPage>(QString(), settingsText(0x4a4d4770), "user",
                                                                     AutoTaggerArtistNameSettingsPage::id),
                      settingsPage<AutoTaggerAlbumSettingsPage>(QString(), settingsText(0xef09ded6), "disc"),
                      settingsPage<AutoTaggerCapitalizationSettingsPage>(QString(), settingsText(0x4d38d594), "capitalize"),
                      settingsPage<AutoTaggerChangedTagsSettingsPage>(QString(), settingsText(0x5e5102b3), "editTag"),
                      settingsPage<AutoTaggerLocalizationSettingsPage>(QString(), settingsText(0x61636dbd), "comment",
                                                                       AutoTaggerLocalizationSettingsPage::id),
                  }),
        groupPage(toUiString(TagItemType::Artwork).toString(true), "image",
                  {
                      artworkDownloadPage,
                      settingsPage<ArtworkSizeSettingsPage>(QString(), settingsText(0xf5d40153), "resizeImage",
                                                            ArtworkSizeSettingsPage::id),
                      artworkFormattingPage,
                  }),
        groupPage(settingsText(0x8fbcd59e), "find",
                  {
                      settingsPage<UserInterfaceLanguageSettingsPage>(QString(), settingsText(0xea109f2f), "comment",
                                                                      UserInterfaceLanguageSettingsPage::id),
                      settingsPage<UserInterfaceColumnsSettingsPage>(QString(), settingsText(0xddef22b9), "column",
                                                                     UserInterfaceColumnsSettingsPage::id),
                      settingsPage<UserInterfaceColorsSettingsPage>(QString(), settingsText(0xa17f20b3), "color",
                                                                    UserInterfaceColorsSettingsPage::id),
                      settingsPage<UserInterfaceMenuStyleSettingsPage>(QString(), settingsText(0x5067b2ea), "menu"),
                  }),
        settingsPage<AudioFileSettingsPage>(QString(), settingsText(0x3003f18b), "audioFile"),
        groupPage(settingsText(0x29dd7b0e), "tag",
                  {
                      settingsPage<TaggingGeneralSettingsPage>(tagging, settingsText(0x9fcdc338), "tag"),
                      settingsPage<TaggingFormatsSettingsPage>(tagging, settingsText(0x6cbe2404), "tag"),
                      settingsPage<TaggingId3v1SettingsPage>(format(AudioTaggingOptions::id3v1Setting),
                                                             settingsText(0x3357e1ca), "tag"),
                      settingsPage<TaggingId3v2SettingsPage>(format(AudioTaggingOptions::id3v2Setting),
                                                             settingsText(0xe12b72f5), "tag"),
                      settingsPage<TaggingVorbisSettingsPage>(format(AudioTaggingOptions::vorbisSetting),
                                                              settingsText(0x41589dae), "tag"),
                      settingsPage<TaggingFlacSettingsPage>(format(AudioTaggingOptions::flacSetting),
                                                            settingsText(0xa5b22f63), "tag"),
                      settingsPage<TaggingSpeexSettingsPage>(format(AudioTaggingOptions::speexSetting),
                                                             settingsText(0xf0c621c7), "tag"),
                      settingsPage<TaggingAsfSettingsPage>(format(AudioTaggingOptions::asfSetting),
                                                           settingsText(0x24bdbfae), "tag"),
                      settingsPage<TaggingMp4SettingsPage>(format(AudioTaggingOptions::mp4Setting),
                                                           settingsText(0x053f24f9), "tag"),
                      settingsPage<TaggingRiffSettingsPage>(format(AudioTaggingOptions::riffSetting),
                                                            settingsText(0x942cc5fa), "tag"),
                      settingsPage<TaggingAiffSettingsPage>(format(AudioTaggingOptions::aiffSetting),
                                                            settingsText(0x8bed42d5), "tag"),
                  }),
    };
    setTopLevelPages(pages);
    // Wide enough for the longest page title beside its indentation (the German ones are long).
    int treeWidth = 0;
    for (QTreeWidgetItemIterator it(navigationTree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem const* parent = (*it)->parent(); parent; parent = parent->parent())
            ++depth;
        treeWidth = qMax(treeWidth, (depth + 1) * navigationTree->indentation() + navigationTree->iconSize().width()
                                        + navigationTree->fontMetrics().horizontalAdvance((*it)->text(0)));
    }
    treeWidth += 2 * navigationTree->frameWidth() + navigationTree->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16;
    navigationTree->setMinimumWidth(qMax(navigationTree->minimumWidth(), treeWidth));
}

QList<CommonDialogSettingsPage*> SettingsDialog::settingsPages() const
{
    QList<CommonDialogSettingsPage*> list;
    for (CommonDialogPage* page : pagesInStackOrder()) {
        if (auto* settings = qobject_cast<CommonDialogSettingsPage*>(page))
            list.append(settings);
    }
    return list;
}

void SettingsDialog::openFromCommand(QString const& pageId)
{
    QTimer::singleShot(0, qApp, [pageId] {
        static bool open = false;
        IMainWindowServices* window = IMainWindowServices::instance();
        if (open || !window)
            return;
        open = true;
        SettingsDialog dialog(window->dialogParent());
        if (!pageId.isEmpty())
            dialog.setCurrentPageId(pageId);
        IUserPrompt::instance()->exec(&dialog);
        open = false;
    });
}

void SettingsDialog::showPage(CommonDialogPage* page, CommonDialogPage::UpdateReason reason)
{
    TreeViewDialog::showPage(page, reason);
    if (page && page->identifier == ArtworkDownloadSettingsPage::id) {
        internetAccessPage->load();
        page->setEnabled(internetAccessPage->isInternetAccessChecked());
    }
    restorePageDefaultsAction->setEnabled(qobject_cast<CommonDialogSettingsPage*>(page) != nullptr);
}

CommonDialogPage::InputStatus SettingsDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status = TreeViewDialog::inputStatus();
    CommonDialogPage const* page = currentPage();
    if (page && page->identifier == ArtworkDownloadSettingsPage::id) {
        internetAccessPage->load();
        if (!internetAccessPage->isInternetAccessChecked()) {
            status.notifications.append(UserNotification(
                MessageType::Warning, UiString(0x0fe5ae2e).arg(InternetAccessSettingsPage::id).toString(true)));
        }
    }
    return status;
}

void SettingsDialog::writeSettings()
{
    for (CommonDialogSettingsPage* page : settingsPages()) {
        if (page->isLoaded())
            page->writeSettings();
    }
}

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
    updateDialogGui();
}

void SettingsDialog::onRestoreAllDefaults()
{
    if (IUserPrompt::instance()->question(this, windowTitle(), settingsText(0x88dad466), QMessageBox::Yes | QMessageBox::No,
                                          QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (CommonDialogSettingsPage* page : settingsPages()) {
        page->load();
        restoreDefaults(page);
    }
    QApplication::restoreOverrideCursor();
    updateDialogGui();
}

void SettingsDialog::settingsReplaced()
{
    UpdateSet::reloadUpdateSetMap();
    MusicLibraryRegistry::rebuild();
    for (CommonDialogSettingsPage* page : settingsPages()) {
        if (!page->isLoaded())
            continue;
        for (SettingEditorWidget* editor : page->settingEditors)
            editor->readSetting();
    }
    updateDialogGui();
}

void SettingsDialog::onImportSettings()
{
    QWidget* parent = messageParent();
    QString const filter = QStringLiteral("%1 (*.xml)").arg(settingsText(0x3cdfb7ec));
    QString const path =
        FileSystem::toSlashSeparators(IUserPrompt::instance()->openFileName(parent, settingsText(0x6a9a47d0), QString(), filter));
    if (path.isEmpty())
        return;
    if (IUserPrompt::instance()->question(parent, messageTitle(), settingsText(0xb41dd1ba), QMessageBox::Yes | QMessageBox::No,
                                          QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    BufferedLogger logger;
    QString const shownPath = QDir::toNativeSeparators(path);
    try {
        // Refuses a file that is no settings document and then changes nothing.
        Settings::load_E(path);
        settingsReplaced();
        Logger::logInfo(0xddfc77ab, {shownPath});
    } catch (Exception const&) {
        Logger::logError(0x42f9205e, {shownPath});
    }
    LogMessageDialog::showDialog(&logger, parent);
}

void SettingsDialog::onExportSettings()
{
    QWidget* parent = messageParent();
    QString const filter = QStringLiteral("%1 (*.xml)").arg(settingsText(0x3cdfb7ec));
    QString const path =
        FileSystem::toSlashSeparators(IUserPrompt::instance()->saveFileName(parent, settingsText(0xeca075d5), QString(), filter));
    if (path.isEmpty())
        return;
    writeSettings();
    BufferedLogger logger;
    QString const shownPath = QDir::toNativeSeparators(path);
    try {
        Settings::save_E(path);
        Logger::logInfo(0x11463d2a, {shownPath});
    } catch (Exception const&) {
        Logger::logError(0x60c1e9e9, {shownPath});
    }
    LogMessageDialog::showDialog(&logger, parent);
}

void SettingsDialog::accept()
{
    writeSettings();
    {
        BufferedLogger logger;
        if (!BrindletuneAppSettings::saveConfigFile(0xa0dbad79)) {
            // The written values stay in the document: the user may try again or cancel.
            LogMessageDialog::showDialog(&logger, this);
            return;
        }
    }
    if (IMainWindowServices* window = IMainWindowServices::instance())
        window->onSettingsChanged();
    QDialog::accept();
    if (BrindletuneAppSettings::guiLocale() != _guiLocaleAtConstruction)
        IUserPrompt::instance()->information(messageParent(), messageTitle(), settingsText(0xb7fcacea));
}

void SettingsDialog::reject()
{
    if (!mayClose)
        return;
    // The document as the dialog found it; the update sets that their dialog saved meanwhile are
    // in the file already and stay.
    Settings::replaceSettings(withUpdateSetsOf(_settingsAtOpening.cloneNode(true).toDocument(),
                                               Settings::copyOfSettings()));
    UpdateSet::reloadUpdateSetMap();
    MusicLibraryRegistry::rebuild();
    if (UpdateSetConfigDialog::saveCount() != _updateSetSavesAtOpening) {
        // That dialog saved the whole document, with this dialog's edits: save it again without them.
        BufferedLogger logger;
        if (!BrindletuneAppSettings::saveConfigFile(0xdba3f1f0))
            LogMessageDialog::showDialog(&logger, this);
    }
    QDialog::reject();
}
