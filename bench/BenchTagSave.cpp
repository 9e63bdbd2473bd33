// Saves a changed title in every file given (copies made beforehand by the caller), as the
// program's saver does, and reports time and bytes written.
//
//   bench_tagsave fits|grows PATH...
//
// "fits": the new title has the length of the old one, so the padding of the tag suffices and
// only the tag region needs to be written. "grows": a comment of 16 KiB is added too, more than
// any default padding, so the audio data has to move.
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/platform/PlatformMemory.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>

#include <cstdio>
#include <fstream>
#include <string>

static void initResources()
{
    Q_INIT_RESOURCE(basalkit);
    Q_INIT_RESOURCE(quillkit);
}

namespace {

qint64 ioCounter(char const* name)
{
    std::ifstream io("/proc/self/io");
    std::string key;
    qint64 value = 0;
    while (io >> key >> value) {
        if (key == name)
            return value;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    // As the program does: the buffers of one file are kept for the next.
    PlatformMemory::keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    initResources();
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2 || (args[0] != QLatin1String("fits") && args[0] != QLatin1String("grows"))) {
        std::fprintf(stderr, "usage: bench_tagsave fits|grows PATH...\n");
        return 1;
    }
    bool const grows = args.takeFirst() == QLatin1String("grows");
    QStringList files;
    for (QString const& path : args) {
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
        } else {
            files.append(path);
        }
    }
    files.sort();

    AudioTaggingOptions options;
    options.updateTaggingDate = false;
    qint64 failures = 0, fileBytes = 0;
    qint64 const readBefore = ioCounter("rchar:");
    qint64 const writtenBefore = ioCounter("wchar:");
    QElapsedTimer timer;
    timer.start();
    for (QString const& path : files) {
        AudioStream stream(new FileStream(path));
        stream.setOptions(options);
        try {
            stream.readTag_E();
            AudioTag* tag = stream.tag(AudioTagType::All);
            if (!tag) {
                ++failures;
                continue;
            }
            QString title = tag->tagString(TagItemType::Title);
            // Same length, other letters.
            for (QChar& c : title)
                c = c == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
            tag->setTagValue(TagItemType::Title, title, 0);
            if (grows)
                tag->appendTagItem(new CommentTagItem(QString(16384, QLatin1Char('c')), QString(), QLocale::English));
            stream.saveTag_E();
            fileBytes += QFileInfo(path).size();
        } catch (Exception const&) {
            ++failures;
        }
    }
    double const seconds = timer.nsecsElapsed() / 1e9;
    qint64 const read = ioCounter("rchar:") - readBefore;
    qint64 const written = ioCounter("wchar:") - writtenBefore;
    std::printf("mode            %s\n", grows ? "grows" : "fits");
    std::printf("files           %lld (%lld failed)\n", static_cast<long long>(files.size()),
                static_cast<long long>(failures));
    std::printf("time            %.3f s (%.1f ms per file)\n", seconds, seconds * 1e3 / double(files.size()));
    std::printf("file bytes      %lld (%.0f per file)\n", static_cast<long long>(fileBytes),
                double(fileBytes) / double(files.size()));
    std::printf("bytes read      %lld (%.0f per file)\n", static_cast<long long>(read), double(read) / double(files.size()));
    std::printf("bytes written   %lld (%.0f per file)\n", static_cast<long long>(written),
                double(written) / double(files.size()));
    return 0;
}
