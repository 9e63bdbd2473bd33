/*
 * A column is identified by a category and a number within it, and the tests check what the table
 * code builds on that pair. Lists requested by category must come out sorted and without repeats,
 * and order, equality and hash must agree with each other, also when the pair is stored in a
 * QVariant. The rest checks the texts: the name of a column, which is empty for an unknown one,
 * and the wording for a list of files. No test needs a file on disk.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/ModelDataType.h"
#include "tests/app/model/ModelTestUtil.h"

#include <QtCore/QMap>
#include <QtTest/QtTest>

using Category = ModelDataTypeCategory;

// The identities of table columns: their lists, order, variants and names.
class TestModelDataType : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ModelTestUtil::useEnglishTexts(); }

    void byTypeCategories_data()
    {
        QTest::addColumn<QList<Category>>("categories");
        QTest::addColumn<int>("tagItems");
        QTest::addColumn<int>("fileAttributes");
        QTest::addColumn<int>("audioAttributes");
        QTest::newRow("none") << QList<Category>{} << 0 << 0 << 0;
        // The invalid category is accepted but adds nothing to the list.
        QTest::newRow("invalid only") << QList<Category>{Category::InvalidTypeCategory} << 0 << 0 << 0;
        // Audio is named twice but counted once, so the list has 126 + 12 = 138 types.
        QTest::newRow("audio, tag, audio")
            << QList<Category>{Category::AudioAttributeTypeCategory, Category::TagItemTypeCategory,
                               Category::AudioAttributeTypeCategory}
            << 126 << 0 << 12;
        QTest::newRow("file attributes") << QList<Category>{Category::FileAttributeTypeCategory} << 0 << 11 << 0;
        QTest::newRow("all") << QList<Category>{Category::FileAttributeTypeCategory, Category::TagItemTypeCategory,
                                                Category::AudioAttributeTypeCategory, Category::InvalidTypeCategory}
                             << 126 << 11 << 12;
    }

    // Whatever the order and repetitions of the argument, the result is sorted, holds each data
    // type once and runs from type 0 upward in each family.
    void byTypeCategories()
    {
        QFETCH(QList<Category>, categories);
        QFETCH(int, tagItems);
        QFETCH(int, fileAttributes);
        QFETCH(int, audioAttributes);
        QList<ModelDataType> const types = ModelDataType::byTypeCategories(categories);
        QCOMPARE(types.size(), tagItems + fileAttributes + audioAttributes);
        // Looking up a new category with [] puts a zero there, so each family starts its count at
        // 0.
        QMap<Category, int> counts;
        for (int i = 0; i < types.size(); ++i) {
            // The comparison is strict, so an equal neighbour fails as well as a wrong order.
            if (i > 0)
                QVERIFY(types[i - 1] < types[i]);
            // The count so far is also the number expected next. A family must read 0, 1, 2 and so
            // on; a gap or a repeat fails at once.
            QCOMPARE(types[i].type, counts[types[i].category]++);
        }
        // value() gives 0 for a family that never occurred and adds no entry.
        QCOMPARE(counts.value(Category::TagItemTypeCategory), tagItems);
        QCOMPARE(counts.value(Category::FileAttributeTypeCategory), fileAttributes);
        QCOMPARE(counts.value(Category::AudioAttributeTypeCategory), audioAttributes);
    }

    void allDataTypesAndOrder()
    {
        QList<ModelDataType> const all = ModelDataType::allDataTypes();
        // The total is the sum of the families: 126 tag items, 11 file attributes and 12 audio
        // attributes.
        QCOMPARE(all.size(), 149);
        QCOMPARE(all.first(), ModelDataType::tagItem(0));
        QCOMPARE(all.last(), ModelDataType::audioAttribute(11));
        // The category decides before the number, so tag item 16 comes before file attribute 0.
        QVERIFY(ModelDataType::tagItem(16) < ModelDataType::fileAttribute(0));
        QVERIFY(ModelDataType::fileAttribute(10) < ModelDataType::audioAttribute(0));
        // Nothing may be less than itself; sorting and ordered containers need that from the
        // operator.
        QVERIFY(!(ModelDataType::audioAttribute(0) < ModelDataType::audioAttribute(0)));
        QVERIFY(ModelDataType() == ModelDataType(Category::InvalidTypeCategory, 0));
        QVERIFY(!ModelDataType().isValid());
        // Hash values keep the family apart from the type.
        QVERIFY(qHash(ModelDataType::tagItem(1)) != qHash(ModelDataType::fileAttribute(1)));
        // A set drops equal elements, so keeping the full size means that no two types in the list
        // are equal.
        QSet<ModelDataType> const set(all.begin(), all.end());
        QCOMPARE(set.size(), 149);
    }

    // Pickers keep data types in variants: they compare and sort like the values.
    void variantsCompareByValue()
    {
        // Two variants are made separately from equal values, so a comparison by storage address
        // would call them different.
        QVariant const a = QVariant::fromValue(ModelDataType::tagItem(16));
        QVariant const b = QVariant::fromValue(ModelDataType::tagItem(16));
        QVariant const c = QVariant::fromValue(ModelDataType::fileAttribute(0));
        QVERIFY(a == b);
        QVERIFY(a != c);
        int order = 0;
        // The return value says whether a comparison exists for the type at all; the result itself
        // goes into order. The category decides again, so 16 against 0 gives -1.
        QVERIFY(QMetaType::compare(a.constData(), c.constData(), qMetaTypeId<ModelDataType>(), &order));
        QCOMPARE(order, -1);
        QVERIFY(QMetaType::compare(c.constData(), a.constData(), qMetaTypeId<ModelDataType>(), &order));
        QCOMPARE(order, 1);
    }

    void names_data()
    {
        QTest::addColumn<ModelDataType>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("album cover") << ModelDataType::tagItem(16) << "album cover";
        QTest::newRow("file path") << ModelDataType::fileAttribute(0) << "file path";
        QTest::newRow("modification date") << ModelDataType::fileAttribute(10) << "modification date";
        QTest::newRow("sample rate") << ModelDataType::audioAttribute(3) << "sample rate";
        // File attributes end at 10, so 11 is the first number past the end. It gives an empty
        // name, not an error.
        QTest::newRow("file attribute 11") << ModelDataType::fileAttribute(11) << "";
        QTest::newRow("invalid") << ModelDataType() << "";
        // The cast makes a category outside the known ones, which also has to end in an empty
        // name.
        QTest::newRow("category 7") << ModelDataType(Category(7), 1) << "";
    }

    void names()
    {
        QFETCH(ModelDataType, type);
        QFETCH(QString, name);
        QCOMPARE(toUiString(type).toString(false), name);
    }

    void fileListNames()
    {
        AudioFile one(QStringLiteral("/music/Mira Vantel/01. Tide.mp3"));
        AudioFile two(QStringLiteral("/music/Mira Vantel/02. Ebb.mp3"));
        QCOMPARE(toUiString(QList<AudioFile const*>{}).toString(false), QStringLiteral("0 files"));
        // A single file is called by its name without the folder. No file and several files are
        // given as a number.
        QCOMPARE(toUiString(QList<AudioFile const*>{&one}).toString(false), QStringLiteral("file 01. Tide.mp3"));
        QCOMPARE(toUiString(QList<AudioFile const*>{&one, &two}).toString(false), QStringLiteral("2 files"));
    }
};

BRINDLE_TEST(TestModelDataType)
#include "TestModelDataType.moc"
