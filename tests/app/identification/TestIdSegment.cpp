/*
 * Exercises single segments that a fixture cuts out of strings and attaches to a file. The tests
 * read and write scores per interpretation, fix the interpretation of a file name, and ask for a
 * segment's position and text. What a segment reports about its place depends on the string it
 * points to and on the file that holds this string.
 */
#include "app/identification/IdSegment.h"
#include "tests/app/identification/IdSegmentFixture.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

// Segments: scores with their default, the file interpretation and the string position.
class TestIdSegment : public QObject
{
    Q_OBJECT

private slots:
    void readsScoresWithTheDefault()
    {
        IdSegmentFixture fixture;
        IdSegment* segment = fixture.segment(IdTitleTag, QStringLiteral("Song"));
        QVERIFY(segment->interpretationValues.isEmpty());
        // Reading a missing score stores it with the default, so the album is among the keys
        // afterwards.
        QCOMPARE(segment->interpretationValue(IdAlbum), 0);
        QCOMPARE(segment->interpretationValues.keys(), QList<IdSegmentInterpretation>{IdAlbum});
        segment->interpretationValue(IdTitle) += 12;
        // Both calls reach the stored scores and the default: the title's 12 becomes -150 and then
        // -153, and the artist, not read before, gets -153 from the default.
        segment->setAllInterpretationValues(-150);
        segment->adjustAllInterpretationValues(-3);
        for (IdSegmentInterpretation interpretation : {IdAlbum, IdTitle, IdArtist, IdReleaseDate})
            QCOMPARE(segment->interpretationValue(interpretation), -153);
        QCOMPARE(segment->defaultValue, -153);
    }

    void fixesTheFileInterpretationOfFileNamesOnly_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("file name") << int(IdFileName) << true;
        QTest::newRow("folder name") << int(IdFolderNames) << false;
        QTest::newRow("artist tag") << int(IdArtistTag) << false;
    }

    void fixesTheFileInterpretationOfFileNamesOnly()
    {
        QFETCH(int, type);
        QFETCH(bool, fixed);
        IdSegmentFixture fixture;
        IdSegment* segment = fixture.segment(IdStringType(type), QStringLiteral("Song"));
        segment->setFileInterpretation(IdTitle);
        QCOMPARE(segment->fileInterpretationSet, fixed);
        QCOMPARE(int(segment->fileInterpretation), fixed ? int(IdTitle) : 0);
    }

    void knowsItsPlace()
    {
        IdSegmentFixture fixture;
        fixture.addString(IdFolderNames, QStringLiteral("Album"));
        IdSegment* grandparent = fixture.segment(IdFolderNames, QStringLiteral("Artist"));
        QCOMPARE(grandparent->stringIndex(), 1);
        QCOMPARE(grandparent->stringType(), int(IdFolderNames));
        QCOMPARE(fixture.segment(IdFileName, QStringLiteral("Song"))->stringIndex(), 0);
        // This string was not added to a file, so it has neither index nor type; the segment has
        // no words either, hence the empty text.
        IdString alone(QStringLiteral("x"));
        IdSegment loose(nullptr);
        loose.string = &alone;
        QCOMPARE(loose.stringIndex(), -1);
        QCOMPARE(loose.stringType(), -1);
        QCOMPARE(loose.stringData(), QString());
    }

    void joinsItsWordsTexts()
    {
        IdSegmentFixture fixture;
        // Blanks and the dash count as words here: 01 is word 0, The is word 4 and Band is word 6.
        // The regular indexes skip them, which makes The 1 and Band 2.
        IdSegment* segment = fixture.segment(fixture.addString(IdFileName, QStringLiteral("01 - The Band")), 4, 6);
        QCOMPARE(segment->words.size(), 3);
        QCOMPARE(segment->stringData(), QStringLiteral("The Band"));
        QCOMPARE(segment->artistName.fixedPart, QStringLiteral("Band"));
        QCOMPARE(segment->firstRegularIndex(), 1);
        QCOMPARE(segment->lastRegularIndex(), 2);
    }

    void mapsTagItemsToInterpretations()
    {
        auto const& map = IdSegment::segmentInterpretationMap();
        // The size is checked too, so an entry added to the map needs a change here.
        QCOMPARE(map.size(), 10);
        QCOMPARE(map.value(TagItemType::ArtistSortName), IdArtist);
        QCOMPARE(map.value(TagItemType::AlbumSortName), IdAlbum);
        QCOMPARE(map.value(TagItemType::DiscCount), IdDiscCount);
        QCOMPARE(map.value(TagItemType::ReleaseDate), IdReleaseDate);
        QVERIFY(!map.contains(TagItemType::AlbumArtist));
    }
};

BRINDLE_TEST(TestIdSegment)
#include "TestIdSegment.moc"
