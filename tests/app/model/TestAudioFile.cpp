/*
 * Exercises AudioFile on paths in one temporary directory that all test slots share; the slots
 * that write files use different names, so they do not disturb each other. The attribute tests
 * replace or delete a file between calls and tell from the returned values whether the disk was
 * read again.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/messages/BufferedLogger.h"
#include "tests/app/model/ModelTestUtil.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// The log id that streamTypeFromSuffix expects exactly when a file gets no description.
constexpr unsigned int unsupportedStreamWarning = 0x01331007;

} // namespace

// One file of the data model: its stream type from the suffix, its path, the supported suffixes
// and the attributes kept from the one read.
class TestAudioFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ModelTestUtil::useEnglishTexts();
        // A failure here keeps QtTest from running the test slots, which all build their paths
        // from this directory.
        QVERIFY(_dir.isValid());
        // Gives the "no dot, file exists" row a real file, to contrast with "missing", which is
        // never written.
        TestSupport::writeFile(_dir.filePath(QStringLiteral("noSuffix")), QByteArray("plain text"));
    }

    void streamTypeFromSuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("streamType"); // -1: no description
        QTest::newRow("upper-case suffix") << "X.MP3" << int(AudioStreamType::Mpeg);
        QTest::newRow("mixed case") << "a.FlAc" << int(AudioStreamType::Flac);
        QTest::newRow("several dots") << "01. Intro.live.m4a" << int(AudioStreamType::Mp4);
        // Only "bak" counts; the "flac" before it must not give a type.
        QTest::newRow("last suffix counts") << "a.flac.bak" << -1;
        QTest::newRow("no dot, file exists") << "noSuffix" << -1;
        QTest::newRow("no dot, no file") << "missing" << -1;
        QTest::newRow("listed suffix, no file") << "missing.ogg" << int(AudioStreamType::Ogg);
    }

    // The constructor never throws; a file it cannot type gets no description and a warning.
    void streamTypeFromSuffix()
    {
        QFETCH(QString, name);
        QFETCH(int, streamType);
        // Must exist before the file is constructed, since the constructor logs the warning.
        BufferedLogger logger;
        AudioFile file(_dir.filePath(name));
        if (streamType < 0) {
            QVERIFY(!file.description());
            QVERIFY(logger.containsId(unsupportedStreamWarning));
        } else {
            QVERIFY(file.description());
            QCOMPARE(int(file.description()->type), streamType);
            QVERIFY(!logger.containsId(unsupportedStreamWarning));
        }
        // Construction settles the type and nothing more: no tags, no attributes, and the device
        // still closed.
        QVERIFY(file.tags().isEmpty());
        QVERIFY(!file.attributesRead());
        QVERIFY(!file.stream()->device()->isOpen());
        // As a child of the file, the stream is deleted together with it.
        QCOMPARE(file.stream()->parent(), &file);
    }

    void pathIsAbsoluteAndClean()
    {
        QString const relative = QDir::current().relativeFilePath(_dir.filePath(QStringLiteral("x.mp3")));
        // The ".." steps back out of x.mp3 as if it were a folder. No x.mp3 is written here, so
        // the path has to be cleaned as text, not resolved on disk.
        AudioFile file(QStringLiteral("./") + relative + QStringLiteral("/../x.mp3"));
        AudioFile same(_dir.filePath(QStringLiteral("x.mp3")));
        QCOMPARE(file.path(), same.path());
        QVERIFY(QDir::isAbsolutePath(file.path()));
    }

    void supportedSuffixes()
    {
        QStringList const suffixes = AudioFile::supportedFileExtensions();
        QStringList const filters = AudioFile::supportedFileNameFilters();
        QCOMPARE(filters.size(), suffixes.size());
        for (int i = 0; i < suffixes.size(); ++i) {
            // The filters are built by putting "*." in front, so a suffix with its own dot would
            // give "*..mp3".
            QVERIFY(!suffixes[i].startsWith(QLatin1Char('.')));
            QCOMPARE(filters[i], QStringLiteral("*.") + suffixes[i]);
        }
        QVERIFY(suffixes.contains(QStringLiteral("mp3")));
        QVERIFY(AudioFile::isSupportedFilePath(QStringLiteral("/a/X.MP3")));
        QVERIFY(AudioFile::isSupportedFilePath(QStringLiteral("/a/b.c/track.Opus")));
        QVERIFY(!AudioFile::isSupportedFilePath(QStringLiteral("/a/track.flac.bak")));
        // The suffix belongs to the folder here, and in the next case "mp3" is the whole name with
        // no dot; neither counts.
        QVERIFY(!AudioFile::isSupportedFilePath(QStringLiteral("/a.mp3/track")));
        QVERIFY(!AudioFile::isSupportedFilePath(QStringLiteral("/a/mp3")));
    }

    // Read once where the file is loaded, then kept: the file is not opened again, also after it
    // was removed.
    void attributesAreKept()
    {
        QString const path = _dir.filePath(QStringLiteral("kept.wav"));
        TestSupport::writeFile(path, ModelTestUtil::waveFile(8000, 500));
        AudioFile file(path);
        QVERIFY(file.readAttributes());
        // With the file gone a second read could not succeed, so valid values below must be the
        // kept ones.
        QVERIFY(QFile::remove(path));
        AudioAttributes const attributes = file.attributes();
        QVERIFY(attributes.valid);
        QCOMPARE(attributes.sampleRate, 8000);
        // The duration is in milliseconds: 4000 samples at 8000 Hz last 500.
        QCOMPARE(attributes.duration, 500);
    }

    // A failed read is kept: a later call does not try the file again, until a reload.
    void failedReadIsNotRetried()
    {
        QString const path = _dir.filePath(QStringLiteral("late.wav"));
        TestSupport::writeFile(path, QByteArray("not audio"));
        AudioFile file(path);
        QVERIFY(!file.readAttributes());
        // The path now holds a good wave file, so a second try would succeed; the false result
        // below shows that none is made.
        TestSupport::writeFile(path, ModelTestUtil::waveFile(8000, 250));
        {
            // Lives only for this block, so it sees just the repeated calls: a kept failure is not
            // reported again.
            BufferedLogger logger;
            QVERIFY(!file.readAttributes());
            QVERIFY(!file.attributes().valid);
            QVERIFY(logger.events().isEmpty());
        }
        QVERIFY(file.reloadAttributes());
        QCOMPARE(file.attributes().duration, 250);
    }

    // After the file was written, a reload reads the new attributes, not the cached ones.
    void reloadReadsTheNewFile()
    {
        QString const path = _dir.filePath(QStringLiteral("grown.wav"));
        TestSupport::writeFile(path, ModelTestUtil::waveFile(8000, 100));
        AudioFile file(path);
        // No readAttributes() comes before this, so attributes() does the first read itself.
        QCOMPARE(file.attributes().duration, 100);
        TestSupport::writeFile(path, ModelTestUtil::waveFile(16000, 300));
        // The disk already holds the 300 ms file, yet the kept value is returned until the reload.
        QCOMPARE(file.attributes().duration, 100);
        QVERIFY(file.reloadAttributes());
        QCOMPARE(file.attributes().duration, 300);
        QCOMPARE(file.attributes().sampleRate, 16000);
    }

private:
    // Deleted with its contents when the test object is destroyed.
    QTemporaryDir _dir;
};

BRINDLE_TEST(TestAudioFile)
#include "TestAudioFile.moc"
