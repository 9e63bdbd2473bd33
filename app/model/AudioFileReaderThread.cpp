#include "app/model/AudioFileReaderThread.h"

#include "app/model/AudioFile.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/image/CodedImage.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/progress/ThreadUtil.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>

namespace {

bool hasTagBlock(AudioFile const* file)
{
    for (auto it = file->tags().constBegin(); it != file->tags().constEnd(); ++it) {
        if (it.key() != AudioTagType::All && it.value())
            return true;
    }
    return false;
}

} // namespace

AudioFileReaderThread::AudioFileReaderThread(QStringList const& paths, QObject* parent)
    : ProgressThread(parent)
    , _paths(paths)
    , _progress(new LinearProgressObject())
{
    progressObject()->addChildProgress(_progress, 1.0, true);
    _progress->setTargetValue(_paths.size());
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
    QObject local;
    if (_paths.isEmpty()) {
        _progress->finish();
        return;
    }
    for (QString const& path : qAsConst(_paths)) {
        try {
            auto* file = new AudioFile(path, &local);
            file->readTag_E();
            // Read here, so that showing or sorting the table never opens the file in the GUI
            // thread; a failed read is kept and not tried again.
            bool const hasAudio = file->readAttributes();
            if (hasAudio || hasTagBlock(file)) {
                ThreadUtil::setParent(file, this);
                _results.append(file);
            } else {
                // Neither a tag nor audio: some other file under an audio suffix.
                Logger::logError(0x37d51645, {QDir::toNativeSeparators(path)});
            }
        } catch (Exception const&) {
            Logger::logError(0x37d51645, {QDir::toNativeSeparators(path)});
        }
        if (_progress->isCanceled())
            break;
        _progress->increaseCurrentValue();
    }
}
