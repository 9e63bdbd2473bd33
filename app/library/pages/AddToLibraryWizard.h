#pragma once

#include "app/library/AddToLibraryJob.h"
#include "app/library/MusicLibrary.h"
#include "basalkit/messages/LogEvent.h"
#include "facetkit/dialogs/WizardDialog.h"

#include <QtCore/QList>

class AddToLibraryDuplicatePage;
class AddToLibraryPreviewPage;
class AddToLibraryWorkerThread;
class AudioFile;
class LibraryListWidget;
class LogMessageWidget;
class MusicLibraryProcessingData;
class ProgressThread;
class QCheckBox;

class AddToLibrarySelectionPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit AddToLibrarySelectionPage(QWidget* parent = nullptr);
    InputStatus inputStatus() const override;

    LibraryListWidget* libraryListWidget = nullptr;
    QCheckBox* useAsDefaultCheckBox = nullptr;

private:
    static constexpr unsigned int selectLibraryId = 0xf6a547b4;
    static constexpr unsigned int useAsDefaultId = 0x2efd87e4;
};

class AddToLibraryWizard;

// The result of the add: the worker's summary, its details behind a link.
class AddToLibraryFinishedPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit AddToLibraryFinishedPage(AddToLibraryWizard* wizard);
    void updatePage(UpdateReason reason) override;

    AddToLibraryWizard* wizard = nullptr;
    LogMessageWidget* logMessageWidget = nullptr;

private:
    static constexpr unsigned int finishedId = 0xe81fcaa2;
};

// Copies or moves the files selected in the main window into a library: the library chosen when
// needed, a preview of its folder tree, the duplicates to keep, the add on the progress page and
// its result. The added files leave the file list; the add cannot be undone.
class AddToLibraryWizard : public WizardDialog
{
    Q_OBJECT

public:
    using PreviewData = AddToLibraryPreviewData;

    // The files are the ones being added (the main window's selection).
    AddToLibraryWizard(bool move, QList<AudioFile const*> const& audioFiles, QWidget* parent = nullptr);
    ~AddToLibraryWizard() override;

    QSize sizeHint() const override;
    // The size hint for a screen and its available area (invalid sizes: no screen).
    static QSize sizeHintForScreen(QSize const& screenSize, QSize const& availableSize);
    void showPage(CommonDialogPage* page, CommonDialogPage::UpdateReason reason) override;
    bool isFirstPage(CommonDialogPage* page) const override;
    bool isLastPage(CommonDialogPage* page) const override;
    CommonDialogPage* previousPage(CommonDialogPage* page) override;
    CommonDialogPage* nextPage(CommonDialogPage* page) override;

    // Takes the default or the only library and starts the plan, or opens on the selection page.
    void start();
    void startCreatePreview();
    void removeAddedFilesFromList(AddToLibraryWorkerThread const* thread) const;
    // What a thread of this wizard reads, brought up to date with the wizard's state.
    AddToLibraryJob const* currentJob();
    // Replaces the plan and its lists (null drops the plan).
    void setPlan(MusicLibraryProcessingData* plan, PreviewData const& lists);
    // Leaves out files that are no longer loaded (a relocation replaced their rows).
    void dropUnloadedFiles();

    bool selectionPageUsed = false;
    bool move = false;
    MusicLibrary* library = nullptr;
    MusicLibraryProcessingData* processingData = nullptr;
    PreviewData previewData;
    // The errors and warnings of the plan's making (a file left out and why): the preview page
    // shows them, and the add's details begin with them.
    QList<LogEvent> previewMessages;
    MusicLibrary::AddFileOptions addFileOptions;
    QList<AudioFile const*> audioFiles;
    AddToLibrarySelectionPage* selectionPage = nullptr;
    AddToLibraryPreviewPage* previewPage = nullptr;
    AddToLibraryDuplicatePage* duplicatePage = nullptr;
    AddToLibraryFinishedPage* finishedPage = nullptr;

    static constexpr unsigned int canceledId = 0x5abaa58e;

    // Cancels the next plan as soon as it starts, as the user's cancel does; for tests.
    inline static bool cancelNextPreviewForTests = false;

public slots:
    void accept() override;
    void onProgressCompleted();
    void onProgressCanceled();
    void onProgressFailed();

protected slots:
    void updateDialogButtons() override;

private:
    // Runs a local event loop until the thread has ended.
    static void waitForThread(ProgressThread* thread);

    AddToLibraryJob _job;

    static constexpr unsigned int moveToLibraryId = 0x6ccf6779;
    static constexpr unsigned int copyToLibraryId = 0x872b697d;
    static constexpr unsigned int creatingPreviewId = 0x3102553a;
    static constexpr unsigned int addQuestionId = 0x82dc37f9;
    // Before the question: the add writes more than a drive has free.
    static constexpr unsigned int notEnoughSpaceId = 0x93cf0cc4;
    static constexpr unsigned int addingId = 0xd307aac0;
};
