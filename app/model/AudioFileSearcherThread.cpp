/*
 * Collects the audio files below a list of folders, working through them one after another in
 * run(). Each folder has its own progress object, made in the constructor with equal weight and
 * paired with its folder by index. The texts of these objects are passed up to the thread's
 * progress by a slot, and the result list grows only after a folder is done.
 */
#include "app/model/AudioFileSearcherThread.h"

#include "app/model/AudioFile.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/progress/LinearProgressObject.h"

AudioFileSearcherThread::AudioFileSearcherThread(QStringList const& folders, bool includeSubfolders, QObject* parent)
    : ProgressThread(parent)
    , _folders(folders)
    , _includeSubfolders(includeSubfolders)
{
    for (int i = 0; i < _folders.size(); ++i) {
        auto* progress = new LinearProgressObject();
        progress->setText(UiString(searchingId).toString(true));
        progress->setTextArguments({QString(), 0});
        progressObject()->addChildProgress(progress, 1.0, true);
        connect(progress, &ProgressObject::progressUpdated, this, &AudioFileSearcherThread::onProgressUpdated);
        _folderProgress.append(progress);
    }
}

AudioFileSearcherThread::~AudioFileSearcherThread()
{
    // Stopped here because the lists run() works on are destroyed once this body ends.
    stop();
}

void AudioFileSearcherThread::onProgressUpdated()
{
    // Without a sender, as in a direct call, the cast gives null and the text stays.
    if (auto const* progress = qobject_cast<ProgressObject const*>(sender()))
        progressObject()->setText(progress->text());
}

void AudioFileSearcherThread::run()
{
    for (int i = 0; i < _folders.size(); ++i) {
        LinearProgressObject* progress = _folderProgress.at(i);
        QStringList found;
        try {
            FileSystem::entryListHelper_E(found, FileSystem::absolutePath(_folders.at(i)), QString(),
                                          AudioFile::supportedFileNameFilters(), FileSystem::regularFilesFilter,
                                          QDir::NoSort, _includeSubfolders, true, progress);
        } catch (Exception const&) {
            // logged where it was raised; the next folder is searched
        }
        // Cancelling also drops what earlier folders gave, so a partial list is never left behind.
        if (progress->isCanceled()) {
            _foundFiles.clear();
            return;
        }
        // Reached after an exception too, so a folder that failed still counts as done in the
        // total.
        progress->finish();
        _foundFiles += found;
    }
    progressObject()->finish();
}
