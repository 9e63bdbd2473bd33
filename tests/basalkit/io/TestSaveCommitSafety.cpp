#include "basalkit/io/FileStream.h"
#include "basalkit/io/SaveJournal.h"
#include "basalkit/io/StagedFileCommit.h"
#include "basalkit/io/StagedStream.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QByteArray commitPattern(int size, char first = 'A')
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(first + (i * 11) % 19);
    return bytes;
}

struct stat statOf(QString const& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

QStringList entriesOf(QString const& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Inserts bytes at the head of the file and commits: a change that needs a new file or a move.
StagedFileCommit::Method growHead_E(QString const& path, QByteArray const& head)
{
    FileStream file(path);
    file.open_E(QIODevice::ReadWrite);
    StagedStream staged(&file);
    staged.seek_E(0);
    staged.insert_E(head);
    StagedFileCommit::Method const method = StagedFileCommit::commit_E(&staged);
    file.device()->close();
    return method;
}

// Runs as another user (effective ids) for the life of the object.
class OtherUser
{
public:
    OtherUser(uid_t uid, gid_t gid)
    {
        _ok = ::setegid(gid) == 0 && ::seteuid(uid) == 0;
    }
    ~OtherUser()
    {
        (void)::seteuid(0);
        (void)::setegid(0);
    }
    bool ok() const { return _ok; }

private:
    bool _ok = false;
};

QByteArray runTool(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray("failed");
}

} // namespace

// What the commit of a save keeps of the file it replaces, when it writes in place instead, what
// it tidies of the saves killed before, and how a save killed while it moved bytes is undone.
class TestSaveCommitSafety : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

private slots:
    void initTestCase() { QVERIFY(_dir.isValid()); }

    // Hidden files of killed saves go with any save in their folder (of any file, in any way),
    // when they are this user's and no running save holds them (the copies of earlier versions,
    // which held no lock, when they are older than the process); nothing else goes.
    void leftoversOfKilledSaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removed");
        QTest::newRow("copy of a killed save") << ".brindletune-k3j9x0a2b7qm.saving" << "old" << true;
        QTest::newRow("copy of a save killed since this process started")
            << ".brindletune-k3j9x0a2b7qm.saving" << "new" << true;
        QTest::newRow("copy of a running save") << ".brindletune-k3j9x0a2b7qm.saving" << "locked" << false;
        QTest::newRow("journal of a killed save, cut short")
            << ".brindletune-0123456789abcdef-k3j9x0a2b7qm.journal" << "new" << true;
        QTest::newRow("another user's copy of ours") << ".brindletune-k3j9x0a2b7qm.saving" << "other user" << false;
        QTest::newRow("a link named like a copy of ours") << ".brindletune-k3j9x0a2b7qm.saving" << "link" << false;
        QTest::newRow("a random part too short") << ".brindletune-k3j9x0a2b7q.saving" << "old" << false;
        QTest::newRow("copy of the saved file, earlier version") << ".song.flac.Ab12cd.saving" << "old" << true;
        QTest::newRow("copy of another file") << ".other.flac.x9y8z7.saving" << "old" << true;
        QTest::newRow("journal cut short") << ".other.flac.q1w2e3.journal" << "old" << true;
        QTest::newRow("copy being written by this process") << ".other.flac.Ab12cd.saving" << "new" << false;
        QTest::newRow("another user's copy") << ".other.flac.Ab12cd.saving" << "other user" << false;
        QTest::newRow("a link named like a copy") << ".other.flac.Ab12cd.saving" << "link" << false;
        QTest::newRow("no random part") << ".song.flac.toolong1.saving" << "old" << false;
        QTest::newRow("another hidden file") << ".song.flac.notes" << "old" << false;
    }

    void leftoversOfKilledSaves()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        if (kind == QLatin1String("other user") && !TestSupport::runningAsRoot())
            QSKIP("only root can give a file to another user");
        for (QString const& save : {QStringLiteral("replaced"), QStringLiteral("in place"), QStringLiteral("unchanged")}) {
            QTemporaryDir folder(_dir.filePath(QStringLiteral("leftovers-XXXXXX")));
            QString const path = folder.filePath(QStringLiteral("song.flac"));
            TestSupport::writeFile(path, commitPattern(300));
            QString const leftover = folder.filePath(name);
            QString const target = folder.filePath(QStringLiteral("elsewhere"));
            if (kind == QLatin1String("link")) {
                TestSupport::writeFile(target, "not ours to remove");
                TestSupport::dateBackAnHour(target);
                QVERIFY(QFile::link(target, leftover));
            } else {
                TestSupport::writeFile(leftover, "partial");
                if (kind == QLatin1String("other user"))
                    QCOMPARE(::chown(QFile::encodeName(leftover).constData(), 65534, 65534), 0);
            }
            if (kind != QLatin1String("new"))
                TestSupport::dateBackAnHour(leftover);
            // A save that runs holds its copy locked.
            int const held = kind == QLatin1String("locked") ? ::open(QFile::encodeName(leftover).constData(), O_RDONLY) : -1;
            if (held >= 0)
                QCOMPARE(::flock(held, LOCK_EX), 0);

            FileStream file(path);
            file.open_E(QIODevice::ReadWrite);
            StagedStream staged(&file);
            if (save == QLatin1String("replaced")) {
                staged.insert_E("new head");
            } else if (save == QLatin1String("in place")) {
                staged.write_E("new head");
            }
            StagedFileCommit::Method const method = StagedFileCommit::commit_E(&staged);
            file.device()->close();
            if (held >= 0)
                ::close(held);
            QCOMPARE(method == StagedFileCommit::Method::Unchanged, save == QLatin1String("unchanged"));
            QVERIFY2(QFileInfo(leftover).exists() || QFileInfo(leftover).isSymLink() || removed, qPrintable(save));
            QVERIFY2(!(QFileInfo(leftover).exists() || QFileInfo(leftover).isSymLink()) || !removed, qPrintable(save));
            if (kind == QLatin1String("link"))
                QCOMPARE(TestSupport::readFile(target), QByteArray("not ours to remove"));
        }
    }

    // Whatever a file's name, the hidden file a save writes beside it fits wherever the name fits:
    // names of 255 bytes (the most a file system takes) in ASCII and in characters of two and three
    // bytes, and a short name at the end of a path of nearly the system's longest, grow in a new
    // copy and in place beside a second hard link (with a journal beside the file).
    void longestNamesGrow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("longPath");
        for (auto const& [kind, character] : TestSupport::nameCharacters())
            QTest::addRow("255 bytes of %s", qPrintable(kind)) << TestSupport::textOfBytes(character, 251) + QStringLiteral(".mp3")
                                                                << false;
        QTest::newRow("a short name at the end of a long path") << QStringLiteral("x.m4a") << true;
    }

    void longestNamesGrow()
    {
        QFETCH(QString, name);
        QFETCH(bool, longPath);
        QTemporaryDir root(_dir.filePath(QStringLiteral("long-XXXXXX")));
        QString folder = root.filePath(QStringLiteral("album"));
        // Folders up to a few bytes short of the longest path: no hidden name of any length fits
        // after it, nor the path of the final name plus a suffix.
        while (longPath && folder.toUtf8().size() + 1 + name.toUtf8().size() < 4080)
            folder += QLatin1Char('/') + QString(std::min(250, 4080 - int(folder.toUtf8().size()) - 8), QLatin1Char('d'));
        QVERIFY(QDir().mkpath(folder));
        QString const path = folder + QLatin1Char('/') + name;
        QVERIFY(QFile::encodeName(path).size() < 4096);
        QByteArray const original = commitPattern(5000);
        for (bool const linked : {false, true}) {
            TestSupport::writeFile(path, original);
            QString const link = root.filePath(QStringLiteral("second"));
            if (linked)
                QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
            QByteArray const head = commitPattern(300, linked ? 'k' : 'h');
            QCOMPARE(growHead_E(path, head),
                     linked ? StagedFileCommit::Method::MovedInPlace : StagedFileCommit::Method::Replaced);
            QCOMPARE(TestSupport::readFile(path), head + original);
            QCOMPARE(entriesOf(folder), QStringList{name});
            if (linked)
                QVERIFY(QFile::remove(link));
        }
    }

    // The copy that replaces a file has the old file's mode from the start: a kill leaves no copy
    // that others could read where the file was closed to them, nor one they cannot.
    void copyHasTheFinalModeFromTheStart()
    {
        QString const path = _dir.filePath(QStringLiteral("moded.bin"));
        TestSupport::writeFile(path, commitPattern(4000));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0604), 0);
        QList<mode_t> seen;
        StagedFileCommit::setStepHookForTests([&](StagedFileCommit::Step step, QString const&) {
            if (step != StagedFileCommit::Step::Copied)
                return;
            for (QString const& name : QDir(_dir.path()).entryList({QStringLiteral(".*.saving")}, QDir::Files | QDir::Hidden))
                seen.append(statOf(_dir.filePath(name)).st_mode & 07777);
        });
        QCOMPARE(growHead_E(path, "head"), StagedFileCommit::Method::Replaced);
        StagedFileCommit::setStepHookForTests(nullptr);
        QCOMPARE(seen, QList<mode_t>{0604});
        QCOMPARE(statOf(path).st_mode & 07777, mode_t(0604));
    }

    // A replaced file keeps its extended attributes and its access control list; where the new
    // file cannot keep what the old one has (its owner), the bytes move in place.
    void replacedFileKeepsWhatItHad_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<unsigned int>("logId");
        QTest::newRow("extended attribute") << "extended attribute" << true << 0x81f538eeu;
        QTest::newRow("access control list") << "access control list" << true << 0x81f538eeu;
        QTest::newRow("another user's file, kept by root") << "root saves another user's file" << true << 0x81f538eeu;
        QTest::newRow("another user's file in a shared folder") << "shared folder" << false << 0x71c3d5aau;
        QTest::newRow("another user's file in a sticky folder") << "sticky folder" << false << 0x71c3d5aau;
    }

    void replacedFileKeepsWhatItHad()
    {
        QFETCH(QString, situation);
        QFETCH(bool, replaced);
        QFETCH(unsigned int, logId);
        bool const otherUser = situation.endsWith(QLatin1String("folder")) || situation.startsWith(QLatin1String("root"));
        if (otherUser && !TestSupport::runningAsRoot())
            QSKIP("needs root to act for a second user");
        // A folder every user reaches, for the second user.
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/shared-XXXXXX"));
        QString const path = folder.filePath(QStringLiteral("song.flac"));
        QByteArray const original = commitPattern(6000);
        TestSupport::writeFile(path, original);
        QByteArray const encoded = QFile::encodeName(path);
        QByteArray acl;
        if (situation == QLatin1String("extended attribute")) {
            if (::setxattr(encoded.constData(), "user.rating", "5", 1, 0) != 0)
                QSKIP(qPrintable(QStringLiteral("the file system keeps no extended attributes: %1")
                                     .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        } else if (situation == QLatin1String("access control list")) {
            if (TestSupport::findProgram(QStringLiteral("setfacl")).isEmpty())
                QSKIP("setfacl is not installed");
            QCOMPARE(::chmod(encoded.constData(), 0640), 0);
            if (runTool(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:nobody:r--"), path})
                == "failed")
                QSKIP("the file system keeps no access control lists");
            acl = runTool(QStringLiteral("getfacl"), {QStringLiteral("-c"), QStringLiteral("-p"), path});
        } else {
            QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(),
                             situation == QLatin1String("sticky folder") ? 01777 : 0777),
                     0);
            QCOMPARE(::chmod(encoded.constData(), 0666), 0);
            if (situation.startsWith(QLatin1String("root")))
                QCOMPARE(::chown(encoded.constData(), 65534, 65534), 0);
        }
        struct stat const before = statOf(path);

        BufferedLogger logger;
        StagedFileCommit::Method method = StagedFileCommit::Method::Unchanged;
        QByteArray const head = commitPattern(100, 'a');
        if (situation.endsWith(QLatin1String("folder"))) {
            OtherUser const nobody(65534, 65534);
            QVERIFY(nobody.ok());
            method = growHead_E(path, head);
        } else {
            method = growHead_E(path, head);
        }
        QCOMPARE(method, replaced ? StagedFileCommit::Method::Replaced : StagedFileCommit::Method::MovedInPlace);
        QVERIFY(logger.containsId(logId));
        QCOMPARE(TestSupport::readFile(path), head + original);
        struct stat const after = statOf(path);
        QCOMPARE(after.st_ino != before.st_ino, replaced);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
        if (situation == QLatin1String("extended attribute")) {
            char value[8] = {};
            QCOMPARE(::getxattr(encoded.constData(), "user.rating", value, sizeof value), ssize_t(1));
            QCOMPARE(value[0], '5');
        }
        if (!acl.isEmpty())
            QCOMPARE(runTool(QStringLiteral("getfacl"), {QStringLiteral("-c"), QStringLiteral("-p"), path}), acl);
        QCOMPARE(entriesOf(folder.path()), QStringList{QStringLiteral("song.flac")});
    }

    // A journal left by a save killed while it moved bytes puts them back at the next save in its
    // folder; one cut short goes; one of a save still running in this process, or of a file that
    // another file has replaced since, stays.
    void journalOfAKilledSave_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("journalStays");
        QTest::newRow("killed half-way") << "half-way" << true << false;
        QTest::newRow("killed after the move") << "moved" << true << false;
        QTest::newRow("killed before the move") << "untouched" << true << false;
        QTest::newRow("journal cut short") << "cut short" << false << false;
        // The journal holds the only copy of the old bytes: it stays for the file it was made for.
        QTest::newRow("file replaced since") << "replaced" << false << true;
        QTest::newRow("save of this process") << "running" << false << true;
        // A helper process this one started, killed: its journal is younger than this process.
        QTest::newRow("killed half-way, since this process started") << "half-way, young" << true << false;
    }

    void journalOfAKilledSave()
    {
        QFETCH(QString, state);
        QFETCH(bool, restored);
        QFETCH(bool, journalStays);
        QTemporaryDir folder(_dir.filePath(QStringLiteral("journal-XXXXXX")));
        QString const path = folder.filePath(QStringLiteral("song.mp3"));
        QByteArray const original = commitPattern(50000);
        TestSupport::writeFile(path, original);
        QString journalPath;
        // A save still running holds its journal.
        std::unique_ptr<SaveJournal> running;
        {
            int const fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            QVERIFY(fd >= 0);
            std::unique_ptr<SaveJournal> journal = SaveJournal::create_E(fd, path, 1000, QStringLiteral("song.mp3"));
            ::close(fd);
            QVERIFY(journal);
            journalPath = journal->path();
            // Else the save is killed: the journal stays.
            if (state == QLatin1String("running"))
                running = std::move(journal);
        }
        QVERIFY(QFileInfo(journalPath).absolutePath() == folder.path());
        QByteArray now = original;
        if (state.startsWith(QLatin1String("half-way"))) {
            now = original.left(1000) + commitPattern(30000, 'n') + original.mid(31000) + QByteArray(700, 'x');
        } else if (state == QLatin1String("moved")) {
            now = original.left(1000) + commitPattern(60000, 'n');
        } else if (state == QLatin1String("cut short")) {
            QVERIFY(QFile::resize(journalPath, QFileInfo(journalPath).size() - 10));
            now = original.left(1000) + commitPattern(100, 'n');
        }
        if (state == QLatin1String("replaced")) {
            QVERIFY(QFile::remove(path));
            now = commitPattern(500, 'r');
        }
        if (state != QLatin1String("untouched"))
            TestSupport::writeFile(path, now);
        if (state != QLatin1String("running") && !state.endsWith(QLatin1String("young")))
            TestSupport::dateBackAnHour(journalPath);

        StagedFileCommit::tidyFolder(folder.path());
        QCOMPARE(TestSupport::readFile(path), restored ? original : now);
        QCOMPARE(QFileInfo::exists(journalPath), journalStays);
    }
};

BRINDLE_TEST(TestSaveCommitSafety)
#include "TestSaveCommitSafety.moc"
