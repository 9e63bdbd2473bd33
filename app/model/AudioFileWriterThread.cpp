#include "app/model/AudioFileWriterThread.h"

#include "app/model/AudioFile.h"
#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "quillkit/model/AudioTaggingOptions.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMutexLocker>

AudioFileWriterThread::AudioFileWriterThread(QList<AudioFile const*> const& files, QObject* parent)
    : ProgressThread(parent)
    , _files(files)
    , _progress(new LinearProgressObject())
{
    progressObject()->addChildProgress(_progress, 1.0, true);
    _progress->setTargetValue(_files.size());
}

AudioFileWriterThread::~AudioFileWriterThread()
{
    stop();
}

void AudioFileWriterThread::waitForCurrentFile()
{
    if (!_progress->isCanceled()) {
        wait();
        return;
    }
    // A canceled run() begins no file once it has seen the cancel: with the lock taken here it has
    // either returned or not yet looked.
    QMutexLocker const idle(&_filesMutex);
}

void AudioFileWriterThread::run()
{
    QMutexLocker const writing(&_filesMutex);
    if (_files.isEmpty()) {
        _progress->finish();
        return;
    }
    // Run for the first time after the cancel, the caller may have gone on: nothing is touched,
    // the settings neither.
    if (_progress->isCanceled())
        return;
    AudioTaggingOptions const options =
        AudioTaggingOptions::readFromSettings(BrindletuneAppSettings::audioTaggingSetting);
    // Each report wakes the GUI thread, which then takes a core from the writers: the files saved
    // are reported together, at most once per interval, and all of them at the end.
    QElapsedTimer sinceReport;
    sinceReport.start();
    int unreported = 0;
    for (AudioFile const* constFile : qAsConst(_files)) {
        if (_progress->isCanceled())
            return;
        // The files belong to the model data, which waits in the GUI thread while they are written.
        auto* file = const_cast<AudioFile*>(constFile);
        ++_attempted;
        try {
            file->setOptions(options);
            file->saveTag_E();
            _saved.append(file);
        } catch (Exception const& e) {
            // The advice about valid files and access rights does not help where the name is refused.
            Logger::logError(e.id() == FileSystem::nameTooLongId ? saveNameTooLongId : saveTagsFailedId,
                             {QDir::toNativeSeparators(file->path())});
        }
        // Sizes and the meta data size changed with the tags (and for a failed save, perhaps
        // the file is gone): what is shown must come from the file as it is now.
        file->reloadAttributes();
        ++unreported;
        if (sinceReport.elapsed() >= progressIntervalMs) {
            _progress->increaseCurrentValue(unreported);
            unreported = 0;
            sinceReport.restart();
        }
    }
    if (unreported > 0)
        _progress->increaseCurrentValue(unreported);
}
