/*
 * Checks word groups and the part of IdGroupingHandler that extends and sorts them. Texts are cut
 * into IdString objects whose words include the blanks between names, and group entries are lists
 * of such words. Activating a group writes it into its words, and removeWord acts only on words
 * that carry the group, so tests activate a group before taking words out. Refused entries, words
 * and indexes leave the group as it was and appear as events in a BufferedLogger. A QObject
 * declared first in each test owns the strings and most groups and deletes them at the end.
 */
#include "app/identification/IdGroup.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdString.h"
#include "tests/app/identification/IdTestUtil.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QPointer>
#include <QtTest/QtTest>

namespace {

// A string of its own, cut, as a child of the owner.
IdString* makeString(QString const& text, QObject* owner)
{
    // The parent deletes the string, so the pointers to its words are good only while the owner
    // lives.
    auto* string = new IdString(text, owner);
    string->createSections();
    return string;
}

// The words of the string from first to last (positions among all its words).
QList<IdWord*> wordRange(IdString const* string, int first, int last)
{
    // Both ends are included: 0 to 3 gives four words. Blanks count as positions, so in "Night
    // Garden" the second name is at 2.
    return string->words().mid(first, last - first + 1);
}

// A track-number group over the leading number of each text, and a default group of each text's
// words after the number (active), as the grouping would have made them.
IdTrackNumberGroup* numberedStrings(QStringList const& texts, QObject* owner, IdDefaultGroup** album)
{
    // Both groups are created before the texts are read, so the album pointer is set even for an
    // empty list.
    auto* group = new IdTrackNumberGroup(owner);
    *album = new IdDefaultGroup(owner);
    for (QString const& text : texts) {
        IdString* string = makeString(text, owner);
        QList<IdWord*> const words = string->words();
        // The first word has to be a number, as toInt() gives 0 for other text. The album entry
        // starts at position 2, past the number and its blank: "1 Night Garden" leaves "Night", a
        // blank and "Garden".
        group->entries.append(new IdTrackNumberGroupEntry(words.first(), words.first()->text.toInt(), group));
        (*album)->appendEntry(new IdDefaultGroupEntry(words.mid(2), *album));
    }
    // Activated after the loop, so that the words of all the entries get their group.
    group->setActive(true);
    (*album)->setActive(true);
    return group;
}

} // namespace

// Word groups, their entries and orderings, and the extension of run groups to a new number.
class TestIdGroup : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty()
    {
        // The groups below live on the stack but have this object as their parent. Declared after
        // it, they are destroyed first and leave its list of children; in the other order the
        // owner would try to delete them itself.
        QObject owner;
        IdDefaultGroup group(&owner);
        QCOMPARE(group.cardinality(), 0);
        QCOMPARE(group.type(), 1);
        QCOMPARE(group.wordSize(), 0);
        QCOMPARE(group.wordStringData(0), QString());
        IdTrackNumberGroup numbers(&owner);
        QCOMPARE(numbers.type(), 2);
        QCOMPARE(numbers.discNumber, -1);
    }

    void appendsMatchingEntries()
    {
        QObject owner;
        auto* group = new IdDefaultGroup(&owner);
        IdString* a = makeString(QStringLiteral("The best Of"), &owner);
        IdString* b = makeString(QStringLiteral("the Best of"), &owner);
        // The two texts differ in case alone and count as the same words. The size of 5 is three
        // names and two blanks, which puts "best" at index 2.
        QVERIFY(group->appendEntry(new IdDefaultGroupEntry(a->words(), group)));
        QVERIFY(group->appendEntry(new IdDefaultGroupEntry(b->words(), group)));
        QCOMPARE(group->cardinality(), 2);
        QCOMPARE(group->wordSize(), 5);
        QCOMPARE(group->wordStringData(2), QStringLiteral("best"));
        QCOMPARE(group->entry(1)->containingString(), b);
        QCOMPARE(group->entry(1)->parentGroup(), group);
    }

    // A refused entry is logged and dies with its group.
    void refusesMismatchedEntries()
    {
        BufferedLogger logger;
        QObject owner;
        auto* group = new IdDefaultGroup(&owner);
        IdString* a = makeString(QStringLiteral("The best Of"), &owner);
        IdString* shorter = makeString(QStringLiteral("The best"), &owner);
        IdString* other = makeString(QStringLiteral("The rest Of"), &owner);
        group->appendEntry(new IdDefaultGroupEntry(a->words(), group));
        // A QPointer turns null when its object is deleted, so the test can tell a refused entry
        // that still exists from one that is gone.
        QPointer<IdDefaultGroupEntry> const refusedCount = new IdDefaultGroupEntry(shorter->words(), group);
        QVERIFY(!group->appendEntry(refusedCount));
        QPointer<IdDefaultGroupEntry> const refusedWord = new IdDefaultGroupEntry(other->words(), group);
        QVERIFY(!group->appendEntry(refusedWord));
        QCOMPARE(group->cardinality(), 1);
        QCOMPARE(AppTestUtil::loggedCount(logger, 0x2eca298c), 1);
        QCOMPARE(AppTestUtil::loggedCount(logger, 0xb8a7381b), 1);
        // "The best" has 3 words with its blank where the group has 5. The event names the refused
        // value first and the expected one second, as the next one does with "rest" and "best".
        QCOMPARE(logger.events().at(0).arguments(), (QList<QVariant>{3, 5}));
        QCOMPARE(logger.events().at(1).arguments(), (QList<QVariant>{QStringLiteral("rest"), QStringLiteral("best")}));
        // Refused entries stay children of the group although they are not among its entries, so
        // they must not be deleted separately or reused as if they were free.
        QCOMPARE(refusedCount->parent(), group);
        delete group;
        QVERIFY(refusedCount.isNull() && refusedWord.isNull());
    }

    void refusesWordsOfAnotherString()
    {
        BufferedLogger logger;
        QObject owner;
        IdString* a = makeString(QStringLiteral("One"), &owner);
        IdString* b = makeString(QStringLiteral("Two"), &owner);
        IdDefaultGroup group(&owner);
        IdDefaultGroupEntry entry(a->words(), &group);
        // An entry holds words of one string. The foreign word is dropped, and the event gives its
        // text before that of the entry's own string.
        entry.appendWord(b->words().first());
        QCOMPARE(entry.words().size(), 1);
        QCOMPARE(logger.events().size(), 1);
        QCOMPARE(logger.events().first().id(), 0xca1e2759u);
        QCOMPARE(logger.events().first().arguments(), (QList<QVariant>{QStringLiteral("Two"), QStringLiteral("One")}));
    }

    // Indexes outside the entries or words give nothing and log one error each.
    void checksIndexes_data()
    {
        QTest::addColumn<int>("index");
        // Both values lie just outside the valid range of 0 to 1 for a group with two entries.
        QTest::newRow("-1") << -1;
        QTest::newRow("the count") << 2;
    }

    void checksIndexes()
    {
        QFETCH(int, index);
        BufferedLogger logger;
        QObject owner;
        auto* group = new IdDefaultGroup(&owner);
        IdString* a = makeString(QStringLiteral("A B"), &owner);
        IdString* b = makeString(QStringLiteral("a b"), &owner);
        // The range takes "A" and the blank but leaves out "B". The group thus has two words as
        // well as two entries, and index 2 is out of range for both kinds of access.
        group->appendEntry(new IdDefaultGroupEntry(wordRange(a, 0, 1), group));
        group->appendEntry(new IdDefaultGroupEntry(wordRange(b, 0, 1), group));
        auto* numbers = new IdTrackNumberGroup(&owner);
        numbers->entries.append(new IdTrackNumberGroupEntry(a->words().first(), 1, numbers));
        numbers->entries.append(new IdTrackNumberGroupEntry(b->words().first(), 2, numbers));
        QCOMPARE(group->entry(index), nullptr);
        QCOMPARE(group->wordStringData(index), QString());
        group->removeEntryAt(index);
        QCOMPARE(group->cardinality(), 2);
        QCOMPARE(numbers->entry(index), nullptr);
        // The four are the two calls of entry(), wordStringData() and removeEntryAt(), one event
        // each. The total in the next line shows that nothing else was logged.
        QCOMPARE(AppTestUtil::loggedCount(logger, 0x357b4b42), 4);
        QCOMPARE(logger.events().size(), 4);
        // A valid index removes the entry, and the following one moves up to its place.
        group->removeEntryAt(0);
        QCOMPARE(group->cardinality(), 1);
        QCOMPARE(group->entry(0)->containingString(), b);
    }

    void activatesAndRemovesWords()
    {
        QObject owner;
        auto* group = new IdDefaultGroup(&owner);
        auto* other = new IdDefaultGroup(&owner);
        IdString* a = makeString(QStringLiteral("Night Garden - 1"), &owner);
        IdString* b = makeString(QStringLiteral("Night Garden - 2"), &owner);
        // Covers "Night" at 0, "Garden" at 2 and the words at 1 and 3. The word at 4 stays
        // outside, so activation must leave it without a group.
        group->appendEntry(new IdDefaultGroupEntry(wordRange(a, 0, 3), group));
        group->appendEntry(new IdDefaultGroupEntry(wordRange(b, 0, 3), group));
        group->setActive(true);
        QCOMPARE(a->words().first()->group, group);
        QCOMPARE(a->words().at(3)->group, group);
        QCOMPARE(a->words().at(4)->group, nullptr);
        // A word of another group changes nothing.
        IdWord* night = a->words().first();
        // "Night" is still in the entry, but now points to another group. removeWord goes by that
        // pointer, so the entry keeps its 4 words.
        night->group = other;
        group->removeWord(night);
        QCOMPARE(group->entries.first()->words().size(), 4);
        night->group = group;
        group->removeWord(night);
        QCOMPARE(group->entries.first()->words().size(), 3);
        // Taking a word out of the entry does not clear its group pointer; code that wants the
        // word free has to reset it.
        QCOMPARE(night->group, group);
        // The last regular word gone, the entry goes although its blanks remain.
        QPointer<IdDefaultGroupEntry> const first = group->entries.first();
        // "Garden" at 2 is the last name once "Night" is gone. The entry is deleted at once, not
        // merely taken off the list, so pointers to it must not be kept across removeWord.
        group->removeWord(a->words().at(2));
        QVERIFY(first.isNull());
        QCOMPARE(group->cardinality(), 1);
        // Deactivating clears the group from the words that are still in its entries.
        group->setActive(false);
        QCOMPARE(b->words().first()->group, nullptr);
    }

    void removesTrackNumberEntries()
    {
        QObject owner;
        IdString* a = makeString(QStringLiteral("1"), &owner);
        IdString* b = makeString(QStringLiteral("2"), &owner);
        auto* numbers = new IdTrackNumberGroup(&owner);
        numbers->entries.append(new IdTrackNumberGroupEntry(a->words().first(), 1, numbers));
        numbers->entries.append(new IdTrackNumberGroupEntry(b->words().first(), 2, numbers));
        // The group is not active yet, so the word does not carry it and both entries stay. After
        // setActive the same call removes the entry, which has no other word.
        numbers->removeWord(b->words().first());
        QCOMPARE(numbers->cardinality(), 2);
        numbers->setActive(true);
        QCOMPARE(numbers->entry(1)->words(), QList<IdWord*>{b->words().first()});
        QCOMPARE(numbers->entry(1)->containingString(), b);
        numbers->removeWord(b->words().first());
        QCOMPARE(numbers->cardinality(), 1);
    }

    // The run has the numbers 1 to 3, so it can grow by one at either end: 4 and 0 fit, while 5
    // and -1 would leave a gap.
    void extendsRunGroupsToANewNumber_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("extended");
        QTest::newRow("5 lies beyond") << 5 << false;
        QTest::newRow("4 follows") << 4 << true;
        QTest::newRow("3 is taken") << 3 << false;
        QTest::newRow("0 precedes") << 0 << true;
        QTest::newRow("-1 lies before") << -1 << false;
    }

    void extendsRunGroupsToANewNumber()
    {
        QFETCH(int, number);
        QFETCH(bool, extended);
        QObject owner;
        IdDefaultGroup* album = nullptr;
        IdTrackNumberGroup* numbers = numberedStrings({"1 Night Garden", "2 Night Garden", "3 NIGHT garden"}, &owner,
                                                      &album);
        // The text starts with "x" because the number comes from the pair handed over, not from
        // the word; one text thus serves all the rows.
        IdString* candidate = makeString(QStringLiteral("x night Garden"), &owner);
        IdWord* word = candidate->words().first();
        QCOMPARE(IdGroupingHandler::addEntryToTrackNumberGroup({word, number}, numbers), extended);
        // The track-number group keeps its 3 entries even on success, and the number word stays
        // without a group. What grows is the album group, to 4 entries, and the new entry's words
        // carry that group already.
        QCOMPARE(numbers->cardinality(), 3);
        QCOMPARE(album->cardinality(), extended ? 4 : 3);
        if (extended) {
            QCOMPARE(album->entries.last()->containingString(), candidate);
            QCOMPARE(candidate->words().at(2)->group, album);
            QCOMPARE(word->group, nullptr);
        }
    }

    void needsAllWordsOfTheRunGroup()
    {
        QObject owner;
        IdDefaultGroup* album = nullptr;
        IdTrackNumberGroup* numbers = numberedStrings({"1 Night Garden", "2 Night Garden"}, &owner, &album);
        // Number 3 would follow 2, and both names are there, but in the wrong order; the album
        // group has "Night" before "Garden".
        IdString* candidate = makeString(QStringLiteral("3 Garden Night"), &owner);
        QVERIFY(!IdGroupingHandler::addEntryToTrackNumberGroup({candidate->words().first(), 3}, numbers));
        QCOMPARE(album->cardinality(), 2);
        // Words held by a group are passed over.
        IdString* taken = makeString(QStringLiteral("3 Night Garden"), &owner);
        // The word at 2 is "Night". Text and number would fit, so its group pointer is what makes
        // the call fail.
        taken->words().at(2)->group = numbers;
        QVERIFY(!IdGroupingHandler::addEntryToTrackNumberGroup({taken->words().first(), 3}, numbers));
    }

    // The orderings keep equal elements in their order, so every run gives the same result.
    void sortsStably()
    {
        QObject owner;
        QList<IdGroup*> groups;
        // The largest groups come first: the two of size 7 (positions 1 and 4), then the 5, then
        // the two of size 3 (positions 0 and 3), equal sizes in their old order.
        for (int size : {3, 7, 5, 3, 7}) {
            auto* group = new IdTrackNumberGroup(&owner);
            // Null words will do here, as the sorting looks at the number of entries alone.
            for (int i = 0; i < size; ++i)
                group->entries.append(new IdTrackNumberGroupEntry(nullptr, i + 1, group));
            groups << group;
        }
        QList<IdGroup*> sorted = groups;
        IdGroup::sortByCardinality(sorted);
        QCOMPARE(sorted, (QList<IdGroup*>{groups[1], groups[4], groups[2], groups[0], groups[3]}));
        // The operator runs the other way round from the sorting: 3 entries are less than 7, yet
        // the sorted list begins with the 7.
        QVERIFY(*groups[0] < *groups[1]);

        QList<IdGroupingTrackEntry> entries{{nullptr, 3}, {nullptr, 1}, {nullptr, 2}};
        IdWord first(QStringLiteral("a"), nullptr), second(QStringLiteral("b"), nullptr);
        // Three entries now share the number 2, in the order null, first, second. Sorted by number
        // they take the indexes 1, 2 and 3 in that same order, which the words at 2 and 3 confirm.
        entries << IdGroupingTrackEntry{&first, 2} << IdGroupingTrackEntry{&second, 2};
        IdGroupingHandler::sortTrackEntries(entries);
        QList<int> numbersInOrder;
        for (IdGroupingTrackEntry const& entry : entries)
            numbersInOrder << entry.number;
        QCOMPARE(numbersInOrder, (QList<int>{1, 2, 2, 2, 3}));
        QCOMPARE(entries.at(2).word, &first);
        QCOMPARE(entries.at(3).word, &second);

        IdString* string = makeString(QStringLiteral("C B A"), &owner);
        QList<IdWord*> const words = string->words();
        IdDefaultGroup group(&owner);
        // The string's words are C, blank, B, blank, A at 0 to 4, handed over here as A, blank 3,
        // C, blank 1, B. Sorting puts the blanks first, still 3 before 1, and then the names by
        // their place in the string: C, B, A, not by the alphabet.
        IdDefaultGroupEntry entry({words[4], words[3], words[0], words[1], words[2]}, &group);
        entry.sortWords();
        QCOMPARE(entry.words(), (QList<IdWord*>{words[3], words[1], words[0], words[2], words[4]}));
    }
};

BRINDLE_TEST(TestIdGroup)
#include "TestIdGroup.moc"
