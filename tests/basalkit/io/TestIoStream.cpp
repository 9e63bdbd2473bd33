/*
 * Runs reads, writes, seeks, edits, resizing and failures of the stream classes, for the most part
 * on both a memory and a file stream holding the same bytes. A typical test lets the StreamMaker
 * build a stream, moves it to a position, runs one operation and compares position, size and
 * content. Failures are matched by a numeric id and by the arguments they carry, often followed by
 * a check that the content is unchanged. The large-file test applies each edit to a SparseModel as
 * well and compares the file on disk with it. The move chunk size is shared static state, which
 * cleanup() resets.
 */
#include "basalkit/io/IoStream.h"
#include "basalkit/io/StreamMoveChunk.h"
#include "tests/basalkit/io/StreamFixture.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QStorageInfo>
#include <QtTest/QtTest>
#include <algorithm>
#include <vector>

namespace {

// The bytes run from 'A' to 'u' and repeat only after 53, since 7 and 53 share no factor. A piece
// that lands a few bytes off therefore differs from the expected content, and '#' or "xyz" cannot
// be mistaken for the pattern. For example, index 1 gives 'H' and index 8 gives 'D' (56 % 53 = 3).
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('A' + (i * 7) % 53);
    return bytes;
}

// The file of the large edit test as the test expects it: zero bytes with a few marked ranges.
class SparseModel
{
public:
    explicit SparseModel(qint64 size)
        : _size(size)
    {
    }

    qint64 size() const { return _size; }

    // Nothing is checked here: the caller keeps marks inside the size and apart from each other.
    // Where marks overlap, bytesAt() lets the later one win.
    void mark(qint64 offset, QByteArray const& bytes) { _marks.push_back({offset, bytes}); }

    // Marks at or behind the offset move up by the inserted length. Inserting 8 bytes at 100 moves
    // a mark from 200 to 208 and leaves one at 0 alone.
    void insert(qint64 offset, QByteArray const& bytes)
    {
        for (auto& m : _marks) {
            // An insert through the middle of a mark would have to split it, which the model does
            // not do. QVERIFY records a failure and leaves this method only, so the calling test
            // goes on.
            QVERIFY(!(m.offset < offset && offset < m.offset + m.bytes.size()));
            if (m.offset >= offset)
                m.offset += bytes.size();
        }
        // The new bytes join after the loop, or they would be shifted by their own length.
        _marks.push_back({offset, bytes});
        _size += bytes.size();
    }

    // A mark wholly inside the range disappears, one behind it moves down by count, and one that
    // crosses either edge is a failure. The loop changes copies, so _marks and _size keep their
    // old values if the check fails.
    void remove(qint64 offset, qint64 count)
    {
        std::vector<Mark> kept;
        for (auto m : _marks) {
            qint64 const end = m.offset + m.bytes.size();
            if (m.offset >= offset && end <= offset + count)
                continue;
            QVERIFY(end <= offset || m.offset >= offset + count);
            if (m.offset >= offset + count)
                m.offset -= count;
            kept.push_back(m);
        }
        _marks = kept;
        _size -= count;
    }

    // Starts from zero bytes and copies in the part of each mark that overlaps the range. For a
    // mark outside the range, from is not less than to and the inner loop does not run. A range
    // may reach past the model's end, where it yields zeros.
    QByteArray bytesAt(qint64 offset, qint64 count) const
    {
        QByteArray bytes(int(count), '\0');
        for (auto const& m : _marks) {
            qint64 const from = std::max(offset, m.offset);
            qint64 const to = std::min(offset + count, m.offset + m.bytes.size());
            for (qint64 i = from; i < to; ++i)
                bytes[int(i - offset)] = m.bytes[int(i - m.offset)];
        }
        return bytes;
    }

private:
    struct Mark
    {
        qint64 offset;
        QByteArray bytes;
    };
    qint64 _size;
    std::vector<Mark> _marks;
};

// Compares the whole file with the model, piece by piece; names the first differing offset.
bool fileMatches(QString const& path, SparseModel const& model, QString* where)
{
    QFile file(path);
    // The sizes must agree first, since the loop below reads only as far as the model goes. A file
    // that cannot be opened ends up with the same message.
    if (!file.open(QIODevice::ReadOnly) || file.size() != model.size()) {
        *where = QStringLiteral("size %1, expected %2").arg(file.size()).arg(model.size());
        return false;
    }
    // Pieces of 8 MiB keep memory use low and keep the counts within the int that bytesAt()
    // converts to.
    qint64 const piece = 8 << 20;
    for (qint64 offset = 0; offset < model.size(); offset += piece) {
        qint64 const count = std::min(piece, model.size() - offset);
        QByteArray const actual = file.read(count);
        QByteArray const expected = model.bytesAt(offset, count);
        if (actual != expected) {
            int i = 0;
            // The length checks cover a short read: if the common part agrees, the offset named is
            // that of the first missing byte.
            while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
                ++i;
            *where = QStringLiteral("first difference at offset %1").arg(offset + i);
            return false;
        }
    }
    return true;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data, and calls
// cleanup() after each of these runs.
class TestIoStream : public QObject
{
    Q_OBJECT

    StreamMaker _maker;

private slots:
    // Without this, a tiny chunk size from one row would carry over to
    // editsLargeFileAcrossChunks(), which depends on the real one.
    void cleanup() { StreamMoveChunk::setMoveChunkSizeForTests(0); }

    void edits_data()
    {
        QTest::addColumn<StreamKind>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("chunkSize");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<qint64>("expectedPosition");

        QByteArray const abc("abcdef");
        QString const insert("insert"), remove("remove"), replace("replace");
        // The parameter types turn literals such as 6 and "XY" into qint64 and QByteArray. Qt Test
        // accepts a value only if its type is exactly that of the column.
        auto row = [&](QString const& name, QByteArray const& content, qint64 position, QString const& operation,
                       qint64 count, QByteArray const& bytes, qint64 chunkSize, QByteArray const& expected,
                       qint64 expectedPosition) {
            addRowForBothKinds(name, content, position, operation, count, bytes, chunkSize, expected,
                               expectedPosition);
        };
        row("insert at the end appends", abc, 6, insert, 0, "XY", 0, "abcdefXY", 8);
        row("insert into an empty stream", "", 0, insert, 0, "XY", 0, "XY", 2);
        row("insert nothing", abc, 3, insert, 0, "", 0, abc, 3);
        row("insert in the middle", abc, 2, insert, 0, "XYZ", 0, "abXYZcdef", 5);
        row("insert at the start", abc, 0, insert, 0, "XYZ", 0, "XYZabcdef", 3);
        row("remove in the middle", abc, 2, remove, 2, "", 0, "abef", 2);
        // Only 4 bytes follow position 2, so a count of 10 removes those and is no error.
        row("remove past the end truncates", abc, 2, remove, 10, "", 0, "ab", 2);
        row("remove up to the end", abc, 2, remove, 4, "", 0, "ab", 2);
        row("remove nothing", abc, 2, remove, 0, "", 0, abc, 2);
        row("replace by more bytes", abc, 1, replace, 2, "XYZ", 0, "aXYZdef", 4);
        row("replace by fewer bytes", abc, 1, replace, 3, "X", 0, "aXef", 2);
        row("replace as many bytes", abc, 1, replace, 2, "XY", 0, "aXYdef", 3);
        row("replace of 0 bytes inserts", abc, 1, replace, 0, "XY", 0, "aXYbcdef", 3);
        row("replace by nothing removes", abc, 1, replace, 2, "", 0, "adef", 1);
        // Only "ef" is left to replace; the third new byte makes the stream longer, and the
        // position ends at 4 + 3 = 7.
        row("replace past the end", abc, 4, replace, 5, "XYZ", 0, "abcdXYZ", 7);

        // Small move chunks: the tail moves in many pieces, the last one partial.
        QByteArray const big = pattern(100);
        QByteArray const added = QByteArray(23, '#');
        // The tail has 100 - 10 = 90 bytes, which is 12 chunks of 7 and a rest of 6. The position
        // ends behind the new bytes, at 10 + 23 = 33.
        row("chunked insert", big, 10, insert, 0, added, 7, QByteArray(big).insert(10, added), 33);
        row("chunked insert, one-byte chunks", big, 60, insert, 0, added, 1, QByteArray(big).insert(60, added), 83);
        // The 40 new bytes are five times the chunk size, so each piece of the tail lands well
        // clear of where it came from.
        row("chunked insert of more than a chunk", big, 3, insert, 0, pattern(40), 8,
            QByteArray(big).insert(3, pattern(40)), 43);
        row("chunked remove", big, 5, remove, 31, "", 7, QByteArray(big).remove(5, 31), 5);
        // The tail moves down by one byte, less than the chunk of 3, so the source and target of a
        // piece overlap.
        row("chunked remove of one byte", big, 0, remove, 1, "", 3, big.mid(1), 0);
        // The 46 bytes behind the replaced part move up by 23 - 4 = 19.
        row("chunked replace, growing", big, 50, replace, 4, added, 7, QByteArray(big).replace(50, 4, added), 73);
        // Here the 27 bytes behind the replaced part move down by 23 - 3 = 20, and the file must
        // lose its last 20 bytes.
        row("chunked replace, shrinking", big, 50, replace, 23, "xyz", 7, QByteArray(big).replace(50, 23, "xyz"),
            53);
    }

    void edits()
    {
        QFETCH(StreamKind, kind);
        QFETCH(QByteArray, content);
        QFETCH(qint64, position);
        QFETCH(QString, operation);
        QFETCH(qint64, count);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, chunkSize);
        QFETCH(QByteArray, expected);
        QFETCH(qint64, expectedPosition);

        // Has to come before the edit, which is what uses the chunk size; 0 stands for the real
        // one.
        StreamMoveChunk::setMoveChunkSizeForTests(chunkSize);
        auto stream = _maker.make(kind, content);
        stream->seek_E(position);
        if (operation == QLatin1String("insert"))
            stream->insert_E(bytes);
        else if (operation == QLatin1String("remove"))
            stream->remove_E(count);
        else
            stream->replace_E(count, bytes);
        // An insert or replace leaves the position behind the new bytes, a remove leaves it where
        // it was.
        QCOMPARE(stream->device()->pos(), expectedPosition);
        QCOMPARE(stream->device()->size(), qint64(expected.size()));
        QCOMPARE(stream->data_E(), expected);
    }

    void negativeEditCountsAreRefused_data()
    {
        QTest::addColumn<StreamKind>("kind");
        QTest::addColumn<bool>("replacing");
        addRowForBothKinds("remove", false);
        addRowForBothKinds("replace", true);
    }

    void negativeEditCountsAreRefused()
    {
        QFETCH(StreamKind, kind);
        QFETCH(bool, replacing);
        auto stream = _maker.make(kind, "abcdef");
        stream->seek_E(3);
        QVariantList arguments;
        if (replacing)
            EXPECT_THROW_ID(stream->replace_E(-2, "x"), 0x7f7573ef, arguments);
        else
            EXPECT_THROW_ID(stream->remove_E(-2), 0x7f7573ef, arguments);
        // The error carries the refused count, the position and the stream's name, in this order.
        QCOMPARE(arguments, (QVariantList{qint64(-2), qint64(3), stream->identifier()}));
        QCOMPARE(stream->data_E(), QByteArray("abcdef"));
    }

    // Edits a sparse file larger than one move chunk, so that the tail moves in two pieces at the
    // real chunk size, and compares every byte with the expected content after each edit.
    void editsLargeFileAcrossChunks()
    {
        qint64 const chunk = StreamMoveChunk::maxMoveChunkSize;
        // The file is one chunk plus a little over 3 MiB long, so a tail that starts near the
        // front needs a second, partial piece.
        qint64 const size = chunk + (3 << 20) + 12345;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file starts out sparse, but an insert near its start rewrites almost all of it, so
        // its full size must fit on the disk. Three times the size leaves room to spare.
        qint64 const needed = 3 * size;
        qint64 const available = QStorageInfo(dir.path()).bytesAvailable();
        if (available < needed)
            QSKIP(qPrintable(QStringLiteral("needs %1 MiB of free disk space, %2 MiB free")
                                 .arg(needed >> 20)
                                 .arg(available >> 20)));

        // Marks at both ends and around the places where the chunks of the three moves meet.
        SparseModel model(size);
        // Besides the marks near both ends, some sit one chunk before the end and some one chunk
        // behind the start. The edits below have to fall between marks, because the model cannot
        // cut through one.
        QList<qint64> const markAt = {0, 200, 4000, size - chunk - 40, size - chunk + 3, size - chunk + 1000,
                                      chunk - 20, chunk + 50, size - 8};
        // The number tells the marks apart, so a swapped piece shows. Being a single digit, it
        // makes each mark 8 bytes long, and the one at size - 8 ends exactly with the file.
        int n = 0;
        for (qint64 offset : markAt)
            model.mark(offset, QByteArrayLiteral("<mark-") + QByteArray::number(n++) + ">");

        QString const path = dir.filePath(QStringLiteral("large.bin"));
        {
            // The enclosing block closes this handle, and so writes out its buffer, before
            // fileMatches() opens the file anew.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Growing the file this way fills it with zero bytes without writing them one by one.
            QVERIFY(file.resize(size));
            for (qint64 offset : markAt) {
                QVERIFY(file.seek(offset));
                QByteArray const bytes = model.bytesAt(offset, 16);
                // The 16 bytes hold a mark and what follows it. At the last mark only 8 are
                // written, or the file would grow past size.
                file.write(bytes.constData(), std::min<qint64>(16, size - offset));
            }
        }
        QString where;
        // Comparing before the first edit makes sure that a later difference comes from the stream
        // and not from the setup.
        QVERIFY2(fileMatches(path, model, &where), qPrintable(where));

        FileStream stream(path);
        stream.open_E(QIODevice::ReadWrite);
        // The file is compared through its own handle, so the stream's writes are flushed first.
        auto* file = qobject_cast<QFileDevice*>(stream.device());

        // The insert moves the mark from 200 to 208 and ends at 100 + 8 = 108.
        stream.seek_E(100);
        stream.insert_E("INSERTED");
        model.insert(100, "INSERTED");
        QCOMPARE(stream.device()->pos(), qint64(108));
        QVERIFY(file->flush());
        QVERIFY2(fileMatches(path, model, &where), qPrintable("after insert_E: " + where));

        // The removed range, 1000 up to 3000, lies between the marks now at 208 and 4008; the
        // latter moves down to 2008.
        stream.seek_E(1000);
        stream.remove_E(2000);
        model.remove(1000, 2000);
        QCOMPARE(stream.device()->pos(), qint64(1000));
        QVERIFY(file->flush());
        QVERIFY2(fileMatches(path, model, &where), qPrintable("after remove_E: " + where));

        stream.seek_E(150);
        stream.replace_E(30, "REPLACED-BY-LONGER-TEXT-THAN-BEFORE-AND-MORE");
        // The model has no replace, so it removes and then inserts at the same offset. The mark at
        // 208 goes to 178 and then to 222, a net shift of 44 - 30 = 14.
        model.remove(150, 30);
        model.insert(150, "REPLACED-BY-LONGER-TEXT-THAN-BEFORE-AND-MORE");
        QCOMPARE(stream.device()->pos(), qint64(150 + 44));
        QVERIFY(file->flush());
        QVERIFY2(fileMatches(path, model, &where), qPrintable("after replace_E: " + where));
    }

    void failedReadsAndSeeksMoveNothing_data()
    {
        QTest::addColumn<StreamKind>("kind");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<quint32>("expectedId");
        QTest::addColumn<qint64>("expectedFirstArgument");

        addRowForBothKinds("read 4 of 3 bytes left", QString("read"), qint64(3), quint32(0xed254e67), qint64(4));
        addRowForBothKinds("read a negative count", QString("read -1"), qint64(3), quint32(0xed254e67), qint64(-1));
        addRowForBothKinds("read into a buffer", QString("read buffer"), qint64(3), quint32(0xcc0808e7), qint64(4));
        // A quint32 needs 4 bytes and only 3 are left. The error is the same as for the buffer
        // read above.
        addRowForBothKinds("read an integer", QString("read int"), qint64(3), quint32(0xcc0808e7), qint64(4));
        // For a single byte the first argument is the position, 6, and not a count.
        addRowForBothKinds("read a byte at the end", QString("read byte"), qint64(6), quint32(0x5ca4915e), qint64(6));
        addRowForBothKinds("seek past the end", QString("seek 7"), qint64(3), quint32(0x1bf792a2), qint64(7));
        addRowForBothKinds("seek before the start", QString("seek -1"), qint64(3), quint32(0x1bf792a2), qint64(-1));
        // A relative seek reports the absolute target, 3 + 4 = 7, with the id of a plain seek.
        addRowForBothKinds("relative seek past the end", QString("seek +4"), qint64(3), quint32(0x1bf792a2),
                           qint64(7));
    }

    void failedReadsAndSeeksMoveNothing()
    {
        QFETCH(StreamKind, kind);
        QFETCH(QString, operation);
        QFETCH(qint64, start);
        QFETCH(quint32, expectedId);
        QFETCH(qint64, expectedFirstArgument);

        auto stream = _maker.make(kind, "abcdef", QIODevice::ReadOnly);
        stream->seek_E(start);
        char buffer[8];
        QVariantList arguments;
        if (operation == QLatin1String("read"))
            EXPECT_THROW_ID(stream->read_E(4), expectedId, arguments);
        else if (operation == QLatin1String("read -1"))
            EXPECT_THROW_ID(stream->read_E(-1), expectedId, arguments);
        else if (operation == QLatin1String("read buffer"))
            EXPECT_THROW_ID(stream->read_E(buffer, 4), expectedId, arguments);
        else if (operation == QLatin1String("read int"))
            EXPECT_THROW_ID(stream->readInt_E<quint32>(QSysInfo::BigEndian), expectedId, arguments);
        else if (operation == QLatin1String("read byte"))
            EXPECT_THROW_ID(stream->readByte_E(), expectedId, arguments);
        else if (operation == QLatin1String("seek 7"))
            EXPECT_THROW_ID(stream->seek_E(7), expectedId, arguments);
        else if (operation == QLatin1String("seek -1"))
            EXPECT_THROW_ID(stream->seek_E(-1), expectedId, arguments);
        else
            EXPECT_THROW_ID(stream->seekRelative_E(4), expectedId, arguments);

        QCOMPARE(arguments.value(0).toLongLong(), expectedFirstArgument);
        // The name's place among the arguments is left open here, since one check serves different
        // errors.
        QVERIFY(arguments.contains(stream->identifier()));
        QCOMPARE(stream->device()->pos(), start);
        // The stream is still usable where it stood.
        stream->seek_E(start);
        // Reads exactly what is left: "def" from position 3, and nothing from position 6, where a
        // count of 0 must succeed.
        QCOMPARE(stream->read_E(6 - start), QByteArray("abcdef").mid(int(start)));
    }

    // Uses a memory stream only, because the expected name is that of a QBuffer without a related
    // file.
    void readErrorNamesOffsetAndStream()
    {
        auto stream = _maker.make(StreamKind::Memory, "abcdef", QIODevice::ReadOnly);
        stream->seek_E(3);
        QVariantList arguments;
        EXPECT_THROW_ID(stream->read_E(4), 0xed254e67, arguments);
        // The fourth argument is only counted; its text is not compared.
        QCOMPARE(arguments.size(), 4);
        QCOMPARE(arguments.mid(0, 3), (QVariantList{qint64(4), qint64(3), QString("[QBuffer, size = 6]")}));
    }

    void writesOnReadOnlyStreamsFail_data()
    {
        QTest::addColumn<StreamKind>("kind");
        addRowForBothKinds("read-only");
    }

    void writesOnReadOnlyStreamsFail()
    {
        QFETCH(StreamKind, kind);
        auto stream = _maker.make(kind, "abcdef", QIODevice::ReadOnly);
        stream->seek_E(2);
        QVariantList arguments;
        EXPECT_THROW_ID(stream->write_E("xy", 2), 0xc1c99ebc, arguments);
        // The first 2 is the number of bytes, the second the position.
        QCOMPARE(arguments.mid(0, 3), (QVariantList{qint64(2), qint64(2), stream->identifier()}));
        // The QByteArray overload fails with an id of its own and gives the size of the data, 3,
        // first.
        EXPECT_THROW_ID(stream->write_E(QByteArray("xyz")), 0xac2118a1, arguments);
        QCOMPARE(arguments.value(0).toInt(), 3);
        EXPECT_THROW_ID(stream->writeByte_E('x'), 0x727848db, arguments);
        QCOMPARE(arguments.value(0).toLongLong(), qint64(2));
        // Inserting at position 2 of 6 would have to move a tail. It fails with the same id as the
        // write above, and the content stays whole.
        EXPECT_THROW_ID(stream->insert_E("xy"), 0xac2118a1, arguments);
        QCOMPARE(stream->data_E(), QByteArray("abcdef"));
    }

    void repeatedBytes_data()
    {
        QTest::addColumn<StreamKind>("kind");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("chunkSize");
        addRowForBothKinds("none", qint64(0), qint64(0));
        addRowForBothKinds("one piece", qint64(10), qint64(0));
        // Ten bytes in chunks of 4 make pieces of 4, 4 and 2; the next row divides evenly and has
        // no rest.
        addRowForBothKinds("several pieces", qint64(10), qint64(4));
        addRowForBothKinds("exact pieces", qint64(12), qint64(4));
    }

    void repeatedBytes()
    {
        QFETCH(StreamKind, kind);
        QFETCH(qint64, count);
        QFETCH(qint64, chunkSize);
        StreamMoveChunk::setMoveChunkSizeForTests(chunkSize);
        auto stream = _maker.make(kind, "ab");
        stream->seek_E(1);
        stream->write_E('\0', count);
        QCOMPARE(stream->device()->pos(), 1 + count);
        QByteArray expected("ab");
        // Writing at position 1 overwrites the 'b' and then extends the stream. A count of 10
        // gives 'a' and ten zero bytes; a count of 0 replaces nothing and leaves "ab".
        expected.replace(1, int(std::min<qint64>(count, 1)), QByteArray(int(count), '\0'));
        QCOMPARE(stream->data_E(), expected);
    }

    void negativeRepeatCountIsRefused()
    {
        MemoryStream stream;
        QVariantList arguments;
        EXPECT_THROW_ID(stream.write_E('\0', -1), 0x60e3e649, arguments);
        QCOMPARE(arguments, QVariantList{qint64(-1)});
        // The count is refused before a byte is written.
        QCOMPARE(stream.device()->size(), qint64(0));
    }

    void openFailureNamesTheMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("names");
        QTest::newRow("read") << int(QIODevice::ReadOnly) << "read";
        QTest::newRow("read write truncate") << int(QIODevice::ReadWrite | QIODevice::Truncate)
                                             << "read write truncate";
        // The value 0xff sets all eight mode flags at once, so each name must appear, in this
        // fixed order.
        QTest::newRow("every flag") << int(0xff) << "read write append truncate text unbuffered new only existing only";
        QTest::newRow("none") << 0 << "unspecified";
    }

    void openFailureNamesTheMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, names);
        // The folder "missing" does not exist, so opening fails in modes that could create the
        // file too.
        FileStream stream(QDir(_maker.folder()).filePath(QStringLiteral("missing/file.bin")));
        QVariantList arguments;
        EXPECT_THROW_ID(stream.open_E(QIODevice::OpenMode(mode)), 0xe4551ae1, arguments);
        QCOMPARE(arguments.size(), 3);
        QCOMPARE(arguments.at(0).toString(), stream.identifier());
        QCOMPARE(arguments.at(1).toString(), names);
    }

    void identifiers()
    {
        QByteArray const kilobyte(1024, 'x');
        MemoryStream memory(kilobyte, QIODevice::ReadOnly);
        QCOMPARE(memory.identifier(), QStringLiteral("[QBuffer, size = 1024]"));
        QCOMPARE(memory.relatedFilePath(), QString());

        // Once a related path is set, it replaces the size text as the stream's name. It is made
        // absolute and cleaned, so "music/.." and the double slash drop out.
        memory.setRelatedFilePath(QStringLiteral("music/../album//track.mp3"));
        QString const absolute = QDir::current().absoluteFilePath(QStringLiteral("album/track.mp3"));
        QCOMPARE(memory.relatedFilePath(), absolute);
        QCOMPARE(memory.identifier(), QDir::toNativeSeparators(absolute));

        QString const path = _maker.writeFile("abc");
        FileStream file(path);
        QCOMPARE(file.identifier(), QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
        // A file stream keeps the path of its own file, whatever related path it is given.
        file.setRelatedFilePath(QStringLiteral("/elsewhere/other.mp3"));
        QCOMPARE(file.relatedFilePath(), QFileInfo(path).absoluteFilePath());

        // Absolute names with empty, "." and ".." parts name the same file.
        QString const folder = QFileInfo(path).absolutePath();
        QString const name = QFileInfo(path).fileName();
        // The paths are cleaned as text: the folder "sub" need not exist for "sub/.." to cancel
        // out.
        for (QString const& unclean : {folder + QStringLiteral("//") + name, folder + QStringLiteral("/./") + name,
                                       folder + QStringLiteral("/sub/../") + name})
            QCOMPARE(FileStream(unclean).relatedFilePath(), QFileInfo(path).absoluteFilePath());

        // The stream is never opened, so no such file is needed.
        FileStream relative(QStringLiteral("./sub/../name.flac"));
        QCOMPARE(relative.relatedFilePath(), QDir::current().absoluteFilePath(QStringLiteral("name.flac")));
    }

    void wholeContent_data()
    {
        QTest::addColumn<StreamKind>("kind");
        addRowForBothKinds("read-write");
    }

    void wholeContent()
    {
        QFETCH(StreamKind, kind);
        auto stream = _maker.make(kind, "abcdef");
        // Starting in the middle shows that data_E() returns the whole content and then restores
        // the position.
        stream->seek_E(4);
        QCOMPARE(stream->data_E(), QByteArray("abcdef"));
        QCOMPARE(stream->device()->pos(), qint64(4));

        // The size of 2 proves that the longer old content is cut off and not just overwritten at
        // the front.
        stream->setData_E("xy");
        QCOMPARE(stream->device()->pos(), qint64(0));
        QCOMPARE(stream->device()->size(), qint64(2));
        QCOMPARE(stream->read_E(2), QByteArray("xy"));
        // The read above left the position at 2, yet the new content must start at 0.
        stream->setData_E("longer than before");
        QCOMPARE(stream->data_E(), QByteArray("longer than before"));
    }

    void fileContentNeedsAnOpenFile()
    {
        // This stream is never opened, so both reading and replacing the whole content must fail.
        FileStream closed(_maker.writeFile("abc"));
        QVariantList arguments;
        EXPECT_THROW_ID(closed.data_E(), 0x03ea6ce1, arguments);
        QCOMPARE(arguments, QVariantList{closed.identifier()});
        EXPECT_THROW_ID(closed.setData_E("x"), 0x7e51cb2b, arguments);

        // An open read-only file refuses new content with the same id as a closed one, but can
        // still be read.
        auto readOnly = _maker.make(StreamKind::File, "abc", QIODevice::ReadOnly);
        EXPECT_THROW_ID(readOnly->setData_E("x"), 0x7e51cb2b, arguments);
        QCOMPARE(readOnly->data_E(), QByteArray("abc"));
    }

    void resizing_data()
    {
        QTest::addColumn<StreamKind>("kind");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<qint64>("expectedPosition");
        // The position was 8 and cannot stay behind the new end, so it drops to 5.
        addRowForBothKinds("shorter than the position", qint64(5), QByteArray("01234"), qint64(5));
        // The length of 12 is given because the literal contains zero bytes, and a plain C string
        // would end at the first.
        addRowForBothKinds("longer", qint64(12), QByteArray("0123456789\0\0", 12), qint64(8));
        addRowForBothKinds("same size", qint64(10), QByteArray("0123456789"), qint64(8));
        addRowForBothKinds("empty", qint64(0), QByteArray(), qint64(0));
    }

    void resizing()
    {
        QFETCH(StreamKind, kind);
        QFETCH(qint64, size);
        QFETCH(QByteArray, expected);
        QFETCH(qint64, expectedPosition);
        auto stream = _maker.make(kind, "0123456789");
        stream->seek_E(8);
        stream->resize_E(size);
        QCOMPARE(stream->device()->pos(), expectedPosition);
        QCOMPARE(stream->data_E(), expected);
    }

    void resizeFailures()
    {
        MemoryStream memory(QByteArray(10, 'x'), QIODevice::ReadWrite);
        QVariantList arguments;
        EXPECT_THROW_ID(memory.resize_E(-1), 0xe8afdd55, arguments);
        QCOMPARE(arguments, (QVariantList{memory.identifier(), qint64(-1)}));
        // This is 2147483648, one more than a signed 32-bit integer can hold; it is refused like a
        // negative size.
        EXPECT_THROW_ID(memory.resize_E(0x80000000LL), 0xe8afdd55, arguments);
        QCOMPARE(memory.device()->size(), qint64(10));

        // For a file the failure comes from the device and not from a range check, hence another
        // id: the size 1 would be valid.
        auto file = _maker.make(StreamKind::File, "abc", QIODevice::ReadOnly);
        EXPECT_THROW_ID(file->resize_E(1), 0x976dee66, arguments);
        QCOMPARE(arguments, (QVariantList{file->identifier(), qint64(1)}));

        // A stream without its own resizing cannot shorten itself.
        DeviceStream plain(new QBuffer);
        plain.open_E(QIODevice::ReadWrite);
        plain.write_E(QByteArray("abcdef"));
        // Removing the 4 bytes from position 2 to the end moves no tail, so shortening is the only
        // step that can fail.
        plain.seek_E(2);
        EXPECT_THROW_ID(plain.remove_E(4), 0x94c3fd61, arguments);
        QCOMPARE(arguments, QVariantList{plain.identifier()});
        EXPECT_THROW_ID(plain.setData_E("x"), 0x94c3fd61, arguments);
    }

    void sequentialStreamsRefuseEdits()
    {
        // A sequential device cannot seek, which insert, remove and replace depend on. Each of
        // them refuses with its own id, while data_E() and setData_E() fail just as they do on a
        // closed file.
        DeviceStream stream(new SequentialDevice("abcdef"));
        stream.open_E(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QVariantList arguments;
        EXPECT_THROW_ID(stream.insert_E("x"), 0xa0ec4be8, arguments);
        QCOMPARE(arguments, QVariantList{stream.identifier()});
        EXPECT_THROW_ID(stream.remove_E(1), 0x144642ec, arguments);
        EXPECT_THROW_ID(stream.replace_E(1, "x"), 0xbb304548, arguments);
        EXPECT_THROW_ID(stream.data_E(), 0x03ea6ce1, arguments);
        EXPECT_THROW_ID(stream.setData_E("x"), 0x7e51cb2b, arguments);
        // All six bytes are still there to read, so none of the refused calls consumed input.
        QCOMPARE(stream.read_E(6), QByteArray("abcdef"));
    }

    void readAllFromThePosition_data()
    {
        QTest::addColumn<StreamKind>("kind");
        addRowForBothKinds("read-only");
    }

    void readAllFromThePosition()
    {
        QFETCH(StreamKind, kind);
        auto stream = _maker.make(kind, "abcdef", QIODevice::ReadOnly);
        stream->seek_E(2);
        QCOMPARE(stream->readAll_E(), QByteArray("cdef"));
        // At the end readAll_E() returns nothing and does not fail, unlike read_E() with a count
        // that is too large.
        QCOMPARE(stream->readAll_E(), QByteArray());
        // Going back 3 from the end at 6 leads to position 3, which holds 'd'.
        stream->seekRelative_E(-3);
        QCOMPARE(stream->readByte_E(), 'd');
    }
};

BRINDLE_TEST(TestIoStream)
#include "TestIoStream.moc"
