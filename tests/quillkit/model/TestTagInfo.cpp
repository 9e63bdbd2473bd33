/*
 * Checks a record that describes one tag, keeping its properties in a map from key to variant and
 * reading them through typed getters and setters. The cases go from an empty record through
 * storing, moving and cloning to binary data handed over in pieces. The last cases check the
 * display names of tag types, which come from one shared translation table. initTestCase loads the
 * English table before the other slots run, and the case that needs German puts English back.
 */
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/TagInfo.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

class TestTagInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(loadTranslations(QStringLiteral("eng-US")), QStringList());
    }

    void absentKeys()
    {
        TagInfo info;
        // Getters on an empty record give fallbacks: Unknown for the type, -1 for positions, sizes
        // and version. A stored size of 0 therefore stays distinct from an absent one.
        QCOMPARE(info.tagType(), AudioTagType::Unknown);
        QCOMPARE(info.offset(), -1LL);
        QCOMPARE(info.size(), -1);
        QCOMPARE(info.dataOffset(), -1LL);
        QCOMPARE(info.dataSize(), -1);
        QCOMPARE(info.version(), -1);
        QVERIFY(info.binaryData().isEmpty());
        QVERIFY(!info.info(TagInfoType::IsPrepended).isValid());
        QVERIFY(!info.isPrepended());
        // The getters above must not insert their fallbacks, so the map is still empty after they
        // have run.
        QVERIFY(info.infoMap().isEmpty());
    }

    void settersStoreTheirTypes()
    {
        TagInfo info;
        info.setTagType(AudioTagType::Ape);
        // This position, 8589934592, needs more than 32 bits and would be lost if it passed
        // through an int.
        info.setOffset(1LL << 33);
        info.setSize(32);
        info.setDataOffset(10);
        info.setDataSize(0);
        info.setIsPrepended(true);
        info.setBinaryData(QByteArray("APETAGEX", 8));
        info.setInfo(TagInfoType::Version, 2);
        info.setInfo(TagInfoType::HasFooter, true);

        QCOMPARE(info.tagType(), AudioTagType::Ape);
        QCOMPARE(info.info(TagInfoType::TagType).userType(), int(QMetaType::Int));
        QCOMPARE(info.offset(), 1LL << 33);
        QCOMPARE(info.info(TagInfoType::Offset).userType(), int(QMetaType::LongLong));
        QCOMPARE(info.size(), 32);
        QCOMPARE(info.dataOffset(), 10LL);
        QCOMPARE(info.dataSize(), 0);
        QVERIFY(info.isPrepended());
        QCOMPARE(info.binaryData(), QByteArray("APETAGEX"));
        QCOMPARE(info.version(), 2);
        QCOMPARE(info.info(TagInfoType::HasFooter), QVariant(true));

        // A second value replaces the first.
        info.setSize(64);
        info.setInfo(TagInfoType::Version, 1);
        QCOMPARE(info.size(), 64);
        QCOMPARE(info.version(), 1);
        // Nine keys are left: type, offset, size, data offset, data size, prepended flag, binary
        // data, version and footer flag. Writing size and version a second time added none.
        QCOMPARE(info.infoMap().size(), 9);
    }

    void move()
    {
        TagInfo info;
        info.setOffset(0);
        info.setDataOffset(10);
        info.move(100);
        QCOMPARE(info.offset(), 100LL);
        QCOMPARE(info.dataOffset(), 110LL);
        info.move(-10);
        QCOMPARE(info.offset(), 90LL);
        QCOMPARE(info.dataOffset(), 100LL);

        // Unset positions count as -1 and are stored afterwards.
        TagInfo empty;
        // Both positions start from the fallback -1, so a move by 5 stores 4, not 5.
        empty.move(5);
        QCOMPARE(empty.offset(), 4LL);
        QCOMPARE(empty.dataOffset(), 4LL);
    }

    void cloneCopiesEveryKey()
    {
        QObject parent;
        TagInfo info;
        info.setTagType(AudioTagType::Id3v2);
        info.setOffset(3);
        info.setInfo(TagInfoType::IsUnsynchronized, true);
        TagInfo* copy = info.clone(&parent);
        QCOMPARE(copy->parent(), &parent);
        QCOMPARE(copy->infoMap(), info.infoMap());
        // The clone has its own map, so a new offset there must leave the source at 3.
        copy->setOffset(7);
        QCOMPARE(info.offset(), 3LL);
    }

    void binaryDataFromPieces()
    {
        QObject parent;
        TagInfo info;
        // The empty middle piece adds nothing: 4, 0 and 2 bytes join to 6. The explicit length
        // keeps the leading zero byte, where a plain string constructor would stop.
        info.setBinaryData(QList<QByteArray>{QByteArray("fLaC"), QByteArray(), QByteArray("\0\x01", 2)});
        // A copy made before the bytes are asked for has them too, and each side joins its own.
        TagInfo* copy = info.clone(&parent);
        QCOMPARE(info.binaryData(), QByteArray("fLaC\0\x01", 6));
        QCOMPARE(info.info(TagInfoType::BinaryData), QVariant(QByteArray("fLaC\0\x01", 6)));
        // Read straight from the map, without a call to binaryData() on the copy first.
        QCOMPARE(copy->infoMap().value(TagInfoType::BinaryData), QVariant(QByteArray("fLaC\0\x01", 6)));

        // Later bytes, by either setter, replace the pieces.
        copy->setBinaryData(QList<QByteArray>{QByteArray("a"), QByteArray("b")});
        copy->setInfo(TagInfoType::BinaryData, QByteArray("c"));
        QCOMPARE(copy->binaryData(), QByteArray("c"));
        info.setBinaryData(QList<QByteArray>{QByteArray("d")});
        info.setBinaryData(QByteArray("e"));
        QCOMPARE(info.binaryData(), QByteArray("e"));

        TagInfo none;
        none.setBinaryData(QList<QByteArray>());
        // An empty list still stores its key, so the map has one entry although there are no
        // bytes.
        QCOMPARE(none.infoMap().size(), 1);
        QVERIFY(none.binaryData().isEmpty());
    }

    void names_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("all") << 0 << "all";
        QTest::newRow("unknown") << 1 << "unknown";
        QTest::newRow("ID3v1") << 2 << "ID3 version 1";
        QTest::newRow("Vorbis comment") << 6 << "Vorbis Comment";
        QTest::newRow("RIFF") << 9 << "RIFF metadata";
        QTest::newRow("Matroska") << 11 << "Matroska metadata";
        // 11 is the highest value with a name here; 12 and -1 must both give empty text.
        QTest::newRow("past the end") << 12 << "";
        QTest::newRow("negative") << -1 << "";
    }

    void names()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(toUiString(static_cast<AudioTagType>(type)).toString(false), name);
    }

    void germanNames()
    {
        loadTranslations(QStringLiteral("ger-DE"));
        QCOMPARE(toUiString(AudioTagType::VorbisComment).toString(false), QStringLiteral("Vorbis-Kommentar"));
        QCOMPARE(toUiString(AudioTagType::Unknown).toString(true), QStringLiteral("Unbekannt"));
        // The table outlives this slot, so English has to be put back for whatever reads names
        // next.
        loadTranslations(QStringLiteral("eng-US"));
    }
};

BRINDLE_TEST(TestTagInfo)
#include "TestTagInfo.moc"
