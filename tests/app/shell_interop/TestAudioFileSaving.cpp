#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/AudioFileWriterThread.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/ModelDataProvider.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/ProgressDialog.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/shell_interop/MutagenTitles.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

QHash<QString, QString> mutagenTitles(QStringList const& paths)
{
    QJsonObject const object = QJsonDocument::fromJson(TestSupport::pythonOutput(readTitles, paths)).object();
    QHash<QString, QString> titles;
    for (auto it = object.begin(); it != object.end(); ++it)
        titles.insert(it.key(), it.value().toString());
    return titles;
}

// The MD5 of the decoded audio.
QByteArray audioMd5(QString const& path)
{
    return TestSupport::programOutput(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                                                 QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                                                                 QStringLiteral("md5"), QStringLiteral("-")});
}

// Gives each file a title one letter longer; the rest of the tag stays.
void editTitles(TestMainWindow& window, QList<AudioFile const*> const& files, QString const& suffix)
{
    auto* operation = new ModelUpdateOperation(AudioFileSelection(window.fileModel()));
    for (AudioFile const* file : files) {
        AudioTag* tag = operation->newAudioTag(file);
        tag->setTagValue(TagItemType::Title, tag->tagString(TagItemType::Title) + suffix, 0);
    }
    window.operationQueue()->apply(operation);
}

} // namespace

// Saving real files of every main format: what other readers see afterwards, the summaries, a save
// that fails part-way, and a canceled save.
class TestAudioFileSaving : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    int _run = 0;

    // A fresh copy of the fixture folder; its audio files.
    QStringList freshFolder()
    {
        QString const folder = _dir.filePath(QStringLiteral("run%1").arg(++_run));
        if (!AppTestUtil::makeAudioFolder(folder, {QStringLiteral("--cover")}))
            return {};
        QStringList paths;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString const path = it.next();
            if (!path.endsWith(QLatin1String(".json")))
                paths.append(path);
        }
        paths.sort();
        return paths;
    }

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        ModelDataProvider::setUiLocale(QLocale(QLocale::English));
        QVERIFY(_dir.isValid());
    }

    void saveEveryFormat()
    {
        QStringList const paths = freshFolder();
        QCOMPARE(paths.size(), 12);
        QHash<QString, QByteArray> md5;
        for (QString const& path : paths)
            md5.insert(path, audioMd5(path));
        QHash<QString, QString> const before = mutagenTitles(paths);

        TestMainWindow window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles(paths, QString());
        QCOMPARE(window.tableModel()->rowCount(), 12);
        QList<AudioFile const*> const files = window.tableModel()->rows();
        ModelDataType const fileSize = ModelDataType::fileAttribute(int(FileAttributeType::FileSize));
        ModelDataType const metaSize = ModelDataType::audioAttribute(int(AudioAttributeType::MetaDataSize));
        AudioFile const* ogg = nullptr;
        for (AudioFile const* file : files) {
            if (file->path().endsWith(QLatin1String(".ogg")))
                ogg = file;
        }
        QVERIFY(ogg);
        AudioFileModelData* data = window.modelData();
        qint64 const oggSize = data->data(ogg, fileSize, Qt::UserRole).toLongLong();
        qint64 const oggMeta = data->data(ogg, metaSize, Qt::UserRole).toLongLong();
        editTitles(window, files, QStringLiteral(" (live)"));
        // The Ogg file also gets a comment larger than any padding: it must grow.
        auto* grow = new ModelUpdateOperation(AudioFileSelection(window.fileModel()));
        grow->newAudioTag(ogg)->setTagValue(TagItemType::Comment, QString(40000, QLatin1Char('c')), 0);
        window.operationQueue()->apply(grow);
        int const history = window.operationQueue()->undoStack().size();

        BufferedLogger logger;
        QVERIFY(AppTestUtil::saveFromEventLoop(files, true));
        QCOMPARE(logger.lastOfType({MessageType::Info}).id(), 0xbfc04bffu);
        QCOMPARE(logger.lastOfType({MessageType::Info}).arguments(), QList<QVariant>{12});
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1); // the summary, asked for
        QCOMPARE(window.operationQueue()->undoStack().size(), history);

        QHash<QString, QString> const after = mutagenTitles(paths);
        for (QString const& path : paths) {
            if (before.value(path).isEmpty()) // the untagged file gets a title of its own
                QCOMPARE(after.value(path).trimmed(), QStringLiteral("(live)"));
            else
                QCOMPARE(after.value(path), before.value(path) + QStringLiteral(" (live)"));
            QCOMPARE(audioMd5(path), md5.value(path));
        }
        // Peers of their own formats agree.
        QString const flac = paths.filter(QStringLiteral("Copper River.flac")).value(0);
        QVERIFY(TestSupport::programOutput(QStringLiteral("metaflac"), {QStringLiteral("--show-tag=TITLE"), flac})
                    .contains("Copper River (live)"));
        QString const m4a = paths.filter(QStringLiteral(".m4a")).value(0);
        QVERIFY(TestSupport::programOutput(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                                        QStringLiteral("-show_entries"), QStringLiteral("format_tags=title"), m4a})
                    .contains("Amber Wire (live)"));

        // The table shows the files as they are now: the grown file's size and meta data size were
        // read again.
        qint64 const grown = QFileInfo(ogg->path()).size();
        QVERIFY2(grown > oggSize + 30000, qPrintable(QStringLiteral("%1 -> %2").arg(oggSize).arg(grown)));
        QCOMPARE(data->data(ogg, fileSize, Qt::UserRole).toLongLong(), grown);
        QVERIFY(data->data(ogg, metaSize, Qt::UserRole).toLongLong() > oggMeta + 30000);
        QVERIFY(window.changeTracker()->modifiedSelection().isEmpty());
    }

    // A blank at either end of a name is part of it: files and folders that differ from others
    // only by such blanks are read, shown and saved as themselves, the others beside them
    // untouched.
    void blankNamesAreNames()
    {
        QString const mp3 = freshFolder().value(4); // the album's MP3
        QVERIFY(mp3.endsWith(QLatin1String(".mp3")));
        QString const root = _dir.filePath(QStringLiteral("blanks"));
        QStringList const names{QStringLiteral("Album/a.mp3"), QStringLiteral("Album/ a.mp3"),
                                QStringLiteral("Album /a.mp3"), QStringLiteral(" Album/a.mp3")};
        QStringList paths;
        QStringList titles;
        for (QString const& name : names) {
            QString const path = root + QLatin1Char('/') + name;
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QVERIFY(QFile::copy(mp3, path));
            paths.append(path);
            titles.append(QStringLiteral("Title of [%1]").arg(name));
        }
        bool ok = false;
        TestSupport::pythonOutput(QStringLiteral("import sys, mutagen.id3 as m\n"
                                                 "for path, title in zip(sys.argv[1::2], sys.argv[2::2]):\n"
                                                 "    t = m.ID3()\n"
                                                 "    t.add(m.TIT2(encoding=3, text=title))\n"
                                                 "    t.save(path)"),
                                  [&] {
                                      QStringList arguments;
                                      for (int i = 0; i < paths.size(); ++i)
                                          arguments << paths.at(i) << titles.at(i);
                                      return arguments;
                                  }(),
                                  &ok);
        QVERIFY(ok);

        TestMainWindow window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFilesFromPaths({root});
        QCOMPARE(window.tableModel()->rowCount(), names.size());
        QHash<QString, AudioFile const*> byPath;
        for (AudioFile const* file : window.tableModel()->rows())
            byPath.insert(file->path(), file);
        for (int i = 0; i < paths.size(); ++i) {
            AudioFile const* file = byPath.value(paths.at(i));
            QVERIFY2(file, qPrintable(paths.at(i)));
            QCOMPARE(file->tag(AudioTagType::All)->tagString(TagItemType::Title), titles.at(i));
        }

        // Only the files with blanks in their paths are changed and saved.
        QList<AudioFile const*> blanks;
        for (int i = 1; i < paths.size(); ++i)
            blanks.append(byPath.value(paths.at(i)));
        QByteArray const plain = TestSupport::readFile(paths.at(0));
        editTitles(window, blanks, QStringLiteral(" (live)"));
        BufferedLogger logger;
        QVERIFY(AppTestUtil::saveFromEventLoop(blanks, false));
        QVERIFY2(logger.lastErrorOrWarning().type() == MessageType::None, qPrintable(logger.lastErrorOrWarning().message()));
        QHash<QString, QString> const after = mutagenTitles(paths);
        for (int i = 1; i < paths.size(); ++i)
            QCOMPARE(after.value(paths.at(i)), titles.at(i) + QStringLiteral(" (live)"));
        QCOMPARE(TestSupport::readFile(paths.at(0)), plain);
    }

    void unchangedFilesSkipped()
    {
        QStringList const paths = freshFolder().mid(4, 3); // the album's MP3, FLAC and Ogg file
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles(paths, QString());
        QList<AudioFile const*> files = window.tableModel()->rows();
        std::sort(files.begin(), files.end(), [](AudioFile const* a, AudioFile const* b) { return a->path() < b->path(); });
        editTitles(window, {files.at(1)}, QStringLiteral("s"));
        QHash<QString, QByteArray> before;
        for (QString const& path : paths)
            before.insert(path, TestSupport::readFile(path));

        Settings::setValue(BrindletuneAppSettings::updateUnchangedFilesSetting, false);
        BufferedLogger logger;
        QVERIFY(AppTestUtil::saveFromEventLoop(files, false));
        QCOMPARE(AppTestUtil::loggedFirstArguments(logger, 0xd473a285),
                 (QStringList{QDir::toNativeSeparators(paths.at(0)), QDir::toNativeSeparators(paths.at(2))}));
        // One file saved, two skipped: the form that names one saved file.
        QCOMPARE(logger.lastOfType({MessageType::Info}).id(), 0x32180cbcu);
        QCOMPARE(logger.lastOfType({MessageType::Info}).arguments(), (QList<QVariant>{1, 2}));
        QVERIFY(prompt.requests.isEmpty());
        QCOMPARE(TestSupport::readFile(paths.at(0)), before.value(paths.at(0)));
        QCOMPARE(TestSupport::readFile(paths.at(2)), before.value(paths.at(2)));
        QVERIFY(TestSupport::readFile(paths.at(1)) != before.value(paths.at(1)));

        // Saved, the file is no longer modified: saving again writes nothing; the summary is shown
        // when asked for.
        QVERIFY(window.changeTracker()->modifiedSelection().isEmpty());
        QByteArray const saved = TestSupport::readFile(paths.at(1));
        QVERIFY(AppTestUtil::saveFromEventLoop(files, true));
        QCOMPARE(logger.lastOfType({MessageType::Info}).arguments(), (QList<QVariant>{0, 3}));
        QCOMPARE(TestSupport::readFile(paths.at(1)), saved);
        QCOMPARE(prompt.requests.size(), 1);
        // An undo of the edit made before the save makes the file differ from the disk again.
        window.operationQueue()->undo();
        QVERIFY(window.changeTracker()->modifiedSelection().contains(files.at(1)));
        Settings::remove(BrindletuneAppSettings::updateUnchangedFilesSetting);
    }

    // A file whose tag is written but whose audio cannot be read afterwards logs an error: it is
    // saved all the same, so the result, the summary and the tracker say so, and the error is shown.
    void writtenWithErrorLogged()
    {
        QString const normal = freshFolder().filter(QStringLiteral("Night Train.mp3")).value(0);
        QVERIFY(!normal.isEmpty());
        QString const tagOnly = FileSystem::parentDirPath(normal) + QStringLiteral("/Tag Only.mp3");
        bool made = false;
        TestSupport::pythonOutput(QStringLiteral("import sys\nfrom mutagen.id3 import ID3, TIT2\n"
                                                 "open(sys.argv[1], 'wb').close()\n"
                                                 "t = ID3()\nt.add(TIT2(encoding=3, text='Tag Only'))\nt.save(sys.argv[1])\n"),
                                  {tagOnly}, &made);
        QVERIFY(made);
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles({normal, tagOnly}, QString());
        QCOMPARE(window.tableModel()->rowCount(), 2);
        QList<AudioFile const*> const files = window.tableModel()->rows();
        editTitles(window, files, QStringLiteral("s"));
        QCOMPARE(window.changeTracker()->modifiedSelection().audioFiles().size(), 2);

        BufferedLogger logger;
        QVERIFY(AppTestUtil::saveFromEventLoop(files, false));
        QVERIFY(logger.lastError().type() != MessageType::None);
        QCOMPARE(logger.lastErrorOrWarning().id(), 0x26968e5eu);
        QCOMPARE(logger.lastErrorOrWarning().arguments(), QList<QVariant>{2});
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1);
        QVERIFY(window.changeTracker()->modifiedSelection().isEmpty());
        // (mutagen's ID3 reader, as its MP3 reader refuses a file without audio)
        QByteArray const titles = TestSupport::pythonOutput(
            QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nprint('|'.join(str(ID3(p)['TIT2']) for p in sys.argv[1:]))\n"),
            {normal, tagOnly});
        QCOMPARE(titles.trimmed(), QByteArray("Night Trains|Tag Onlys"));
    }

    void failurePartWay()
    {
        QStringList paths = freshFolder().mid(0, 10);
        QCOMPARE(paths.size(), 10);
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles(paths, QString());
        QCOMPARE(window.tableModel()->rowCount(), 10);
        QHash<QString, AudioFile const*> byPath;
        for (AudioFile const* file : window.tableModel()->rows())
            byPath.insert(file->path(), file);
        QString const deleted = paths.filter(QStringLiteral(".wma")).value(0);
        QString const folder = paths.filter(QStringLiteral(".opus")).value(0);
        QString const text = paths.filter(QStringLiteral("Copper River.flac")).value(0);
        QString const growing = paths.filter(QStringLiteral("Night Train.mp3")).value(0);
        QVERIFY(!deleted.isEmpty() && !folder.isEmpty() && !text.isEmpty() && !growing.isEmpty());

        // Every title changes by one letter (the padding holds that); the growing file also gets a
        // comment larger than any padding, which the size limit does not let it write.
        editTitles(window, window.tableModel()->rows(), QStringLiteral("s"));
        auto* grow = new ModelUpdateOperation(AudioFileSelection(window.fileModel()));
        grow->newAudioTag(byPath.value(growing))->setTagValue(TagItemType::Comment, QString(40000, QLatin1Char('c')), 0);
        window.operationQueue()->apply(grow);

        QVERIFY(QFile::remove(deleted));
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().mkdir(folder));
        TestSupport::writeFile(text, QByteArray("This was a FLAC file.\n"));
        QByteArray const growingBytes = TestSupport::readFile(growing);
        qint64 largest = 0;
        for (QString const& path : qAsConst(paths))
            largest = qMax(largest, QFileInfo(path).size());

        BufferedLogger logger;
        bool saved = false;
        {
            FileSizeLimit const limit(rlim_t(largest + 4096));
            saved = AppTestUtil::saveFromEventLoop(window.tableModel()->rows(), false);
        }
        QVERIFY(!saved);
        QStringList failed{QDir::toNativeSeparators(deleted), QDir::toNativeSeparators(folder),
                           QDir::toNativeSeparators(text), QDir::toNativeSeparators(growing)};
        failed.sort();
        QCOMPARE(AppTestUtil::loggedFirstArguments(logger, 0x2241b959), failed);
        QCOMPARE(logger.lastErrorOrWarning().id(), 0x1d681f1fu);
        QCOMPARE(logger.lastErrorOrWarning().arguments(),
                 (QList<QVariant>{4, 10, QStringLiteral("help/file-system-error-en.txt")}));
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1);

        // The failed files are as they were; the others were saved.
        QVERIFY(!QFileInfo::exists(deleted));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(TestSupport::readFile(text), QByteArray("This was a FLAC file.\n"));
        // A growing save cut short by the size limit leaves the file as it was.
        QCOMPARE(TestSupport::readFile(growing), growingBytes);
        QStringList others = paths;
        for (QString const& failed : {deleted, folder, text, growing})
            others.removeAll(failed);
        QHash<QString, QString> const titles = mutagenTitles(others);
        for (QString const& path : qAsConst(others))
            QVERIFY2(titles.value(path).endsWith(QLatin1Char('s')), qPrintable(path));

        // The failed files stay modified: saving again, unchanged files skipped, tries those only.
        QSet<QString> modified;
        for (AudioFile const* file : window.changeTracker()->modifiedSelection().audioFiles())
            modified.insert(file->path());
        QCOMPARE(modified, (QSet<QString>{deleted, folder, text, growing}));
        Settings::setValue(BrindletuneAppSettings::updateUnchangedFilesSetting, false);
        ModelDataProvider::setUiLocale(QLocale(QLocale::German, QLocale::Germany));
        BufferedLogger again;
        {
            FileSizeLimit const limit(rlim_t(largest + 4096));
            QVERIFY(!AppTestUtil::saveFromEventLoop(window.tableModel()->rows(), false));
        }
        Settings::remove(BrindletuneAppSettings::updateUnchangedFilesSetting);
        ModelDataProvider::setUiLocale(QLocale(QLocale::English));
        QCOMPARE(AppTestUtil::loggedFirstArguments(again, 0x2241b959).size(), 4);
        QCOMPARE(AppTestUtil::loggedFirstArguments(again, 0xd473a285).size(), 6);
        QCOMPARE(again.lastErrorOrWarning().id(), 0x6f7652b5u);
        QCOMPARE(again.lastErrorOrWarning().arguments(),
                 (QList<QVariant>{4, 4, QStringLiteral("help/file-system-error-de.txt"), 6}));
    }

    // A canceled save waits for each writer's current file, reports what failed before and counts
    // what was saved; the window can go right after.
    void cancel()
    {
        QStringList const fixture = freshFolder();
        QString const source = fixture.filter(QStringLiteral("Night Train.mp3")).value(0);
        QString const folder = _dir.filePath(QStringLiteral("many"));
        QVERIFY(QDir().mkpath(folder));
        QStringList paths;
        for (int i = 0; i < 100; ++i) {
            paths.append(folder + QStringLiteral("/%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
            QVERIFY(QFile::copy(source, paths.last()));
        }
        BufferedLogger logger;
        {
            auto window = std::make_unique<TestMainWindow>();
            ScriptedUserPrompt prompt;
            AudioFileHandler::addAudioFiles(paths, QString());
            QCOMPARE(window->tableModel()->rowCount(), 100);
            QList<AudioFile const*> files = window->tableModel()->rows();
            std::sort(files.begin(), files.end(), [](AudioFile const* a, AudioFile const* b) { return a->path() < b->path(); });
            editTitles(*window, files, QStringLiteral("s"));
            QVERIFY(QFile::remove(paths.first())); // the first file of the first writer fails
            // Canceled as soon as that failure is logged.
            QTimer canceler;
            canceler.setInterval(0);
            connect(&canceler, &QTimer::timeout, &canceler, [&] {
                auto* dialog = window->dialogParent()->findChild<ProgressDialog*>();
                if (dialog && logger.containsId(0x2241b959)) {
                    canceler.stop();
                    dialog->reject();
                }
            });
            canceler.start();
            QVERIFY(!AppTestUtil::saveFromEventLoop(files, false));
            // The window goes at once: no writer may still use its files.
        }
        QVERIFY(logger.containsId(AudioFileHandler::saveCanceledId));
        LogEvent const summary = logger.lastErrorOrWarning();
        // One of the hundred failed: the form that names one failed file.
        QCOMPARE(summary.id(), 0xfd03dd41u);
        QCOMPARE(summary.arguments().value(0).toInt(), 1);
        QStringList const failed = AppTestUtil::loggedFirstArguments(logger, 0x2241b959);
        QCOMPARE(failed, QStringList{QDir::toNativeSeparators(paths.first())});
        // Each file is either saved or left as it was.
        QHash<QString, QString> const titles = mutagenTitles(paths.mid(1));
        int saved = 0;
        for (QString const& path : paths.mid(1)) {
            QVERIFY2(titles.value(path) == QStringLiteral("Night Train") || titles.value(path) == QStringLiteral("Night Trains"),
                     qPrintable(path));
            saved += titles.value(path) == QStringLiteral("Night Trains");
        }
        for (LogEvent const& event : logger.events()) {
            if (event.id() == AudioFileHandler::saveCanceledId)
                QCOMPARE(event.arguments(), (QList<QVariant>{saved, 100}));
        }
    }

    // A writer canceled before it gets to its first file (its thread not yet run) leaves every
    // file as it was.
    void writerCanceledBeforeItsFirstFile()
    {
        QStringList const paths = freshFolder();
        QHash<QString, QString> const before = mutagenTitles(paths);
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles(paths, QString());
        QList<AudioFile const*> const files = window.tableModel()->rows();
        QCOMPARE(files.size(), paths.size());
        editTitles(window, files, QStringLiteral(" (live)"));
        AudioFileWriterThread writer(files, nullptr);
        writer.progressObject()->cancel();
        writer.start();
        writer.waitForCurrentFile();
        QCOMPARE(writer.attempted(), 0);
        QVERIFY(writer.saved().isEmpty());
        QVERIFY(writer.wait());
        QCOMPARE(mutagenTitles(paths), before);
    }
};

BRINDLE_TEST(TestAudioFileSaving)
#include "TestAudioFileSaving.moc"
