/*
 * Tests IdTaggingPool, which collects votes for artist and album texts from the segment groups of
 * a folder's files and uses them to correct the choice for a single file. Groups enter through
 * addEntry, which sorts each vote by its score into a strong, weak or negative tally under a key
 * made from the text. bestGroup then finds the group with the most support, canOverrule compares
 * two tallies, and apply raises the score of the winner. The tests check these steps singly first
 * and then together.
 */
#include "app/identification/IdSegmentGroup.h"
#include "app/identification/IdTaggingPool.h"
#include "tests/app/identification/IdEvaluationFixture.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// A group of one segment of the type and text, scoring `score` for the interpretation.
IdSegmentGroup* poolGroup(IdEvaluationFixture& fixture, IdAudioFile* file, IdStringType type, QString const& text,
                          IdSegmentInterpretation interpretation = IdArtist, int score = 0)
{
    IdSegment* segment = fixture.add(file, type, text);
    // interpretationValue returns a reference, so the score is written straight into the segment,
    // and it has to be there before the group is voted with.
    segment->interpretationValue(interpretation) = score;
    auto* group = new IdSegmentGroup(file);
    group->addSegment(segment);
    return group;
}

void setTally(IdTaggingPoolItemEntry& entry, QList<int> const& counts)
{
    // QList::value gives 0 past the end of the list, so a row may leave out trailing counts: {3}
    // means three strong votes and nothing else. The last field defaults to 1 instead.
    entry.strongCount = counts.value(0);
    entry.weakCount = counts.value(1);
    entry.negativeCount = counts.value(2);
    entry.nonFolderGroup = counts.value(3, 1) != 0;
}

} // namespace

// The folder's votes for artist and album texts and the rule by which they overrule a file.
class TestIdTaggingPool : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test of the class.
    void initTestCase() { AppTestUtil::initProgram(); }

    void overrules_data()
    {
        // Tallies as strong, weak, negative, non-folder (1 when left out); an empty other is none.
        QTest::addColumn<QList<int>>("tally");
        QTest::addColumn<QList<int>>("other");
        QTest::addColumn<bool>("overrules");
        QTest::newRow("over none") << QList<int>{} << QList<int>{} << true;
        QTest::newRow("3 strong against 2") << QList<int>{3} << QList<int>{2} << false;
        // Three strong votes are not enough against two, but six are.
        QTest::newRow("6 strong against 2") << QList<int>{6} << QList<int>{2} << true;
        QTest::newRow("weak 6 against 4") << QList<int>{0, 6} << QList<int>{0, 4} << false;
        // Twice the support wins at this size, while the 6 against 4 above, one and a half times,
        // does not.
        QTest::newRow("weak 8 against 4") << QList<int>{0, 8} << QList<int>{0, 4} << true;
        QTest::newRow("weak 14 against 10") << QList<int>{0, 14} << QList<int>{0, 10} << false;
        // With ten votes on the other side, one and a half times is enough, and 14 just misses it.
        // The larger the tallies, the smaller the ratio that is needed.
        QTest::newRow("weak 15 against 10") << QList<int>{0, 15} << QList<int>{0, 10} << true;
        // A single strong vote outweighs up to ten weak ones. The eleventh in the next row turns
        // the result.
        QTest::newRow("1 strong against support 10") << QList<int>{1} << QList<int>{0, 10} << true;
        QTest::newRow("1 strong against support 11") << QList<int>{1} << QList<int>{0, 11} << false;
        // The support is 2 weak plus 6 negative, so 8 against 4 as in the weak row above. In the
        // next row the negative votes drop out, and 2 against 4 loses.
        QTest::newRow("negative votes count outside folders") << QList<int>{0, 2, 6, 1} << QList<int>{0, 4} << true;
        QTest::newRow("negative votes of folder names do not")
            << QList<int>{0, 2, 6, 0} << QList<int>{0, 4} << false;
    }

    void overrules()
    {
        QFETCH(QList<int>, tally);
        QFETCH(QList<int>, other);
        QFETCH(bool, overrules);
        IdTaggingPoolItemEntry entry;
        IdTaggingPoolItemEntry against;
        setTally(entry, tally);
        setTally(against, other);
        // An empty list stands for a text without an entry, which canOverrule receives as a null
        // pointer.
        QCOMPARE(entry.canOverrule(other.isEmpty() ? nullptr : &against), overrules);
    }

    void countsVotesByScore()
    {
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        IdTaggingPool pool;
        // 30 and 45 are strong votes, 29 and 0 weak ones, and -1 is negative. The file name added
        // next scores 5 and makes the third weak vote.
        for (int score : {30, 29, 0, -1, 45})
            pool.addEntry(poolGroup(fixture, file, IdArtistTag, QStringLiteral("The Lanterns"), IdArtist, score),
                          IdArtist);
        pool.addEntry(poolGroup(fixture, file, IdFileName, QStringLiteral("Lanterns, The"), IdArtist, 5), IdArtist);
        pool.addEntry(poolGroup(fixture, file, IdAlbumTag, QStringLiteral("Night Garden!"), IdAlbum, 5), IdAlbum);
        pool.addEntry(poolGroup(fixture, file, IdFolderNames, QStringLiteral("night  garden"), IdAlbum, -5), IdAlbum);
        // One key for the straight and the comma form; album keys compare letters and digits.
        QCOMPARE(pool.items.size(), 2);
        IdTaggingPoolItemEntry* artist =
            pool.itemEntry(poolGroup(fixture, file, IdFolderNames, QStringLiteral("the lanterns")), IdArtist);
        QVERIFY(artist);
        QCOMPARE(artist->strongCount, 2);
        QCOMPARE(artist->weakCount, 3);
        QCOMPARE(artist->negativeCount, 1);
        // Looked up from folder names only: the negative vote gives no support.
        QVERIFY(!artist->nonFolderGroup);
        // The three weak votes alone: strong votes are not part of the support, and the negative
        // one is left out for folder names.
        QCOMPARE(artist->support(), 3);
        IdTaggingPoolItemEntry* album =
            pool.itemEntry(poolGroup(fixture, file, IdTitleTag, QStringLiteral("Night Garden")), IdAlbum);
        QVERIFY(album && album != artist);
        // One weak vote from the score 5 and one negative vote from -5. The lookup came from a
        // title tag, so the negative vote counts as well.
        QCOMPARE(album->support(), 2);
        // A key holds both tallies, whichever interpretation made it.
        IdTaggingPoolItemEntry* asArtist =
            pool.itemEntry(poolGroup(fixture, file, IdTitleTag, QStringLiteral("Night Garden")), IdArtist);
        // The entry exists because the key does, but nobody voted for the text as an artist, so
        // its counts are zero rather than the pointer null.
        QVERIFY(asArtist && asArtist->strongCount + asArtist->weakCount + asArtist->negativeCount == 0);
        QVERIFY(!pool.itemEntry(poolGroup(fixture, file, IdTitleTag, QStringLiteral("Unheard")), IdArtist));
        QVERIFY(!pool.itemEntry(nullptr, IdArtist));
        for (QObject* child : pool.children())
            QVERIFY(qobject_cast<IdTaggingPoolItemEntry*>(child));
        // Two keys with an artist and an album entry each. The lookups of an unknown text and of a
        // null group have added nothing.
        QCOMPARE(pool.children().size(), 4);
    }

    void picksTheBestGroup_data()
    {
        QTest::addColumn<bool>("nonFolderOnly");
        QTest::addColumn<QString>("best");
        QTest::newRow("all groups") << false << "Kestrel";
        QTest::newRow("not only folder names") << true << "Ola Brenner";
    }

    void picksTheBestGroup()
    {
        QFETCH(bool, nonFolderOnly);
        QFETCH(QString, best);
        IdEvaluationFixture fixture;
        IdAudioFile* voter = fixture.addFile();
        IdTaggingPool pool;
        for (int i = 0; i < 5; ++i)
            pool.addEntry(poolGroup(fixture, voter, IdArtistTag, QStringLiteral("Kestrel"), IdArtist, 10), IdArtist);
        for (int i = 0; i < 2; ++i)
            pool.addEntry(poolGroup(fixture, voter, IdArtistTag, QStringLiteral("Ola Brenner"), IdArtist, 10), IdArtist);
        IdAudioFile* file = fixture.addFile();
        // "Kestrel" leads by five votes to two but appears in this file only as a folder name, so
        // nonFolderOnly passes it over. "Ola Brenner" is listed twice to produce a tie.
        QList<IdSegmentGroup*> const groups{poolGroup(fixture, file, IdFileName, QStringLiteral("Unheard")),
                                            poolGroup(fixture, file, IdFileName, QStringLiteral("Ola Brenner")),
                                            poolGroup(fixture, file, IdFolderNames, QStringLiteral("Kestrel")),
                                            poolGroup(fixture, file, IdTitleTag, QStringLiteral("Ola Brenner"))};
        IdTaggingPoolItemEntry* entry = nullptr;
        IdSegmentGroup* chosen = pool.bestGroup(groups, IdArtist, nonFolderOnly, &entry);
        QVERIFY(chosen && entry);
        QCOMPARE(chosen->stringData(), best);
        QCOMPARE(entry->weakCount, best == QLatin1String("Kestrel") ? 5 : 2);
        // Ties keep the earlier group.
        if (nonFolderOnly)
            QCOMPARE(chosen, groups.at(1));
        // The entry still points to the earlier result at this point, so the check below shows
        // that bestGroup resets it to null when no group has votes.
        QVERIFY(!pool.bestGroup({groups.first()}, IdArtist, false, &entry));
        QVERIFY(!entry);
    }

    void adjustsTheOverruledScore_data()
    {
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("strong");
        QTest::addColumn<bool>("folderOnly");
        QTest::addColumn<int>("score");
        // A negative score is lifted to 3 by weak votes. With strong votes the floor is 30, as the
        // rows below show for -20 and 10.
        QTest::newRow("negative, weak votes") << -20 << 0 << false << 3;
        QTest::newRow("negative, strong, folders") << -20 << 1 << true << 15;
        QTest::newRow("negative, strong") << -20 << 1 << false << 30;
        QTest::newRow("low, weak votes") << 12 << 0 << false << 15;
        QTest::newRow("13, weak votes, folders") << 13 << 0 << true << 15;
        // Above the floor the score gains 3, so 13 becomes 16 here and 40 becomes 43 in the last
        // row.
        QTest::newRow("13, weak votes") << 13 << 0 << false << 16;
        // Folder names end at 15 at most, even if that lowers the score: the adjustment for 40 is
        // -25.
        QTest::newRow("strong, folders") << 40 << 2 << true << 15;
        QTest::newRow("strong, low") << 10 << 2 << false << 30;
        QTest::newRow("strong, high") << 40 << 2 << false << 43;
    }

    void adjustsTheOverruledScore()
    {
        QFETCH(int, v);
        QFETCH(int, strong);
        QFETCH(bool, folderOnly);
        QFETCH(int, score);
        // overruleAdjustment returns a difference and not the new score, so it is added to v
        // before comparing.
        QCOMPARE(v + IdTaggingPool::overruleAdjustment(v, strong, folderOnly), score);
    }

    // The pool raises the artist the folder votes for over the file's own choice.
    void appliesTheVotes_data()
    {
        QTest::addColumn<int>("weakVotes");
        QTest::addColumn<bool>("applied");
        QTest::newRow("support 3") << 3 << false;
        QTest::newRow("support 8") << 8 << true;
    }

    void appliesTheVotes()
    {
        QFETCH(int, weakVotes);
        QFETCH(bool, applied);
        IdEvaluationFixture fixture;
        IdAudioFile* voter = fixture.addFile();
        IdTaggingPool pool;
        for (int i = 0; i < weakVotes; ++i)
            pool.addEntry(poolGroup(fixture, voter, IdArtistTag, QStringLiteral("Kestrel"), IdArtist, 10), IdArtist);
        // The one vote the favourite has to beat. Three votes against it are too few, eight are
        // enough.
        pool.addEntry(poolGroup(fixture, voter, IdArtistTag, QStringLiteral("Ola Brenner"), IdArtist, 10), IdArtist);
        IdAudioFile* file = fixture.addFile();
        IdSegmentGroup* own = poolGroup(fixture, file, IdArtistTag, QStringLiteral("Ola Brenner"), IdArtist, 20);
        // Starts below zero, so that a raised score is clearly told from an untouched one.
        IdSegmentGroup* voted = poolGroup(fixture, file, IdFileName, QStringLiteral("Kestrel"), IdArtist, -10);
        QCOMPARE(pool.apply({own, voted}, IdArtist, false), applied);
        // Eight weak votes and a file name as source lift -10 to the floor of 3, as in the table
        // of adjustsTheOverruledScore. The file's own choice keeps its 20, so only the voted group
        // is changed.
        QCOMPARE(voted->interpretationValue(IdArtist), applied ? 3 : -10);
        QCOMPARE(voted->segments.first()->fileInterpretationSet, applied);
        QCOMPARE(own->interpretationValue(IdArtist), 20);
    }

    // A group that is the title, or an album the folder votes for more, keeps its scores.
    void keepsTitlesAndAlbums_data()
    {
        QTest::addColumn<int>("title");
        QTest::addColumn<int>("albumVotes");
        QTest::addColumn<bool>("applied");
        QTest::newRow("a weak title") << 10 << 0 << true;
        // A title score of 30 protects the group from being turned into an artist, while 10 in the
        // row above does not.
        QTest::newRow("a strong title") << 30 << 0 << false;
        // Eight album votes equal the eight artist votes cast below, and a tie already blocks the
        // change. With four the artist wins.
        QTest::newRow("as many album votes") << 0 << 8 << false;
        QTest::newRow("fewer album votes") << 0 << 4 << true;
    }

    void keepsTitlesAndAlbums()
    {
        QFETCH(int, title);
        QFETCH(int, albumVotes);
        QFETCH(bool, applied);
        IdEvaluationFixture fixture;
        IdAudioFile* voter = fixture.addFile();
        IdTaggingPool pool;
        for (int i = 0; i < 8; ++i)
            pool.addEntry(poolGroup(fixture, voter, IdArtistTag, QStringLiteral("Kestrel"), IdArtist, 10), IdArtist);
        for (int i = 0; i < albumVotes; ++i)
            pool.addEntry(poolGroup(fixture, voter, IdAlbumTag, QStringLiteral("Kestrel"), IdAlbum, 10), IdAlbum);
        IdAudioFile* file = fixture.addFile();
        IdSegmentGroup* voted = poolGroup(fixture, file, IdFileName, QStringLiteral("Kestrel"), IdTitle, title);
        // The group stands alone, so there is no other artist to overrule and the result rests on
        // the title score and the album votes.
        QCOMPARE(pool.apply({voted}, IdArtist, false), applied);
    }
};

BRINDLE_TEST(TestIdTaggingPool)
#include "TestIdTaggingPool.moc"
