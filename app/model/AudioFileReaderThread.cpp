#include "app/model/AudioFileReaderThread.h"

#include "app/model/AudioFile.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/SaveJournal.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/platform/HugePageHeapGrowth.h"
#include "basalkit/image/CodedImage.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/progress/ThreadUtil.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <memory>

namespace {

bool hasTagBlock(AudioFile const* file)
{
    for (auto it = file->tags().constBegin(); it != file->tags().constEnd(); ++it) {
        if (it.key() != AudioTagType::All && it.value())
            return true;
    }
    return false;
}

// The combined tag holds a copy of every item of the file's format tags, and the program shows,
// edits and saves that one. Of each format tag the loaded file keeps its description (the kind
// of block, where it lies and its size: the scripts and the file information show them), not a
// second copy of its items.
void dropFormatTagItems(AudioFile* file)
{
    AudioTag const* combined = file->tag(AudioTagType::All);
    QList<AudioTagType> formats;
    for (auto it = file->tags().constBegin(); it != file->tags().constEnd(); ++it) {
        if (it.key() != AudioTagType::All && it.value() && it.value() != combined && !it.value()->tagItems().isEmpty())
            formats.append(it.key());
    }
    // A new tag object with the description: the old one's list keeps its room when emptied.
    for (AudioTagType format : qAsConst(formats)) {
        auto* description = new AudioTag();
        description->setInfo(file->tag(format)->takeInfo());
        file->setTag(description, format);
    }
}

} // namespace

void LoadedFolders::recoverBeforeRead(QString const& filePath)
{
    QString const folder = FileSystem::parentDirPath(filePath);
    // Held while a folder is looked at: a reader of the same folder must wait for it, and the
    // look is a listing of names, a rollback is rare.
    QMutexLocker const lock(&_mutex);
    if (!_userFolderDone) {
        _userFolderDone = true;
        SaveJournal::recoverUserFolder();
    }
    if (folder.isEmpty() || _done.contains(folder))
        return;
    _done.insert(folder);
    SaveJournal::recoverFolder(folder);
}

AudioFileReaderThread::AudioFileReaderThread(QStringList const& paths, QObject* parent,
                                             std::shared_ptr<LoadedFolders> folders)
    : ProgressThread(parent)
    , _paths(paths)
    , _progress(new LinearProgressObject())
    , _folders(folders ? std::move(folders) : std::make_shared<LoadedFolders>())
{
    progressObject()->addChildProgress(_progress, 1.0, true);
    _progress->setTargetValue(_paths.size());
    // The files read are handed over one by one; nothing here wants to hear of it, and the event
    // each hand-over would post to this object waits in the GUI thread's queue.
    ThreadUtil::setReceivesChildEvents(this, false);
}

AudioFileReaderThread::~AudioFileReaderThread()
{
    stop();
    // Encoded artwork that only the discarded files used can leave the process-wide image cache.
    QTimer::singleShot(0, [] { CodedImage::purgeStaticCache(); });
}

QList<AudioFile*> AudioFileReaderThread::takeResults()
{
    QList<AudioFile*> results;
    results.swap(_results);
    return results;
}

void AudioFileReaderThread::run()
{
    if (_paths.isEmpty()) {
        _progress->finish();
        return;
    }
    // The progress goes to the GUI thread as one queued event each time: the files done are told
    // now and then, not one by one, and the last file always at once (it finishes the progress).
    QElapsedTimer sinceReport;
    sinceReport.start();
    int unreported = 0;
    int remaining = _paths.size();
    // The files kept fill this thread's heap; in huge pages that costs a page fault per 2 MiB in
    // place of one per 4 KiB. Not for a few files: the last huge page may stay mostly empty.
    HugePageHeapGrowth heapGrowth(_paths.size() >= hugePageFileCount);
    for (QString const& path : qAsConst(_paths)) {
        _folders->recoverBeforeRead(path);
        try {
            // Without a parent while it is read: a parent in this thread would be told of the
            // file's move by an event that waits here for good (this thread runs no event loop),
            // and every later move would look through all those events.
            std::unique_ptr<AudioFile> file(new AudioFile(path, nullptr));
            heapGrowth.noteBlock(file.get());
            file->readTagAndAttributes_E();
            // The attributes are taken in the same opening as the tags where the container parsed
            // them on the way, and read here otherwise, so that showing or sorting the table never
            // opens the file in the GUI thread; a failed read is kept and not tried again.
            bool const hasAudio = file->readAttributes();
            if (hasAudio || hasTagBlock(file.get())) {
                dropFormatTagItems(file.get());
                ThreadUtil::setParent(file.get(), this);
                _results.append(file.release());
            } else {
                // Neither a tag nor audio: some other file under an audio suffix.
                Logger::logError(addFileFailedId, {QDir::toNativeSeparators(path)});
            }
        } catch (Exception const&) {
            Logger::logError(addFileFailedId, {QDir::toNativeSeparators(path)});
        }
        if (_progress->isCanceled())
            break;
        ++unreported;
        if (--remaining == 0 || sinceReport.elapsed() >= progressIntervalMs) {
            _progress->increaseCurrentValue(unreported);
            unreported = 0;
            sinceReport.restart();
        }
    }
}
