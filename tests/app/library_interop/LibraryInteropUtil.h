#pragma once

#include "app/library/AddToLibraryThreads.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/model/AudioFile.h"
#include "basalkit/io/FileSystem.h"
#include "tests/app/library/LibraryTestUtil.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtTest/QtTest>

#include <memory>

namespace LibraryInteropUtil {

// The title mutagen reads from each file (empty when none).
inline QHash<QString, QString> mutagenTitles(QStringList const& paths)
{
    static QString const script = QStringLiteral(R"(
import json, sys, mutagen
def title(path):
    f = mutagen.File(path)
    if f is None or f.tags is None:
        return ''
    for key in ('title', 'TITLE', 'TIT2', '\xa9nam', 'Title'):
        try:
            if key in f.tags:
                v = f.tags[key]
                v = getattr(v, 'text', v)
                return str(v[0] if isinstance(v, list) else v)
        except ValueError:
            pass
    return ''
print(json.dumps({p: title(p) for p in sys.argv[1:]}))
)");
    QJsonObject const object = QJsonDocument::fromJson(TestSupport::pythonOutput(script, paths)).object();
    QHash<QString, QString> titles;
    for (auto it = object.begin(); it != object.end(); ++it)
        titles.insert(it.key(), it.value().toString());
    return titles;
}

// The MD5 of the decoded audio.
inline QByteArray audioMd5(QString const& path)
{
    return TestSupport::programOutput(QStringLiteral("ffmpeg"),
                                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                       QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                                       QStringLiteral("md5"), QStringLiteral("-")});
}

// The loaded files of the paths, their tags read, as the reader thread loads them.
inline QList<AudioFile const*> loadFiles(QStringList const& paths, QObject* owner)
{
    QList<AudioFile const*> files;
    for (QString const& path : paths) {
        auto* file = new AudioFile(path, owner);
        file->readTag_E();
        file->readAttributes();
        files.append(file);
    }
    return files;
}

// The preview of the job, then the add, each in its thread. The plan goes into the job.
struct AddRun
{
    AddToLibraryPreviewData preview;
    QList<AudioFile const*> added;
    std::unique_ptr<MusicLibraryProcessingData> plan;
    bool previewCompleted = false;
    bool addCompleted = false;
};

inline void runThread(ProgressThread& thread)
{
    thread.start();
    thread.wait();
    QCoreApplication::processEvents();
}

inline AddRun previewAndAdd(AddToLibraryJob& job, std::function<void(CombinedProgressObject*)> const& watch = {})
{
    AddRun run;
    AddToLibraryCreatePreviewThread preview;
    preview.job = &job;
    QObject::connect(&preview, &ProgressThread::completed, [&run] { run.previewCompleted = true; });
    runThread(preview);
    run.preview = preview.takePreviewDataResult();
    run.plan.reset(preview.takeProcessingDataResult(nullptr));
    if (!run.plan)
        return run;
    job.processingData = run.plan.get();
    AddToLibraryWorkerThread worker;
    worker.job = &job;
    if (watch)
        watch(worker.progressObject());
    QObject::connect(&worker, &ProgressThread::completed, [&run] { run.addCompleted = true; });
    runThread(worker);
    run.added = worker.addedAudioFiles;
    job.processingData = nullptr;
    return run;
}

// The audio files the folders hold, relative to root.
inline QSet<QString> audioFilesIn(QString const& root, QStringList const& relativeFolders)
{
    QSet<QString> found;
    for (QString const& folder : relativeFolders) {
        QDir const dir(FileSystem::joinPath(root, folder));
        for (QString const& name : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (AudioFile::isSupportedFilePath(name))
                found.insert(QDir(root).relativeFilePath(dir.filePath(name)));
        }
    }
    return found;
}

// The preview lists agree with the disk after the run.
inline void checkPreview(AddToLibraryPreviewData const& preview, QString const& root)
{
    for (QString const& path : preview.newPaths)
        QVERIFY2(QFileInfo::exists(FileSystem::joinPath(root, path)), qPrintable(path));
    for (QString const& path : preview.deletedPaths)
        QVERIFY2(!QFileInfo::exists(FileSystem::joinPath(root, path)), qPrintable(path));
    QStringList folders;
    for (QString const& path : preview.audioFilePaths) {
        QString const folder = QFileInfo(path).path();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    QSet<QString> const listed(preview.audioFilePaths.begin(), preview.audioFilePaths.end());
    QCOMPARE(audioFilesIn(root, folders), listed);
}

} // namespace LibraryInteropUtil
