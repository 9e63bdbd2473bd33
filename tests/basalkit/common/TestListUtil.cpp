/*
 * Tests the ListUtil helpers that sort, fill, convert and reverse lists or turn them into sets.
 * Sorting and reversing are checked both for their result and for working on the caller's own
 * list, while the other helpers hand back new containers. The table-driven tests get their rows
 * from a slot with the suffix _data, which QtTest runs before the test slot of the same name. The
 * structs in the unnamed namespace supply an element order of their own and a class layout in
 * which a pointer cast has to change the address.
 */
#include "basalkit/common/ListUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// A phrase of timed lyrics: ordered by its time stamp only.
struct Phrase
{
    QString text;
    int timeStamp;

    bool operator<(Phrase const& other) const { return timeStamp < other.timeStamp; }
};

// An object that pointer lists are sorted by.
struct Track
{
    int number;

    bool operator<(Track const& other) const { return number < other.number; }
};

struct Other
{
    virtual ~Other() = default;
    int other = 1;
};

struct Item
{
    virtual ~Item() = default;
    int kind = 2;
};

// A second base in front of Item makes the conversion from Item* move the pointer.
struct ArtworkItem : Other, Item
{
    int artwork = 3;
};

} // namespace

// QtTest keeps table cells as variants, so the enum must be known as a meta type before a column
// can hold it.
Q_DECLARE_METATYPE(ListUtil::SortOrder)

class TestListUtil : public QObject
{
    Q_OBJECT

private slots:
    void sortInts_data()
    {
        QTest::addColumn<QList<int>>("list");
        QTest::addColumn<ListUtil::SortOrder>("order");
        QTest::addColumn<QList<int>>("expected");

        QTest::newRow("ascending") << QList<int>{3, 1, 2} << ListUtil::SortOrder::Ascending << QList<int>{1, 2, 3};
        QTest::newRow("descending") << QList<int>{3, 1, 2} << ListUtil::SortOrder::Descending << QList<int>{3, 2, 1};
        // Equal values must all survive: two fives and two twos go in, and both pairs come out
        // side by side.
        QTest::newRow("duplicates") << QList<int>{2, 5, 2, -1, 5} << ListUtil::SortOrder::Descending
                                    << QList<int>{5, 5, 2, 2, -1};
        QTest::newRow("empty") << QList<int>{} << ListUtil::SortOrder::Ascending << QList<int>{};
    }

    void sortInts()
    {
        QFETCH(QList<int>, list);
        QFETCH(ListUtil::SortOrder, order);
        QFETCH(QList<int>, expected);
        QList<int>& result = ListUtil::sort(list, order);
        // Compares addresses, not contents: a sorted copy with the right values would fail here.
        QCOMPARE(&result, &list);
        QCOMPARE(list, expected);
    }

    void sortStringsByCodeUnits()
    {
        QStringList list{QStringLiteral("b"), QStringLiteral("\u00e9"), QStringLiteral("B"), QStringLiteral("a")};
        ListUtil::sort(list);
        QCOMPARE(list, (QStringList{"B", "a", "b", "\u00e9"}));
        ListUtil::sort(list, ListUtil::SortOrder::Descending);
        QCOMPARE(list, (QStringList{"\u00e9", "b", "a", "B"}));
    }

    void sortByElementOrder()
    {
        QList<Phrase> phrases{{"c", 300}, {"a", 100}, {"z", 200}, {"b", 0}};
        ListUtil::sort(phrases);
        QList<int> stamps;
        QStringList texts;
        for (auto const& p : phrases) {
            stamps << p.timeStamp;
            texts << p.text;
        }
        QCOMPARE(stamps, (QList<int>{0, 100, 200, 300}));
        // The texts are out of alphabetical order, which shows that only the time stamps decided.
        QCOMPARE(texts, (QStringList{"b", "a", "z", "c"}));
    }

    void sortWithComparator()
    {
        // The three lengths differ, so the expected order does not depend on how ties are placed.
        auto const shorter = [](QString const& a, QString const& b) { return a.size() < b.size(); };
        QStringList list{QStringLiteral("ccc"), QStringLiteral("a"), QStringLiteral("bb")};
        ListUtil::sort(list, shorter, ListUtil::SortOrder::Descending);
        QCOMPARE(list, (QStringList{"ccc", "bb", "a"}));
        ListUtil::sort(list, shorter);
        QCOMPARE(list, (QStringList{"a", "bb", "ccc"}));
    }

    void sortByPointedValues()
    {
        // Placed so that the addresses run against the numbers.
        Track tracks[] = {{30}, {10}, {20}};
        QList<Track*> list{&tracks[0], &tracks[1], &tracks[2]};
        ListUtil::sortByPointedValues(list);
        // The numbers 10, 20, 30 belong to elements 1, 2, 0. Sorting by address would give 0, 1, 2
        // instead.
        QCOMPARE(list, (QList<Track*>{&tracks[1], &tracks[2], &tracks[0]}));
        ListUtil::sortByPointedValues(list, ListUtil::SortOrder::Descending);
        QCOMPARE(list, (QList<Track*>{&tracks[0], &tracks[2], &tracks[1]}));

        QList<Track const*> constList{&tracks[2], &tracks[0], &tracks[1]};
        ListUtil::sortByPointedValues(constList);
        QCOMPARE(constList, (QList<Track const*>{&tracks[1], &tracks[2], &tracks[0]}));
    }

    void construct()
    {
        QCOMPARE(ListUtil::construct(3, true), (QList<bool>{true, true, true}));
        QVERIFY(ListUtil::construct(0, true).isEmpty());
        // A negative count gives an empty list, just as zero does.
        QVERIFY(ListUtil::construct(-2, 5).isEmpty());
        // With no value given, the entries are value-initialised, so the pointers are null and not
        // indeterminate.
        QCOMPARE(ListUtil::construct<int*>(2), (QList<int*>{nullptr, nullptr}));
        QCOMPARE(ListUtil::construct<QString>(2), (QStringList{QString(), QString()}));
    }

    void cast()
    {
        ArtworkItem first;
        ArtworkItem second;
        QList<Item*> items{&first, &second};
        // Only the target type is named; the source type is deduced from the list. Each Item
        // pointer must be moved back to the start of its ArtworkItem.
        QList<ArtworkItem*> const artwork = ListUtil::cast<ArtworkItem*>(items);
        QCOMPARE(artwork, (QList<ArtworkItem*>{&first, &second}));
        QCOMPARE(artwork.at(1)->artwork, 3);

        QCOMPARE(ListUtil::cast<double>(QList<int>{1, -2}), (QList<double>{1.0, -2.0}));
    }

    void toSet()
    {
        QCOMPARE(ListUtil::toSet(QList<int>{1, 2, 2, 3, 1}), (QSet<int>{1, 2, 3}));
        QVERIFY(ListUtil::toSet(QList<int>{}).isEmpty());
    }

    void reverse_data()
    {
        QTest::addColumn<QList<int>>("list");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("even") << QList<int>{1, 2, 3, 4} << QList<int>{4, 3, 2, 1};
        // With an odd count the middle entry, here 2, keeps its place.
        QTest::newRow("odd") << QList<int>{1, 2, 3} << QList<int>{3, 2, 1};
        QTest::newRow("single") << QList<int>{7} << QList<int>{7};
        QTest::newRow("empty") << QList<int>{} << QList<int>{};
    }

    void reverse()
    {
        QFETCH(QList<int>, list);
        QFETCH(QList<int>, expected);
        QCOMPARE(&ListUtil::reverse(list), &list);
        QCOMPARE(list, expected);
    }
};

BRINDLE_TEST(TestListUtil)
#include "TestListUtil.moc"
