#pragma once

#include "app/library/AddToLibraryJob.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/progress/ProgressThread.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

class AudioFile;
class MusicLibrary;
class MusicLibraryProcessingData;

// Makes the plan of an add in a worker thread: target paths, related files, the duplicates among
// the files being added and against the library's files, their resolution, and the preview lists.
class AddToLibraryCreatePreviewThread : public ProgressThread
{
    Q_OBJECT

public:
    explicit AddToLibraryCreatePreviewThread(QObject* parent = nullptr);
    ~AddToLibraryCreatePreviewThread() override;

    // Read by the run: the library and the files being added.
    AddToLibraryJob const* job = nullptr;
    // The plan after a completed run, a child of this thread; null otherwise.
    MusicLibraryProcessingData* processingDataResult = nullptr;
    QStringList audioFilePaths;
    QStringList relatedFilePaths;
    QStringList newPaths;
    QStringList deletedPaths;
    QList<LibraryAddSpace::Need> spaceNeeds;
    QStringList deletedOutsidePaths;
    // The errors and warnings logged while the plan was made, oldest first: a file the naming
    // gives no target, a related file whose name the names refuse.
    QList<LogEvent> messages;

    // Hands the plan over (re-parented to parent); null when there is none.
    MusicLibraryProcessingData* takeProcessingDataResult(QObject* parent);
    AddToLibraryPreviewData takePreviewDataResult();
    QList<LogEvent> takeMessages();
    // Keeps the entries below root, made relative to it.
    static void filterByRootPath(QStringList& paths, QString const& root);
    // The four lists of a plan as it stands (after its kept files were changed), worked out in
    // the calling thread.
    static AddToLibraryPreviewData previewLists(MusicLibraryProcessingData const* plan, MusicLibrary const* library,
                                                MusicLibrary::AddFileOptions const& options);

    // An unexpected error ended a library job.
    static constexpr unsigned int jobFailedId = 0x6c4f2a1d;

protected:
    void run() override;

private:
    void runPreview();
};

// Carries out the plan of an add and logs the summary: how many files were added, and of the
// others how many went where and why.
class AddToLibraryWorkerThread : public ProgressThread
{
    Q_OBJECT

public:
    explicit AddToLibraryWorkerThread(QObject* parent = nullptr);
    ~AddToLibraryWorkerThread() override;

    AddToLibraryJob const* job = nullptr;
    QList<AudioFile const*> addedAudioFiles;
    // The summary's lines as logged, in order: the headline, then one line for each other outcome.
    QList<LogEvent> summary;

    // Every file was added.
    static constexpr unsigned int allAddedId = 0x87d9dfb0;
    // Some files were added: {added, all}.
    static constexpr unsigned int someAddedId = 0xeea73c53;
    // The other outcomes, each with its count (and, for the duplicate folder, the folder).
    static constexpr unsigned int toDuplicateFolderId = 0x053e1b8b;
    static constexpr unsigned int deletedDuplicatesId = 0xbabd8504;
    static constexpr unsigned int leftBesideDuplicatesId = 0xea5396c5;
    static constexpr unsigned int lostToDuplicatesId = 0x6c006ba0;
    static constexpr unsigned int targetTakenId = 0xf5950022;
    static constexpr unsigned int leftOutId = 0x83e083d8;
    // The files of the library that made room for added files: into the duplicate folder (with
    // the folder), or deleted.
    static constexpr unsigned int displacedToDuplicateFolderId = 0x8fe7994c;
    static constexpr unsigned int displacedDeletedId = 0x973c9072;
    // Files that failed, with the help text's path.
    static constexpr unsigned int noneAddedId = 0xd15d2f87;

protected:
    void run() override;
};
