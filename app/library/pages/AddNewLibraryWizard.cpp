/*
 * Lets the user set up one new FsMusicLibrary page by page. The wizard makes the library with
 * default settings first and hands that one object to the settings pages. While the defaults are
 * chosen on the config page, nextPage() and previousPage() jump over the settings pages between it
 * and the finish page. accept() goes through writeNewLibraryPages(), which commits the root folder
 * before it writes a page, and the dialog closes only when that succeeds.
 */
#include "app/library/pages/AddNewLibraryWizard.h"

#include "app/library/MusicLibrary.h"
#include "app/library/pages/LibraryDuplicateSettingsPages.h"
#include "app/library/pages/LibraryEditorDialog.h"
#include "app/library/pages/LibraryRenamingSettingsPages.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QString newLibraryText(unsigned int id)
{
    return UiString(id).toString(true);
}

QLabel* wrappedLabel(QString const& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Centres the content of a grid: stretch on the rows and columns around it.
void centreGrid(QGridLayout* grid, int lastRow, int lastColumn)
{
    // Row 0 and column 0 are left to the stretch, so callers place their content from row 1 and
    // column 1 on. For the finish page, lastRow 1 and lastColumn 2 put the far stretch on row 2
    // and column 3.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(lastRow + 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(lastColumn + 1, 1);
}

} // namespace

// The two radio buttons exist only if the page is optional. Otherwise both pointers stay null and
// a line of text takes their place, so a caller has to know which way the page was built before it
// reads them.
AddNewLibraryStartPage::AddNewLibraryStartPage(bool optional, QWidget* parent)
    : CommonDialogPage(parent)
{
    setTitle(newLibraryText(titleId));
    auto* grid = new QGridLayout(this);
    auto* picture = new QLabel(this);
    // The template's placeholder becomes "win", which gives ":/images/folder_win.png".
    picture->setPixmap(QPixmap(folderImageTemplateFile.arg(QStringLiteral("win"))));
    grid->addWidget(picture, 1, 1, Qt::AlignTop);
    grid->setColumnMinimumWidth(2, 20);
    auto* box = new QVBoxLayout();
    box->addWidget(wrappedLabel(newLibraryText(introductionId), this));
    box->addSpacing(20);
    if (optional) {
        createNowButton = new QRadioButton(newLibraryText(createNowId), this);
        createNowButton->setChecked(true);
        dontCreateButton = new QRadioButton(newLibraryText(createLaterId), this);
        box->addWidget(createNowButton);
        box->addWidget(dontCreateButton);
    } else {
        box->addWidget(wrappedLabel(newLibraryText(clickNextId), this));
    }
    grid->addLayout(box, 1, 3, Qt::AlignVCenter);
    // Stretch 2 against the 1 that centreGrid() gives columns 0 and 4: the text gets twice their
    // share of the width.
    grid->setColumnStretch(3, 2);
    centreGrid(grid, 1, 3);
}

AddNewLibraryStartPage::~AddNewLibraryStartPage() = default;

AddNewLibraryConfigPage::AddNewLibraryConfigPage(QWidget* parent)
    : CommonDialogPage(parent)
{
    setTitle(newLibraryText(useDefaultSettingsId));
    auto* grid = new QGridLayout(this);
    auto* question = wrappedLabel(newLibraryText(useDefaultsQuestionId), this);
    grid->addWidget(question, 1, 1, Qt::AlignTop | Qt::AlignHCenter);
    grid->setRowMinimumHeight(1, 50);
    // Radio buttons of one parent exclude each other, so reading this one alone answers the
    // question. It starts checked: a user who just clicks on goes straight to the finish page.
    useDefaultsButton = new QRadioButton(newLibraryText(useDefaultsId), this);
    useDefaultsButton->setChecked(true);
    useDefaultsButton->setIcon(IconProvider::icon("check"));
    useDefaultsButton->setIconSize(IconProvider::defaultIconSize());
    configureButton = new QRadioButton(newLibraryText(configureNowId), this);
    configureButton->setIcon(IconProvider::icon("settings"));
    configureButton->setIconSize(IconProvider::defaultIconSize());
    grid->addWidget(useDefaultsButton, 2, 1);
    grid->addWidget(configureButton, 3, 1);
    centreGrid(grid, 3, 1);
}

AddNewLibraryConfigPage::~AddNewLibraryConfigPage() = default;

AddNewLibraryFinishPage::AddNewLibraryFinishPage(QWidget* parent)
    : CommonDialogPage(parent)
{
    setTitle(newLibraryText(readyId));
    auto* grid = new QGridLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(checkImageFile));
    grid->addWidget(picture, 1, 1, Qt::AlignVCenter);
    // The three inserted texts are looked up by their own ids, so a new wording of one of them
    // needs no change to the hint.
    QString const text = UiString(finishHintId)
                             .arg(UiString(okId).toString(false))
                             .arg(UiString(moveToLibraryId).toString(false))
                             .arg(UiString(copyToLibraryId).toString(false))
                             .toString(true);
    grid->addWidget(wrappedLabel(text, this), 1, 2, Qt::AlignVCenter);
    grid->setColumnStretch(2, 2);
    centreGrid(grid, 1, 2);
}

AddNewLibraryFinishPage::~AddNewLibraryFinishPage() = default;

bool writeNewLibraryPages(WizardDialog* wizard, AddNewLibraryConfigPage* configPage,
                          LibraryGeneralSettingsPage* generalPage)
{
    // The folder first: a folder that cannot be made keeps the wizard open on its page, rather
    // than registering the library under a root the user did not choose.
    if (generalPage->isLoaded() && !generalPage->commitRootPath()) {
        wizard->showPage(generalPage, CommonDialogPage::Direct);
        return false;
    }
    // A config page that was never loaded counts as no choice of the defaults, and the loop below
    // decides by what is loaded.
    if (configPage->isLoaded() && configPage->useDefaultsButton->isChecked()) {
        // Settings pages visited before the user went back and chose the defaults are still
        // loaded, but what was entered there is left out on purpose.
        if (generalPage->isLoaded())
            generalPage->writeSettings();
        return true;
    }
    for (CommonDialogPage* page : wizard->topLevelPages()) {
        // The start, config and finish pages are plain CommonDialogPages: the cast gives null and
        // they are passed over.
        auto* libraryPage = qobject_cast<LibraryEditorDialogPage*>(page);
        if (libraryPage && libraryPage->isLoaded())
            libraryPage->writeSettings();
    }
    return true;
}

AddNewLibraryWizard::AddNewLibraryWizard(QWidget* parent, Qt::WindowFlags flags)
    : WizardDialog(parent, flags)
{
    library = new FsMusicLibrary(this);
    // Before the pages are built, as they are given this library. A page that is never loaded
    // writes nothing, so its settings keep these defaults.
    library->restoreDefaultSettings();
    setWindowTitle(newLibraryText(titleId));
    setWindowIcon(IconProvider::icon("folder"));

    startPage = new AddNewLibraryStartPage(false, this);
    generalPage = new LibraryGeneralSettingsPage(library, this);
    configPage = new AddNewLibraryConfigPage(this);
    albumRenamingPage = new LibraryAlbumRenamingSettingsPage(library, this);
    compilationRenamingPage = new LibraryCompilationRenamingSettingsPage(library, this);
    tracksRenamingPage = new LibraryTracksRenamingSettingsPage(library, this);
    duplicateActionPage = new LibraryDuplicateActionSettingsPage(library, this);
    finishPage = new AddNewLibraryFinishPage(this);
    connectLibraryRootPath(generalPage, {albumRenamingPage, compilationRenamingPage, tracksRenamingPage,
                                         duplicateActionPage});
    // The four pages that the defaults skip have to stay together between configPage and
    // finishPage, since nextPage() and previousPage() jump over just that stretch.
    setTopLevelPages({startPage, generalPage, configPage, albumRenamingPage, compilationRenamingPage,
                      tracksRenamingPage, duplicateActionPage, finishPage});
    showPage(startPage, CommonDialogPage::Direct);
}

// The button is read at each step, so a user who goes back and changes the answer gets the other
// path.
CommonDialogPage* AddNewLibraryWizard::nextPage(CommonDialogPage* page)
{
    if (page == configPage && configPage->useDefaultsButton->isChecked())
        return finishPage;
    return WizardDialog::nextPage(page);
}

// Mirrors the jump of nextPage(). Without it, Back on the finish page would lead to the duplicate
// page, which the user never passed.
CommonDialogPage* AddNewLibraryWizard::previousPage(CommonDialogPage* page)
{
    if (page == finishPage && configPage->useDefaultsButton->isChecked())
        return configPage;
    return WizardDialog::previousPage(page);
}

// On failure the general page is already on show again, so the dialog stays open for another
// folder.
void AddNewLibraryWizard::accept()
{
    if (!writeNewLibraryPages(this, configPage, generalPage))
        return;
    QDialog::accept();
}

// Escape ends up here too, as in any QDialog, so it asks as well. Yes is the default button; any
// other answer leaves the wizard open as it was.
void AddNewLibraryWizard::reject()
{
    if (IUserPrompt::instance()->question(this, windowTitle(), newLibraryText(closeQuestionId),
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes)
        WizardDialog::reject();
}
