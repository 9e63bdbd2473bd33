/*
 * Feeds byte arrays built by the fixtures to readObjectTree_E() and compares the nodes with sizes
 * added up from the parts. A QObject on the test's stack owns the nodes, so pointers into a tree
 * are good only while that owner lives. Searches and deletions start from the list of top-level
 * nodes and go down through the children. Writing takes two steps in a fixed order:
 * prepareToWrite_E() brings counts and sizes up to date, then writeToStream_E() puts out the
 * bytes.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/asf/AsfObject.h"
#include "quillkit/containers/asf/AsfStreamIo.h"
#include "quillkit/containers/asf/AsfUuids.h"
#include "tests/quillkit/containers/AsfFixtures.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

using namespace AsfFixtures;

// The object tree of ASF files: its shape as read, the damaged sizes and nestings that are
// refused, the searches, and the layout and output of a rebuilt Header.
class TestAsfObjectTree : public QObject
{
    Q_OBJECT

    AsfStreamIo const* io = AsfStreamIo::instance();

    QList<AsfObject*> read(QByteArray const& bytes, QObject* owner)
    {
        // The stream is gone when this returns, so a test can look only at what the nodes
        // themselves hold. They stay alive through the caller's owner.
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        return io->readObjectTree_E(&stream, bytes.size(), 0, owner);
    }

    // The id of the Exception that reading and checking the tree throws; 0 when none.
    unsigned int readError(QByteArray const& bytes)
    {
        try {
            // The owner lives inside the try block, so nodes built before a throw are freed as the
            // stack unwinds. Returning 0 for success relies on no error id being 0.
            QObject owner;
            MemoryStream stream(bytes, QIODevice::ReadOnly);
            io->verifyStream_E(&stream, io->readObjectTree_E(&stream, bytes.size(), 0, &owner));
        } catch (Exception const& e) {
            return e.id();
        }
        return 0;
    }

private slots:
    void guidConstantsMatchTheirTextForm_data()
    {
        QTest::addColumn<QUuid>("constant");
        QTest::addColumn<QString>("text");
        QTest::addRow("Header") << AsfUuids::uuidHeader << "75B22630-668E-11CF-A6D9-00AA0062CE6C";
        QTest::addRow("File Properties") << AsfUuids::uuidFileProperties << "8CABDCA1-A947-11CF-8EE4-00C00C205365";
        QTest::addRow("Stream Properties") << AsfUuids::uuidStreamProperties << "B7DC0791-A9B7-11CF-8EE6-00C00C205365";
        QTest::addRow("Bitrate Properties") << AsfUuids::uuidBitrateProperties << "7BF875CE-468D-11D1-8D82-006097C9A2B2";
        QTest::addRow("Header Extension") << AsfUuids::uuidExtendedHeader << "5FBF03B5-A92E-11CF-8EE3-00C00C205365";
        QTest::addRow("Extended Stream Properties")
            << AsfUuids::uuidExtendedStreamProperties << "14E6A5CB-C672-4332-8399-A96952065B5A";
        QTest::addRow("Metadata Library") << AsfUuids::uuidMetadataLibrary << "44231C94-9498-49D1-A141-1D134E457054";
        QTest::addRow("Metadata") << AsfUuids::uuidMetadata << "C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA";
        QTest::addRow("Extended Content Description")
            << AsfUuids::uuidExtendedContentDescription << "D2D0A440-E307-11D2-97F0-00A0C95EA850";
        QTest::addRow("Content Description")
            << AsfUuids::uuidContentDescription << "75B22633-668E-11CF-A6D9-00AA0062CE6C";
        QTest::addRow("Content Branding") << AsfUuids::uuidBranding << "2211B3FA-BD23-11D2-B4B7-00A0C955FC6E";
        QTest::addRow("Padding") << AsfUuids::uuidPadding << "1806D474-CADF-4509-A4BA-9AABCB96AAE8";
        QTest::addRow("Data") << AsfUuids::uuidData << "75B22636-668E-11CF-A6D9-00AA0062CE6C";
        QTest::addRow("Audio Media") << AsfUuids::uuidAudioMedia << "F8699E40-5B4D-11CF-A8FD-00805F5C442B";
    }

    void guidConstantsMatchTheirTextForm()
    {
        QFETCH(QUuid, constant);
        QFETCH(QString, text);
        QCOMPARE(constant, QUuid(text));
    }

    void guidsUseTheMixedByteOrderOfAsfFiles()
    {
        // The first three GUID fields are stored little-endian and the last eight bytes in text
        // order: 1806D474 becomes 74 D4 06 18, CADF becomes DF CA, 4509 becomes 09 45, and A4BA
        // 9AABCB96AAE8 stays as it is.
        QByteArray const stored = QByteArray::fromHex("74D40618DFCA0945A4BA9AABCB96AAE8");
        QCOMPARE(AsfObject::uuidFromBytes(stored), AsfUuids::uuidPadding);
        MemoryStream stream;
        AsfObject::writeUuid_E(&stream, AsfUuids::uuidPadding);
        QCOMPARE(stream.data_E(), stored);
    }

    void treeHoldsContainersWithTheirPrefixAndSkipsTheDataBody()
    {
        QByteArray const library = metadataLibrary({});
        QByteArray const properties = fileProperties(1000, 0, 0);
        QByteArray const bytes = header({properties, extendedHeader({library, padding(30)}), padding(24)})
                                 + dataObject(100) + object(QUuid(0x12345678, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), "xy");
        QObject owner;
        QList<AsfObject*> const tree = read(bytes, &owner);

        QCOMPARE(tree.size(), 3);
        AsfObject const* head = tree.at(0);
        QCOMPARE(head->id, AsfUuids::uuidHeader);
        QCOMPARE(head->offset, qint64(0));
        // Four bytes of little-endian child count, then the two reserved bytes 01 02. The count is
        // 3 because it includes the closing Padding object, although that one gets no node.
        QCOMPARE(head->data, QByteArray::fromHex("030000000102"));
        // The 24-byte Padding object that ends the Header is not a node; the size covers it.
        QCOMPARE(head->children.size(), 2);
        // 30 is the Header's own start (16 bytes of GUID, 8 of size, 6 of prefix) and 46 that of
        // the Header Extension (24 plus a prefix of 22). The last two numbers are the Padding
        // objects, whose fixture argument is their full size, GUID and size field included.
        QCOMPARE(head->size, qint64(30 + properties.size() + 46 + library.size() + 30 + 24));
        AsfObject const* extension = head->children.at(1);
        QCOMPARE(extension->id, AsfUuids::uuidExtendedHeader);
        QCOMPARE(extension->data.size(), 22);
        // Unlike the 24-byte Padding that closes the Header, the 30-byte one in here does become a
        // node.
        QCOMPARE(extension->children.size(), 2);
        QCOMPARE(extension->children.at(0)->offset, qint64(30 + properties.size() + 46));
        QCOMPARE(extension->children.at(0)->parent(), extension);

        AsfObject const* data = tree.at(1);
        QCOMPARE(data->id, AsfUuids::uuidData);
        // The body is not loaded; dataSize still tells its length. It counts what follows the GUID
        // and size field: 26 bytes of fixed fields and the 100 bytes asked for.
        QVERIFY(data->data.isEmpty());
        QCOMPARE(data->dataSize, qint64(26 + 100));
        QCOMPARE(tree.at(2)->data, QByteArray("xy"));
        QCOMPARE(tree.at(2)->parent(), &owner);

        QList<AsfObject*> const found = AsfStreamIo::findObjects(tree, AsfUuids::uuidMetadataLibrary);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first(), extension->children.at(0));
    }

    void objectPastTheEndIsCutToIt()
    {
        QByteArray bytes = header({fileProperties(0, 0, 0)});
        // The size field follows the 16-byte GUID. A size of 5000 runs past the end of the stream,
        // which is tolerated: the size is cut to what is there, and the child is still found.
        bytes.replace(16, 8, u64(5000));
        QObject owner;
        QList<AsfObject*> const tree = read(bytes, &owner);
        QCOMPARE(tree.size(), 1);
        QCOMPARE(tree.first()->size, qint64(bytes.size()));
        QCOMPARE(tree.first()->children.size(), 1);
    }

    void damagedTreesThrow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<unsigned int>("error");
        QByteArray const valid = header({fileProperties(0, 0, 0)});
        QByteArray smallSize = valid;
        // The GUID and the size field alone take 24 bytes, so 23 is the largest size that cannot
        // be true.
        smallSize.replace(16, 8, u64(23));
        QByteArray negativeSize = valid;
        // With only the top bit set, these eight bytes are the lowest negative number when taken
        // as a signed 64-bit size.
        negativeSize.replace(16, 8, u64(0x8000000000000000ull));
        // The innermost object is an empty one with a null GUID; each pass of the loop wraps the
        // result so far in one more Header.
        QByteArray tooDeep = object(QUuid(), QByteArray());
        for (int level = 0; level < 6; ++level)
            tooDeep = header({tooDeep});
        // The size is honest here, 24 + 3 bytes, but a Header needs 6 bytes of prefix after its
        // size field and has just 3.
        QByteArray shortContainer = guid(AsfUuids::uuidHeader) + u64(27) + "abc";

        QTest::addRow("24 bytes") << valid.left(24) << AsfStreamIo::notAsfFileId;
        QTest::addRow("Data object first")
            << dataObject(10) + valid << AsfStreamIo::notAsfFileId;
        QTest::addRow("size below 24") << smallSize << AsfStreamIo::invalidObjectSizeId;
        QTest::addRow("size of 2^63") << negativeSize << AsfStreamIo::invalidObjectSizeId;
        QTest::addRow("Header shorter than its prefix") << shortContainer << AsfStreamIo::invalidObjectSizeId;
        QTest::addRow("Headers nested six deep") << tooDeep << AsfStreamIo::nestedTooDeeplyId;
        // The undamaged bytes show that the errors above come from the damage and not from the
        // Header they are built on.
        QTest::addRow("valid") << valid << 0u;
    }

    void damagedTreesThrow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(unsigned int, error);
        QCOMPARE(readError(bytes), error);
    }

    void deleteObjectsRemovesSubtreesAtAnyDepth()
    {
        QByteArray const bytes = header({padding(40), extendedHeader({padding(30), metadataLibrary({})}), padding(50)})
                                 + dataObject(10);
        QObject owner;
        QList<AsfObject*> tree = read(bytes, &owner);
        // The list is passed as an lvalue because deleting changes it. Padding stands here at two
        // depths, before, inside and after the Header Extension, and all three have to go while
        // the library beside one of them stays.
        AsfStreamIo::deleteObjects(tree, AsfUuids::uuidPadding);
        QVERIFY(AsfStreamIo::findObjects(tree, AsfUuids::uuidPadding).isEmpty());
        QCOMPARE(AsfStreamIo::findObjects(tree, AsfUuids::uuidMetadataLibrary).size(), 1);

        AsfStreamIo::deleteObjects(tree, AsfUuids::uuidExtendedHeader);
        QVERIFY(AsfStreamIo::findObjects(tree, AsfUuids::uuidMetadataLibrary).isEmpty());
        // Header and Data remain at the top level; the deletions took place below the Header,
        // whose child list is now empty.
        QCOMPARE(tree.size(), 2);
        QCOMPARE(tree.first()->children.size(), 0);
    }

    void findObjectsSearchesTheFirstHeaderFirst()
    {
        QByteArray const bytes = header({fileProperties(1, 0, 0)}) + header({fileProperties(2, 0, 0)});
        QObject owner;
        QList<AsfObject*> const found =
            AsfStreamIo::findObjects(read(bytes, &owner), AsfUuids::uuidFileProperties);
        QCOMPARE(found.size(), 2);
        // The file size field starts after a 16-byte id in the File Properties data, so byte 16 is
        // its lowest byte and holds the 1 or 2 given to the fixture.
        QCOMPARE(found.at(0)->data.mid(16, 1), QByteArray("\x01"));
        QCOMPARE(found.at(1)->data.mid(16, 1), QByteArray("\x02"));
    }

    // Laying out a Header writes its child count and the Header Extension's data size, keeps the
    // reserved bytes, and an unchanged Header is written back byte for byte.
    void layoutAndOutputOfAHeader()
    {
        QByteArray const original =
            header({fileProperties(0, 0, 0), extendedHeader({metadataLibrary({})}), padding(40)});
        QObject owner;
        QList<AsfObject*> tree = read(original, &owner);
        AsfObject* head = tree.first();
        MemoryStream same;
        head->prepareToWrite_E(&same);
        head->writeToStream_E(&same);
        QCOMPARE(same.data_E(), original);

        AsfStreamIo::deleteObjects(tree, AsfUuids::uuidPadding);
        AsfStreamIo::deleteObjects(tree, AsfUuids::uuidMetadataLibrary);
        // 40 bytes of Padding and 26 of empty Metadata Library are gone: 24 for its GUID and size,
        // 2 for its record count. The same Header is laid out a second time here, so its sizes
        // have to be worked out anew from the children left.
        QCOMPARE(head->prepareToWrite_E(&same), qint64(original.size() - 40 - 26));
        QCOMPARE(head->data, QByteArray::fromHex("020000000102"));
        // The extension's data size sits after a 16-byte GUID and 2 more bytes. It is 0 because
        // the library was its last child.
        QCOMPARE(head->children.at(1)->data.mid(18, 4), u32(0));
        MemoryStream out;
        head->writeToStream_E(&out);
        QCOMPARE(out.data_E(), header({fileProperties(0, 0, 0), extendedHeader()}));
    }

    void layoutRefusesContainersWithoutPrefix()
    {
        QObject owner;
        MemoryStream stream;
        // Without data there is no place to put the child count or the data size, so the layout
        // has to refuse. Both objects are declared after their owner and thus destroyed before it,
        // which leaves the owner no child to delete.
        AsfObject head(AsfUuids::uuidHeader, QByteArray(), &owner);
        QVERIFY_EXCEPTION_THROWN(head.prepareToWrite_E(&stream), Exception);
        AsfObject extension(AsfUuids::uuidExtendedHeader, QByteArray(), &owner);
        try {
            extension.prepareToWrite_E(&stream);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), AsfObject::emptyExtendedHeaderDataId);
        }
    }
};

BRINDLE_TEST(TestAsfObjectTree)
#include "TestAsfObjectTree.moc"
