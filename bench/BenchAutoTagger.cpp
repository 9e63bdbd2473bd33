// The automatic tagger's local work over real files: fingerprinting with one process and with
// four, and the stages before the lookup (consistent artist names to file groups) folder by folder.
// Run by hand:
//     build/bench/bench/bench_autotagger [files]
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdFingerprinter.h"
#include "app/identification/IdMainHandler.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "bench/BenchTimer.h"
#include "tests/support/AppTestUtil.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDirIterator>
#include <QtCore/QMap>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <cstdio>

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it global.
static void initResources()
{
    Q_INIT_RESOURCE(basalkit);
    Q_INIT_RESOURCE(facetkit);
    Q_INIT_RESOURCE(quillkit);
    Q_INIT_RESOURCE(brindletune_app);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    initResources();
    AppTestUtil::initProgram();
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
    IdMainHandler::setStageHookForTests([](int stage, QList<IdAudioFile*> const&, ModelUpdateOperation*) {
        if (stage == IdMainHandler::FileGroupsStage)
            throw Exception(0, {}, false);
    });
    BenchTimer::report("stages 0 to 6 of every folder", 3, [&folders] {
        for (QList<AudioFile*> const& files : folders) {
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
    });
    return 0;
}
