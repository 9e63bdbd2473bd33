/*
 * Builds default groups from short texts, passes them to
 * IdGroupingHandler::splitGroupsByThemselves and compares the result as readable lines of words
 * and cardinality. groupOf makes the input, while runOf and runsOf flatten the output, so a data
 * row can pair texts with the runs expected of them. Beside the runs, the main test checks the
 * links from words back to groups, the parent of new groups and the survival of the input groups.
 * A second test covers entries of unequal length and an empty list.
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

// An active default group over the regular words of n strings of the text.
IdDefaultGroup* groupOf(QString const& text, int n, QObject* owner)
{
    // The group and its strings share one owner, so the plain pointers stay valid as long as that
    // object lives.
    auto* group = new IdDefaultGroup(owner);
    for (int i = 0; i < n; ++i) {
        auto* string = new IdString(text, owner);
        string->createSections();
        group->appendEntry(new IdDefaultGroupEntry(string->regularWords(), group));
    }
    group->setActive(true);
    return group;
}

// Two word positions over eight strings read "Night Garden:8".
QString runOf(IdDefaultGroup const* group)
{
    QStringList words;
    // The loop runs over word positions, not strings. The dash is no regular word, so "Kestrel -
    // Night" reads "Kestrel Night".
    for (int i = 0; i < group->wordSize(); ++i)
        words << group->wordStringData(i);
    return QStringLiteral("%1:%2").arg(words.join(QLatin1Char(' '))).arg(group->cardinality());
}

QStringList runsOf(QList<IdDefaultGroup*> const& groups)
{
    QStringList runs;
    for (IdDefaultGroup const* group : groups)
        runs << runOf(group);
    return runs;
}

} // namespace

// Splitting default groups at the section borders of their runs where a piece recurs.
class TestIdGroupSplitting : public QObject
{
    Q_OBJECT

private slots:
    void splitsAtSharedPieces_data()
    {
        QTest::addColumn<QStringList>("texts"); // one group of 8 strings each
        QTest::addColumn<QStringList>("runs");
        // The piece shared with the tags comes first in the result, ahead of the rest "Kestrel",
        // although it is second in the text.
        QTest::newRow("artist and album in the file names, the album in the tags")
            << QStringList{"Kestrel - Night Garden", "Night Garden"}
            << QStringList{"Night Garden:8", "Kestrel:8", "Night Garden:8"};
        QTest::newRow("a tight dash cuts too") << QStringList{"Kestrel-Lanterns", "Lanterns"}
                                               << QStringList{"Lanterns:8", "Kestrel:8", "Lanterns:8"};
        // Each cell recurs in the other group, but so does the whole run, so two groups stay two
        // instead of becoming four.
        QTest::newRow("equal from first to last cell") << QStringList{"Kestrel - Night", "Kestrel - Night"}
                                                       << QStringList{"Kestrel Night:8", "Kestrel Night:8"};
        QTest::newRow("shared first cell, different continuations")
            << QStringList{"Kestrel - Night", "Kestrel - Day"}
            << QStringList{"Kestrel:8", "Night:8", "Kestrel:8", "Day:8"};
        // "Night" recurs, but no section border follows it inside "Night Garden", so there is no
        // place to cut.
        QTest::newRow("within one section") << QStringList{"Night Garden", "Night"}
                                            << QStringList{"Night Garden:8", "Night:8"};
        QTest::newRow("a piece repeated inside one group") << QStringList{"Echo - Delta - Echo"}
                                                           << QStringList{"Echo:8", "Delta:8", "Echo:8"};
    }

    void splitsAtSharedPieces()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, runs);
        QObject owner;
        QList<IdDefaultGroup*> groups;
        for (QString const& text : texts)
            groups << groupOf(text, 8, &owner);
        // A QPointer turns null when its object is deleted, so these also reveal the loss of an
        // input group that is absent from the result.
        QList<QPointer<IdDefaultGroup>> const before(groups.cbegin(), groups.cend());
        QObject parent;
        QList<IdDefaultGroup*> const split = IdGroupingHandler::splitGroupsByThemselves(groups, &parent);
        QCOMPARE(runsOf(split), runs);
        for (IdDefaultGroup* group : split) {
            for (IdDefaultGroupEntry const* entry : group->entries) {
                for (IdWord const* word : entry->words())
                    QCOMPARE(word->group, group);
            }
            // An input group may come back in the result and keeps its owner; only a group made by
            // the split must belong to the parent passed in.
            if (!groups.contains(group))
                QCOMPARE(group->parent(), &parent);
        }
        for (QPointer<IdDefaultGroup> const& group : before)
            QVERIFY(!group.isNull());
    }

    // A word taken out of one entry leaves the entries of unequal length: such a group is logged
    // and stays whole rather than being read past the end of its shorter entry.
    void leavesGroupsOfUnequalEntriesWhole()
    {
        BufferedLogger logger;
        QObject owner;
        IdDefaultGroup* artistAlbum = groupOf(QStringLiteral("Kestrel - Night Garden"), 8, &owner);
        IdDefaultGroup* album = groupOf(QStringLiteral("Night Garden"), 8, &owner);
        // The fourth entry drops from three words to two while the other seven keep three.
        artistAlbum->removeWord(artistAlbum->entries.at(3)->words().first());
        QCOMPARE(artistAlbum->entries.at(3)->words().size(), 2);
        QList<IdDefaultGroup*> const split =
            IdGroupingHandler::splitGroupsByThemselves({artistAlbum, album}, &owner);
        // This compares pointers: the same objects in the same order, not just equal runs.
        QCOMPARE(split, (QList<IdDefaultGroup*>{artistAlbum, album}));
        QCOMPARE(AppTestUtil::loggedCount(logger, 0xe95baf90), 1);
        QVERIFY(IdGroupingHandler::splitGroupsByThemselves({}, &owner).isEmpty());
    }
};

BRINDLE_TEST(TestIdGroupSplitting)
#include "TestIdGroupSplitting.moc"
