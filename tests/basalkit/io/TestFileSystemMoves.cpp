#include "tests/support/TestSupport.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <csignal>
#include <sys/resource.h>

class TestFileSystemMoves : public QObject
{
    Q_OBJECT

private slots:
    void movesAcrossFileSystems_data()
    {
        QTest::addColumn<bool>("limitFileSize");
        QTest::newRow("whole") << false;
        QTest::newRow("copy fails half-way") << true;
    }

    // Across file systems a move is a copy, then the removal of the source: a copy that stops
    // leaves no part of the file under the target's name, and the source whole.
    void movesAcrossFileSystems()
    {
        QFETCH(bool, limitFileSize);
        QTemporaryDir dir;
        QTemporaryDir shm(QStringLiteral("/dev/shm/filesystem-move-XXXXXX"));
        if (!shm.isValid())
            QSKIP("no /dev/shm on this machine");
        QString const source = dir.filePath(QStringLiteral("song.flac"));
        QByteArray const bytes = QByteArray(256 * 1024, 'x');
        TestSupport::writeFile(source, bytes);
        QString const target = shm.filePath(QStringLiteral("song.flac"));
        bool failed = false;
        {
            rlimit saved{};
            getrlimit(RLIMIT_FSIZE, &saved);
            auto const handler = std::signal(SIGXFSZ, SIG_IGN);
            if (limitFileSize) {
                rlimit limit = saved;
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
            QCOMPARE(QDir(shm.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        } else {
            QVERIFY(!QFileInfo::exists(source));
            QCOMPARE(TestSupport::readFile(target), bytes);
        }
    }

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
