#include "basalkit/io/SaveJournal.h"
#include "basalkit/io/StagedFileCommit.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/LogEvent.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QByteArray journalTargetsPattern(int size, char first)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(first + (i * 7) % 23);
    return bytes;
}

// A journal as the first version of the program wrote them (the format every version reads):
// the identity of the file at the path (device, inode, birth time), the path, and the bytes
// that would be put back from offset 0. Anyone who can read a file's status can make one.
QByteArray plantedJournal(QString const& identityOf, QString const& recordedPath, QByteArray const& bytes)
{
    struct statx info {};
    if (::statx(AT_FDCWD, QFile::encodeName(identityOf).constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return QByteArray();
    QByteArray const name = QFile::encodeName(recordedPath);
    QByteArray out("BTJRNL01");
    auto put64 = [&out](quint64 value) {
        char buffer[8];
        qToLittleEndian(value, buffer);
        out.append(buffer, 8);
    };
    put64(::makedev(info.stx_dev_major, info.stx_dev_minor));
    put64(info.stx_ino);
    bool const born = info.stx_mask & STATX_BTIME;
    put64(born ? quint64(info.stx_btime.tv_sec) : 0);
    put64(born ? quint64(info.stx_btime.tv_nsec) : 0);
    put64(quint64(bytes.size()));
    put64(0);
    put64(quint64(bytes.size()));
    out.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    char size[4];
    qToLittleEndian(quint32(name.size()), size);
    out.append(size, 4);
    return out + name + bytes;
}

QStringList journalsIn(QString const& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.journal")}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// A journal found in a folder puts bytes back only into a file of that folder, named by one name
// and the same file it was made for; wherever it lies now, and whatever it says besides. A journal
// it refuses stays where it is, and the log says why.
class TestSaveJournalTargets : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(_dir.isValid());
    }

    void journalTargets_data()
    {
        QTest::addColumn<QString>("situation");
        // What the song of the album holds afterwards: "original", "damaged" or "untouched".
        QTest::addColumn<QString>("song");
        QTest::addColumn<bool>("journalStays");
        QTest::newRow("the album folder renamed since the kill") << "renamed folder" << "original" << false;
        QTest::newRow("the album folder moved into another since the kill") << "moved folder" << "original" << false;
        QTest::newRow("a planted journal through a link and ..") << "link and dot-dot" << "untouched" << true;
        QTest::newRow("a planted journal naming a file elsewhere") << "absolute path elsewhere" << "untouched" << true;
        QTest::newRow("a planted journal naming a file of the folder under another journal's name")
            << "name of another file" << "untouched" << true;
        QTest::newRow("a journal renamed to the name of another file's journal") << "renamed journal" << "damaged" << true;
        QTest::newRow("a planted journal in the per-user folder through a link") << "per-user through a link"
                                                                                 << "untouched" << true;
        // The folder takes no new file: the journal lies in the per-user folder.
        QTest::newRow("a journal of the per-user folder") << "per-user" << "original" << false;
        QTest::newRow("a journal of the per-user folder, the folder moved since") << "per-user, folder moved"
                                                                                  << "damaged" << true;
    }

    void journalTargets()
    {
        QFETCH(QString, situation);
        QFETCH(QString, song);
        QFETCH(bool, journalStays);
        QTemporaryDir place(_dir.filePath(QStringLiteral("case-XXXXXX")));
        QString album = place.filePath(QStringLiteral("Harbour Lights"));
        QVERIFY(QDir().mkpath(album));
        QString const songPath = album + QStringLiteral("/Night Ferry.mp3");
        QByteArray const original = journalTargetsPattern(50000, 'a');
        TestSupport::writeFile(songPath, original);
        // A file outside the album that no journal there may touch.
        QString const outside = place.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/config")));
        QString const secret = outside + QStringLiteral("/.profile");
        QByteArray const secretBytes = "export PATH=/usr/bin\n";
        TestSupport::writeFile(secret, secretBytes);
        QByteArray const planted = QByteArray(secretBytes.size(), 'X');

        QByteArray damaged = original;
        QString journalPath;
        QString userFolder;
        bool const perUser = situation.startsWith(QLatin1String("per-user,")) || situation == QLatin1String("per-user");
        if (perUser) {
            // Made immutable, the folder takes no new file while its file stays writable.
            if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), album}) != 0)
                QSKIP("no folder can be made immutable here (chattr, root)");
            userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/journals");
        }
        if (situation.endsWith(QLatin1String("folder")) || situation == QLatin1String("renamed journal")
            || situation.endsWith(QLatin1String("moved")) || situation == QLatin1String("per-user")) {
            // The journal of a save killed half-way, as the program wrote it.
            int const fd = ::open(QFile::encodeName(songPath).constData(), O_RDONLY);
            QVERIFY(fd >= 0);
            std::unique_ptr<SaveJournal> journal;
            try {
                journal = SaveJournal::create_E(fd, songPath, 1000, QStringLiteral("song"));
            } catch (Exception const& e) {
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), album});
                QFAIL(qPrintable(e.message()));
            }
            ::close(fd);
            if (perUser)
                QCOMPARE(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), album}), 0);
            QVERIFY(journal);
            journalPath = journal->path();
            QCOMPARE(QFileInfo(journalPath).absolutePath(), perUser ? userFolder : album);
            damaged = original.left(1000) + journalTargetsPattern(30000, 'n') + original.mid(31000) + QByteArray(700, 'x');
            TestSupport::writeFile(songPath, damaged);
            if (situation == QLatin1String("renamed journal")) {
                TestSupport::writeFile(album + QStringLiteral("/Other.mp3"), "other");
                QString const renamed = album + QStringLiteral("/.Other.mp3.q1w2e3.journal");
                QVERIFY(QFile::rename(journalPath, renamed));
                journalPath = renamed;
            }
        } else if (situation == QLatin1String("link and dot-dot")) {
            // "config" is a link out of the album: the path reads as one of the album as text.
            QVERIFY(QFile::link(outside + QStringLiteral("/config"), album + QStringLiteral("/config")));
            journalPath = album + QStringLiteral("/..profile.a1b2c3.journal");
            TestSupport::writeFile(journalPath, plantedJournal(secret, album + QStringLiteral("/config/../.profile"), planted));
        } else if (situation == QLatin1String("absolute path elsewhere")) {
            journalPath = album + QStringLiteral("/..profile.a1b2c3.journal");
            TestSupport::writeFile(journalPath, plantedJournal(secret, secret, planted));
        } else if (situation == QLatin1String("name of another file")) {
            // The song's identity and path, in a journal named for another file.
            journalPath = album + QStringLiteral("/.Cover.mp3.a1b2c3.journal");
            TestSupport::writeFile(journalPath, plantedJournal(songPath, songPath, QByteArray(original.size(), 'X')));
        } else if (situation == QLatin1String("per-user through a link")) {
            userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/journals");
            QVERIFY(QDir().mkpath(userFolder));
            QVERIFY(QFile::link(outside, album + QStringLiteral("/home")));
            journalPath = userFolder + QStringLiteral("/k9j8h7.journal");
            TestSupport::writeFile(journalPath, plantedJournal(secret, album + QStringLiteral("/home/.profile"), planted));
        }
        QVERIFY(QFileInfo::exists(journalPath));
        // What the per-user folder keeps outlives the case's folder: it goes with the case.
        auto const forget = qScopeGuard([&] {
            if (!userFolder.isEmpty())
                QFile::remove(journalPath);
        });
        TestSupport::dateBackAnHour(journalPath);
        QByteArray const journalBytes = TestSupport::readFile(journalPath);

        if (situation == QLatin1String("renamed folder") || situation == QLatin1String("moved folder")
            || situation == QLatin1String("per-user, folder moved")) {
            QString const moved = situation.startsWith(QLatin1String("renamed"))
                                      ? place.filePath(QStringLiteral("Harbour Lights (2019)"))
                                      : place.filePath(QStringLiteral("Artists/Harbour Lights"));
            QVERIFY(QDir().mkpath(QFileInfo(moved).absolutePath()));
            QVERIFY(QFile::rename(album, moved));
            if (!perUser)
                journalPath.replace(album, moved);
            album = moved;
        }

        BufferedLogger logger;
        if (userFolder.isEmpty())
            StagedFileCommit::tidyFolder(album);
        else
            SaveJournal::recoverUserFolder();

        QString const songNow = album + QStringLiteral("/Night Ferry.mp3");
        QByteArray const expected = song == QLatin1String("original") ? original
                                    : song == QLatin1String("damaged") ? damaged
                                                                        : original;
        QVERIFY2(TestSupport::readFile(songNow) == expected, qPrintable(song));
        QVERIFY2(TestSupport::readFile(secret) == secretBytes, "the file outside the album was written");
        QCOMPARE(QFileInfo::exists(journalPath), journalStays);
        if (journalStays) {
            QCOMPARE(TestSupport::readFile(journalPath), journalBytes);
            // Told, with the journal's place.
            bool told = false;
            for (LogEvent const& event : logger.events())
                told = told || (event.type() == MessageType::Warning && event.arguments().contains(QDir::toNativeSeparators(journalPath)));
            QVERIFY2(told, "the refused journal is not named in a warning");
        } else {
            QCOMPARE(journalsIn(album), QStringList());
            QVERIFY(logger.containsId(0x6e15c0d8));
        }
    }
};

BRINDLE_TEST(TestSaveJournalTargets)
#include "TestSaveJournalTargets.moc"
