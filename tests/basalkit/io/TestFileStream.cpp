#include "basalkit/io/FileStream.h"
#include "basalkit/text/TextCodec.h"
#include "tests/basalkit/io/StreamFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextCodecMetaType.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtTest/QtTest>

#include <memory>

class TestFileStream : public QObject
{
    Q_OBJECT

    StreamMaker _maker;

    static QByteArray utf16Le(QString const& text)
    {
        QByteArray bytes;
        for (QChar c : text)
            bytes.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        return bytes;
    }

    static QByteArray contentOf(QString const& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

private slots:
    void readTextFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextCodec const*>("codec");
        QTest::addColumn<QString>("expected");

        TextCodec const* const guessed = nullptr;
        QString const words = QString::fromUtf8("Grüße\nzwei\ndrei");
        QTest::newRow("UTF-8 with CR LF, given") << QByteArray("Gr\xc3\xbc\xc3\x9f" "e\r\nzwei\r\ndrei")
                                                 << TextCodec::utf8 << words;
        QTest::newRow("UTF-8 with a mark, guessed") << QByteArray("\xef\xbb\xbfGr\xc3\xbc\xc3\x9f" "e\nzwei\rdrei")
                                                    << guessed << words;
        QTest::newRow("UTF-16 LE with a mark, guessed")
            << QByteArray("\xff\xfe") + utf16Le(QString::fromUtf8("Grüße\r\nzwei\ndrei")) << guessed << words;
        QTest::newRow("Windows-1252, guessed") << QByteArray("\x93Hi\x94") << guessed
                                               << QString::fromUtf8("\xe2\x80\x9cHi\xe2\x80\x9d");
        QTest::newRow("given codec wins over the guess")
            << QByteArray("Gr\xc3\xbc\xc3\x9f" "e") << TextCodec::latin1 << QString::fromLatin1("Gr\xc3\xbc\xc3\x9f" "e");
        QTest::newRow("empty") << QByteArray() << guessed << QString();
    }

    void readTextFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextCodec const*, codec);
        QFETCH(QString, expected);
        QCOMPARE(FileStream::readTextFile_E(_maker.writeFile(bytes), codec), expected);
    }

    void readTextFileOfMissingFile()
    {
        QString const path = QDir(_maker.folder()).filePath(QStringLiteral("missing.txt"));
        QVariantList arguments;
        EXPECT_THROW_ID(FileStream::readTextFile_E(path, TextCodec::utf8), 0xe4551ae1, arguments);
        QCOMPARE(arguments.value(0).toString(), QDir::toNativeSeparators(path));
        QCOMPARE(arguments.value(1).toString(), QStringLiteral("read"));
    }

    void writeFiles()
    {
        QTemporaryDir dir;
        QString const path = dir.filePath(QStringLiteral("old.bin"));
        FileStream::writeFile_E(path, "a longer old content");
        FileStream::writeFile_E(path, "new");
        QCOMPARE(contentOf(path), QByteArray("new"));

        QString const fresh = dir.filePath(QStringLiteral("fresh.bin"));
        FileStream::writeFile_E(fresh, QByteArray("\0\x01\x02", 3));
        QCOMPARE(contentOf(fresh), QByteArray("\0\x01\x02", 3));
        FileStream::writeFile_E(fresh, QByteArray());
        QVERIFY(QFileInfo::exists(fresh));
        QCOMPARE(QFileInfo(fresh).size(), qint64(0));

        // Nothing half-written stays behind beside the files.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral("fresh.bin"), QStringLiteral("old.bin")}));
    }

    void writeFileThroughLinkReplacesTheTarget()
    {
        QString const target = _maker.writeFile("old");
        QString const link = QDir(_maker.folder()).filePath(QStringLiteral("link.bin"));
        QVERIFY(QFile::link(target, link));
        FileStream::writeFile_E(link, "new");
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contentOf(target), QByteArray("new"));
    }

    void writeFileIntoMissingFolder()
    {
        QString const path = QDir(_maker.folder()).filePath(QStringLiteral("missing/out.bin"));
        QVariantList arguments;
        EXPECT_THROW_ID(FileStream::writeFile_E(path, "x"), 0xe4551ae1, arguments);
        QCOMPARE(arguments.value(0).toString(), QDir::toNativeSeparators(path));
        QCOMPARE(arguments.value(1).toString(), QStringLiteral("write"));
        QVERIFY(!QFileInfo::exists(path));
    }

    void streamStartsClosed()
    {
        FileStream stream(_maker.writeFile("abc"));
        QVERIFY(!stream.device()->isOpen());
        stream.open_E(QIODevice::ReadOnly);
        QCOMPARE(stream.read_E(3), QByteArray("abc"));
        QVariantList arguments;
        // An open file cannot be opened again.
        EXPECT_THROW_ID(stream.open_E(QIODevice::ReadOnly), 0xe4551ae1, arguments);
    }

    // A relative path is made absolute once, when the stream is made: the stream names and opens
    // that file, wherever the working folder is later.
    void relativePathIsMadeAbsoluteOnce()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        QString const saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(first.path()));
        TestSupport::writeFile(first.filePath(QStringLiteral("song.bin")), "first");
        TestSupport::writeFile(second.filePath(QStringLiteral("song.bin")), "second");
        FileStream stream(QStringLiteral("./sub/../song.bin"));
        QString const absolute = QDir(first.path()).canonicalPath() + QStringLiteral("/song.bin");
        QVERIFY(QDir::setCurrent(second.path()));
        QCOMPARE(QFileInfo(stream.relatedFilePath()).canonicalFilePath(), absolute);
        stream.open_E(QIODevice::ReadOnly);
        QCOMPARE(stream.readAll_E(), QByteArray("first"));
        QVERIFY(QDir::setCurrent(saved));
    }

    // Reads jump about as tag readers do: small reads at both ends, back to the start, reads that
    // span what was read before and what was not, large reads, reads up to and past the end.
    void readsAtScatteredPositions()
    {
        QByteArray bytes(70000, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xff);
        FileStream stream(_maker.writeFile(bytes));
        stream.open_E(QIODevice::ReadOnly);
        QList<QPair<int, int>> const reads = {{0, 10},     {69872, 128}, {10, 4},     {0, 3},     {69840, 32},
                                              {4090, 12},  {100, 20000}, {3000, 2000}, {69999, 1}, {65536, 4460},
                                              {8000, 10},  {20000, 4096}, {12, 8},    {69000, 1000}};
        for (auto const& [offset, count] : reads) {
            stream.seek_E(offset);
            QCOMPARE(stream.read_E(count), bytes.mid(offset, count));
            QCOMPARE(stream.device()->pos(), qint64(offset + count));
        }
        stream.seek_E(69990);
        QVariantList arguments;
        EXPECT_THROW_ID(stream.read_E(11), 0xed254e67, arguments);
        QCOMPARE(stream.device()->pos(), qint64(69990));
        QCOMPARE(stream.read_E(10), bytes.right(10));
        QVERIFY(stream.device()->atEnd());
        stream.seek_E(5);
        QCOMPARE(stream.device()->readAll(), bytes.mid(5));

        // Opened again after a change, the stream reads the new bytes.
        stream.device()->close();
        QFile file(stream.relatedFilePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.write("changed");
        file.resize(100);
        file.close();
        stream.open_E(QIODevice::ReadOnly);
        QCOMPARE(stream.device()->size(), qint64(100));
        QCOMPARE(stream.read_E(9), QByteArray("changed") + bytes.mid(7, 2));
    }

    // Open for reading and writing, as a save opens the file: reads see every write before them,
    // whatever they read before, the size follows the writes and a cut, and the file holds the
    // bytes written where they were written.
    void readsWhatWasWritten()
    {
        QByteArray model(30000, Qt::Uninitialized);
        for (int i = 0; i < model.size(); ++i)
            model[i] = char((i * 11 + i / 97) & 0xff);
        QString const path = _maker.writeFile(model);
        FileStream stream(path);
        stream.open_E(QIODevice::ReadWrite);
        auto write = [&](qint64 offset, QByteArray const& bytes) {
            stream.seek_E(offset);
            stream.write_E(bytes);
            QCOMPARE(stream.device()->pos(), offset + bytes.size());
            if (offset > model.size())
                model.append(QByteArray(int(offset) - model.size(), '\0'));
            model.replace(int(offset), bytes.size(), bytes);
        };
        auto check = [&](qint64 offset, int count) {
            stream.seek_E(offset);
            QCOMPARE(stream.read_E(count), model.mid(int(offset), count));
        };
        check(0, 10);
        check(29990, 10);
        check(5000, 100);
        write(5010, "inside a window read before");
        check(5000, 100);
        check(4096, 8192);
        write(29995, "past the old end");
        QCOMPARE(stream.device()->size(), qint64(model.size()));
        check(29990, 21);
        write(40000, "after a gap");
        QCOMPARE(stream.device()->size(), qint64(40011));
        check(29990, 10021);
        // A cut moves a position past the new end to it.
        stream.seek_E(35000);
        stream.resize_E(20000);
        model.truncate(20000);
        QCOMPARE(stream.device()->size(), qint64(20000));
        QCOMPARE(stream.device()->pos(), qint64(20000));
        check(19990, 10);
        stream.flush_E();
        FileIdentity const written = stream.openFileIdentity();
        QCOMPARE(written, FileIdentity::ofPath(path));
        QCOMPARE(written.size, qint64(20000));
        stream.device()->close();
        QCOMPARE(contentOf(path), model);
    }

    // Files read one after the other, as a reader goes through a folder, larger and smaller than
    // the read window: each gives its own bytes, whatever the files before it left behind.
    void readsFilesOneAfterTheOther()
    {
        QList<QByteArray> contents;
        for (int size : {10000, 50, 5000, 4096, 1, 9000}) {
            QByteArray bytes(size, Qt::Uninitialized);
            for (int i = 0; i < size; ++i)
                bytes[i] = char((i * 13 + size) & 0xff);
            contents.append(bytes);
        }
        for (int round = 0; round < 2; ++round) {
            for (QByteArray const& bytes : qAsConst(contents)) {
                auto stream = std::make_unique<FileStream>(_maker.writeFile(bytes));
                stream->open_E(QIODevice::ReadOnly);
                int const size = bytes.size();
                for (int offset : {size - 1, 0, size / 2}) {
                    int const count = qMin(size - offset, 10);
                    stream->seek_E(offset);
                    QCOMPARE(stream->read_E(count), bytes.mid(offset, count));
                }
                if (round == 1)
                    stream->device()->close();
            }
        }
    }

    // The identity the stream gives is of the file open now: asked once per opening for reading,
    // it is of the file that took the path's place when opened again, and the size agrees with it.
    void openFileIdentityIsOfEachOpening()
    {
        QString const path = _maker.writeFile("first");
        FileStream stream(path);
        QVERIFY(!stream.openFileIdentity().valid);
        stream.open_E(QIODevice::ReadOnly);
        FileIdentity const first = stream.openFileIdentity();
        QVERIFY(first.valid);
        QCOMPARE(first, FileIdentity::ofPath(path));
        QCOMPARE(stream.device()->size(), qint64(5));
        stream.device()->close();
        QVERIFY(!stream.openFileIdentity().valid);

        QString const other = _maker.writeFile("the second file");
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
        stream.open_E(QIODevice::ReadOnly);
        FileIdentity const second = stream.openFileIdentity();
        QVERIFY(!second.isSameFile(first));
        QCOMPARE(second, FileIdentity::ofPath(path));
        QCOMPARE(stream.device()->size(), qint64(15));
        stream.device()->close();

        // Open for writing, every ask sees what was written so far.
        stream.open_E(QIODevice::ReadWrite);
        stream.seek_E(15);
        stream.write_E(QByteArray("!!"));
        stream.flush_E();
        QCOMPARE(stream.openFileIdentity().size, qint64(17));
        QCOMPARE(stream.device()->size(), qint64(17));
        stream.device()->close();

        // A file of the resources is no file of the system.
        QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(it.hasNext());
        QString const resourcePath = it.next();
        FileStream resource(resourcePath);
        resource.open_E(QIODevice::ReadOnly);
        QVERIFY(!resource.openFileIdentity().valid);
        QCOMPARE(resource.device()->size(), qint64(contentOf(resourcePath).size()));
    }

    // A file of the resources has no system handle to read at offsets and is read all the same.
    void readsResourceFiles()
    {
        QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(it.hasNext());
        QString const path = it.next();
        FileStream stream(path);
        stream.open_E(QIODevice::ReadOnly);
        QByteArray const all = stream.readAll_E();
        QVERIFY(!all.isEmpty());
        QCOMPARE(all, contentOf(path));
        stream.seek_E(1);
        QCOMPARE(stream.read_E(qMin(3, all.size() - 1)), all.mid(1, 3));
    }
};

BRINDLE_TEST(TestFileStream)
#include "TestFileStream.moc"
