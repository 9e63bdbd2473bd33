/*
 * Checks the items that keep tag fields the model has no dedicated kind for, as text or as raw
 * bytes, with one kind per tag format. Pairs of items go through a shared equality test, which
 * shows that kind, key and content count while record numbers and frame flags do not. Separate
 * tests then confirm that clones do carry those ignored fields, since equality could not reveal
 * their loss. The remaining tests cover what setting a value may change, and the rules for
 * emptiness and truncation.
 */
#include "quillkit/model/UnknownTagItems.h"
#include "tests/quillkit/model/TagItemPointer.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <memory>

namespace {

// An item of kind T with the key and the text or bytes.
template <typename T, typename Value>
std::shared_ptr<T> make(QString const& key, Value const& value)
{
    // Returning the concrete type lets a row set format-specific fields before the pointer is
    // converted to ItemPointer. A plain literal such as "abd" is passed on as it is and becomes a
    // QString in the item's constructor.
    return std::make_shared<T>(key, value);
}

} // namespace

class TestUnknownTagItems : public QObject
{
    Q_OBJECT

private slots:
    void keyComesFirst()
    {
        // Key and text are both strings, so the compiler would accept them in either order.
        // Checking the text and the key separately pins down which argument is which.
        UnknownId3v2StringTagItem item(QStringLiteral("TXYZ"), QStringLiteral("abc"));
        QCOMPARE(item.toString(QString()), QStringLiteral("abc"));
        QCOMPARE(item.toVariant(), QVariant(QStringLiteral("abc")));
        QCOMPARE(item.key, QStringLiteral("TXYZ"));
        UnknownId3v2StringTagItem swapped(QStringLiteral("abc"), QStringLiteral("TXYZ"));
        QVERIFY(!item.isEqual(&swapped));
    }

    void isEqual_data()
    {
        QTest::addColumn<ItemPointer>("a");
        QTest::addColumn<ItemPointer>("b");
        QTest::addColumn<bool>("equal");
        QString const key = QStringLiteral("KEY");
        QString const text = QStringLiteral("abc");
        // The length is given because the first byte is zero; without it QByteArray would stop
        // there and hold no bytes at all.
        QByteArray const data("\x00\x01", 2);

        QTest::newRow("same text kind") << ItemPointer(make<UnknownRiffStringTagItem>(key, text))
                                        << ItemPointer(make<UnknownRiffStringTagItem>(key, text)) << true;
        // Key and text are the same, but the kinds belong to different tag formats, and that alone
        // makes them unequal.
        QTest::newRow("text of other formats") << ItemPointer(make<UnknownId3v2StringTagItem>(key, text))
                                               << ItemPointer(make<UnknownRiffStringTagItem>(key, text)) << false;
        QTest::newRow("texts differ") << ItemPointer(make<UnknownRiffStringTagItem>(key, text))
                                      << ItemPointer(make<UnknownRiffStringTagItem>(key, "abd")) << false;
        QTest::newRow("text keys differ") << ItemPointer(make<UnknownRiffStringTagItem>(key, text))
                                          << ItemPointer(make<UnknownRiffStringTagItem>("KEX", text)) << false;
        QTest::newRow("same data kind") << ItemPointer(make<UnknownApeDataTagItem>(key, data))
                                        << ItemPointer(make<UnknownApeDataTagItem>(key, data)) << true;
        QTest::newRow("data of other formats") << ItemPointer(make<UnknownApeDataTagItem>(key, data))
                                               << ItemPointer(make<UnknownMp4DataTagItem>(key, data)) << false;
        // The second value has three bytes, 00 01 00. A comparison that ignored the length or a
        // trailing zero would wrongly call them equal.
        QTest::newRow("bytes differ") << ItemPointer(make<UnknownApeDataTagItem>(key, data))
                                      << ItemPointer(make<UnknownApeDataTagItem>(key, data + '\0')) << false;
        QTest::newRow("data keys differ") << ItemPointer(make<UnknownApeDataTagItem>(key, data))
                                          << ItemPointer(make<UnknownApeDataTagItem>("KEX", data)) << false;

        // Only the first item gets stream and language numbers; the second keeps its defaults.
        // They stay equal because these numbers say where a record belongs, not what it contains.
        auto asfText = make<UnknownAsfStringTagItem>(key, text);
        asfText->streamNumber = 1;
        asfText->languageIndex = 2;
        QTest::newRow("ASF text, other record numbers")
            << ItemPointer(asfText) << ItemPointer(make<UnknownAsfStringTagItem>(key, text)) << true;
        auto asfData = make<UnknownAsfDataTagItem>(key, data);
        asfData->asfDataType = 1;
        asfData->streamNumber = 3;
        QTest::newRow("ASF data, other record numbers")
            << ItemPointer(asfData) << ItemPointer(make<UnknownAsfDataTagItem>(key, data)) << true;
        // Frame flags are left out of the comparison in the same way. Code that must detect a
        // change of flags cannot rely on isEqual.
        auto frame = make<UnknownId3v2DataTagItem>(key, data);
        frame->flags.readOnly = true;
        frame->flags.groupId = 9;
        QTest::newRow("ID3v2 data, other frame flags")
            << ItemPointer(frame) << ItemPointer(make<UnknownId3v2DataTagItem>(key, data)) << true;

        // Freeform MP4 fields share their key; their names tell them apart.
        auto freeform = [&](QString const& mean, QString const& name) {
            // The key "----" and the text are fixed, so mean and name are the only things in which
            // two of these items can differ. The lambda refers to the local text and is used only
            // within this function.
            auto item = make<UnknownMp4StringTagItem>(QStringLiteral("----"), text);
            item->mean = mean;
            item->name = name;
            return ItemPointer(item);
        };
        QTest::newRow("MP4 freeform, same names")
            << freeform("org.example", "MOOD") << freeform("org.example", "MOOD") << true;
        QTest::newRow("MP4 freeform, other name")
            << freeform("org.example", "MOOD") << freeform("org.example", "STYLE") << false;
        QTest::newRow("MP4 freeform, other mean")
            << freeform("org.example", "MOOD") << freeform("net.example", "MOOD") << false;
        // A null right side must give false and not be dereferenced. Only the second column may be
        // null, since the test calls isEqual on the first.
        QTest::newRow("null") << ItemPointer(make<UnknownRiffStringTagItem>(key, text)) << ItemPointer() << false;
    }

    void isEqual()
    {
        QFETCH(ItemPointer, a);
        QFETCH(ItemPointer, b);
        QFETCH(bool, equal);
        QCOMPARE(a->isEqual(b.get()), equal);
        // The reverse call needs an object to be made on, so the null row is checked in one
        // direction only.
        if (b)
            QCOMPARE(b->isEqual(a.get()), equal);
    }

    void clonesKeepEveryField()
    {
        // The first clone is given this parent, which deletes it at the end of the test. The later
        // clones are made without a parent and so are held by smart pointers.
        QObject parent;
        UnknownAsfDataTagItem asfData(QStringLiteral("WM/Thing"), QByteArray("\x01", 1));
        // Three different numbers are used so that a clone that mixed up two of the fields would
        // fail, not just one that dropped them.
        asfData.asfDataType = 6;
        asfData.languageIndex = 2;
        asfData.streamNumber = 3;
        // The dynamic cast yields null if the clone came out as a more general kind, so the check
        // after it guards the field accesses that follow.
        auto* asfDataCopy = dynamic_cast<UnknownAsfDataTagItem*>(asfData.clone(&parent));
        QVERIFY(asfDataCopy);
        QCOMPARE(asfDataCopy->parent(), &parent);
        QCOMPARE(asfDataCopy->key, asfData.key);
        QCOMPARE(asfDataCopy->data, asfData.data);
        QCOMPARE(asfDataCopy->asfDataType, 6);
        QCOMPARE(asfDataCopy->languageIndex, 2);
        QCOMPARE(asfDataCopy->streamNumber, 3);

        UnknownAsfStringTagItem asfText(QStringLiteral("WM/Other"), QStringLiteral("x"));
        asfText.languageIndex = 4;
        asfText.streamNumber = 5;
        std::unique_ptr<TagItem> asfTextClone(asfText.clone(nullptr));
        auto* asfTextCopy = dynamic_cast<UnknownAsfStringTagItem*>(asfTextClone.get());
        QVERIFY(asfTextCopy);
        QCOMPARE(asfTextCopy->key, asfText.key);
        QCOMPARE(asfTextCopy->value(), asfText.value());
        QCOMPARE(asfTextCopy->languageIndex, 4);
        QCOMPARE(asfTextCopy->streamNumber, 5);

        UnknownId3v2DataTagItem frame(QStringLiteral("XYZW"), QByteArray("body"));
        // Some flags are set and readOnly is left alone. The checks below look at both, so a clone
        // that turned on too much would fail as well as one that lost a flag.
        frame.flags.compression = true;
        frame.flags.dataLengthIndicator = true;
        frame.flags.encryptionMethod = 0x80;
        frame.flags.dataLength = 1234;
        std::unique_ptr<TagItem> frameClone(frame.clone(nullptr));
        auto* frameCopy = dynamic_cast<UnknownId3v2DataTagItem*>(frameClone.get());
        QVERIFY(frameCopy);
        QCOMPARE(frameCopy->key, frame.key);
        QCOMPARE(frameCopy->data, frame.data);
        QVERIFY(frameCopy->flags.compression);
        QVERIFY(frameCopy->flags.dataLengthIndicator);
        QVERIFY(!frameCopy->flags.readOnly);
        QCOMPARE(frameCopy->flags.encryptionMethod, 0x80u);
        QCOMPARE(frameCopy->flags.dataLength, 1234u);

        // Losing mean or name here would turn the clone into a different field, as the equality
        // rows for freeform items show.
        UnknownMp4StringTagItem freeform(QStringLiteral("----"), QStringLiteral("calm"));
        freeform.mean = QStringLiteral("org.example");
        freeform.name = QStringLiteral("MOOD");
        std::unique_ptr<TagItem> freeformClone(freeform.clone(nullptr));
        auto* freeformCopy = dynamic_cast<UnknownMp4StringTagItem*>(freeformClone.get());
        QVERIFY(freeformCopy);
        QCOMPARE(freeformCopy->value(), QStringLiteral("calm"));
        QCOMPARE(freeformCopy->mean, freeform.mean);
        QCOMPARE(freeformCopy->name, freeform.name);
    }

    void newTextKeepsTheRest()
    {
        UnknownMp4StringTagItem item(QStringLiteral("----"), QStringLiteral("calm"));
        item.mean = QStringLiteral("org.example");
        item.name = QStringLiteral("MOOD");
        // A new value replaces the text alone. Key, mean and name identify the field and must
        // survive an edit, or the text would end up under another field.
        QVERIFY(item.setValue(QStringLiteral("wild")));
        QCOMPARE(item.value(), QStringLiteral("wild"));
        QCOMPARE(item.key, QStringLiteral("----"));
        QCOMPARE(item.mean, QStringLiteral("org.example"));
        QCOMPARE(item.name, QStringLiteral("MOOD"));
    }

    void dataKinds()
    {
        UnknownRiffDataTagItem item(QStringLiteral("ZZZZ"), QByteArray("raw"));
        QVERIFY(!item.isEmpty());
        // Raw data cannot be replaced through setValue, not even by a byte array. The refusal is
        // reported as false and the old bytes stay in place.
        QVERIFY(!item.setValue(QStringLiteral("text")));
        QVERIFY(!item.setValue(QByteArray("other")));
        QCOMPARE(item.data, QByteArray("raw"));
        // For data kinds even the item itself, with identical bytes, does not count as a longer
        // version.
        QVERIFY(!item.isTruncationOf(&item));

        // Creating by type supplies neither key nor bytes, and such an item counts as empty.
        std::unique_ptr<TagItem> made(TagItem::create(TagItemType::UnknownId3v2Data, nullptr));
        QVERIFY(made->isEmpty());
    }

    void textKindsKeepTextRules()
    {
        // Text kinds for unknown fields follow the same rules as known text fields: blanks alone
        // count as empty, and "7" counts as a cut form of "07".
        UnknownLyrics3StringTagItem blank(QStringLiteral("XYZ"), QStringLiteral("  "));
        QVERIFY(blank.isEmpty());
        UnknownLyrics3StringTagItem shortNumber(QStringLiteral("XYZ"), QStringLiteral("7"));
        UnknownLyrics3StringTagItem longNumber(QStringLiteral("XYZ"), QStringLiteral("07"));
        QVERIFY(shortNumber.isTruncationOf(&longNumber));
        UnknownRiffStringTagItem otherFormat(QStringLiteral("XYZ"), QStringLiteral("07"));
        // The truncation rule needs the same kind on both sides; the same two texts under another
        // format's kind do not match.
        QVERIFY(!shortNumber.isTruncationOf(&otherFormat));
    }
};

BRINDLE_TEST(TestUnknownTagItems)
#include "TestUnknownTagItems.moc"
