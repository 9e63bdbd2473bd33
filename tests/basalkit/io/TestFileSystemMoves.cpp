/*
 * Checks that FileSystem::move_E and copy_E never lose a file or leave part of one behind. Sources
 * lie in a temporary folder, and a folder under /dev/shm serves as the other file system, which
 * forces a move to copy; tests that need it are skipped where it is absent. Copies are broken off
 * in two ways, by a limit on the file size and by killing a child process, and then both sides are
 * inspected. The remaining tests cover names that are too long and targets that exist.
 */
#include "tests/support/TestSupport.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <QtCore/QCryptographicHash>
#include <QtCore/QRandomGenerator>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class TestFileSystemMoves : public QObject
{
    Q_OBJECT

private slots:
    void movesAcrossFileSystems_data()
    {
        QTest::addColumn<bool>("limitFileSize");
        QTest::addColumn<QString>("name");
        QString const song = QStringLiteral("song.flac");
        // As long as a name can be: what the copy writes first must fit as well.
        QString const longest = QString(250, QLatin1Char('s')) + QStringLiteral(".flac");
        QTest::newRow("whole") << false << song;
        // 250 letters and the 5 of ".flac" make 255 bytes, the most that common Linux file systems
        // take, so a temporary name made by lengthening this one would be refused.
        QTest::newRow("whole, a name of 255 bytes") << false << longest;
        QTest::newRow("copy fails half-way") << true << song;
    }

    // Across file systems a move is a copy, then the removal of the source: a copy that stops
    // leaves no part of the file under the target's name, and the source whole.
    void movesAcrossFileSystems()
    {
        QFETCH(bool, limitFileSize);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QTemporaryDir shm(QStringLiteral("/dev/shm/filesystem-move-XXXXXX"));
        if (!shm.isValid())
            QSKIP("no /dev/shm on this machine");
        QString const source = dir.filePath(name);
        QByteArray const bytes = QByteArray(256 * 1024, 'x');
        TestSupport::writeFile(source, bytes);
        QString const target = shm.filePath(name);
        bool failed = false;
        {
            // The limit and the signal handler belong to the whole process, so both are saved here
            // and put back before any check can return from the test.
            rlimit saved{};
            getrlimit(RLIMIT_FSIZE, &saved);
            // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
            // signal ignored the write fails with an error instead, which move_E can report.
            auto const handler = std::signal(SIGXFSZ, SIG_IGN);
            if (limitFileSize) {
                rlimit limit = saved;
                // The file has 256 KiB, so the copy stops after a quarter of it. Only the soft
                // limit is lowered: an ordinary process may raise that again, but not a lowered
                // hard limit.
                limit.rlim_cur = 64 * 1024;
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            try {
                FileSystem::move_E(source, target);
            } catch (Exception const&) {
                failed = true;
            }
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, handler);
        }
        QCOMPARE(failed, limitFileSize);
        if (limitFileSize) {
            QCOMPARE(TestSupport::readFile(source), bytes);
            // Hidden files count too, so a leftover under a temporary dotted name would be found.
            QCOMPARE(QDir(shm.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        } else {
            QVERIFY(!QFileInfo::exists(source));
            QCOMPARE(TestSupport::readFile(target), bytes);
        }
    }

    // A process killed at any moment while it moves files to another file system leaves each
    // file whole in at least one place, and never a part of one under its name.
    void killedWhileMovingAcrossFileSystems()
    {
        QTemporaryDir dir;
        QTemporaryDir shm(QStringLiteral("/dev/shm/filesystem-kill-XXXXXX"));
        if (!shm.isValid())
            QSKIP("no /dev/shm on this machine");
        int const fileCount = 10;
        qint64 const fileSize = 1024 * 1024;
        QList<QByteArray> hashes;
        for (int i = 0; i < fileCount; ++i) {
            // Each file is filled with its own letter, "a" to "j", so the hashes also tell one
            // file from another.
            QByteArray const bytes(fileSize, char('a' + i));
            hashes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
        }
        // A file that is missing or cannot be opened gives an empty array, which equals no MD5
        // hash and so counts as not whole.
        auto const hashOf = [](QString const& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5)
                                                  : QByteArray();
        };
        for (int round = 0; round < 10; ++round) {
            QString const from = dir.filePath(QStringLiteral("from%1").arg(round));
            QString const to = shm.filePath(QStringLiteral("to%1").arg(round));
            QDir().mkpath(from);
            QDir().mkpath(to);
            for (int i = 0; i < fileCount; ++i)
                TestSupport::writeFile(from + QStringLiteral("/%1.flac").arg(i), QByteArray(fileSize, char('a' + i)));
            // Killed once the other file system holds a random share of the bytes.
            qint64 const killAt = static_cast<qint64>(QRandomGenerator::global()->bounded(static_cast<double>(fileSize * fileCount)));
            pid_t const child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                for (int i = 0; i < fileCount; ++i) {
                    // A failed move must not let an exception leave the child's loop; the checks
                    // in the parent judge the result.
                    try {
                        FileSystem::move_E(from + QStringLiteral("/%1.flac").arg(i), to + QStringLiteral("/%1.flac").arg(i));
                    } catch (...) {
                    }
                }
                // The child must end here: returning from the test would destroy its copies of dir
                // and shm and so remove the folders the parent still uses. _exit also skips exit
                // handlers and the flushing of inherited buffers.
                _exit(0);
            }
            // Polls without a pause to catch the moment closely. Hidden files are added up as
            // well, so a copy still under a temporary name counts. The loop also ends when the
            // child has finished by itself.
            for (;;) {
                qint64 bytes = 0;
                for (QFileInfo const& info : QDir(to).entryInfoList(QDir::Files | QDir::Hidden))
                    bytes += info.size();
                int status = 0;
                if (bytes >= killAt || waitpid(child, &status, WNOHANG) == child)
                    break;
            }
            kill(child, SIGKILL);
            // SIGKILL takes effect at some later moment, so the parent waits until the child is
            // gone before it looks at the files.
            waitpid(child, nullptr, 0);
            for (int i = 0; i < fileCount; ++i) {
                QString const source = from + QStringLiteral("/%1.flac").arg(i);
                QString const target = to + QStringLiteral("/%1.flac").arg(i);
                bool const sourceWhole = hashOf(source) == hashes.at(i);
                bool const targetWhole = hashOf(target) == hashes.at(i);
                // Both places may hold the file whole, as when the kill falls between the copy and
                // the removal of the source. What must not happen is that neither does, or that a
                // partial file stands under either name.
                QVERIFY2(sourceWhole || targetWhole, qPrintable(source));
                QVERIFY2(!QFileInfo::exists(target) || targetWhole, qPrintable(target));
                QVERIFY2(!QFileInfo::exists(source) || sourceWhole, qPrintable(source));
            }
            // Clears up to 10 MiB per round, so the rounds do not pile up in /dev/shm, which is
            // held in memory.
            QDir(from).removeRecursively();
            QDir(to).removeRecursively();
        }
    }

    // A name the file system refuses as too long is said to be so; nothing is written or moved.
    void namesTooLong_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("otherFileSystem");
        QTest::newRow("move") << true << false;
        QTest::newRow("move to another file system") << true << true;
        QTest::newRow("copy") << false << false;
    }

    void namesTooLong()
    {
        QFETCH(bool, move);
        QFETCH(bool, otherFileSystem);
        QTemporaryDir dir;
        QTemporaryDir shm(QStringLiteral("/dev/shm/filesystem-name-XXXXXX"));
        if (otherFileSystem && !shm.isValid())
            QSKIP("no /dev/shm on this machine");
        QString const source = dir.filePath(QStringLiteral("song.mp3"));
        TestSupport::writeFile(source, "song");
        QString const folder = otherFileSystem ? shm.path() : dir.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(folder));
        // 252 letters and the 4 of ".mp3" make 256 bytes, one more than the usual limit of 255.
        // The source has a short name, so only the target can be refused.
        QString const target = folder + QLatin1Char('/') + QString(252, QLatin1Char('n')) + QStringLiteral(".mp3");
        unsigned int id = 0;
        try {
            if (move)
                FileSystem::move_E(source, target);
            else
                FileSystem::copy_E(source, target);
        } catch (Exception const& e) {
            id = e.id();
        }
        QCOMPARE(id, FileSystem::nameTooLongId);
        QCOMPARE(TestSupport::readFile(source), QByteArray("song"));
        // Folders and hidden entries are included to catch leftovers of any kind; "." and ".." are
        // excluded, as they would keep the list from being empty.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // Both files are in one folder, where a plain POSIX rename would silently replace the target.
    // The move has to refuse instead and leave both files as they were.
    void neverReplacesATarget()
    {
        QTemporaryDir dir;
        QString const source = dir.filePath(QStringLiteral("a.mp3"));
        QString const target = dir.filePath(QStringLiteral("b.mp3"));
        TestSupport::writeFile(source, "source");
        TestSupport::writeFile(target, "target");
        QVERIFY_EXCEPTION_THROWN(FileSystem::move_E(source, target), Exception);
        QCOMPARE(TestSupport::readFile(source), QByteArray("source"));
        QCOMPARE(TestSupport::readFile(target), QByteArray("target"));
    }
};

BRINDLE_TEST(TestFileSystemMoves)
#include "TestFileSystemMoves.moc"
