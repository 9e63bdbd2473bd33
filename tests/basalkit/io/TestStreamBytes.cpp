/*
 * Checks how StreamBytes takes bytes from a stream, with and without a copy. A view of a memory
 * stream points into the stream's own buffer, and the keeper array passed along shares that
 * buffer, so a view belongs to the lifetime of its keeper. The tests tell sharing from copying by
 * comparing constData pointers, and the last one shows that a CodedImage built from a view
 * survives the buffer.
 */
#include "basalkit/image/CodedImage.h"
#include "basalkit/io/StreamBytes.h"
#include "tests/basalkit/io/StreamFixture.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

class TestStreamBytes : public QObject
{
    Q_OBJECT

private slots:
    // Both kinds of stream give the bytes read_E gives, at the same position afterwards, and fail
    // as it fails; only a memory stream gives them without a copy.
    void viewReadsAsReadDoes_data()
    {
        QTest::addColumn<StreamKind>("kind");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("fits");
        QTest::newRow("memory, middle") << StreamKind::Memory << 2LL << 5LL << true;
        QTest::newRow("memory, to the end") << StreamKind::Memory << 3LL << 7LL << true;
        QTest::newRow("memory, nothing") << StreamKind::Memory << 4LL << 0LL << true;
        // Ends at 6 + 5 = 11 in a stream of 10 bytes, so it does not fit; 3 + 7 in the "to the
        // end" row stops exactly at 10.
        QTest::newRow("memory, past the end") << StreamKind::Memory << 6LL << 5LL << false;
        QTest::newRow("file, middle") << StreamKind::File << 2LL << 5LL << true;
        QTest::newRow("file, past the end") << StreamKind::File << 6LL << 5LL << false;
    }

    void viewReadsAsReadDoes()
    {
        QFETCH(StreamKind, kind);
        QFETCH(qint64, start);
        QFETCH(qint64, count);
        QFETCH(bool, fits);
        QByteArray const bytes("0123456789");
        StreamMaker maker;
        std::unique_ptr<IoStream> stream = maker.make(kind, bytes, QIODevice::ReadOnly);
        stream->seek_E(start);
        QByteArray keeper;
        if (!fits) {
            QVERIFY_EXCEPTION_THROWN(StreamBytes::view_E(stream.get(), count, keeper), Exception);
            QCOMPARE(stream->device()->pos(), start);
            return;
        }
        QByteArray const view = StreamBytes::view_E(stream.get(), count, keeper);
        QCOMPARE(view, bytes.mid(int(start), int(count)));
        QCOMPARE(stream->device()->pos(), start + count);
        // An empty result has no bytes to point at, so it is not a view even on a memory stream.
        bool const inBuffer = kind == StreamKind::Memory && count > 0;
        QCOMPARE(StreamBytes::isView(view), inBuffer);
        QCOMPARE(view.constData() == keeper.constData() + start, inBuffer);
        QVERIFY(!StreamBytes::isView(StreamBytes::owned(view)));
        QCOMPARE(StreamBytes::owned(view), view);
    }

    void readSharesAWholeBuffer()
    {
        QByteArray const bytes("0123456789");
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        // The whole buffer is asked for, so the implicitly shared array itself comes back; the 9
        // bytes from offset 1 are a part and get a copy of their own.
        QByteArray const all = StreamBytes::read_E(&stream, 10);
        QCOMPARE(all.constData(), bytes.constData());
        QCOMPARE(stream.device()->pos(), 10LL);
        stream.seek_E(1);
        QByteArray const part = StreamBytes::read_E(&stream, 9);
        QCOMPARE(part, bytes.mid(1));
        QVERIFY(part.constData() != bytes.constData() + 1);
        QVERIFY(!StreamBytes::isView(part));
    }

    // An image made of a view holds bytes of its own once the view's buffer is gone, unless an
    // equal encoding was held already, whose bytes it then shares.
    void imageOfAViewOwnsItsBytes()
    {
        // The random number makes the encoding new to the process, so that no equal one held
        // earlier can lend its bytes to the image.
        QByteArray const encoding = QByteArray("BM view test ") + QByteArray::number(QRandomGenerator::global()->generate64());
        CodedImage kept;
        {
            QByteArray buffer = QByteArray("head") + encoding;
            MemoryStream stream(buffer, QIODevice::ReadOnly);
            // Drops this function's own reference, so that it does not keep the buffer alive
            // behind the stream and the keeper.
            buffer.clear();
            stream.seek_E(4);
            QByteArray keeper;
            kept = CodedImage(StreamBytes::view_E(&stream, encoding.size(), keeper));
        }
        QCOMPARE(kept.data(), encoding);
        QVERIFY(!StreamBytes::isView(kept.data()));

        QByteArray keeper;
        MemoryStream again(encoding, QIODevice::ReadOnly);
        CodedImage const equal(StreamBytes::view_E(&again, encoding.size(), keeper));
        QCOMPARE(equal.data().constData(), kept.data().constData());
    }
};

BRINDLE_TEST(TestStreamBytes)
#include "TestStreamBytes.moc"
