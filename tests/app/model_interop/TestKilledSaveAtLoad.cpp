#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "basalkit/messages/BufferedLogger.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestMainWindowServices.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <unistd.h>

namespace {

QByteArray decodedMd5(QString const& path)
{
    TestSupport::ProgramRun const run = TestSupport::runProgram(
        QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                   QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                                   QStringLiteral("md5"), QStringLiteral("-")});
    return run.succeeded() ? run.out.trimmed() : QByteArray();
}

// The last bytes of the file, where a tag that grows at the head moves the audio first.
QByteArray tailOf(QString const& path, qint64 count, qint64* size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    *size = file.size();
    file.seek(qMax<qint64>(0, *size - count));
    return file.read(count);
}

} // namespace

// A save killed while it moves a file's audio in place leaves the file damaged and a journal of
// the bytes it overwrote beside it. Loading the folder puts those bytes back before the file is
// read: the table shows the old file, byte for byte.
class TestKilledSaveAtLoad : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    QString _tool;

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        QStandardPaths::setTestModeEnabled(true);
        for (char const* program : {"ffmpeg", "sox", "lame"}) {
            if (TestSupport::findProgram(QString::fromLatin1(program)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program))));
        }
        _tool = TestSupport::binaryPath(QStringLiteral("tests/tools/tagtool/tagtool"));
        if (!QFileInfo(_tool).isExecutable())
            QSKIP("tagtool is not built");
        QVERIFY(_dir.isValid());
    }

    void journalRolledBackAtLoad()
    {
        // About 25 MB of MPEG frames: a move in place takes long enough to be caught half-way.
        QString const album = _dir.filePath(QStringLiteral("Harbour Lights"));
        QVERIFY(QDir().mkpath(album));
        QString const wave = _dir.filePath(QStringLiteral("noise.wav"));
        QString const part = _dir.filePath(QStringLiteral("part.mp3"));
        QVERIFY(TestSupport::runProgram(QStringLiteral("sox"),
                                        {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                         QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                         QStringLiteral("16"), wave, QStringLiteral("synth"), QStringLiteral("10"),
                                         QStringLiteral("whitenoise"), QStringLiteral("vol"), QStringLiteral("0.5")})
                    .succeeded());
        QVERIFY(TestSupport::runProgram(QStringLiteral("lame"),
                                        {QStringLiteral("--silent"), QStringLiteral("-b"), QStringLiteral("320"), wave, part})
                    .succeeded());
        QByteArray const frames = TestSupport::readFile(part);
        QString const path = album + QStringLiteral("/Night Ferry.mp3");
        TestSupport::writeFile(path, frames.repeated(62));
        QVERIFY(TestSupport::runProgram(_tool, {QStringLiteral("set"), path, QStringLiteral("--no-tagging-date"),
                                                QStringLiteral("title=Night Ferry")})
                    .succeeded());
        // A second name for the file, elsewhere: it cannot be replaced, its bytes move in place.
        QString const links = _dir.filePath(QStringLiteral("links"));
        QVERIFY(QDir().mkpath(links));
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(links + QStringLiteral("/second")).constData()), 0);
        QByteArray const original = TestSupport::readFile(path);
        QByteArray const audio = decodedMd5(path);
        QVERIFY(!audio.isEmpty());
        qint64 size = 0;
        QByteArray const originalTail = tailOf(path, 65536, &size);

        // A comment no padding has room for, saved by a helper that is killed once the file's
        // bytes have begun to move; a save that was too quick for it is undone and run again.
        QString comment;
        for (int i = 0; comment.size() < 20000; ++i)
            comment += QStringLiteral("line %1 of the sleeve notes; ").arg(i);
        bool caught = false;
        for (int round = 0; round < 8 && !caught; ++round) {
            QProcess helper;
            helper.start(_tool, {QStringLiteral("set"), path, QStringLiteral("--no-tagging-date"),
                                 QStringLiteral("comment=") + comment, QStringLiteral("title=Light Berry")});
            QVERIFY(helper.waitForStarted());
            while (helper.state() == QProcess::Running) {
                qint64 now = 0;
                QByteArray const tail = tailOf(path, 65536, &now);
                if (now != size || tail != originalTail) {
                    helper.kill();
                    break;
                }
                QThread::usleep(200);
            }
            QVERIFY(helper.waitForFinished(60000));
            // On a loaded machine the kill may come only once the save has finished (the journal
            // removed): that round shows nothing either.
            QStringList const journals =
                QDir(album).entryList({QStringLiteral(".*.journal")}, QDir::Files | QDir::Hidden);
            caught = helper.exitStatus() == QProcess::CrashExit && TestSupport::readFile(path) != original
                     && journals.size() == 1;
            if (!caught) {
                qInfo("round %d: the save was not caught half-way", round);
                TestSupport::writeFile(path, original);
                for (QString const& name : QDir(album).entryList({QStringLiteral(".*.journal")}, QDir::Files | QDir::Hidden))
                    QFile::remove(album + QLatin1Char('/') + name);
            }
        }
        QVERIFY2(caught, "no save was killed while it moved the audio");
        QCOMPARE(QDir(album).entryList({QStringLiteral(".*.journal")}, QDir::Files | QDir::Hidden).size(), 1);

        TestMainWindowServices window;
        BufferedLogger logger;
        AudioFileHandler::addAudioFilesInFolders({album}, false);
        QVERIFY2(TestSupport::readFile(path) == original, "the loaded file is not the old one");
        QCOMPARE(decodedMd5(path), audio);
        QVERIFY(logger.containsId(0x6e15c0d8));
        QCOMPARE(window.tableModel()->rowCount(), 1);
        AudioFile const* file = window.tableModel()->rows().first();
        QCOMPARE(file->path(), path);
        QCOMPARE(file->tag(AudioTagType::All)->tagString(TagItemType::Title), QStringLiteral("Night Ferry"));
        QCOMPARE(QDir(album).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
    }
};

BRINDLE_TEST(TestKilledSaveAtLoad)
#include "TestKilledSaveAtLoad.moc"
