#include "app/model/AudioFileWriterThread.h"

#include "app/model/AudioFile.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "quillkit/model/AudioTaggingOptions.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>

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

void AudioFileWriterThread::run()
{
    if (_files.isEmpty()) {
        _progress->finish();
        return;
    }
    AudioTaggingOptions const options = AudioTaggingOptions::readFromSettings(taggingSettingsPrefix);
    // Each report wakes the GUI thread, which then takes a core from the writers: the files saved
    // are reported together, at most once per interval, and all of them at the end.
    QElapsedTimer sinceReport;
    sinceReport.start();
    int unreported = 0;
    for (AudioFile const* constFile : qAsConst(_files)) {
        // The files belong to the model data, which waits in the GUI thread while they are written.
        auto* file = const_cast<AudioFile*>(constFile);
        ++_attempted;
        try {
            file->setOptions(options);
            file->saveTag_E();
            _saved.append(file);
        } catch (Exception const&) {
            Logger::logError(0x2241b959, {QDir::toNativeSeparators(file->path())});
        }
        // Sizes and the meta data size changed with the tags (and for a failed save, perhaps
        // the file is gone): what is shown must come from the file as it is now.
        file->reloadAttributes();
        if (_progress->isCanceled())
            return;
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
