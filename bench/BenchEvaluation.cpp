// The automatic tagger's evaluation stage (scoring, grouping and deciding every file of a folder, in
// two passes), timed alone: the folders are read, grouped and segmented first, untimed.
//
//   bench_evaluation labelled DIR [ROUNDS]   the 20 largest album folders of the labelled set
//                                            (tests/tools/make-labelled-folders DIR)
//   bench_evaluation large N [ROUNDS]        one folder of N tagged files "NNNN - Title"
//
// Each round analyses the folders anew and times the stage over all of them; the median, least and
// most of the rounds are printed.

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdEvaluationHandler.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdSegmentHandler.h"
#include "app/model/AudioFile.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <cstdio>

static void initEvaluationBenchResources()
{
    Q_INIT_RESOURCE(basalkit);
    Q_INIT_RESOURCE(facetkit);
    Q_INIT_RESOURCE(quillkit);
    Q_INIT_RESOURCE(brindletune_app);
}

namespace {

// The paths of one folder's files, and whether to make them in memory instead of reading them.
struct BenchFolder {
    QStringList paths;
    bool inMemory = false;
};

QList<IdAudioFile*> analysedFolder(BenchFolder const& folder, QObject* owner)
{
    QList<IdAudioFile*> files;
    for (int i = 0; i < folder.paths.size(); ++i) {
        AudioFile* audio = nullptr;
        if (folder.inMemory) {
            audio = AppTestUtil::taggedFile(folder.paths.at(i), QStringLiteral("Night Garden||Kestrel||Title %1").arg(i + 1), owner);
            audio->tag(AudioTagType::All)->setTagValue(TagItemType::TrackNumber, i + 1, 0);
        } else {
            audio = new AudioFile(folder.paths.at(i), owner);
            try {
                audio->readTag_E();
            } catch (Exception const&) {
            }
        }
        files << new IdAudioFile(audio, owner);
    }
    QList<IdGroup*> const groups = IdGroupingHandler::findGroups(files, owner);
    IdSegmentHandler::findSegments(files, groups);
    return files;
}

QList<BenchFolder> labelledFolders(QString const& root)
{
    QFile file(root + QStringLiteral("/labels.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<BenchFolder> folders;
    for (QJsonValue const& value : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("folders")).toArray()) {
        QJsonObject const folder = value.toObject();
        if (folder.value(QStringLiteral("kind")).toString() == QLatin1String("singles"))
            continue;
        BenchFolder made;
        for (QJsonValue const& entry : folder.value(QStringLiteral("files")).toArray())
            made.paths << root + QStringLiteral("/Music/") + entry.toObject().value(QStringLiteral("path")).toString();
        folders << made;
    }
    std::stable_sort(folders.begin(), folders.end(),
                     [](BenchFolder const& a, BenchFolder const& b) { return a.paths.size() > b.paths.size(); });
    return folders.mid(0, 20);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList const arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: bench_evaluation labelled DIR [ROUNDS] | large N [ROUNDS]\n");
        return 2;
    }
    initEvaluationBenchResources();
    AppTestUtil::initProgram();
    int const rounds = arguments.value(3, QStringLiteral("7")).toInt();
    QList<BenchFolder> folders;
    if (arguments.at(1) == QLatin1String("labelled")) {
        folders = labelledFolders(arguments.at(2));
    } else {
        BenchFolder large;
        large.inMemory = true;
        int const n = arguments.at(2).toInt();
        for (int i = 1; i <= n; ++i)
            large.paths << QStringLiteral("/nonexistent/Music/Kestrel/Night Garden/%1 - Title %1.mp3").arg(i, 4, 10, QLatin1Char('0'));
        folders << large;
    }
    if (folders.isEmpty()) {
        std::fprintf(stderr, "no folders\n");
        return 1;
    }
    int files = 0;
    for (BenchFolder const& folder : folders)
        files += folder.paths.size();

    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        QObject owner;
        QList<QList<IdAudioFile*>> analysed;
        for (BenchFolder const& folder : folders)
            analysed << analysedFolder(folder, &owner);
        QElapsedTimer timer;
        timer.start();
        for (QList<IdAudioFile*> const& folder : analysed)
            IdEvaluationHandler::evaluateFiles(folder, nullptr, folder.size());
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    std::printf("%d folders, %d files: evaluation median %.1f ms (least %.1f, most %.1f) over %d rounds\n",
                int(folders.size()), files, times.at(times.size() / 2), times.first(), times.last(), rounds);
    return 0;
}
