/*
 * Exercises IdEvaluationHandler::createAndStoreIdentificationResult: segments with scores set by
 * hand go in, and the results left on the file are compared. resultGroup adds one scored segment
 * group per call, storeResults runs the second pass, and resultText turns the stored map into
 * pairs a data row can spell out. In these pairs 1 is the artist, 2 the album, 3 the title, 4 the
 * track number, 5 the track count and 6 the disc number. The last test calls the handler itself,
 * because it needs both passes in order and a tagging pool shared between them.
 */
#include "app/identification/IdInterpretationResult.h"
#include "app/identification/IdSegmentGroup.h"
#include "app/identification/IdTaggingPool.h"
#include "tests/app/identification/IdEvaluationFixture.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

using Scores = QMap<int, int>;

namespace {

// A group of one segment of a new string, with the scores given; appended to the file's groups.
IdSegmentGroup* resultGroup(IdEvaluationFixture& fixture, IdAudioFile* file, IdStringType type, QString const& text,
                            Scores const& scores)
{
    IdSegment* segment = fixture.add(file, type, text);
    // interpretationValue gives a reference, so the assignment writes the score into the segment.
    // Interpretations missing from the map keep the value they had.
    for (auto it = scores.cbegin(); it != scores.cend(); ++it)
        segment->interpretationValue(IdSegmentInterpretation(it.key())) = it.value();
    auto* group = new IdSegmentGroup(file);
    group->addSegment(segment);
    // The list is copied, extended and set again, so repeated calls add up in call order.
    // cutsScores depends on that order, as the first of two equal groups wins.
    QList<IdSegmentGroup*> groups = file->segmentGroups;
    file->setSegmentGroups(groups << group);
    return group;
}

// The file's results as "interpretation=value" in key order; the artist by its name.
QString resultText(IdAudioFile const* file)
{
    QStringList parts;
    for (auto it = file->identificationResult.cbegin(); it != file->identificationResult.cend(); ++it) {
        // The artist is stored as an IdArtistName inside the variant and has to be unpacked first;
        // other values are read as text, so the number 7 shows as "7".
        QString const value =
            it.key() == IdArtist ? IdArtistName::fromVariant(it.value()).name(false) : it.value().toString();
        parts << QStringLiteral("%1=%2").arg(int(it.key())).arg(value);
    }
    return parts.join(QLatin1Char(' '));
}

QString storeResults(IdAudioFile* file)
{
    auto p = IdEvaluationFixture::parameters(file);
    // Without this the call would only vote: votesThenStores shows that the first pass leaves
    // identificationResult empty.
    p.isFirstPass = false;
    IdEvaluationHandler::createAndStoreIdentificationResult(p);
    return resultText(file);
}

} // namespace

// A file's results from its segment groups: the cross match, derived numbers, a repeated album,
// the votes of the first pass and what the second pass stores.
class TestIdIdentificationResult : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    // A group loses against "no group" below -3 and wins from -3 on; its accuracy follows.
    void weighsAgainstNoGroup_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("results");
        QTest::addColumn<int>("accuracy");
        // The rows sit on both sides of each step: nothing at -4, low accuracy at -3, medium from
        // -2 to 29, high from 30.
        QTest::newRow("-4") << -4 << "" << 0;
        QTest::newRow("-3") << -3 << "3=Song" << int(IdLowAccuracy);
        QTest::newRow("-2") << -2 << "3=Song" << int(IdMediumAccuracy);
        QTest::newRow("29") << 29 << "3=Song" << int(IdMediumAccuracy);
        QTest::newRow("30") << 30 << "3=Song" << int(IdHighAccuracy);
    }

    void weighsAgainstNoGroup()
    {
        QFETCH(int, score);
        QFETCH(QString, results);
        QFETCH(int, accuracy);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        resultGroup(fixture, file, IdTitleTag, QStringLiteral("Song"), {{IdTitle, score}});
        QCOMPARE(storeResults(file), results);
        // A file without a title result has no accuracy entry, and the fallback 0 is what the row
        // of -4 expects.
        QCOMPARE(int(file->resultAccuracy.value(IdTitle, IdSegmentAccuracy(0))), accuracy);
    }

    // Scores are cut to 50 before the match: 60 and 80 weigh the same, and the first group wins.
    void cutsScores()
    {
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        resultGroup(fixture, file, IdTitleTag, QStringLiteral("Song"), {{IdTitle, 60}});
        // Compared uncut, 80 would beat 60 and the result would read "3=Tune".
        resultGroup(fixture, file, IdFileName, QStringLiteral("Tune"), {{IdTitle, 80}});
        QCOMPARE(storeResults(file), QStringLiteral("3=Song"));
    }

    void withoutGroups()
    {
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        QCOMPARE(storeResults(file), QString());
        QVERIFY(file->resultAccuracy.isEmpty());
    }

    void readsNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inTrackGroup");
        QTest::addColumn<bool>("withDisc");
        QTest::addColumn<QString>("results");
        QTest::newRow("07") << "07" << false << false << "4=7";
        QTest::newRow("105: disc 1, track 5") << "105" << false << false << "4=5 6=1";
        // The hundreds digit is dropped, not used as the disc: 212 leaves track 12, and the disc
        // tag's own 3 wins over the 2.
        QTest::newRow("212 beside a disc") << "212" << false << true << "4=12 6=3";
        // A split of 100 or 300 would give track 0, so such numbers stay whole.
        QTest::newRow("100") << "100" << false << false << "4=100";
        QTest::newRow("300") << "300" << false << false << "4=300";
        // As part of a track sequence 105 is taken as it stands, with no disc derived from it.
        QTest::newRow("105 of a track sequence") << "105" << true << false << "4=105";
        // Texts that are digits but no int give no value.
        QTest::newRow("beyond int") << "99999999999" << false << false << "";
        QTest::newRow("Arabic-Indic three") << QString::fromUtf8("٣") << false << false << "";
        QTest::newRow("fullwidth five") << QString::fromUtf8("５") << false << false << "";
    }

    void readsNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, inTrackGroup);
        QFETCH(bool, withDisc);
        QFETCH(QString, results);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        // The -50 for the title lies far below the limit of -3, so the digits cannot end up as the
        // title when they fail as a number.
        IdSegmentGroup* track = resultGroup(fixture, file, IdFileName, text, {{IdTrackNumber, 50}, {IdTitle, -50}});
        if (inTrackGroup)
            track->segments.first()->wordGroup = new IdTrackNumberGroup(&fixture.owner);
        if (withDisc)
            resultGroup(fixture, file, IdDiscNumberTag, QStringLiteral("3"), {{IdDiscNumber, 50}, {IdTitle, -50}});
        QCOMPARE(storeResults(file), results);
        // Derived values get no accuracy.
        QCOMPARE(file->resultAccuracy.contains(IdDiscNumber), withDisc);
    }

    // The track count is at least the highest number of the file's track sequence.
    void raisesTheTrackCount_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("results");
        // An empty count adds no count segment at all; the 12 then comes from the sequence alone.
        QTest::newRow("none") << "" << "5=12";
        QTest::newRow("lower") << "10" << "5=12";
        QTest::newRow("equal") << "12" << "5=12";
        QTest::newRow("higher") << "14" << "5=14";
    }

    void raisesTheTrackCount()
    {
        QFETCH(QString, count);
        QFETCH(QString, results);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        auto* sequence = new IdTrackNumberGroup(&fixture.owner);
        // This segment gets no segment group and no scores, so its 7 does not appear as a track
        // number in the results. It only ties the file to the sequence.
        IdSegment* number = fixture.add(file, IdFileName, QStringLiteral("07"), 12, IdTrackNumberGroupWord);
        number->wordGroup = sequence;
        // The highest number stands in the middle on purpose: taking the first or the last entry
        // would give 1 or 7 instead of 12.
        for (int n : {1, 12, 7})
            sequence->entries << new IdTrackNumberGroupEntry(number->words.first(), n, sequence);
        if (!count.isEmpty())
            resultGroup(fixture, file, IdTitleTag, count, {{IdTrackCount, 50}, {IdTitle, -50}});
        QCOMPARE(storeResults(file), results);
    }

    // An album cut from the file name that repeats a clear artist or title is dropped.
    void dropsARepeatedAlbum_data()
    {
        QTest::addColumn<QString>("albumText");
        QTest::addColumn<int>("albumScore");
        QTest::addColumn<int>("artistScore");
        QTest::addColumn<int>("titleScore");
        QTest::addColumn<QString>("results");
        // A score of 40 counts as clear and 20 does not, in line with the high accuracy that
        // starts at 30 in weighsAgainstNoGroup.
        QTest::newRow("repeats the artist") << "Kestrel" << 10 << 40 << 20 << "1=Kestrel 3=Song";
        QTest::newRow("repeats an artist beside a clear title") << "Kestrel" << 10 << 20 << 40 << "1=Kestrel 3=Song";
        QTest::newRow("neither clear") << "Kestrel" << 10 << 20 << 20 << "1=Kestrel 2=Kestrel 3=Song";
        QTest::newRow("a clear album") << "Kestrel" << 30 << 40 << 40 << "1=Kestrel 2=Kestrel 3=Song";
        // With artist and title both clear, an unclear album from the file name is dropped even
        // though it repeats neither; the next row shows that one clear value is not enough for
        // that.
        QTest::newRow("another text beside a clear artist and title")
            << "Night Garden" << 10 << 40 << 40 << "1=Kestrel 3=Song";
        QTest::newRow("another text beside a clear artist") << "Night Garden" << 10 << 40 << 20
                                                            << "1=Kestrel 2=Night Garden 3=Song";
    }

    void dropsARepeatedAlbum()
    {
        QFETCH(QString, albumText);
        QFETCH(int, albumScore);
        QFETCH(int, artistScore);
        QFETCH(int, titleScore);
        QFETCH(QString, results);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        // The scores make each group best at one interpretation, so the match is fixed before the
        // album rule applies. In the first row the intended match sums to 40 + 10 + 20 = 70, while
        // swapping artist and album gives 0 - 10 + 20 = 10.
        resultGroup(fixture, file, IdArtistTag, QStringLiteral("Kestrel"),
                    {{IdArtist, artistScore}, {IdAlbum, -10}, {IdTitle, -10}});
        resultGroup(fixture, file, IdFileName, albumText, {{IdArtist, 0}, {IdAlbum, albumScore}, {IdTitle, -10}});
        resultGroup(fixture, file, IdTitleTag, QStringLiteral("Song"),
                    {{IdArtist, -10}, {IdAlbum, -10}, {IdTitle, titleScore}});
        QCOMPARE(storeResults(file), results);
    }

    // The first pass votes and keeps its answer on the file; the second stores the results with
    // their accuracies and version notes.
    void votesThenStores()
    {
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        resultGroup(fixture, file, IdArtistTag, QStringLiteral("The Lanterns"), {{IdArtist, 40}, {IdTitle, -20}});
        resultGroup(fixture, file, IdAlbumTag, QStringLiteral("Night Garden"), {{IdAlbum, 10}, {IdTitle, -20}});
        resultGroup(fixture, file, IdTitleTag, QStringLiteral("Song (Remix by Ola Brenner)"), {{IdTitle, -2}});
        IdTaggingPool pool;
        auto p = IdEvaluationFixture::parameters(file);
        p.taggingPool = &pool;
        IdEvaluationHandler::createAndStoreIdentificationResult(p);
        QVERIFY(file->identificationResult.isEmpty());
        QCOMPARE(file->interpretationResults.keys(), (QList<IdSegmentInterpretation>{IdArtist, IdAlbum, IdTitle}));
        // The answers are children of the file and are freed with it.
        for (IdInterpretationResult const* result : file->interpretationResults)
            QCOMPARE(result->parent(), file);
        // Three interpretations were answered but only two items exist: the title does not vote.
        // The keys are lower case without spaces, and the artist's leading "The" is gone.
        QCOMPARE(pool.items.size(), 2);
        // The artist's score of 40 makes a strong vote, the album's 10 a weak one.
        QCOMPARE(pool.items.value(QStringLiteral("lanterns")).artistEntry->strongCount, 1);
        QCOMPARE(pool.items.value(QStringLiteral("nightgarden")).otherEntry->weakCount, 1);

        // The same parameters go in again with the pool still attached, so a second vote would
        // show up as a count of 2 below.
        p.isFirstPass = false;
        IdEvaluationHandler::createAndStoreIdentificationResult(p);
        // The title tag's note stays in the title; its kind and name are stored beside it.
        QCOMPARE(resultText(file), QStringLiteral("1=The Lanterns 2=Night Garden 3=Song (Remix by Ola Brenner)"));
        // The accuracies follow the steps of weighsAgainstNoGroup: 40 is high, while 10 and -2 are
        // medium.
        QCOMPARE(file->resultAccuracy.value(IdArtist), IdHighAccuracy);
        QCOMPARE(file->resultAccuracy.value(IdAlbum), IdMediumAccuracy);
        QCOMPARE(file->resultAccuracy.value(IdTitle), IdMediumAccuracy);
        QCOMPARE(file->versionTypes, QSet<IdVersionType>{IdRemixVersion});
        QCOMPARE(file->versionTexts.value(IdRemixVersion), QStringLiteral("Ola Brenner"));
        // The second pass votes no more and leaves the first answer in place.
        QCOMPARE(pool.items.value(QStringLiteral("lanterns")).artistEntry->strongCount, 1);
        QCOMPARE(file->interpretationResults.size(), 3);
    }
};

BRINDLE_TEST(TestIdIdentificationResult)
#include "TestIdIdentificationResult.moc"
