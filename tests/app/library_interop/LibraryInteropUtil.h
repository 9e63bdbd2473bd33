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
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QStorageInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

namespace LibraryInteropUtil {

// Files of the fixture folder (AppTestUtil::makeAudioFolder), relative to its root.
inline QString const nightTrain = QStringLiteral("Ola Brenner - Harbour Lights/01 Night Train.mp3");
inline QString const copperRiver = QStringLiteral("Ola Brenner - Harbour Lights/02 Copper River.flac");
inline QString const glassMorning = QStringLiteral("Ola Brenner - Harbour Lights/03 Glass Morning.ogg");
inline QString const amberWire = QStringLiteral("Summer Signals/01 Amber Wire.m4a");
inline QString const signalSong = QStringLiteral("Loose/Mira Quill - Signal.mp3");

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

// Sets tags of a file through mutagen's simple names ("artist", "title", ...), as another
// program re-tagging it would; true when mutagen saved it.
inline bool mutagenRetag(QString const& path, QMap<QString, QString> const& tags)
{
    static QString const script = QStringLiteral(R"(
import sys, mutagen
f = mutagen.File(sys.argv[1], easy=True)
if f.tags is None:
    f.add_tags()
for i in range(2, len(sys.argv), 2):
    f[sys.argv[i]] = [sys.argv[i + 1]]
f.save()
print('saved')
)");
    QStringList arguments{path};
    for (auto it = tags.begin(); it != tags.end(); ++it)
        arguments << it.key() << it.value();
    bool ok = false;
    QByteArray const out = TestSupport::pythonOutput(script, arguments, &ok);
    return ok && out.trimmed() == "saved";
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
    // The add's summary, as the finished page shows it and the log holds it.
    QList<LogEvent> summary;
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
    run.summary = worker.summary;
    job.processingData = nullptr;
    return run;
}

// The ids of the summary's lines (the forms for their counts), in order.
inline QList<unsigned int> summaryIds(AddRun const& run)
{
    QList<unsigned int> ids;
    for (LogEvent const& event : run.summary)
        ids.append(event.id());
    return ids;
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

// The mount namespace and the small file system of the library tests.
using LibraryTestUtil::inPrivateMountNamespace;
using LibraryTestUtil::runInPrivateMountNamespace;
using LibraryTestUtil::SmallFileSystem;

// A FLAC file by Ola Brenner, titled Copper River, of at least the size (noise does not
// compress); empty on failure.
inline QString largeFlac(QString const& path, qint64 size)
{
    TestSupport::ProgramRun const run = TestSupport::runProgram(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("anoisesrc=duration=20:sample_rate=44100:amplitude=0.5"), QStringLiteral("-ac"),
         QStringLiteral("2"), QStringLiteral("-metadata"), QStringLiteral("artist=Ola Brenner"), QStringLiteral("-metadata"),
         QStringLiteral("title=Copper River"), QStringLiteral("-y"), path});
    if (!run.succeeded() || QFileInfo(path).size() < size) {
        qWarning("ffmpeg: %s (%lld bytes)", run.err.constData(), QFileInfo(path).size());
        return QString();
    }
    return path;
}

// Every file and folder below root (links not followed), relative to it, with the MD5 of each
// file's content (folders: empty).
inline QMap<QString, QByteArray> entriesBelow(QString const& root)
{
    QMap<QString, QByteArray> entries = LibraryTestUtil::treeState(root);
    QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        entries.insert(QDir(root).relativeFilePath(path), QByteArray());
    }
    return entries;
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

// The preview told the whole change of the library (before: entriesBelow(root) before the run):
// every file and folder that appeared is among its new paths, every file that went among its
// deleted paths, and the touched folders hold the audio files it listed.
inline void comparePreviewWithDisk(AddToLibraryPreviewData const& preview, QMap<QString, QByteArray> const& before,
                                   QString const& root)
{
    checkPreview(preview, root);
    if (QTest::currentTestFailed())
        return;
    QMap<QString, QByteArray> const after = entriesBelow(root);
    QSet<QString> const created(preview.newPaths.begin(), preview.newPaths.end());
    QSet<QString> const deleted(preview.deletedPaths.begin(), preview.deletedPaths.end());
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key()))
            QVERIFY2(created.contains(it.key()), qPrintable(QStringLiteral("not in the preview's new paths: ") + it.key()));
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        // Folders (no content) that went are emptied source folders, which the lists leave out.
        if (!it.value().isEmpty() && !after.contains(it.key()))
            QVERIFY2(deleted.contains(it.key()), qPrintable(QStringLiteral("not in the preview's deleted paths: ") + it.key()));
    }
}

// The folders of one add test: the audio fixtures made once, and for each test function a source
// folder and a library root in a temporary folder of their own, with an owner for its objects.
class AddFolders
{
protected:
    QTemporaryDir _fixtures;
    QString _folder;
    QTemporaryDir* _dir = nullptr;
    QString _source;
    QString _root;
    QObject* _owner = nullptr;

    // Starts the program's services and makes the audio fixtures; false when they could not be made.
    bool makeFixtures()
    {
        AppTestUtil::initProgram();
        _folder = _fixtures.filePath(QStringLiteral("audio"));
        return AppTestUtil::makeAudioFolder(_folder);
    }

    void startCase()
    {
        LibraryTestUtil::resetSettings();
        _dir = new QTemporaryDir();
        _source = _dir->filePath(QStringLiteral("source"));
        _root = _dir->filePath(QStringLiteral("library"));
        QDir().mkpath(_source);
        QDir().mkpath(_root);
        _owner = new QObject();
    }

    void endCase()
    {
        delete _owner;
        _owner = nullptr;
        delete _dir;
        _dir = nullptr;
    }

    // A library at the root with the program's default settings and the duplicate strategy.
    std::unique_ptr<FsMusicLibrary> defaultLibrary(int strategy) const
    {
        auto library = std::make_unique<FsMusicLibrary>();
        library->restoreDefaultSettings();
        library->rootPath = _root;
        library->duplicateResolutionStrategy = strategy;
        return library;
    }

    // The same with every file named by its artist (folder "Artists/%artist%", the file by the
    // level given): the tracks of one artist collide.
    std::unique_ptr<FsMusicLibrary> artistLibrary(int strategy, QString const& fileLevel = QStringLiteral("%artist%")) const
    {
        auto library = defaultLibrary(strategy);
        for (NamingPattern* pattern : {&library->singleArtistAlbumsPattern, &library->nonAlbumTracksPattern}) {
            pattern->subfolderPath = QStringLiteral("Artists");
            pattern->folder.levels = {{QStringLiteral("%artist%")}};
            pattern->file.levels = {{fileLevel}};
        }
        return library;
    }

    // A copy of the fixture (a path below the audio fixtures) at the target; returns the target.
    QString copyIn(QString const& fixture, QString const& target) const
    {
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(FileSystem::joinPath(_folder, fixture), target);
        return target;
    }
};

} // namespace LibraryInteropUtil
