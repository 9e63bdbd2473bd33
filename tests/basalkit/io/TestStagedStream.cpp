/*
 * Checks that edits staged over a base stream read back like the same edits made directly, and
 * that committing them yields those bytes in memory and on disk. A list of Edit values runs
 * against a plain MemoryStream, whose result is the expected content, and against a StagedStream,
 * which is then committed in place or through StagedFileCommit. The memory tests look at the order
 * and chunking of the writes; the file tests look at the method chosen, inode, permissions,
 * identity and folder contents. The move chunk size is a static setting shared by the tests, so it
 * is reset after each one.
 */
#include "basalkit/io/FileIdentity.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/io/StagedFileCommit.h"
#include "basalkit/io/StagedStream.h"
#include "basalkit/io/StreamMoveChunk.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The value at i is first plus (i * 7) mod 23. As 7 and 23 share no factor, the bytes run through
// 23 different values before they repeat, so a block that lands a few bytes off shows in a
// comparison. With 'A' they stay within 'A' to 'W' and with 'a' within 'a' to 'w', which keeps old
// and new content apart.
QByteArray patternBytes(int size, char first = 'A')
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(first + (i * 7) % 23);
    return bytes;
}

// One edit, applied the same way to a plain stream and to a staged one.
struct Edit
{
    enum Kind { Write, Insert, Remove, Resize } kind;
    qint64 position;
    QByteArray bytes;
    // For Remove the number of bytes to take out, for Resize the new total size; Write and Insert
    // leave it 0 and take their length from bytes.
    qint64 count;

    void apply(IoStream* stream) const
    {
        if (kind == Resize) {
            stream->resize_E(count);
            return;
        }
        stream->seek_E(position);
        if (kind == Write)
            stream->write_E(bytes);
        else if (kind == Insert)
            stream->insert_E(bytes);
        else
            stream->remove_E(count);
    }
};

using Edits = QList<Edit>;

// The order matters: each position refers to the content as the edits before it left it, not to
// the original.
void applyAll(Edits const& edits, IoStream* stream)
{
    for (Edit const& edit : edits)
        edit.apply(stream);
}

Edit write(qint64 at, QByteArray const& bytes) { return {Edit::Write, at, bytes, 0}; }
Edit insert(qint64 at, QByteArray const& bytes) { return {Edit::Insert, at, bytes, 0}; }
Edit remove(qint64 at, qint64 count) { return {Edit::Remove, at, QByteArray(), count}; }
Edit resize(qint64 size) { return {Edit::Resize, 0, QByteArray(), size}; }

// The file's inode, to tell a replaced file from one written in place.
ino_t inodeOf(QString const& path)
{
    // stat follows symbolic links, so this is the inode of the file a link points to. A failed
    // call gives 0.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

mode_t modeOf(QString const& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Hidden and system entries are listed too, so a leftover temporary file shows up whatever its
// name; the sort by name makes two listings comparable.
QStringList folderEntries(QString const& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

Q_DECLARE_METATYPE(Edits)
Q_DECLARE_METATYPE(StagedFileCommit::Method)
Q_DECLARE_METATYPE(StagedFileCommit::Blocks)

class TestStagedStream : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

    QString writeFixture(QString const& name, QByteArray const& bytes)
    {
        QString const path = _dir.filePath(name);
        // Data rows reuse the same name. Removing the file first gives each row a fresh one,
        // without the permissions a former row set.
        QFile::remove(path);
        TestSupport::writeFile(path, bytes);
        return path;
    }

    // Stages the edits over the file and commits them; the method used, and in saved the identity
    // the commit tells of the file it left.
    static StagedFileCommit::Method commitEdits_E(QString const& path, Edits const& edits,
                                                 StagedFileCommit::Blocks blocks = StagedFileCommit::Blocks::Linked,
                                                 FileIdentity* saved = nullptr)
    {
        FileStream file(path);
        file.open_E(QIODevice::ReadWrite);
        StagedStream staged(&file);
        applyAll(edits, &staged);
        StagedFileCommit::Method const method = StagedFileCommit::commit_E(&staged, blocks, FileIdentity(), saved);
        file.device()->close();
        return method;
    }

    static QByteArray edited(QByteArray const& bytes, Edits const& edits)
    {
        MemoryStream direct(bytes, QIODevice::ReadWrite);
        applyAll(edits, &direct);
        return direct.data_E();
    }

private slots:
    // QtTest calls this after each test function and each data row, also when a check failed and
    // left the function early. A chunk size of 3 set by one test can therefore not reach the next.
    void cleanup() { StreamMoveChunk::setMoveChunkSizeForTests(0); }

    // Named edits: what the staged stream reads, whether the base's bytes keep their offsets, and
    // the base after an in-place commit in chunks of 3 bytes.
    void edits_data()
    {
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<bool>("inPlace");
        QByteArray const tag = patternBytes(9, 'a');
        QTest::newRow("nothing") << Edits{} << true;
        QTest::newRow("overwrite inside") << Edits{write(10, tag)} << true;
        QTest::newRow("write over the end") << Edits{write(95, tag)} << true;
        QTest::newRow("write past the end") << Edits{write(120, tag)} << true;
        QTest::newRow("cut the end") << Edits{resize(60)} << true;
        QTest::newRow("grow the head") << Edits{insert(0, tag)} << false;
        QTest::newRow("shrink the head") << Edits{remove(0, 17)} << false;
        // Five bytes out and nine in: the base's bytes from offset 5 on move up by 4, so they do
        // not keep their offsets.
        QTest::newRow("replace the head by a longer one") << Edits{remove(0, 5), insert(0, tag)} << false;
        QTest::newRow("grow the head, cut the end") << Edits{insert(4, tag), resize(50)} << false;
        // Needs moves in both directions: base bytes 5 to 29 go up by 9, 50 to 80 go down by 11
        // and 81 to 99 go down by 2.
        QTest::newRow("one block out, two in") << Edits{remove(30, 20), insert(5, tag), insert(70, tag)} << false;
        // No byte of the base survives, so none has to move and the result counts as in place.
        QTest::newRow("everything new") << Edits{resize(0), write(0, tag)} << true;
    }

    void edits()
    {
        QFETCH(Edits, edits);
        QFETCH(bool, inPlace);
        QByteArray const original = patternBytes(100);
        QByteArray const expected = edited(original, edits);

        MemoryStream base(original, QIODevice::ReadWrite);
        StagedStream staged(&base);
        applyAll(edits, &staged);
        QCOMPARE(staged.data_E(), expected);
        QCOMPARE(staged.size(), qint64(expected.size()));
        QCOMPARE(base.data_E(), original);
        QCOMPARE(staged.isUnchanged(), edits.isEmpty());
        QCOMPARE(staged.keepsBaseInPlace(), inPlace);

        // Chunks of 3 bytes are smaller than the 9-byte tag and the blocks that move, so a move is
        // split into several steps and a wrong copy direction would overwrite bytes not yet moved.
        StreamMoveChunk::setMoveChunkSizeForTests(3);
        staged.commitInPlace_E();
        QCOMPARE(base.data_E(), expected);
    }

    // Random edits in random chunk sizes give the same bytes as the same edits made directly, before
    // and after the in-place commit.
    void randomEditsMatchDirectEdits()
    {
        // A fixed seed gives the same edits in each run, so a failing round can be repeated.
        QRandomGenerator random(20261217);
        for (int round = 0; round < 400; ++round) {
            QByteArray const original = patternBytes(random.bounded(0, 120), char('A' + round % 5));
            Edits edits;
            // Follows the length of the content after each edit, so that the next position and
            // count stay inside it.
            qint64 size = original.size();
            for (int i = random.bounded(1, 8); i > 0; --i) {
                // The upper bound of bounded is exclusive; size + 1 lets a position fall on the
                // end itself, where a write or an insert appends.
                qint64 const at = random.bounded(int(size) + 1);
                QByteArray const bytes = patternBytes(random.bounded(1, 40), char('a' + i));
                switch (random.bounded(4)) {
                case 0:
                    edits.append(write(at, bytes));
                    size = std::max(size, at + bytes.size());
                    break;
                case 1:
                    edits.append(insert(at, bytes));
                    size += bytes.size();
                    break;
                case 2: {
                    qint64 const count = random.bounded(int(size - at) + 1);
                    edits.append(remove(at, count));
                    size -= count;
                    break;
                }
                default:
                    // Gives 0 to size + 29, so it cuts or grows; the 30 also keeps the bound above
                    // zero once the content is empty.
                    size = random.bounded(int(size) + 30);
                    edits.append(resize(size));
                }
            }
            QByteArray const expected = edited(original, edits);
            MemoryStream base(original, QIODevice::ReadWrite);
            StagedStream staged(&base);
            applyAll(edits, &staged);
            QCOMPARE(staged.data_E(), expected);
            StreamMoveChunk::setMoveChunkSizeForTests(random.bounded(1, 8));
            staged.commitInPlace_E();
            QCOMPARE(base.data_E(), expected);
        }
    }

    // A change that takes more than one step in place (bytes that move, a header and a block far
    // from it, a write and a cut) replaces the file by a complete new one with the old one's
    // permissions; a change of one step is written in place, and so are self-contained blocks
    // that leave the file no shorter, each whole.
    void commitToFile_data()
    {
        using M = StagedFileCommit::Method;
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<StagedFileCommit::Blocks>("blocks");
        QTest::addColumn<StagedFileCommit::Method>("method");
        auto const linked = StagedFileCommit::Blocks::Linked;
        auto const selfContained = StagedFileCommit::Blocks::SelfContained;
        QByteArray const head = patternBytes(50, 'a');
        QByteArray const trailer = patternBytes(128, 'b');
        QTest::newRow("unchanged") << Edits{} << linked << M::Unchanged;
        QTest::newRow("tag rewritten in its room") << Edits{write(0, head)} << linked << M::InPlace;
        QTest::newRow("tag added at the end") << Edits{write(1000, head)} << linked << M::InPlace;
        QTest::newRow("tag at the end grows") << Edits{write(990, head)} << linked << M::InPlace;
        QTest::newRow("tag cut from the end") << Edits{resize(872)} << linked << M::InPlace;
        // The first 12 bytes are written with the values they already have. Only the block at 1000
        // is a change, so the commit still takes one step.
        QTest::newRow("header written as it was, block added at the end")
            << Edits{write(0, patternBytes(1000).left(12)), write(1000, head)} << linked << M::InPlace;
        QTest::newRow("header changed, block added at the end")
            << Edits{write(4, "\x10\x20\x30\x40"), write(1000, head)} << linked << M::Replaced;
        QTest::newRow("header changed, end cut") << Edits{write(4, "\x10\x20\x30\x40"), resize(872)} << linked << M::Replaced;
        // Both blocks fit in their room and the size stays, yet a stop between the two writes
        // would leave one new block and one old, so linked blocks call for a replacement.
        QTest::newRow("two tags rewritten in their room") << Edits{write(0, head), write(872, trailer)} << linked << M::Replaced;
        QTest::newRow("tag at the end rewritten shorter") << Edits{write(872, head), resize(922)} << linked << M::Replaced;
        QTest::newRow("everything rewritten") << Edits{write(0, patternBytes(1200, 'c'))} << linked << M::Replaced;
        QTest::newRow("tag grows at the head") << Edits{insert(0, head)} << linked << M::Replaced;
        QTest::newRow("tag shrinks at the head") << Edits{remove(0, 10)} << linked << M::Replaced;
        QTest::newRow("self-contained tags rewritten in their room")
            << Edits{write(0, head), write(872, trailer)} << selfContained << M::InPlace;
        QTest::newRow("self-contained tag rewritten, one added at the end")
            << Edits{write(0, head), write(1000, trailer)} << selfContained << M::InPlace;
        QTest::newRow("self-contained tag rewritten, end cut")
            << Edits{write(0, head), resize(872)} << selfContained << M::Replaced;
        QTest::newRow("self-contained tag grows at the head") << Edits{insert(0, head)} << selfContained << M::Replaced;
    }

    void commitToFile()
    {
        QFETCH(Edits, edits);
        QFETCH(StagedFileCommit::Blocks, blocks);
        QFETCH(StagedFileCommit::Method, method);
        QByteArray const original = patternBytes(1000);
        QString const path = writeFixture(QStringLiteral("commit.bin"), original);
        // Set explicitly so that the result does not hang on the umask; a replacement file has to
        // carry it over.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        ino_t const inode = inodeOf(path);
        QStringList const entries = folderEntries(_dir.path());

        FileIdentity saved;
        QCOMPARE(commitEdits_E(path, edits, blocks, &saved), method);
        QCOMPARE(TestSupport::readFile(path), edited(original, edits));
        // The old file still exists while its replacement is written beside it, so the two cannot
        // share an inode number: a different inode means replaced, the same one means written in
        // place.
        QCOMPARE(inodeOf(path) != inode, method == StagedFileCommit::Method::Replaced);
        // What the commit tells is the file as it is now, its change time included: a later step
        // that checks the file against it (an add to the library) takes it as unchanged.
        if (method != StagedFileCommit::Method::Unchanged)
            QVERIFY(FileIdentity::ofPath(path).isUnchangedSince(saved));
        QCOMPARE(modeOf(path), mode_t(0640));
        QCOMPARE(folderEntries(_dir.path()), entries);
    }

    // A longer content whose old bytes keep their offsets is written past the old end first: the
    // file has its new size, with the old content whole, before the first write inside the old end.
    void growthInPlaceWritesPastTheEndFirst_data()
    {
        QTest::addColumn<Edits>("edits");
        QTest::newRow("header and a block at the end") << Edits{write(4, "\x10\x20\x30\x40"), write(100, patternBytes(30, 'a'))};
        QTest::newRow("tag at the head, one past the end")
            << Edits{write(0, patternBytes(20, 'a')), write(60, "x"), write(130, patternBytes(9, 'b'))};
    }

    void growthInPlaceWritesPastTheEndFirst()
    {
        QFETCH(Edits, edits);
        QByteArray const original = patternBytes(100);
        QByteArray const expected = edited(original, edits);
        MemoryStream base(original, QIODevice::ReadWrite);
        StagedStream staged(&base);
        applyAll(edits, &staged);
        // state replays the steps on a copy of the old content, and states keeps a snapshot after
        // each one, as a reader would find the file if the commit stopped there.
        QByteArray state = original;
        QList<QByteArray> states;
        // QFAIL only leaves the lambda, but it marks the test as failed. The edits here insert and
        // remove nothing, so the old bytes keep their offsets.
        staged.forEachInPlaceStep([](qint64, qint64, qint64) { QFAIL("nothing moves"); },
                                  [&](qint64 at, QByteArray const& bytes) {
                                      if (state.size() < at + bytes.size())
                                          state.resize(int(at + bytes.size()));
                                      state.replace(int(at), bytes.size(), bytes);
                                      states.append(state);
                                  });
        QVERIFY(!states.isEmpty());
        QCOMPARE(states.last(), expected);
        // The first snapshot whose leading 100 bytes are no longer the old content, which is the
        // first write inside the old end.
        auto const firstInside = std::find_if(states.begin(), states.end(),
                                              [&](QByteArray const& bytes) { return !bytes.startsWith(original); });
        // At least one snapshot has to come before it. The last of these already has the final
        // size, 130 bytes in the first row and 139 in the second.
        QVERIFY(firstInside != states.begin());
        QCOMPARE(std::prev(firstInside)->size(), expected.size());
    }

    // Where no copy can be made the bytes move in place, with the reason in the log.
    void fallsBackToMovingInPlace_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<unsigned int>("logId");
        QTest::newRow("hard link") << QStringLiteral("hard link") << 0x1dbec212u;
        QTest::newRow("read-only folder") << QStringLiteral("read-only folder") << 0x21334f20u;
    }

    void fallsBackToMovingInPlace()
    {
        QFETCH(QString, situation);
        QFETCH(unsigned int, logId);
        QTemporaryDir folder(_dir.filePath(QStringLiteral("fallback-XXXXXX")));
        QString const path = folder.filePath(QStringLiteral("song.bin"));
        QByteArray const original = patternBytes(5000);
        TestSupport::writeFile(path, original);
        QString const link = folder.filePath(QStringLiteral("linked.bin"));
        // A second name for the same inode: a replacement would leave linked.bin with the old
        // content, so the commit has to write into the file itself.
        if (situation == QLatin1String("hard link")) {
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
        } else {
            if (::geteuid() == 0)
                QSKIP("root writes into a read-only folder");
            // Without write permission on the folder no new file can be created in it, while the
            // existing file stays writable.
            QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        ino_t const inode = inodeOf(path);
        // The 4900 bytes from offset 100 on move up by 3000, so source and target of the move
        // overlap.
        Edits const edits{insert(100, patternBytes(3000, 'a'))};

        BufferedLogger logger;
        StagedFileCommit::Method const method = commitEdits_E(path, edits);
        // Put back before the checks, as a failed check returns at once and the temporary folder
        // could then not be emptied.
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(method, StagedFileCommit::Method::MovedInPlace);
        QVERIFY(logger.containsId(logId));
        QCOMPARE(inodeOf(path), inode);
        QCOMPARE(TestSupport::readFile(path), edited(original, edits));
        if (situation == QLatin1String("hard link"))
            QCOMPARE(TestSupport::readFile(link), edited(original, edits));
    }

    // A save through a symbolic link replaces the file it points to and keeps the link.
    void replacesTheTargetOfALink()
    {
        QByteArray const original = patternBytes(2000);
        QString const path = writeFixture(QStringLiteral("target.bin"), original);
        QString const link = _dir.filePath(QStringLiteral("link.bin"));
        QFile::remove(link);
        QVERIFY(QFile::link(path, link));
        Edits const edits{insert(0, patternBytes(40, 'a'))};
        QCOMPARE(commitEdits_E(link, edits), StagedFileCommit::Method::Replaced);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(TestSupport::readFile(path), edited(original, edits));
    }

    // A commit that cannot get the room (here a file-size limit) fails with the file byte for byte
    // as it was and nothing left beside it, whichever way it would have written.
    void failureForWantOfRoomLeavesTheFile_data()
    {
        // Each row needs 70000 bytes, above the limit of 54096. The hard link of the last row
        // rules out a replacement and so leads to the moving commit.
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<bool>("hardLink");
        QTest::newRow("replacing") << Edits{insert(10, patternBytes(20000, 'a'))} << false;
        QTest::newRow("appending in place") << Edits{write(50000, patternBytes(20000, 'a'))} << false;
        QTest::newRow("moving in place") << Edits{insert(10, patternBytes(20000, 'a'))} << true;
    }

    void failureForWantOfRoomLeavesTheFile()
    {
        QFETCH(Edits, edits);
        QFETCH(bool, hardLink);
        QTemporaryDir folder(_dir.filePath(QStringLiteral("limit-XXXXXX")));
        QString const path = folder.filePath(QStringLiteral("song.bin"));
        QByteArray const original = patternBytes(50000);
        TestSupport::writeFile(path, original);
        if (hardLink)
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(folder.filePath("link.bin")).constData()), 0);
        QStringList const entries = folderEntries(folder.path());

        std::optional<unsigned int> failure;
        {
            // 4096 bytes above the old size: the first part of an append fits before the limit is
            // hit, so a file that was partly grown has to be back at 50000 bytes. The inner block
            // ends the limit before the file is read again.
            FileSizeLimit const limit(original.size() + 4096);
            try {
                commitEdits_E(path, edits);
            } catch (Exception const& e) {
                failure = e.id();
            }
        }
        QVERIFY(failure.has_value());
        QCOMPARE(TestSupport::readFile(path), original);
        QCOMPARE(folderEntries(folder.path()), entries);
    }
};

BRINDLE_TEST(TestStagedStream)
#include "TestStagedStream.moc"
