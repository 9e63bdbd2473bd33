/*
 * Runs the startup wizard: a greeting, the cover settings, an optional first library and closing
 * hints. The constructor makes a library with default settings, hands it to the pages that edit it
 * and shows the start page. nextPage and previousPage skip the library pages when the user wants
 * no library or keeps the defaults, and have to mirror each other. The choices are stored in
 * accept, after the library pages are settled; reject records only that the first start is over.
 */
#include "app/library/pages/StartupWizard.h"

#include "app/library/MusicLibrary.h"
#include "app/library/pages/AddNewLibraryWizard.h"
#include "app/library/pages/LibraryDuplicateSettingsPages.h"
#include "app/library/pages/LibraryEditorDialog.h"
#include "app/library/pages/LibraryRenamingSettingsPages.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/ImageHandler.h"
#include "app/settings/ImageSizeSettingEditorWidget.h"
#include "app/shell/common/LegalInfoDialog.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/ExtCheckBox.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QString startupText(unsigned int id)
{
    return UiString(id).toString(true);
}

// A grid whose content is centred by stretch around it.
QGridLayout* centredGrid(QWidget* page, int lastRow, int lastColumn)
{
    // Content cells count from 1, as row and column 0 and the ones after the last only take up
    // spare space. With lastRow 1 and lastColumn 3, rows 0 and 2 and columns 0 and 4 stretch, and
    // row 1 with columns 1 to 3 is left for content.
    auto* grid = new QGridLayout(page);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(lastRow + 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(lastColumn + 1, 1);
    return grid;
}

// A picture that cannot be loaded gives a null pixmap, so the label stays blank without an error.
QLabel* pictureLabel(QString const& file, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap(file));
    return label;
}

QLabel* wrappedText(QString const& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

StartupWizardStartPage::StartupWizardStartPage(QWidget* parent)
    : CommonDialogPage(parent)
{
    // Opened again from the menu, the wizard greets without calling it the first start.
    bool const firstStart = Settings::boolValue(BrindletuneAppSettings::firstStartSetting);
    QGridLayout* grid = centredGrid(this, 1, 3);
    // An application without a window icon would leave the picture blank, hence the fallback.
    QIcon const appIcon = QApplication::windowIcon().isNull() ? IconProvider::icon("appIcon") : QApplication::windowIcon();
    grid->addWidget(LayoutUtil::iconLabel(appIcon, 256, this), 1, 1, Qt::AlignVCenter);
    grid->setColumnMinimumWidth(2, 20);
    // Each fragment fills its own %1, so a percent sign in one text cannot catch the argument of
    // another. The application name is escaped because the label shows rich text, where "<" or "&"
    // would be read as markup.
    QString const text =
        QStringLiteral("<p style='font-size: 26pt; font-weight: bold;'>%1</p>").arg(startupText(welcomeId))
        + QStringLiteral("<p style='font-size: 36pt; font-weight: bold; margin: 50px 0px 150px 0px;'>%1</p>")
              .arg(QCoreApplication::applicationName().toHtmlEscaped())
        + QStringLiteral("<p>%1</p>").arg(startupText(firstStart ? introductionId : againIntroductionId));
    QLabel* label = wrappedText(text, this);
    label->setTextFormat(Qt::RichText);
    grid->addWidget(label, 1, 3, Qt::AlignCenter);
    // Columns 0, 3 and 4 now stretch as 1 to 2 to 1, so the text gets about half of the spare
    // width and the icon column none.
    grid->setColumnStretch(3, 2);
}

StartupWizardArtworkPage::StartupWizardArtworkPage(QWidget* parent)
    : CommonDialogPage(parent)
{
    setTitle(startupText(coverSettingsId));
    QGridLayout* grid = centredGrid(this, 1, 3);
    grid->addWidget(pictureLabel(artworkImageFile, this), 1, 1, Qt::AlignTop);
    grid->setColumnMinimumWidth(2, 20);
    auto* box = new QVBoxLayout();
    grid->addLayout(box, 1, 3, Qt::AlignVCenter);
    grid->setColumnStretch(3, 2);

    downloadEditor = new BooleanSettingEditorWidget(ImageHandler::downloadArtworkSetting, startupText(downloadCoversId), this);
    // The link id is put into the description text; a link clicked there arrives in
    // onLinkActivated, which compares it with the same id.
    addSettingWidget(box, downloadEditor, startupText(downloadCoversId),
                     UiString(downloadCoversDescriptionId).arg(LegalInfoDialog::linkId).toString(true));
    // Loads the stored value into the editor; accept stores it again through writeSetting.
    downloadEditor->readSetting();
    // The note from inputStatus depends on this box, so a click has to refresh the dialog.
    connect(downloadEditor->checkBox, &QCheckBox::clicked, this, &CommonDialogPage::updateDialogGui);
    box->addSpacing(20);
    sizeEditor = new ImageSizeSettingEditorWidget(ImageHandler::preferredArtworkSizeSetting, this);
    addSettingWidget(box, sizeEditor, startupText(preferredSizeId), startupText(preferredSizeDescriptionId));
    sizeEditor->readSetting();
}

// Stacks title, description and editor in the layout. An empty title or description is left out
// without a gap; the editor is added in any case.
void StartupWizardArtworkPage::addSettingWidget(QVBoxLayout* layout, QWidget* widget, QString const& title,
                                                QString const& description)
{
    if (!title.isEmpty()) {
        auto* label = new QLabel(title, this);
        label->setStyleSheet(QStringLiteral("QLabel { font-size: 10pt; font-weight: bold; }"));
        layout->addWidget(label);
    }
    if (!description.isEmpty()) {
        QLabel* label = wrappedText(description, this);
        label->setStyleSheet(QStringLiteral("QLabel { font-style: italic; }"));
        // The editor below gets the same margins, which lines the two up under the title.
        label->setContentsMargins(LayoutUtil::radioButtonMargins());
        // Otherwise QLabel would offer its own menu for copying the link's address, which is only
        // an internal id.
        label->setContextMenuPolicy(Qt::NoContextMenu);
        // QLabel emits this signal because it does not open external links itself unless told to.
        connect(label, &QLabel::linkActivated, this, &StartupWizardArtworkPage::onLinkActivated);
        layout->addWidget(label);
    }
    widget->setContentsMargins(LayoutUtil::radioButtonMargins());
    layout->addWidget(widget);
}

// Neither state blocks the wizard: downloads switched on give an info note, switched off a
// warning, and acceptable is left alone.
CommonDialogPage::InputStatus StartupWizardArtworkPage::inputStatus() const
{
    InputStatus status;
    if (downloadEditor->checkBox->isChecked())
        status.notifications.append(UserNotification(MessageType::Info, startupText(downloadEnabledId)));
    else
        status.notifications.append(UserNotification(MessageType::Warning, startupText(downloadDisabledId)));
    return status;
}

void StartupWizardArtworkPage::onLinkActivated(QString const& link)
{
    // Links other than the legal information are ignored.
    if (link != LegalInfoDialog::linkId)
        return;
    LegalInfoDialog dialog(this);
    IUserPrompt::instance()->exec(&dialog);
}

StartupWizardSuccessPage::StartupWizardSuccessPage(QWidget* parent)
    : CommonDialogPage(parent)
{
    setTitle(startupText(finishedId));
    QGridLayout* grid = centredGrid(this, 1, 2);
    grid->addWidget(pictureLabel(checkImageFile, this), 1, 1, Qt::AlignVCenter);
    grid->addWidget(wrappedText(startupText(congratulationsId), this), 1, 2, Qt::AlignVCenter);
    grid->setColumnStretch(2, 2);
}

StartupWizardQuickStartPage::StartupWizardQuickStartPage(QWidget* parent)
    : CommonDialogPage(parent)
{
    setTitle(startupText(quickStartId));
    QGridLayout* grid = centredGrid(this, 1, 1);
    // One row per command, its icon for the bullet and its text beside it, both in the middle of
    // the row: a list's bullet and an inline picture would stand at the top of the first line.
    QString const item = QStringLiteral("<tr><td valign='middle' style='padding: 10px 12px 10px 20px;'><img src='%1'/></td>"
                                        "<td valign='middle' style='padding: 10px 0px;'>%2</td></tr>");
    // The three rows are filled before they are inserted, so their own %1 and %2 are gone by then.
    // Each chained arg replaces the lowest marker left: the hint goes to %1, the rows to %2, %3
    // and %4 in this order.
    QString const text = QStringLiteral("<p style='margin-bottom: 30px;'>%1</p><table cellspacing='0'>%2%3%4</table>")
                             .arg(startupText(toolbarHintId))
                             .arg(item.arg(IconProvider::iconUrl("addFile", 32), startupText(addFilesId)))
                             .arg(item.arg(IconProvider::iconUrl("addFolder", 32), startupText(addFolderId)))
                             .arg(item.arg(IconProvider::iconUrl("addSubfolder", 32), startupText(addSubfoldersId)));
    QLabel* label = wrappedText(text, this);
    label->setTextFormat(Qt::RichText);
    grid->addWidget(label, 1, 1, Qt::AlignVCenter);
    grid->setColumnStretch(1, 2);
}

StartupWizard::StartupWizard(QWidget* parent, Qt::WindowFlags flags)
    : WizardDialog(parent, flags)
{
    // The library must exist with its defaults before the pages are made: they are given this
    // pointer, and the renaming pages copy its root path in their constructor.
    library = new FsMusicLibrary(this);
    library->restoreDefaultSettings();
    setWindowTitle(startupText(titleId));
    setWindowIcon(IconProvider::icon("right"));
    setMinimumSize(1000, 700);
    createDialogPages();
    showPage(startPage, CommonDialogPage::Direct);
}

void StartupWizard::createDialogPages()
{
    startPage = new StartupWizardStartPage(this);
    artworkPage = new StartupWizardArtworkPage(this);
    libraryStartPage = new AddNewLibraryStartPage(true, this);
    generalPage = new LibraryGeneralSettingsPage(library, this);
    configPage = new AddNewLibraryConfigPage(this);
    albumRenamingPage = new LibraryAlbumRenamingSettingsPage(library, this);
    compilationRenamingPage = new LibraryCompilationRenamingSettingsPage(library, this);
    tracksRenamingPage = new LibraryTracksRenamingSettingsPage(library, this);
    duplicateActionPage = new LibraryDuplicateActionSettingsPage(library, this);
    successPage = new StartupWizardSuccessPage(this);
    quickStartPage = new StartupWizardQuickStartPage(this);
    // The renaming pages copied the library's root path when they were constructed. This link to
    // the general page lets them follow the path the user enters there.
    connectLibraryRootPath(generalPage, {albumRenamingPage, compilationRenamingPage, tracksRenamingPage,
                                         duplicateActionPage});
    // This is the order the base class steps through whenever nextPage and previousPage do not
    // jump.
    setTopLevelPages({startPage, artworkPage, libraryStartPage, generalPage, configPage, albumRenamingPage,
                      compilationRenamingPage, tracksRenamingPage, duplicateActionPage, successPage, quickStartPage});
}

// Two choices jump to the success page: creating no library skips all pages from the general page
// on, and keeping the defaults skips the three renaming pages and the duplicate page.
CommonDialogPage* StartupWizard::nextPage(CommonDialogPage* page)
{
    if (page == libraryStartPage && libraryStartPage->dontCreateButton && libraryStartPage->dontCreateButton->isChecked())
        return successPage;
    if (page == configPage && configPage->useDefaultsButton->isChecked())
        return successPage;
    return WizardDialog::nextPage(page);
}

// Back from the success page returns to the page whose choice led there. The library page is asked
// first, because the defaults button may still be checked from an earlier pass: a user who took
// the defaults, went back and then chose no library must land on the library page.
CommonDialogPage* StartupWizard::previousPage(CommonDialogPage* page)
{
    if (page == successPage) {
        if (libraryStartPage->dontCreateButton && libraryStartPage->dontCreateButton->isChecked())
            return libraryStartPage;
        if (configPage->useDefaultsButton->isChecked())
            return configPage;
    }
    return WizardDialog::previousPage(page);
}

void StartupWizard::saveSettings()
{
    // Created before the save, so that it can hold the messages the dialog shows on failure. The
    // method returns normally either way, and the wizard closes even if the file was not written.
    BufferedLogger logger;
    if (!BrindletuneAppSettings::saveConfigFile(saveFailedId))
        LogMessageDialog::showDialog(&logger, this);
}

void StartupWizard::accept()
{
    // A library the user never named (its page never shown) is not created.
    bool const createLibrary = !libraryStartPage->dontCreateButton->isChecked() && generalPage->isLoaded();
    // A library folder that cannot be made keeps the wizard open on the general page; nothing is
    // written before that is settled.
    if (createLibrary && !writeNewLibraryPages(this, configPage, generalPage))
        return;
    // From here on nothing returns early: the flag, the cover settings and the library all go into
    // the settings first, and saveSettings then writes them to the file in one go.
    Settings::setValue(BrindletuneAppSettings::firstStartSetting, "false");
    artworkPage->downloadEditor->writeSetting();
    artworkPage->sizeEditor->writeSetting();
    if (createLibrary)
        library->writeToSettings();
    saveSettings();
    QDialog::accept();
}

// An answer other than Yes keeps the wizard open with its input.
void StartupWizard::reject()
{
    if (IUserPrompt::instance()->question(this, windowTitle(), startupText(closeQuestionId),
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // Only this flag is set here; the cover editors and the library are not written, so their
    // input is dropped.
    Settings::setValue(BrindletuneAppSettings::firstStartSetting, "false");
    saveSettings();
    WizardDialog::reject();
}
