#include "tests/support/TestSupport.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's inode, to tell a replaced file from one written in place.
ino_t inodeOf(QString const& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

// A save that is killed at any moment leaves the file as it was or as the finished save writes it,
// never anything between: a child process saves a tag that no longer fits into a large file and is
// killed with SIGKILL at random moments of its run.
class TestSaveInterruption : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    QString _tool;
    QString _comment;

    bool run(QString const& program, QStringList const& arguments, QByteArray* output = nullptr)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
            return false;
        }
        if (output)
            *output = process.readAllStandardOutput();
        return true;
    }

    QByteArray decodedMd5(QString const& path)
    {
        QByteArray out;
        if (!run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                            QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                                            QStringLiteral("md5"), QStringLiteral("-")},
                 &out))
            return QByteArray();
        return out.trimmed();
    }

    QStringList saveArguments(QString const& path) const
    {
        return {QStringLiteral("set"), path, QStringLiteral("--no-tagging-date"),
                QStringLiteral("comment=") + _comment, QStringLiteral("title=Night Ferry")};
    }

    // About 25 MB of noise in the format: a copy takes long enough to be killed half-way; a small
    // file of one second.
    QString make(QString const& format, bool large = true)
    {
        QString const wave = _dir.filePath(format + QStringLiteral("-source.wav"));
        QString const out = _dir.filePath((large ? QStringLiteral("large.") : QStringLiteral("small.")) + format);
        // Noise does not compress, so the encoded files stay large.
        double const seconds = !large ? 1 : format == QLatin1String("mp3") ? 10 : 145;
        if (!run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                         QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                         QStringLiteral("16"), wave, QStringLiteral("synth"), QString::number(seconds),
                                         QStringLiteral("whitenoise"), QStringLiteral("vol"), QStringLiteral("0.5")}))
            return QString();
        if (format == QLatin1String("wav")) {
            QFile::remove(out);
            QFile::rename(wave, out);
        } else if (format == QLatin1String("aiff")) {
            if (!run(QStringLiteral("sox"), {wave, out}))
                return QString();
        } else if (format == QLatin1String("flac")) {
            if (!run(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-0"), QStringLiteral("-f"),
                                              QStringLiteral("-o"), out, wave}))
                return QString();
        } else {
            // MPEG frames one after the other stay a valid stream: ten seconds encoded, repeated.
            QString const part = _dir.filePath(QStringLiteral("part.mp3"));
            if (!run(QStringLiteral("lame"), {QStringLiteral("--silent"), QStringLiteral("-b"), QStringLiteral("320"),
                                              wave, part}))
                return QString();
            QByteArray const bytes = TestSupport::readFile(part);
            int const repeats = large ? 62 : 1;
            QByteArray all;
            all.reserve(bytes.size() * repeats);
            for (int i = 0; i < repeats; ++i)
                all += bytes;
            TestSupport::writeFile(out, all);
        }
        QFile::remove(wave);
        return out;
    }

private slots:
    void initTestCase()
    {
        for (char const* tool : {"ffmpeg", "sox", "lame", "flac"}) {
            if (TestSupport::findProgram(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        }
        _tool = TestSupport::binaryPath(QStringLiteral("tests/tools/tagtool/tagtool"));
        if (!QFileInfo(_tool).isExecutable())
            QSKIP("tagtool is not built");
        QVERIFY(_dir.isValid());
        // A comment of 20 KB: no file has room for it in its padding.
        for (int i = 0; _comment.size() < 20000; ++i)
            _comment += QStringLiteral("line %1 of the sleeve notes; ").arg(i);
    }

    // A save goes in place only where a kill cannot leave a mix: a wave or AIFF file that gains a
    // tag chunk has a new size in its header, far from the chunk, and is replaced by a new file;
    // a title rewritten in the tags' room stays in place, in an MP3 file in both its ID3v2 and
    // its ID3v1 tag (each a block of its own).
    void saveRoute_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("tagged");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("wave gains tags") << QStringLiteral("wav") << false << true;
        QTest::newRow("aiff gains tags") << QStringLiteral("aiff") << false << true;
        QTest::newRow("wave title fits") << QStringLiteral("wav") << true << false;
        QTest::newRow("mp3 title fits") << QStringLiteral("mp3") << true << false;
        QTest::newRow("flac title fits") << QStringLiteral("flac") << true << false;
    }

    void saveRoute()
    {
        QFETCH(QString, format);
        QFETCH(bool, tagged);
        QFETCH(bool, replaced);
        QString const path = make(format, false);
        QVERIFY(!path.isEmpty());
        auto setTitle = [&](QString const& title) {
            return run(_tool, {QStringLiteral("set"), path, QStringLiteral("--no-tagging-date"),
                               QStringLiteral("artist=Harbour Lights"), QStringLiteral("title=") + title});
        };
        if (tagged)
            QVERIFY(setTitle(QStringLiteral("Night Ferry")));
        QByteArray const before = TestSupport::readFile(path);
        ino_t const inode = inodeOf(path);

        QVERIFY(setTitle(QStringLiteral("Light Berry")));
        QByteArray const after = TestSupport::readFile(path);
        QVERIFY(after != before);
        QCOMPARE(after.size() == before.size(), tagged);
        QCOMPARE(inodeOf(path) != inode, replaced);
        QFile::remove(path);
    }

    void killedSave_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("flac") << QStringLiteral("flac");
        QTest::newRow("wave") << QStringLiteral("wav");
        QTest::newRow("mp3") << QStringLiteral("mp3");
    }

    void killedSave()
    {
        QFETCH(QString, format);
        QString const path = make(format);
        QVERIFY(!path.isEmpty());
        QByteArray const original = TestSupport::readFile(path);
        QVERIFY(original.size() > 20000000);
        QByteArray const audioMd5 = decodedMd5(path);
        QVERIFY(!audioMd5.isEmpty());

        // The finished save, and how long it takes.
        QString const finished = _dir.filePath(QStringLiteral("finished.") + format);
        QFile::remove(finished);
        QVERIFY(QFile::copy(path, finished));
        QElapsedTimer timer;
        timer.start();
        QByteArray report;
        QVERIFY(run(_tool, saveArguments(finished), &report));
        qint64 const duration = timer.elapsed();
        QVERIFY2(QJsonDocument::fromJson(report).object().value(QStringLiteral("error")).isNull(), report.left(300).constData());
        QByteArray const saved = TestSupport::readFile(finished);
        QVERIFY(saved != original);
        QCOMPARE(decodedMd5(finished), audioMd5);
        QFile::remove(finished);

        QRandomGenerator random(quint32(qHash(format)));
        int kept = 0;
        int replaced = 0;
        for (int round = 0; round < 20; ++round) {
            QProcess child;
            child.start(_tool, saveArguments(path));
            QVERIFY(child.waitForStarted());
            // The moment of the kill, anywhere in a run of the finished save's length.
            QThread::msleep(random.bounded(quint32(duration) + 1));
            child.kill();
            QVERIFY(child.waitForFinished(60000));
            QByteArray const now = TestSupport::readFile(path);
            if (now == original) {
                ++kept;
            } else {
                QVERIFY2(now == saved, qPrintable(QStringLiteral("round %1: the file is neither the old nor the new one")
                                                      .arg(round)));
                ++replaced;
                TestSupport::writeFile(path, original);
            }
        }
        qInfo("%s: %d saves killed, %d left the old file, %d the new one (a save takes %lld ms)",
              qPrintable(format), kept + replaced, kept, replaced, duration);

        // The next finished save leaves nothing of the killed ones beside the file.
        QVERIFY(run(_tool, saveArguments(path), &report));
        QCOMPARE(TestSupport::readFile(path), saved);
        QStringList const leftovers =
            QDir(_dir.path()).entryList({QStringLiteral(".*.saving")}, QDir::Files | QDir::Hidden);
        QCOMPARE(leftovers, QStringList());
        QFile::remove(path);
    }

    // A file with a second hard link cannot be replaced: its bytes move in place, the ones they
    // overwrite kept in a journal first. A save killed at any moment of it leaves, once the next
    // save in the folder has run, the old file or the new one, under both names.
    void killedSaveInPlace_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("flac") << QStringLiteral("flac");
        QTest::newRow("mp3") << QStringLiteral("mp3");
    }

    void killedSaveInPlace()
    {
        QFETCH(QString, format);
        QString const path = make(format);
        QVERIFY(!path.isEmpty());
        QString const small = make(format, false);
        QVERIFY(!small.isEmpty());
        QString const link = path + QStringLiteral(".link");
        QFile::remove(link);
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
        QByteArray const original = TestSupport::readFile(path);
        QByteArray const audioMd5 = decodedMd5(path);
        QVERIFY(!audioMd5.isEmpty());

        // The finished save (linked too, so that it takes the same way), and how long it takes.
        QString const finished = _dir.filePath(QStringLiteral("finished.") + format);
        QString const finishedLink = finished + QStringLiteral(".link");
        QFile::remove(finished);
        QFile::remove(finishedLink);
        QVERIFY(QFile::copy(path, finished));
        QCOMPARE(::link(QFile::encodeName(finished).constData(), QFile::encodeName(finishedLink).constData()), 0);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(run(_tool, saveArguments(finished)));
        qint64 const duration = timer.elapsed();
        QByteArray const saved = TestSupport::readFile(finished);
        QVERIFY(saved != original);
        QCOMPARE(decodedMd5(finished), audioMd5);
        QFile::remove(finished);
        QFile::remove(finishedLink);

        QRandomGenerator random(quint32(qHash(format)) + 1);
        int kept = 0;
        int replaced = 0;
        for (int round = 0; round < 20; ++round) {
            QProcess child;
            child.start(_tool, saveArguments(path));
            QVERIFY(child.waitForStarted());
            QThread::msleep(random.bounded(quint32(duration) + 1));
            child.kill();
            QVERIFY(child.waitForFinished(60000));
            // The next save in the folder puts back what a killed save left half-moved.
            QVERIFY(run(_tool, {QStringLiteral("set"), small, QStringLiteral("--no-tagging-date"),
                                QStringLiteral("title=Round %1").arg(round)}));
            QByteArray const now = TestSupport::readFile(path);
            QVERIFY(TestSupport::readFile(link) == now);
            if (now == original) {
                ++kept;
            } else {
                QVERIFY2(now == saved, qPrintable(QStringLiteral("round %1: the file is neither the old nor the new one")
                                                      .arg(round)));
                ++replaced;
                // Written over in place: the link stays.
                TestSupport::writeFile(path, original);
            }
        }
        qInfo("%s with two links: %d saves killed, %d left the old file, %d the new one (a save takes %lld ms)",
              qPrintable(format), kept + replaced, kept, replaced, duration);
        QStringList const leftovers = QDir(_dir.path()).entryList({QStringLiteral(".*.saving"), QStringLiteral(".*.journal")},
                                                                  QDir::Files | QDir::Hidden);
        QCOMPARE(leftovers, QStringList());
        QFile::remove(path);
        QFile::remove(link);
        QFile::remove(small);
    }
};

BRINDLE_TEST(TestSaveInterruption)
#include "TestSaveInterruption.moc"
