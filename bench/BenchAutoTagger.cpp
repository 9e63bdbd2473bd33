// The automatic tagger's local work over real files: fingerprinting with one process and with
// four, and the stages before the lookup (consistent artist names to file groups) folder by folder;
// the stages before the lookup over one folder of many files; and whole runs over 20 albums against
// the loopback service in its catalogue mode, from the selection to the applied update.
// Run by hand:
//     build/bench/bench/bench_autotagger [files]
//     build/bench/bench/bench_autotagger one-folder [files]
//     BRINDLETUNE_SOURCE_DIR=$PWD build/bench/bench/bench_autotagger albums [runs] [fpcalc processes]
#include "app/identification/AutoLookupApiCall.h"
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdFingerprinter.h"
#include "app/identification/IdMainHandler.h"
#include "app/identification/IdMainHandlerThread.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationApplyType.h"
#include "app/server/ServerApi.h"
#include "app/server/ServerApiCall.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "bench/BenchTimer.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/LoopbackServer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <cstdio>

#include <unistd.h>

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it global.
static void initResources()
{
    Q_INIT_RESOURCE(basalkit);
    Q_INIT_RESOURCE(facetkit);
    Q_INIT_RESOURCE(quillkit);
    Q_INIT_RESOURCE(brindletune_app);
}

namespace {

bool runTool(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Stages 0 to 6 of the files as one folder: the lookup is cut off after the file groups.
void runStagesBeforeLookup(QList<AudioFile*> const& files)
{
    QObject work;
    QList<IdAudioFile*> analysed;
    for (AudioFile* file : files)
        analysed.append(new IdAudioFile(file, &work));
    AudioFileSelection selection;
    selection.unite(AppTestUtil::constFiles(files), {ModelDataType::tagItem(int(TagItemType::Title))});
    ModelUpdateOperation operation(selection, &work);
    try {
        IdMainHandler::identify_E(analysed, analysed, nullptr, &operation, false);
    } catch (Exception const&) {
    }
}

void cutOffAfterFileGroups()
{
    IdMainHandler::setStageHookForTests([](int stage, QList<IdAudioFile*> const&, ModelUpdateOperation*) {
        if (stage == IdMainHandler::FileGroupsStage)
            throw Exception(0, {}, false);
    });
}

// One folder of the given number of files: hard links of the twelve tracks of make-audio-folder,
// named as one long album's tracks.
int benchOneFolder(int count)
{
    QTemporaryDir dir;
    if (!AppTestUtil::makeAudioFolder(dir.path() + QStringLiteral("/bases"), {QStringLiteral("--seconds"), QStringLiteral("30")}))
        return 1;
    QStringList bases;
    QDirIterator it(dir.path() + QStringLiteral("/bases"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        if (AudioFile::isSupportedFilePath(path))
            bases << path;
    }
    bases.sort();
    if (bases.isEmpty())
        return 1;
    QString const folder = dir.path() + QStringLiteral("/Artist/Album");
    QDir().mkpath(folder);
    QObject owner;
    QList<AudioFile*> files;
    for (int i = 0; i < count; ++i) {
        QString const base = bases.at(i % bases.size());
        QString const path = QStringLiteral("%1/%2 - Track %3.%4")
                                 .arg(folder)
                                 .arg(i + 1, 4, 10, QLatin1Char('0'))
                                 .arg(i + 1)
                                 .arg(QFileInfo(base).suffix());
        if (::link(QFile::encodeName(base).constData(), QFile::encodeName(path).constData()) != 0)
            return 1;
        auto* file = new AudioFile(path, &owner);
        try {
            file->readTag_E();
        } catch (Exception const&) {
        }
        files << file;
    }
    std::printf("%d files in one folder, hard links of %d tracks\n", int(files.size()), int(bases.size()));
    cutOffAfterFileGroups();
    BenchTimer::report("stages 0 to 6 of the one folder", 3, [&files] { runStagesBeforeLookup(files); });
    return 0;
}

// 20 albums of 12 tracks of 30 s of noise of their own (MP3 and FLAC in turn, untagged), which the
// loopback service knows by their fingerprints: each run reads the files, runs the automatic tagger
// on all of them and applies its update.
int benchAlbums(int runs)
{
    UiString::createTranslations_E(QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir dir;
    QStringList paths;
    QList<QJsonArray> metadata;
    for (int a = 0; a < 20; ++a) {
        QString const suffix = a % 2 ? QStringLiteral("flac") : QStringLiteral("mp3");
        QString const artist = QStringLiteral("Artist %1").arg(a + 1);
        QString const album = QStringLiteral("Album %1").arg(a + 1);
        QString const folder = QStringLiteral("%1/%2/%3").arg(dir.path(), artist, album);
        QDir().mkpath(folder);
        for (int t = 1; t <= 12; ++t) {
            QString const title = QStringLiteral("Song %1 of %2").arg(t).arg(a + 1);
            QString const path = QStringLiteral("%1/%2 - %3.%4").arg(folder).arg(t, 2, 10, QLatin1Char('0')).arg(title, suffix);
            bool const isMp3 = suffix == QLatin1String("mp3");
            QString const noise = isMp3 ? path + QStringLiteral(".wav") : path;
            // sox's noise differs from run to run of sox: every recording has a fingerprint of its own.
            bool encoded = runTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("11025"),
                                                           QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                                           QStringLiteral("16"), noise, QStringLiteral("synth"),
                                                           QStringLiteral("30"), QStringLiteral("pinknoise"),
                                                           QStringLiteral("vol"), QStringLiteral("0.5")});
            if (encoded && isMp3) {
                encoded = runTool(QStringLiteral("lame"), {QStringLiteral("--silent"), QStringLiteral("-b"), QStringLiteral("32"), noise, path});
                QFile::remove(noise);
            }
            if (!encoded)
                return 1;
            paths << path;
            metadata << QJsonArray{QJsonArray{int(ServerApi::metadataKey(TagItemType::Artist)), artist},
                                   QJsonArray{int(ServerApi::metadataKey(TagItemType::Album)), album},
                                   QJsonArray{int(ServerApi::metadataKey(TagItemType::Title)), title},
                                   QJsonArray{int(ServerApi::metadataKey(TagItemType::TrackNumber)), QString::number(t)},
                                   QJsonArray{int(ServerApi::metadataKey(TagItemType::ReleaseDate)), QStringLiteral("2001")}};
        }
    }
    // The catalogue, from a run of the fingerprinter outside the timing.
    QJsonObject catalogue;
    {
        QObject owner;
        QList<IdAudioFile*> analysed;
        for (QString const& path : qAsConst(paths))
            analysed << new IdAudioFile(new AudioFile(path, &owner), &owner);
        IdFingerprinter fingerprinter;
        QMap<IdAudioFile*, IdFingerprinter::Fingerprint> const prints = fingerprinter.run(analysed, nullptr);
        for (int i = 0; i < analysed.size(); ++i)
            if (prints.contains(analysed.at(i)))
                catalogue.insert(prints.value(analysed.at(i)).fingerprint, metadata.at(i));
    }
    QString const cataloguePath = dir.filePath(QStringLiteral("catalogue.json"));
    QFile catalogueFile(cataloguePath);
    if (!catalogueFile.open(QIODevice::WriteOnly))
        return 1;
    catalogueFile.write(QJsonDocument(catalogue).toJson(QJsonDocument::Compact));
    catalogueFile.close();
    std::printf("%d files in 20 folders, 30 s each, %d in the catalogue\n", int(paths.size()), int(catalogue.size()));

    // The stages before the lookup, album by album, on the files read once.
    {
        QObject owner;
        QMap<QString, QList<AudioFile*>> albums;
        for (QString const& path : qAsConst(paths)) {
            auto* file = new AudioFile(path, &owner);
            try {
                file->readTag_E();
            } catch (Exception const&) {
            }
            albums[FileSystem::parentDirPath(path)] << file;
        }
        cutOffAfterFileGroups();
        BenchTimer::report("stages 0 to 6 of the 20 albums", 3, [&albums] {
            for (QList<AudioFile*> const& files : albums)
                runStagesBeforeLookup(files);
        });
        IdMainHandler::setStageHookForTests(nullptr);
    }

    LoopbackServer server;
    QString const failure = server.start();
    if (!failure.isEmpty()) {
        std::printf("%s\n", qPrintable(failure));
        return 1;
    }
    ServerApi::instance();
    server.setBehaviour(AutoLookupApiCall::commandIdentifier, QJsonObject{{"mode", "catalogue"}, {"catalogue", cataloguePath}});
    Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
    int changedFiles = 0;
    BenchTimer::report("selection to applied update", runs, [&paths, &changedFiles] {
        QObject owner;
        QList<AudioFile*> files;
        for (QString const& path : paths) {
            auto* file = new AudioFile(path, &owner);
            try {
                file->readTag_E();
            } catch (Exception const&) {
            }
            files << file;
        }
        AudioFileSelection selection;
        selection.unite(AppTestUtil::constFiles(files), {ModelDataType::tagItem(int(TagItemType::Title))});
        IdMainHandlerThread thread(selection, nullptr);
        QEventLoop loop;
        QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
        thread.start();
        loop.exec();
        changedFiles = 0;
        if (thread.operation) {
            thread.operation->putTagsIntoFiles(OperationApplyType::Apply);
            changedFiles = thread.operation->modifiedSelection().audioFiles().size();
        }
    });
    std::printf("files changed by the last run: %d\n", changedFiles);
    Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    initResources();
    AppTestUtil::initProgram();
    QString const mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("one-folder"))
        return benchOneFolder(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2000);
    if (mode == QLatin1String("albums"))
    {
        if (argc > 3)
            IdFingerprinter::setIdealThreadCountForTests(QString::fromLocal8Bit(argv[3]).toInt());
        return benchAlbums(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3);
    }
    int const copies = argc > 1 ? qMax(0, QString::fromLocal8Bit(argv[1]).toInt() - 12) : 228;
    QTemporaryDir dir;
    if (!AppTestUtil::makeAudioFolder(dir.path(), {QStringLiteral("--seconds"), QStringLiteral("30"),
                                                   QStringLiteral("--copies"), QString::number(copies)}))
        return 1;
    QObject owner;
    QMap<QString, QList<AudioFile*>> folders;
    QList<IdAudioFile*> all;
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        if (!AudioFile::isSupportedFilePath(path))
            continue;
        auto* file = new AudioFile(path, &owner);
        try {
            file->readTag_E();
        } catch (Exception const&) {
        }
        folders[FileSystem::parentDirPath(file->path())].append(file);
        all.append(new IdAudioFile(file, &owner));
    }
    std::printf("%d files in %d folders, 30 s each\n", int(all.size()), int(folders.size()));

    QList<IdAudioFile*> const sample = all.mid(0, 48);
    for (int processes : {1, 4}) {
        IdFingerprinter::setIdealThreadCountForTests(processes);
        QByteArray const name = QByteArray("fingerprints of 48 files, ") + QByteArray::number(processes) + " processes";
        BenchTimer::report(name.constData(), 3, [&sample] {
            IdFingerprinter fingerprinter;
            fingerprinter.run(sample, nullptr);
        });
    }
    IdFingerprinter::setIdealThreadCountForTests(0);

    // The stages up to the file groups: the lookup is cut off after them.
    cutOffAfterFileGroups();
    BenchTimer::report("stages 0 to 6 of every folder", 3, [&folders] {
        for (QList<AudioFile*> const& files : folders)
            runStagesBeforeLookup(files);
    });
    return 0;
}
