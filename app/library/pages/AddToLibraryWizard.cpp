/*
 * Drives the steps that copy or move audio files into a library: choose the library, make a plan,
 * show it, settle duplicates, add the files and show the result. Plan and add each run in a thread
 * that reads the wizard's one job record, which currentJob fills just before the thread starts.
 * When a thread ends, a progress handler waits for it, takes its results and picks the next page.
 * The plan belongs to the wizard and changes through setPlan, which keeps the lists made from it
 * in step. Whether the selection page was used decides where Back and a cancelled plan lead.
 */
#include "app/library/pages/AddToLibraryWizard.h"

#include "app/library/AddToLibraryThreads.h"
#include "app/library/LibraryAddSpace.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/library/pages/AddToLibraryDuplicatePage.h"
#include "app/library/pages/AddToLibraryPreviewPage.h"
#include "app/library/pages/LibraryConfigDialog.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/OperationQueue.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/progress/ProgressThread.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/CommonDialogProgressPage.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/LogMessageWidget.h"
#include "facetkit/widgets/LogTableWidget.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QString addWizardText(unsigned int id)
{
    return UiString(id).toString(true);
}

constexpr unsigned int defaultSaveFailedId = 0x4dafee10;

} // namespace

AddToLibrarySelectionPage::AddToLibrarySelectionPage(QWidget* parent)
    : CommonDialogPage(parent)
{
    setTitle(addWizardText(selectLibraryId));
    auto* layout = new QVBoxLayout(this);
    libraryListWidget = new LibraryListWidget(this);
    layout->addWidget(libraryListWidget);
    useAsDefaultCheckBox = new QCheckBox(addWizardText(useAsDefaultId), this);
    layout->addWidget(useAsDefaultCheckBox, 0, Qt::AlignHCenter);
}

CommonDialogPage::InputStatus AddToLibrarySelectionPage::inputStatus() const
{
    InputStatus status;
    // With an empty list there is nothing to go on with. A filled list may still have no current
    // library, which nextPage checks again.
    status.acceptable = libraryListWidget->count() > 0;
    return status;
}

AddToLibraryFinishedPage::AddToLibraryFinishedPage(AddToLibraryWizard* wizard)
    : CommonDialogPage(wizard)
    , wizard(wizard)
{
    setTitle(addWizardText(finishedId));
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignTop);
    logMessageWidget = new LogMessageWidget(wizard->logger, this);
    layout->addWidget(logMessageWidget);
    if (!logMessageWidget->table->shownMessageTypes.contains(MessageType::Info)) {
        logMessageWidget->table->setShowMessageType(MessageType::Info, true);
        logMessageWidget->updateMessage();
    }
}

void AddToLibraryFinishedPage::updatePage(UpdateReason)
{
    // After an add its summary, each outcome on a line of its own; after a failed job its error.
    auto const* worker = qobject_cast<AddToLibraryWorkerThread const*>(wizard->progressPage->workerThread.data());
    // The cast gives null when the last thread made a plan, so a failed plan shows no summary
    // lines and leaves the logger's events to speak. The isFinished test keeps the page from
    // reading the summary while the worker may still write it.
    logMessageWidget->lines = worker && worker->isFinished() ? worker->summary : QList<LogEvent>();
    logMessageWidget->table->hide();
    logMessageWidget->refreshLabels();
    logMessageWidget->updateMessage();
}

AddToLibraryWizard::AddToLibraryWizard(bool move, QList<AudioFile const*> const& audioFiles, QWidget* parent)
    : WizardDialog(parent)
    , move(move)
    , audioFiles(audioFiles)
{
    addFileOptions = MusicLibrary::AddFileOptions{false, true, true};
    setWindowTitle(addWizardText(move ? moveToLibraryId : copyToLibraryId));
    setWindowIcon(IconProvider::icon(move ? "moveToFolder" : "copyToFolder"));
    selectionPage = new AddToLibrarySelectionPage(this);
    previewPage = new AddToLibraryPreviewPage(this);
    duplicatePage = new AddToLibraryDuplicatePage(this);
    finishedPage = new AddToLibraryFinishedPage(this);
    // The progress page is not in this list; the wizard switches to it whenever it starts a
    // thread.
    setTopLevelPages({selectionPage, previewPage, duplicatePage, finishedPage});
    connect(progressPage, &CommonDialogProgressPage::completed, this, &AddToLibraryWizard::onProgressCompleted);
    connect(progressPage, &CommonDialogProgressPage::canceled, this, &AddToLibraryWizard::onProgressCanceled);
    // A job that fails ends the wizard as a completed one does: its log on the finished page.
    connect(progressPage, &CommonDialogProgressPage::failed, this, &AddToLibraryWizard::onProgressFailed);
}

// QObject deletes children in its own destructor, which runs after members such as _job and
// audioFiles are gone. A thread left until then would read destroyed members, so the threads go
// first. The plan is a child too and outlives them.
AddToLibraryWizard::~AddToLibraryWizard()
{
    // The threads read this wizard's members: they end before any member goes.
    for (ProgressThread* thread : findChildren<ProgressThread*>(QString(), Qt::FindDirectChildrenOnly))
        delete thread;
}

// Takes three quarters of the screen, held between 1200x800 and 1920x1350, then cut to the
// available area. A 1920x1080 screen gives 1440x810. A 1366x768 screen gives 1200x800 at first,
// and with 1366x728 available it ends as 1200x728, below the lower bound.
QSize AddToLibraryWizard::sizeHintForScreen(QSize const& screenSize, QSize const& availableSize)
{
    if (!screenSize.isValid())
        return QSize(1200, 800);
    int width = qBound(1200, qRound(screenSize.width() * 0.75), 1920);
    int height = qBound(800, qRound(screenSize.height() * 0.75), 1350);
    // A small screen would otherwise hide the buttons below its edge.
    if (availableSize.isValid()) {
        width = qMin(width, availableSize.width());
        height = qMin(height, availableSize.height());
    }
    return QSize(width, height);
}

QSize AddToLibraryWizard::sizeHint() const
{
    QScreen const* screen = QGuiApplication::primaryScreen();
    QRect const available = LayoutUtil::availableGeometry(this);
    return sizeHintForScreen(screen ? screen->geometry().size() : QSize(),
                             available.isValid() ? available.size() : QSize());
}

void AddToLibraryWizard::start()
{
    // The default library wins; without one, a sole library is taken. With none or several the
    // user has to choose, and selectionPageUsed keeps that answer for isFirstPage, previousPage
    // and onProgressCanceled.
    library = MusicLibrary::defaultLibrary();
    if (!library && MusicLibrary::libraryMap().size() == 1)
        library = MusicLibrary::libraryMap().first();
    selectionPageUsed = !library;
    if (selectionPageUsed) {
        setCurrentPage(selectionPage);
        return;
    }
    startCreatePreview();
    showPage(progressPage, CommonDialogPage::Direct);
}

// Returns the address of one member that is filled anew on each call, so earlier pointers see the
// new values too. Call it only while no thread reads the job, and after the library, plan or
// options have changed, since setting those does not update _job.
AddToLibraryJob const* AddToLibraryWizard::currentJob()
{
    _job.library = library;
    _job.audioFiles = audioFiles;
    _job.processingData = processingData;
    _job.addFileOptions = addFileOptions;
    return &_job;
}

// Compares addresses only and never reads through the listed pointers, so an entry whose file is
// already gone can be tested. The order of the kept files stays. Without a main window or model
// data the list is left as it is.
void AddToLibraryWizard::dropUnloadedFiles()
{
    IMainWindowServices* window = IMainWindowServices::instance();
    if (!window || !window->modelData())
        return;
    QSet<AudioFile const*> const& loaded = window->modelData()->audioFiles();
    QList<AudioFile const*> kept;
    for (AudioFile const* file : audioFiles) {
        if (loaded.contains(file))
            kept.append(file);
    }
    audioFiles = kept;
}

void AddToLibraryWizard::setPlan(MusicLibraryProcessingData* plan, PreviewData const& lists)
{
    // The current plan may be passed again to renew just its lists, as previousPage does; without
    // this test it would be deleted while still in use. A different plan replaces the old one,
    // which is deleted here.
    if (plan != processingData) {
        delete processingData;
        processingData = plan;
        if (plan)
            plan->setParent(this);
    }
    // Lists never outlive their plan: null empties them and the messages. With a new plan the old
    // messages stay until the caller replaces them, as onProgressCompleted does.
    previewData = plan ? lists : PreviewData();
    if (!plan)
        previewMessages.clear();
}

void AddToLibraryWizard::startCreatePreview()
{
    logger->reset();
    progressPage->setTitle(addWizardText(creatingPreviewId));
    auto* thread = new AddToLibraryCreatePreviewThread(this);
    // The job has to be set before startWorkerThread, because the thread may read it as soon as it
    // runs.
    thread->job = currentJob();
    if (cancelNextPreviewForTests) {
        // Cleared before use, so it affects one plan only and the next runs normally.
        cancelNextPreviewForTests = false;
        thread->progressObject()->cancel();
    }
    progressPage->startWorkerThread(thread);
}

void AddToLibraryWizard::showPage(CommonDialogPage* page, CommonDialogPage::UpdateReason reason)
{
    WizardDialog::showPage(page, reason);
    // Hidden after the base call, which may have shown the button again; updateDialogButtons does
    // the same for later refreshes. The added files cannot be taken back, so no way leads back
    // from the result.
    if (currentPage() == finishedPage)
        backButton->hide();
}

void AddToLibraryWizard::updateDialogButtons()
{
    WizardDialog::updateDialogButtons();
    if (currentPage() == finishedPage)
        backButton->hide();
}

bool AddToLibraryWizard::isFirstPage(CommonDialogPage* page) const
{
    if (page == selectionPage)
        return true;
    // Must agree with previousPage, which leads from the preview to the selection page only when
    // that page was used.
    if (page == previewPage)
        return !selectionPageUsed;
    return false;
}

bool AddToLibraryWizard::isLastPage(CommonDialogPage* page) const
{
    if (page == selectionPage)
        return false;
    // The preview is last unless duplicates are to be resolved by hand. The box counts only while
    // its group is shown, so a tick left in a hidden group does not lead to the duplicate page.
    // isVisibleTo asks about the group relative to its page, and so answers correctly even while
    // the page itself is not on screen.
    if (page == previewPage)
        return !(previewPage->duplicateGroupBox->isVisibleTo(previewPage)
                 && previewPage->manualResolutionCheckBox->isChecked());
    return page == duplicatePage || page == finishedPage;
}

CommonDialogPage* AddToLibraryWizard::previousPage(CommonDialogPage* page)
{
    if (page == previewPage && selectionPageUsed) {
        previewPage->saveSettings();
        return selectionPage;
    }
    // The same plan goes back into setPlan, so it is kept along with its messages and only the
    // lists are computed again. No thread is started for this.
    if (page == duplicatePage) {
        // The kept files may have changed: the preview shows the plan as it now stands.
        setPlan(processingData, AddToLibraryCreatePreviewThread::previewLists(processingData, library, addFileOptions));
        return previewPage;
    }
    return page;
}

CommonDialogPage* AddToLibraryWizard::nextPage(CommonDialogPage* page)
{
    if (page == selectionPage) {
        // Set before startCreatePreview, whose job copies the library. Without a current library
        // the wizard stays on this page.
        library = selectionPage->libraryListWidget->currentLibrary();
        if (!library)
            return page;
        if (selectionPage->useAsDefaultCheckBox->isChecked()) {
            Settings::setValue(MusicLibrary::librariesDefaultLibrarySetting, QString::number(library->id));
            BrindletuneAppSettings::saveConfigFile(defaultSaveFailedId);
        }
        startCreatePreview();
        return progressPage;
    }
    // Here isLastPage is false only when duplicates are to be resolved by hand; in the other case
    // the same page is returned, and accept starts the add.
    if (page == previewPage && !isLastPage(previewPage)) {
        previewPage->saveSettings();
        return duplicatePage;
    }
    return page;
}

// Keeps the window responsive while a started thread ends; one that was never started would keep
// the loop running forever. User input is still handled meanwhile, so the cancel handler clears
// mayClose before calling.
void AddToLibraryWizard::waitForThread(ProgressThread* thread)
{
    if (!thread || thread->isFinished())
        return;
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    // Asked again after connecting, because the thread may have ended between the first test and
    // the connection, and its signal would then never reach the loop. If it ends after this test,
    // the queued quit arrives once the loop runs.
    if (!thread->isFinished())
        loop.exec();
    // The finished signal comes shortly before the thread has really ended, so this waits for the
    // rest.
    thread->wait();
}

void AddToLibraryWizard::onProgressCompleted()
{
    ProgressThread* thread = progressPage->workerThread;
    // The type of the thread tells which job has ended: a plan leads to the preview, an add to the
    // finished page.
    if (auto* preview = qobject_cast<AddToLibraryCreatePreviewThread*>(thread)) {
        preview->wait();
        MusicLibraryProcessingData* plan = preview->takeProcessingDataResult(this);
        setPlan(plan, preview->takePreviewDataResult());
        previewMessages = plan ? preview->takeMessages() : QList<LogEvent>();
        showPage(previewPage, CommonDialogPage::Direct);
    } else if (auto* worker = qobject_cast<AddToLibraryWorkerThread*>(thread)) {
        // Once this returns isFinished holds, which the finished page needs to show the summary
        // and removeAddedFilesFromList needs to act.
        worker->wait();
        showPage(finishedPage, CommonDialogPage::Direct);
        // The queue is cleared after the removal, so that the removal does not stay in it as
        // something to undo.
        removeAddedFilesFromList(worker);
        if (IMainWindowServices* window = IMainWindowServices::instance())
            window->operationQueue()->clear();
    }
}

// A failed plan ends here as well, but only an add has files to take from the list. Files added
// before the failure are in the library already, so they leave the list as after a complete add.
void AddToLibraryWizard::onProgressFailed()
{
    ProgressThread* thread = progressPage->workerThread;
    if (thread)
        thread->wait();
    showPage(finishedPage, CommonDialogPage::Direct);
    if (auto* worker = qobject_cast<AddToLibraryWorkerThread*>(thread)) {
        removeAddedFilesFromList(worker);
        if (IMainWindowServices* window = IMainWindowServices::instance())
            window->operationQueue()->clear();
    }
}

void AddToLibraryWizard::onProgressCanceled()
{
    ProgressThread* thread = progressPage->workerThread;
    if (qobject_cast<AddToLibraryCreatePreviewThread*>(thread)) {
        // The plan's thread stops at its next check; nothing of the wizard goes before it has.
        mayClose = false;
        updateDialogButtons();
        waitForThread(thread);
        mayClose = true;
        // With a selection page the user can choose another library; without one there is no
        // earlier page, so the wizard closes.
        if (selectionPageUsed) {
            setCurrentPage(selectionPage);
        } else {
            updateDialogButtons();
            reject();
        }
        return;
    }
    auto* worker = qobject_cast<AddToLibraryWorkerThread*>(thread);
    if (!worker)
        return;
    // Closing stays blocked until the worker has ended and its files are off the list. Files added
    // before the cancel remain added, so they are removed from the list before the dialog is
    // rejected.
    mayClose = false;
    updateDialogButtons();
    cancelButton->setText(addWizardText(canceledId));
    progressPage->setTitle(addWizardText(canceledId));
    waitForThread(worker);
    removeAddedFilesFromList(worker);
    if (IMainWindowServices* window = IMainWindowServices::instance())
        window->operationQueue()->clear();
    mayClose = true;
    updateDialogButtons();
    reject();
}

void AddToLibraryWizard::removeAddedFilesFromList(AddToLibraryWorkerThread const* thread) const
{
    IMainWindowServices* window = IMainWindowServices::instance();
    // The worker fills addedAudioFiles while it runs, so the list is read only after it has ended;
    // the progress handlers wait for that before calling.
    if (!window || !thread || !thread->isFinished() || thread->addedAudioFiles.isEmpty())
        return;
    QList<AudioFile*> files;
    for (AudioFile const* file : thread->addedAudioFiles)
        files.append(const_cast<AudioFile*>(file)); // the model data owns the files
    QObject temporary;
    auto* operation = new ModelRemoveOperation(window->currentSelection(), &temporary);
    operation->setAudioFiles(files);
    window->operationQueue()->apply(operation);
}

void AddToLibraryWizard::accept()
{
    CommonDialogPage* page = currentPage();
    // On other pages OK just closes the dialog. Only the preview and duplicate pages start an add,
    // and without a plan OK does nothing there.
    if (page != previewPage && page != duplicatePage) {
        QDialog::accept();
        return;
    }
    if (!processingData)
        return;
    int const count = audioFiles.size();
    // Where the add writes more than the drive has free, it says so first: the user may still
    // go on (files deleted meanwhile, a drive that compresses).
    QString question = UiString(addQuestionId).arg(count).toString(true);
    QList<LibraryAddSpace::Shortage> const shortages = LibraryAddSpace::shortages(previewData.spaceNeeds);
    // Runs backwards because each warning is put in front of the text. With shortages A and B, B
    // is placed first and then A before it, so the user reads A, B and the question.
    for (int i = shortages.size() - 1; i >= 0; --i) {
        LibraryAddSpace::Shortage const& shortage = shortages.at(i);
        QString const warning = UiString(notEnoughSpaceId)
                                    .arg(UiString::fromSize(shortage.needed).toString(false))
                                    .arg(QDir::toNativeSeparators(shortage.folder).toHtmlEscaped())
                                    .arg(UiString::fromSize(shortage.available).toString(false))
                                    .toString(true);
        question = QStringLiteral("<p>%1</p>%2").arg(warning, question);
    }
    bool const tight = !shortages.isEmpty();
    // With a shortage No is the default button, so a hasty Enter does not start the add. Any
    // answer but Yes returns before settings, log or thread are touched.
    if (IUserPrompt::instance()->message(this, tight ? QMessageBox::Warning : QMessageBox::Question, windowTitle(),
                                         question, QMessageBox::Yes | QMessageBox::No,
                                         tight ? QMessageBox::No : QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // The duplicate page needs no save here, as nextPage stored the options on the way to it.
    if (page == previewPage)
        previewPage->saveSettings();
    logger->reset();
    // The add's details name the files the plan left out, and why; the log file has them already.
    for (LogEvent const& event : qAsConst(previewMessages))
        logger->log(&event);
    progressPage->setTitle(UiString(addingId).arg(count).toString(true));
    auto* thread = new AddToLibraryWorkerThread(this);
    // Filled now rather than reused, so the worker gets the plan as it stands after any change on
    // the duplicate page.
    thread->job = currentJob();
    progressPage->startWorkerThread(thread);
    setCurrentPage(progressPage);
}
