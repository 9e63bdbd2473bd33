// The text analysis of the automatic tagger over one folder: the analysed files, the word groups
// and the segments, timed apart, with the heap they keep per file and the folder listings.
//
//     bench_identification [FILES] [RUNS]      (10,000 files and 5 runs by default)
//     bench_identification title [RUNS]        (one file with a title of a megabyte)
//
// The folder holds invented albums of 20 tracks (500 albums of FILES / 500 from 10,000 files on),
// named "NN - Artist - Title" (even albums) or "Artist - Album - NN - Title" (odd ones); every
// second file has a tag with artist, album, title and track number. The folder exists on disk below home/user/Music of a
// temporary folder (empty: the files live in memory).

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdSegmentHandler.h"
#include "app/identification/IdString.h"
#include "app/identification/IdStringHandler.h"
#include "app/identification/IdWord.h"
#include "app/model/AudioFile.h"
#include "bench/BenchMemory.h"
#include "bench/BenchTimer.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QHash>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

static void initBenchResources()
{
    Q_INIT_RESOURCE(brindletune_app);
}

namespace {

QString inventedName(int seed, int syllables)
{
    static char const* const parts[] = {"ka", "lo", "mi", "ren", "sa", "tor", "vel", "dun", "ari", "bo",
                                        "cel", "fen", "gra", "hol", "ith", "jun", "mar", "nor", "pel", "quin"};
    QString name;
    unsigned int state = unsigned(seed) * 2654435761u + 12345u;
    for (int i = 0; i < syllables; ++i) {
        state = state * 1103515245u + 12345u;
        name += QString::fromLatin1(parts[(state >> 16) % 20]);
    }
    name[0] = name.at(0).toUpper();
    return name;
}

QList<AudioFile*> makeFolder(QString const& folder, int count, QObject* owner)
{
    QList<AudioFile*> files;
    // Albums of 20 tracks, at most 500 of them.
    int const perAlbum = count >= 10000 ? count / 500 : 20;
    for (int i = 0; i < count; ++i) {
        int const album = i / perAlbum;
        int const track = i % perAlbum + 1;
        QString const artist = inventedName(album, 2) + QLatin1Char(' ') + inventedName(album + 7000, 3);
        QString const albumName = inventedName(album + 3000, 3);
        QString const title = inventedName(i + 9000, 2) + QLatin1Char(' ') + inventedName(i + 19000, 3);
        QString const number = QStringLiteral("%1").arg(track, 2, 10, QLatin1Char('0'));
        QString const name = album % 2 == 0 ? QStringLiteral("%1 - %2 - %3").arg(number, artist, title)
                                            : QStringLiteral("%1 - %2 - %3 - %4").arg(artist, albumName, number, title);
        auto* file = new AudioFile(QStringLiteral("%1/%2.mp3").arg(folder, name), owner);
        if (i % 2 == 0) {
            auto* tag = new AudioTag();
            tag->setTagValue(TagItemType::Artist, artist, 0);
            tag->setTagValue(TagItemType::Album, albumName, 0);
            tag->setTagValue(TagItemType::Title, title, 0);
            tag->setTagValue(TagItemType::TrackNumber, track, 0);
            file->setTag(tag, AudioTagType::All);
        }
        files << file;
    }
    return files;
}

// A digest of what the grouping and the segmenting found: every group (type, entries, each entry's
// file, string and words) and every file's segments (texts, kinds, group, scores). Equal digests
// before and after a change of the code show that the change kept every result.
QByteArray resultDigest(QList<IdAudioFile*> const& files, QList<IdGroup*> const& groups)
{
    QHash<IdAudioFile const*, int> fileIndex;
    for (int f = 0; f < files.size(); ++f)
        fileIndex.insert(files.at(f), f);
    QHash<IdGroup const*, int> groupIndex;
    for (int g = 0; g < groups.size(); ++g)
        groupIndex.insert(groups.at(g), g);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    auto add = [&hash](QString const& text) { hash.addData(text.toUtf8().append('\n')); };
    for (IdGroup const* group : groups) {
        add(QStringLiteral("group %1 %2").arg(group->type()).arg(group->cardinality()));
        for (int e = 0; e < group->cardinality(); ++e) {
            IdGroupEntry const* entry = group->entry(e);
            QStringList words;
            for (IdWord const* word : entry->words()) {
                words << QStringLiteral("%1@%2/%3").arg(word->text).arg(word->stringRegularIndex)
                                                   .arg(fileIndex.value(IdGroupingHandler::audioFileOf(word), -1));
            }
            add(words.join(QLatin1Char(' ')));
        }
    }
    for (int f = 0; f < files.size(); ++f) {
        for (IdSegment const* segment : files.at(f)->segments) {
            QString line = QStringLiteral("%1 %2 %3 %4 %5 %6 |").arg(f).arg(segment->stringType())
                               .arg(segment->stringIndex()).arg(int(segment->splitType))
                               .arg(int(segment->segmentType)).arg(groupIndex.value(segment->wordGroup, -1));
            for (auto it = segment->interpretationValues.cbegin(); it != segment->interpretationValues.cend(); ++it)
                line += QStringLiteral(" %1=%2").arg(int(it.key())).arg(it.value());
            add(line + QLatin1Char('|') + segment->stringData());
        }
    }
    return hash.result().toHex();
}

} // namespace

// One file whose title is a crafted text of about a megabyte: words, numbers, dashes, brackets,
// years and web addresses in turn. The analysis reads its first 4,096 code points.
int benchLongTitle(int runs)
{
    QString title;
    QStringList const pieces{QStringLiteral("Track 5 of 12"), QStringLiteral(" - "), QStringLiteral("(1 2 3 4 5 6)"),
                             QStringLiteral("Night Garden"), QStringLiteral(" (2005) "), QStringLiteral("www.site.com "),
                             QStringLiteral("CD No. 2"), QStringLiteral("Mae-Blue Sky "), QStringLiteral("(((")};
    for (int i = 0; title.size() < 1 << 20; ++i)
        title += pieces.at(i % pieces.size());
    QObject owner;
    auto* audio = new AudioFile(QStringLiteral("/nonexistent/Long/01 - Long.mp3"), &owner);
    auto* tag = new AudioTag();
    tag->setTagValue(TagItemType::Title, title, 0);
    tag->setTagValue(TagItemType::Artist, title, 0);
    audio->setTag(tag, AudioTagType::All);
    IdStringHandler::validateString({});
    std::printf("one file with an artist and a title of %d UTF-16 units each, %d runs\n", int(title.size()), runs);
    BenchTimer::report("analysed, grouped, segmented", runs, [&] {
        QObject work;
        QList<IdAudioFile*> const files{new IdAudioFile(audio, &work)};
        IdSegmentHandler::findSegments(files, IdGroupingHandler::findGroups(files, &work));
    });
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    initBenchResources();
    if (argc > 1 && qstrcmp(argv[1], "title") == 0)
        return benchLongTitle(argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 5);
    int const count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    int const runs = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 5;
    QTemporaryDir dir;
    QString const folder = dir.filePath(QStringLiteral("home/user/Music/All albums"));
    QDir().mkpath(folder);
    QObject audioOwner;
    QList<AudioFile*> const audioFiles = makeFolder(folder, count, &audioOwner);
    IdStringHandler::validateString({}); // the word lists, loaded once per process
    qint64 const residentBefore = BenchMemory::residentBytes();

    std::printf("%d files in one folder, %d runs (median ms, range)\n", count, runs);
    std::unique_ptr<QObject> work;
    QList<IdAudioFile*> files;
    QList<IdGroup*> groups;
    int listings = 0;
    auto analyse = [&] {
        IdAudioFile::FolderListingCache cache;
        for (AudioFile const* file : audioFiles)
            files << new IdAudioFile(file, work.get());
        listings = cache.listings();
    };
    auto reset = [&] {
        files.clear();
        groups.clear();
        work = std::make_unique<QObject>();
    };
    BenchTimer::report("analysed files", runs, analyse, reset);
    BenchTimer::report("findGroups", runs, [&] { groups = IdGroupingHandler::findGroups(files, work.get()); }, [&] {
        reset();
        analyse();
    });
    BenchTimer::report("findSegments", runs, [&] { IdSegmentHandler::findSegments(files, groups); }, [&] {
        reset();
        analyse();
        groups = IdGroupingHandler::findGroups(files, work.get());
    });
    BenchTimer::report("all three", runs, [&] {
        analyse();
        groups = IdGroupingHandler::findGroups(files, work.get());
        IdSegmentHandler::findSegments(files, groups);
    }, reset);

    reset();
    malloc_trim(0);
    qint64 const before = BenchMemory::heapInUseBytes();
    analyse();
    groups = IdGroupingHandler::findGroups(files, work.get());
    IdSegmentHandler::findSegments(files, groups);
    qint64 const after = BenchMemory::heapInUseBytes();
    int segments = 0;
    for (IdAudioFile const* file : files)
        segments += file->segments.size();
    std::printf("groups %d, segments %d, folder listings %d\n", int(groups.size()), segments, listings);
    std::printf("digest of the groups and segments: %s\n", resultDigest(files, groups).constData());
    std::printf("heap kept by the analysis: %.1f KB per file (%.1f MB)\n", (after - before) / 1024.0 / count,
                (after - before) / 1048576.0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    qint64 const peak = qint64(usage.ru_maxrss) * 1024 - residentBefore;
    std::printf("peak resident set above the files in memory: %.1f KB per file (%.1f MB)\n", peak / 1024.0 / count,
                peak / 1048576.0);
    reset();
    return 0;
}
