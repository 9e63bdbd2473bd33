/*
 * Previews an add before it runs: the resulting folder tree, the options, and links to change the
 * library or its name patterns. The library, the plan, the preview data and the messages belong to
 * the wizard, and this page mostly reads them. updateGui() turns them into widgets, copies the
 * options back to the wizard and counts the incomplete files, which inputStatus() then reports.
 * recreatePreview() has a thread make a new plan and stores it with setPlan(). If that run is
 * canceled the wizard is left without a plan, and inputStatus() holds the page back until there is
 * one.
 */
#include "app/library/pages/AddToLibraryPreviewPage.h"

#include "app/library/AddToLibraryThreads.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/library/pages/AddToLibraryWizard.h"
#include "app/library/pages/LibraryConfigDialog.h"
#include "app/library/pages/LibraryEditorDialog.h"
#include "app/model/AudioFile.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/CountedText.h"
#include "app/tools/FileSystemPreviewWidget.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/ProgressDialog.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

QString previewPageText(unsigned int id)
{
    return UiString(id).toString(true);
}

// A file without a tag counts, and so does one whose artist or title is missing or empty: a title
// alone is not enough.
bool isIncomplete(AudioFile const* file)
{
    AudioTag const* tag = file->tag(AudioTagType::All);
    return !tag || tag->tagString(TagItemType::Artist).isEmpty() || !tag->contains(TagItemType::Title)
        || tag->tagString(TagItemType::Title).isEmpty();
}

} // namespace

// The wizard's window title is read here and its library and plan in the updateGui() call at the
// end, so the wizard has to have set its title and initialised these members before it builds this
// page.
AddToLibraryPreviewPage::AddToLibraryPreviewPage(AddToLibraryWizard* wizard)
    : CommonDialogPage(wizard)
    , wizard(wizard)
{
    setTitle(wizard->windowTitle());
    auto* grid = new QGridLayout(this);

    auto* libraryBox = new QGroupBox(previewPageText(libraryId), this);
    auto* libraryLayout = new QHBoxLayout(libraryBox);
    libraryLayout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* icon = new QLabel(libraryBox);
    icon->setPixmap(IconProvider::icon("folder").pixmap(32, 32));
    libraryLayout->addWidget(icon);
    libraryLabel = new QLabel(libraryBox);
    // updateGui() fills the label with HTML; the links in it arrive through linkActivated.
    libraryLabel->setTextFormat(Qt::RichText);
    libraryLabel->setContextMenuPolicy(Qt::NoContextMenu);
    // A long storage location breaks between its folders rather than pushing the options aside.
    libraryLabel->setWordWrap(true);
    libraryLayout->addWidget(libraryLabel, 1);
    connect(libraryLabel, &QLabel::linkActivated, this, &AddToLibraryPreviewPage::onLibraryLabelLinkActivated);
    grid->addWidget(libraryBox, 0, 0);

    auto* optionsBox = new QGroupBox(previewPageText(optionsId), this);
    auto* optionsLayout = new QVBoxLayout(optionsBox);
    optionsLayout->setAlignment(Qt::AlignTop);
    considerRelatedFilesCheckBox = new QCheckBox(previewPageText(considerRelatedFilesId), optionsBox);
    // This option and the next one come back from the settings, where saveSettings() puts them.
    // Highlighting is not stored and starts checked with each new page.
    considerRelatedFilesCheckBox->setChecked(Settings::boolValue(considerRelatedFilesSetting));
    removeEmptyFoldersCheckBox = new QCheckBox(previewPageText(removeEmptyFoldersId), optionsBox);
    removeEmptyFoldersCheckBox->setChecked(Settings::boolValue(removeEmptyFoldersSetting));
    highlightChangesCheckBox = new QCheckBox(previewPageText(highlightChangesId), optionsBox);
    highlightChangesCheckBox->setChecked(true);
    optionsLayout->addWidget(considerRelatedFilesCheckBox);
    optionsLayout->addWidget(removeEmptyFoldersCheckBox);
    optionsLayout->addWidget(highlightChangesCheckBox);
    grid->addWidget(optionsBox, 0, 1);

    auto* previewBox = new QGroupBox(previewPageText(previewId), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewWidget = new FileSystemPreviewWidget();
    previewWidget->setParent(previewBox);
    previewLayout->addWidget(previewWidget);
    grid->addWidget(previewBox, 1, 0, 1, 2);
    grid->setRowStretch(1, 1);

    // updateGui() decides whether this box is seen: only a plan with duplicate groups brings it
    // up.
    duplicateGroupBox = new QGroupBox(previewPageText(duplicateResolutionId), this);
    auto* duplicateLayout = new QVBoxLayout(duplicateGroupBox);
    manualResolutionCheckBox = new QCheckBox(previewPageText(manualResolutionId), duplicateGroupBox);
    duplicateLayout->addWidget(manualResolutionCheckBox);
    duplicateGroupBox->hide();
    grid->addWidget(duplicateGroupBox, 2, 0, 1, 2);

    // clicked follows the user's action only. A setChecked() from code does not emit it, so such a
    // caller has to run updateGui() itself.
    for (QCheckBox* box : {considerRelatedFilesCheckBox, removeEmptyFoldersCheckBox, highlightChangesCheckBox,
                           manualResolutionCheckBox})
        connect(box, &QCheckBox::clicked, this, &AddToLibraryPreviewPage::updateGui);
    updateGui();
}

// The reason makes no difference: the wizard's library or plan may have changed while another page
// was on show, so each visit refreshes.
void AddToLibraryPreviewPage::updatePage(UpdateReason)
{
    updateGui();
}

// Makes no new plan. A click on an option only selects anew from the preview data that the wizard
// already has, so this can run as often as needed.
void AddToLibraryPreviewPage::updateGui()
{
    MusicLibrary const* library = wizard->library;
    removeEmptyFoldersCheckBox->setVisible(wizard->move);
    if (!library) {
        libraryLabel->clear();
        previewWidget->clearPreview();
    } else {
        QString const format = QStringLiteral("<b>%1:</b> %2<br/><b>%3:</b> <small>%4</small><br/>"
                                              "<a href='changeDestFolder'>%5</a><br/>"
                                              "<a href='changeNamePattern'>%6</a>");
        // Name and root path are escaped because the label reads its text as HTML: a library
        // called "Rock & <Live>" would otherwise lose part of its name.
        libraryLabel->setText(format.arg(previewPageText(nameId))
                                  .arg(library->name.toHtmlEscaped())
                                  .arg(previewPageText(storageLocationId))
                                  .arg(LayoutUtil::breakablePath(QDir::toNativeSeparators(library->rootPath).toHtmlEscaped()))
                                  .arg(previewPageText(changeLibraryId))
                                  .arg(previewPageText(changePatternId)));
        QStringList paths = wizard->previewData.audioFilePaths;
        if (considerRelatedFilesCheckBox->isChecked())
            paths += wizard->previewData.relatedFilePaths;
        // What goes is shown where it was, in the colour of the deleted.
        if (highlightChangesCheckBox->isChecked())
            paths += wizard->previewData.deletedPaths;
        previewWidget->setPreview(paths, library->rootPath);
        // Old colours go first and the current ones are set after that, so an unticked box leaves
        // a plain tree. setPreview() has to run before both, as highlights are put on its rows.
        previewWidget->clearHighlights(previewWidget->invisibleRootItem());
        if (highlightChangesCheckBox->isChecked()) {
            // A file that leaves its place for an arriving one of the same name has two rows: the
            // arriving one comes first in the paths, the leaving one last.
            using Occurrence = FileSystemPreviewWidget::Occurrence;
            QColor deleted;
            deleted.setNamedColor(Settings::stringValue(BrindletuneAppSettings::deletedColorSetting));
            for (QString const& path : wizard->previewData.deletedPaths)
                previewWidget->highlightItem(path, deleted, Occurrence::Last);
            QColor modified;
            modified.setNamedColor(Settings::stringValue(BrindletuneAppSettings::modifiedColorSetting));
            for (QString const& path : wizard->previewData.newPaths)
                previewWidget->highlightItem(path, modified, Occurrence::First);
        }
    }
    // The options are copied even without a library, so the wizard matches the boxes after each
    // refresh. The empty folders box hands over its state while hidden, too; the move flag goes
    // with it.
    wizard->addFileOptions.move = wizard->move;
    wizard->addFileOptions.considerRelatedFiles = considerRelatedFilesCheckBox->isChecked();
    wizard->addFileOptions.removeEmptyFolders = removeEmptyFoldersCheckBox->isChecked();
    MusicLibraryProcessingData const* plan = wizard->processingData;
    if (!plan) {
        duplicateGroupBox->hide();
        incompleteFileCount = 0;
    } else {
        duplicateGroupBox->setVisible(!plan->duplicateGroups.isEmpty());
        // Counted from zero at each refresh, so that repeated calls do not add up.
        incompleteFileCount = 0;
        for (AudioFile const* file : plan->audioFiles) {
            if (isIncomplete(file))
                ++incompleteFileCount;
        }
    }
    // Emitted at the end, so that a listener that asks for inputStatus() gets the count just made
    // and not the one of the former plan.
    emit updateDialogButtons();
    emit updateDialogGui();
}

// Only a library without a plan makes the page unacceptable here. The notifications after that
// inform the user and do not block the add.
CommonDialogPage::InputStatus AddToLibraryPreviewPage::inputStatus() const
{
    InputStatus status;
    if (wizard->library && !wizard->processingData) {
        // The add runs only on a plan that matches the library as it now is.
        status.notifications.append(UserNotification(MessageType::Info, previewPageText(noPlanId)));
        status.acceptable = false;
    }
    if (incompleteFileCount >= 1)
        status.notifications.append(
            UserNotification(MessageType::Warning, UiString(CountedText::id(incompleteTagsId, incompleteFileCount))
                                                                     .arg(incompleteFileCount)
                                                                     .toString(true)));
    // The files outside the library that the add deletes: the tree shows only the library.
    QStringList const& deletedOutside = wizard->previewData.deletedOutsidePaths;
    if (!deletedOutside.isEmpty()) {
        QStringList shown;
        // Stops at shownPlanMessages. If that were 3, five paths would show the first three, and
        // the text below would add a count of 2.
        for (int i = 0; i < deletedOutside.size() && i < shownPlanMessages; ++i)
            shown.append(QDir::toNativeSeparators(deletedOutside.at(i)).toHtmlEscaped());
        QString list = shown.join(QStringLiteral(", "));
        // The shortened list replaces the full one before it goes into the warning, so there is
        // one notification however many files are deleted.
        if (deletedOutside.size() > shownPlanMessages)
            list = UiString(moreDeletedId).arg(list).arg(deletedOutside.size() - shownPlanMessages).toString(false);
        status.notifications.append(UserNotification(MessageType::Warning, UiString(deletedOutsideId).arg(list).toString(true)));
    }
    // What the plan left out, and why; a long list is counted, the add's details list it whole.
    QList<LogEvent> const& messages = wizard->previewMessages;
    for (int i = 0; i < messages.size() && i < shownPlanMessages; ++i)
        status.notifications.append(UserNotification(messages[i].type(), messages[i].message()));
    if (messages.size() > shownPlanMessages)
        status.notifications.append(UserNotification(
            MessageType::Info, UiString(morePlanMessagesId).arg(messages.size() - shownPlanMessages).toString(true)));
    return status;
}

// Stores the two options that the constructor reads back. Both values are set before
// saveConfigFile(), which would otherwise save the former ones. Highlighting and manual resolution
// are left out.
void AddToLibraryPreviewPage::saveSettings() const
{
    Settings::setValue(considerRelatedFilesSetting, considerRelatedFilesCheckBox->isChecked() ? "true" : "false");
    Settings::setValue(removeEmptyFoldersSetting, removeEmptyFoldersCheckBox->isChecked() ? "true" : "false");
    BrindletuneAppSettings::saveConfigFile(saveFailedId);
}

// Plans the add again for the wizard's present library, so a caller that switches the library does
// so first. True means that the run was not canceled. The plan can still be null then, and
// inputStatus() treats that like any missing plan.
bool AddToLibraryPreviewPage::recreatePreview()
{
    // Parent of the thread, which is therefore deleted on every way out of this method. The
    // results have to be taken from it before the return.
    QObject temporary;
    auto* thread = new AddToLibraryCreatePreviewThread(&temporary);
    // The job has to be in place before the thread is started below.
    thread->job = wizard->currentJob();
    thread->progressObject()->setText(previewPageText(creatingPreviewId));
    // Canceled before the start, so a test reaches the canceled branch without a click in the
    // progress dialog.
    if (cancelRecreateForTests)
        thread->progressObject()->cancel();
    // Turns null if the thread is deleted during the run, in which case there is nothing left to
    // wait for.
    QPointer<AddToLibraryCreatePreviewThread> guard(thread);
    bool const done = ProgressDialog::executeProgressThread(thread, true, this);
    // A canceled job reads the wizard's state until it stops: it ends before that changes.
    if (guard)
        guard->wait();
    if (!done) {
        // The library may have changed since the plan was made: a stale plan would file the files
        // by the old patterns or root.
        wizard->setPlan(nullptr, {});
        updateGui();
        return false;
    }
    MusicLibraryProcessingData* plan = thread->takeProcessingDataResult(wizard);
    wizard->setPlan(plan, thread->takePreviewDataResult());
    // Without a plan the list is emptied, so that no message of an earlier plan stays on the page.
    wizard->previewMessages = plan ? thread->takeMessages() : QList<LogEvent>();
    updateGui();
    emit updateDialogGui();
    return true;
}

// The two link names are the href values that updateGui() writes into the label; a change there
// has to be made here as well. Another link does nothing but update the cursor.
void AddToLibraryPreviewPage::onLibraryLabelLinkActivated(QString const& link)
{
    if (link == QLatin1String("changeDestFolder")) {
        CommonDialog dialog(this);
        dialog.setWindowIcon(IconProvider::icon("folder"));
        dialog.setWindowTitle(previewPageText(selectLibraryId));
        dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
        auto* list = new LibraryListWidget(&dialog);
        dialog.setDialogWidget(list);
        list->setFocus();
        // indexOf() gives -1 without a library or for one that is not listed, and then no row is
        // preselected.
        int const row = list->libraries.indexOf(wizard->library);
        if (row >= 0 && row < list->count())
            list->setCurrentRow(row);
        connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
        if (IUserPrompt::instance()->exec(&dialog) == QDialog::Accepted) {
            MusicLibrary* chosen = list->currentLibrary();
            // The same library again keeps its plan; without one it is made now.
            if (chosen && (chosen != wizard->library || !wizard->processingData)) {
                // recreatePreview() plans for wizard->library, so the switch comes first and is
                // undone if the run is canceled. The second updateGui() is needed because the one
                // inside recreatePreview() still showed the chosen library. The old plan does not
                // come back: the page waits without one until a library is picked again, which may
                // be the same one.
                MusicLibrary* previous = wizard->library;
                wizard->library = chosen;
                if (!recreatePreview()) {
                    wizard->library = previous;
                    updateGui();
                }
            }
        }
    } else if (link == QLatin1String("changeNamePattern") && wizard->library) {
        LibraryEditorDialog dialog(wizard->library, this);
        dialog.setCurrentPageId(LibraryEditorDialog::renamingPageId);
        if (IUserPrompt::instance()->exec(&dialog) == QDialog::Accepted) {
            // First the library goes into the settings, then saveSettings() saves the file. The
            // other way round, the file would miss the new patterns.
            wizard->library->writeToSettings();
            saveSettings();
            // A relocation may have replaced rows of files being added.
            wizard->dropUnloadedFiles();
            // The result is not needed: the edit is already saved, so a canceled run has nothing
            // to put back. It leaves the wizard without a plan, and the old patterns cannot be
            // used for the add.
            recreatePreview();
        }
    }
    // Reached after each link, canceled dialogs included, since the label's text may have been
    // replaced under the mouse.
    LayoutUtil::updateLabelCursor(libraryLabel);
}
