/*
 * Checks the scoring rules of IdEvaluationHandler one at a time, without the segmentation that
 * would normally precede them. Apart from the plain arithmetic of the title bonus, a test adds
 * segments with chosen text, type and cardinality to a fixture file, takes the parameters from
 * that file, overrides the few that matter and calls a single rule. The rule writes its points
 * into the segments, which are then compared either as a text of scores or as the numbers for one
 * interpretation. The segments have to be added before the parameters are taken, and the overrides
 * have to be in place before the rule runs.
 */
#include "basalkit/common/DateTimeUtil.h"
#include "tests/app/identification/IdEvaluationFixture.h"
#include "tests/app/identification/IdScoreText.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

using Lists = QList<int>;

// Scores of zero do not appear in the text, so a segment without points shows as "[]". The
// brackets keep the position of such a segment visible in the joined result.
QString scoresOf(QList<IdSegment*> const& segments)
{
    QStringList texts;
    for (IdSegment* segment : segments)
        texts << QStringLiteral("[%1]").arg(IdScoreText::of(segment));
    return texts.join(QLatin1Char(' '));
}

// Unlike the text form, this keeps zeros, so the list has one number per segment and lines up with
// the expected list by index.
QList<int> scoresOf(QList<IdSegment*> const& segments, IdSegmentInterpretation interpretation)
{
    QList<int> scores;
    for (IdSegment* segment : segments)
        scores << segment->interpretationValue(interpretation);
    return scores;
}

} // namespace

// The score rules of single segments, each applied alone to segments made by hand.
class TestIdSegmentScoring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }
    // Runs after each data row, also when a comparison failed and left the test function early, so
    // a pinned clock cannot leak into the next row.
    void cleanup() { DateTimeUtil::unpinClock(); }

    void titleBonus_data()
    {
        QTest::addColumn<int>("c");
        QTest::addColumn<Lists>("runnerUps");
        QTest::addColumn<Lists>("bonuses");
        // A runner-up of -1 gets the same bonus as one far away. With c at 1 the next value, 2, is
        // too close and gives 0, while 3 already gives the full 40.
        QTest::newRow("c 1") << 1 << Lists{-1, 2, 3} << Lists{40, 0, 40};
        QTest::newRow("c 2") << 2 << Lists{-1, 3, 4} << Lists{40, 0, 40};
        // From 6 to 10 the bonus climbs evenly from 18 to 40, which is 5.5 a step with the
        // fraction dropped: 18, 23, 29, 34, 40. Beyond 10 it stays at 40, and at 5 it is still 0.
        QTest::newRow("c 3") << 3 << Lists{-1, 5, 6, 7, 8, 9, 10, 20} << Lists{40, 0, 18, 23, 29, 34, 40, 40};
        // The climb runs from 27 at 7 to 43 at 12, or 3.2 a step: 30.2, 33.4, 36.6 and 39.8 lose
        // their fractions. The upper limit here is 43, not 40.
        QTest::newRow("c 4") << 4 << Lists{-1, 6, 7, 8, 9, 10, 11, 12, 30} << Lists{43, 0, 27, 30, 33, 36, 39, 43, 43};
        // At 5 there is no bonus, not even for a runner-up of -1, which gives the full amount for
        // the smaller values.
        QTest::newRow("c 5") << 5 << Lists{-1, 100} << Lists{0, 0};
    }

    void titleBonus()
    {
        QFETCH(int, c);
        QFETCH(Lists, runnerUps);
        QFETCH(Lists, bonuses);
        Lists got;
        for (int s : runnerUps)
            got << IdEvaluationHandler::titleBonus(c, s);
        QCOMPARE(got, bonuses);
    }

    void versionNotes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("scores");
        // A segment made up of nothing but a note loses 150 on all eight interpretations. When
        // other text stands beside the note, as in the next two rows, the note is a gain of 5
        // instead.
        QTest::newRow("only a note") << "(Live)" << "ar-150 al-150 ti-150 tn-150 tc-150 dn-150 dc-150 rd-150";
        QTest::newRow("title with a note") << "Song (Live)" << "ti5";
        // The segment sits in a title tag, yet the points go to the artist: the wording of the
        // note decides, not the tag it came from.
        QTest::newRow("featured artist") << "Kestrel feat. Ola Brenner" << "ar5";
        QTest::newRow("no note") << "Song" << "";
    }

    void versionNotes()
    {
        QFETCH(QString, text);
        QFETCH(QString, scores);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        IdSegment* segment = fixture.add(file, IdTitleTag, text);
        auto p = IdEvaluationFixture::parameters(file);
        IdEvaluationHandler::evaluateVersionNotes(p);
        QCOMPARE(IdScoreText::of(segment), scores);
    }

    void sources_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cardinality");
        QTest::addColumn<int>("baseCardinality");
        QTest::addColumn<int>("correlationPerMille");
        QTest::addColumn<int>("coherencePerMille");
        QTest::addColumn<QString>("scores");
        // Compared with the next row only the base cardinality differs: the title penalty grows
        // from 18 to 45 when it falls from 4 to 1, while the track-number penalty stays at 4.
        QTest::newRow("file name of 6, base 4") << int(IdFileName) << "Kestrel" << 6 << 4 << 1000 << 1000
                                                << "ti-18 tn-4";
        QTest::newRow("file name of 6, base 1") << int(IdFileName) << "Kestrel" << 6 << 1 << 1000 << 1000
                                                << "ti-45 tn-4";
        QTest::newRow("file name of 2") << int(IdFileName) << "Kestrel" << 2 << 1 << 1000 << 1000 << "";
        QTest::newRow("leading number") << int(IdFileName) << "07" << 1 << 1 << 1000 << 1000 << "ar-50 al-50";
        // The last two inputs are per mille, so 1000 is the whole. Artist and album lose just 2
        // here; the two rows that follow lower both values and the penalties grow, to 15 and 7 and
        // then to 17 each.
        QTest::newRow("folder, files sharing much") << int(IdFolderNames) << "Night Garden" << 1 << 1 << 1000
                                                    << 1000 << "ar-2 al-2 ti-50 tn-50";
        QTest::newRow("folder, 10 files sharing nothing")
            << int(IdFolderNames) << "Night Garden" << 1 << 1 << 100 << 709 << "ar-15 al-7 ti-50 tn-50";
        QTest::newRow("folder, 40 files sharing nothing")
            << int(IdFolderNames) << "Night Garden" << 1 << 1 << 20 << 0 << "ar-17 al-17 ti-50 tn-50";
        // Only the cardinality differs from the "files sharing much" row. It costs the track
        // number 12 more points, -62 instead of -50, and leaves title, artist and album unchanged.
        QTest::newRow("shared folder: no shared-text penalty")
            << int(IdFolderNames) << "Night Garden" << 10 << 1 << 1000 << 1000 << "ar-2 al-2 ti-50 tn-62";
        QTest::newRow("artist tag") << int(IdArtistTag) << "Kestrel" << 1 << 1 << 1000 << 1000 << "ar45";
        QTest::newRow("album tag") << int(IdAlbumTag) << "Night Garden" << 1 << 1 << 1000 << 1000 << "al45";
        QTest::newRow("title tag of 3") << int(IdTitleTag) << "Song" << 3 << 4 << 1000 << 1000 << "ti27";
        // A number tag is exclusive: its own interpretation gains 45 and the other seven lose 50.
        // The artist, album and title tags above give points without taking any from the rest.
        QTest::newRow("track tag") << int(IdTrackNumberTag) << "7" << 1 << 1 << 1000 << 1000
                                   << "ar-50 al-50 ti-50 tn45 tc-50 dn-50 dc-50 rd-50";
        QTest::newRow("date tag") << int(IdReleaseDateTag) << "1999" << 1 << 1 << 1000 << 1000
                                  << "ar-50 al-50 ti-50 tn-50 tc-50 dn-50 dc-50 rd45";
        // A very common text keeps the full 45 for its own tag, but loses 100 as a title and as a
        // track number.
        QTest::newRow("artist tag of 100") << int(IdArtistTag) << "Kestrel" << 100 << 1 << 1000 << 1000
                                           << "ar45 ti-100 tn-100";
    }

    void sources()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, cardinality);
        QFETCH(int, baseCardinality);
        QFETCH(int, correlationPerMille);
        QFETCH(int, coherencePerMille);
        QFETCH(QString, scores);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        IdSegment* segment = fixture.add(file, IdStringType(type), text, cardinality);
        auto p = IdEvaluationFixture::parameters(file);
        // Set after the parameters were built, so these values replace whatever the fixture worked
        // out, and a row controls them independently of the single file present.
        p.baseCardinality = baseCardinality;
        p.correlationPerMille = correlationPerMille;
        p.coherencePerMille = coherencePerMille;
        IdEvaluationHandler::evaluateSources(p);
        QCOMPARE(IdScoreText::of(segment), scores);
    }

    // Only the first number of the file name loses its artist and album scores.
    void leadingNumberOnly()
    {
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        QList<IdSegment*> const segments = fixture.addPieces(file, IdFileName, {"07", " ", "12"});
        auto p = IdEvaluationFixture::parameters(file);
        IdEvaluationHandler::evaluateSources(p);
        // The parentheses around the list are needed: the preprocessor does not treat braces as
        // grouping, so the commas would otherwise split the list into several macro arguments.
        QCOMPARE(scoresOf(segments, IdArtist), (Lists{-50, 0, 0}));
    }

    void fileNameTitle_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<Lists>("cardinalities");
        QTest::addColumn<Lists>("types");
        QTest::addColumn<Lists>("titles");
        int const plain = IdPlainText;
        int const noTitle = IdNoTitleWords;
        QTest::newRow("unique against 10") << QStringList{"Kestrel", "Song"} << Lists{10, 1} << Lists{plain, plain}
                                           << Lists{0, 40};
        // The least common segment is measured against the next one up, and the amounts are those
        // of the title bonus table: 3 against 6 gives 18, and 4 against 12 in the next row gives
        // 43.
        QTest::newRow("3 against 6") << QStringList{"Kestrel", "Song"} << Lists{6, 3} << Lists{plain, plain}
                                     << Lists{0, 18};
        QTest::newRow("4 against 12") << QStringList{"Kestrel", "Song"} << Lists{12, 4} << Lists{plain, plain}
                                      << Lists{0, 43};
        QTest::newRow("4 against 6") << QStringList{"Kestrel", "Song"} << Lists{6, 4} << Lists{plain, plain}
                                     << Lists{0, 0};
        QTest::newRow("2 against 3") << QStringList{"Kestrel", "Song"} << Lists{3, 2} << Lists{plain, plain}
                                     << Lists{0, 0};
        // Two equally rare segments leave nothing to choose by, so neither the first nor the
        // second gets a bonus.
        QTest::newRow("first of equals") << QStringList{"Kestrel", "Song"} << Lists{1, 1} << Lists{plain, plain}
                                         << Lists{0, 0};
        QTest::newRow("5: none") << QStringList{"Kestrel", "Song"} << Lists{8, 5} << Lists{plain, plain}
                                 << Lists{0, 0};
        // A segment of the no-title type lowers the highest cardinality that can earn the bonus to
        // 1. "Song" at 2 therefore gets nothing, while at 1 in the next row it gets 40.
        QTest::newRow("track word: limit 1") << QStringList{"Track", "Song"} << Lists{10, 2} << Lists{noTitle, plain}
                                             << Lists{0, 0};
        QTest::newRow("track word, unique title") << QStringList{"Track", "Song"} << Lists{10, 1}
                                                  << Lists{noTitle, plain} << Lists{0, 40};
        // A number earns a small 10 as a fallback, when no other segment qualifies; "Kestrel" at
        // 10 is too common to do so.
        QTest::newRow("only a number unique") << QStringList{"07", "Kestrel"} << Lists{1, 10} << Lists{plain, plain}
                                              << Lists{10, 0};
        // The number is passed over even though it is rarer. "Kestrel" at 2 gets the full 40, as
        // it would without a runner-up; measured against the number it would be too close. In the
        // next row it stands at 5, too common for a bonus, and the fallback of 10 applies again.
        QTest::newRow("a number beside a title") << QStringList{"07", "Kestrel"} << Lists{1, 2}
                                                 << Lists{plain, plain} << Lists{0, 40};
        QTest::newRow("a number against 2") << QStringList{"07", "Kestrel"} << Lists{1, 5} << Lists{plain, plain}
                                            << Lists{10, 0};
    }

    void fileNameTitle()
    {
        QFETCH(QStringList, texts);
        QFETCH(Lists, cardinalities);
        QFETCH(Lists, types);
        QFETCH(Lists, titles);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        QList<IdSegment*> segments;
        for (int i = 0; i < texts.size(); ++i)
            segments << fixture.add(file, IdFileName, texts.at(i), cardinalities.at(i), IdSegmentType(types.at(i)));
        auto p = IdEvaluationFixture::parameters(file);
        IdEvaluationHandler::evaluateFileNameTitle(p);
        QCOMPARE(scoresOf(segments, IdTitle), titles);
    }

    void fileNameArtist_data()
    {
        QTest::addColumn<Lists>("cardinalities");
        QTest::addColumn<Lists>("artists");
        // The most common segment wins against the second most common, wherever they stand in the
        // name. With the same 10, a runner-up of 3 gives nothing, and neither does a lead as small
        // as 6 against 5.
        QTest::newRow("10 against 5") << Lists{1, 10, 5} << Lists{0, 5, 0};
        QTest::newRow("6 against 5") << Lists{6, 5} << Lists{0, 0};
        QTest::newRow("10 against 3") << Lists{10, 3} << Lists{0, 0};
        QTest::newRow("alone") << Lists{10} << Lists{0};
    }

    void fileNameArtist()
    {
        QFETCH(Lists, cardinalities);
        QFETCH(Lists, artists);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        QList<IdSegment*> segments;
        for (int cardinality : cardinalities)
            segments << fixture.add(file, IdFileName, QStringLiteral("Kestrel"), cardinality);
        auto p = IdEvaluationFixture::parameters(file);
        IdEvaluationHandler::evaluateFileNameArtist(p);
        QCOMPARE(scoresOf(segments, IdArtist), artists);
    }

    void albumAgainstTrackSequence_data()
    {
        QTest::addColumn<bool>("variousArtists");
        QTest::addColumn<Lists>("cardinalities");
        QTest::addColumn<Lists>("albums");
        // The expected penalty is the square of the shortfall against the track sequence of 12,
        // down to -100 at most: 9 is 3 short and loses 9, while 1 is 11 short and would lose 121.
        // Reaching or exceeding 12 costs nothing.
        QTest::newRow("fewer files than the sequence") << false << Lists{12, 9, 1, 14} << Lists{0, -9, -100, 0};
        // On a compilation the one candidate that fits the sequence gains 30. In the next row 10
        // comes close to 12, so the bonus is withheld and only the penalties remain: 2 short gives
        // -4 and 7 short gives -49.
        QTest::newRow("compilation: one album") << true << Lists{12, 1} << Lists{30, -100};
        QTest::newRow("compilation: two alike") << true << Lists{12, 10, 5} << Lists{0, -4, -49};
    }

    void albumAgainstTrackSequence()
    {
        QFETCH(bool, variousArtists);
        QFETCH(Lists, cardinalities);
        QFETCH(Lists, albums);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        QList<IdSegment*> segments;
        // Its cardinality of 12 is the length of the sequence that the others are measured
        // against. It is kept out of the list because its own scores are not compared.
        IdSegment* track = fixture.add(file, IdFileName, QStringLiteral("07"), 12, IdTrackNumberGroupWord);
        for (int cardinality : cardinalities)
            segments << fixture.add(file, IdTitleTag, QStringLiteral("Night Garden"), cardinality);
        // Folder names are left to the folder rules.
        IdSegment* folder = fixture.add(file, IdFolderNames, QStringLiteral("Night Garden"), 1);
        auto p = IdEvaluationFixture::parameters(file);
        p.trackNumberSegment = track;
        p.isVariousArtistsSong = variousArtists;
        IdEvaluationHandler::evaluateAlbumAgainstTrackSequence(p);
        QCOMPARE(scoresOf(segments, IdAlbum), albums);
        // With a cardinality of 1 this segment is 11 short of the sequence, which costs a title
        // tag segment 100, so an unchanged 0 shows that the rule skipped it.
        QCOMPARE(folder->interpretationValue(IdAlbum), 0);
    }

    void numbers_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cardinality");
        QTest::addColumn<int>("segmentType");
        QTest::addColumn<QString>("scores");
        QTest::addColumn<int>("fixed");
        int const plain = IdPlainText;
        int const none = IdNoInterpretation;
        // Besides its scores, a plausible number in a file name gets its interpretation fixed on
        // the segment. In its own tag, as in the next row, the same 7 gets neither the 2 points
        // nor a fixed interpretation.
        QTest::newRow("7 in a file name") << int(IdFileName) << "7" << 1 << plain
                                          << "ar-5 al-5 ti-5 tn2 dn-50 rd-100" << int(IdTrackNumber);
        QTest::newRow("7 in the track tag") << int(IdTrackNumberTag) << "7" << 1 << plain
                                            << "ar-5 al-5 ti-5 dn-50 rd-100" << none;
        // The mild loss of 5 for artist, album and title disappears once several files share the
        // number, while the track-number points and the fixed interpretation remain.
        QTest::newRow("7 shared by 3") << int(IdFileName) << "7" << 3 << plain << "tn2 dn-50 rd-100"
                                       << int(IdTrackNumber);
        QTest::newRow("2 in the disc tag") << int(IdDiscNumberTag) << "2" << 1 << plain << "ar-5 al-5 ti-5 tn2 rd-100"
                                           << none;
        // A folder year gains 5 as a release date but is not fixed, whereas the same year in a
        // file name is. A folder number that is no year, such as 1899 or 7 below, scores just like
        // ordinary text.
        QTest::newRow("1999 in a folder") << int(IdFolderNames) << "1999" << 1 << plain
                                          << "ar-5 al-5 ti-5 tn-100 dn-50 rd5" << none;
        QTest::newRow("1899 in a folder") << int(IdFolderNames) << "1899" << 1 << plain << "tn-100 dn-50 rd-100"
                                          << none;
        QTest::newRow("7 in a folder") << int(IdFolderNames) << "7" << 1 << plain << "tn-100 dn-50 rd-100" << none;
        QTest::newRow("1999 in a file name") << int(IdFileName) << "1999" << 1 << plain
                                             << "ar-5 al-5 ti-5 tn-100 dn-50 rd5" << int(IdReleaseDate);
        QTest::newRow("1999 in the date tag") << int(IdReleaseDateTag) << "1999" << 1 << plain
                                              << "ar-5 al-5 ti-5 tn-100 dn-50" << none;
        QTest::newRow("0") << int(IdFileName) << "0" << 1 << plain << "tn-100 dn-50 rd-100" << none;
        // The value exceeds the largest 32-bit int, 2147483647. It has to end up with the scores
        // of plain text instead of wrapping round to some valid number.
        QTest::newRow("beyond int") << int(IdFileName) << "99999999999" << 1 << plain << "tn-100 dn-50 rd-100"
                                    << none;
        // Unicode counts this character as a decimal digit, but the rule does not take it for a
        // number, and the scores match those of the "Song" row.
        QTest::newRow("Arabic-Indic digit") << int(IdFileName) << QString::fromUtf8("٣") << 1 << plain
                                            << "tn-100 dn-50 rd-100" << none;
        QTest::newRow("text") << int(IdFileName) << "Song" << 1 << plain << "tn-100 dn-50 rd-100" << none;
        // From here on the segment type was settled beforehand and outweighs the text: the
        // matching interpretation gains between 30 and 55, the other seven lose 50, and nothing is
        // fixed on the segment.
        QTest::newRow("track-number group word") << int(IdFileName) << "07" << 12 << int(IdTrackNumberGroupWord)
                                                 << "ar-50 al-50 ti-50 tn55 tc-50 dn-50 dc-50 rd-50" << none;
        QTest::newRow("track number") << int(IdFileName) << "7" << 1 << int(IdTrackNumberSegment)
                                      << "ar-50 al-50 ti-50 tn30 tc-50 dn-50 dc-50 rd-50" << none;
        QTest::newRow("track count") << int(IdFileName) << "12" << 1 << int(IdTrackCountSegment)
                                     << "ar-50 al-50 ti-50 tn-50 tc30 dn-50 dc-50 rd-50" << none;
        QTest::newRow("disc count") << int(IdFileName) << "2" << 1 << int(IdDiscCountSegment)
                                    << "ar-50 al-50 ti-50 tn-50 tc-50 dn-50 dc30 rd-50" << none;
        QTest::newRow("split disc number") << int(IdFileName) << "1" << 12 << int(IdSplitDiscNumber)
                                           << "ar-50 al-50 ti-50 tn-50 tc-50 dn40 dc-50 rd-50" << none;
        QTest::newRow("year") << int(IdFileName) << "1999" << 1 << int(IdYearSegment)
                              << "ar-50 al-50 ti-50 tn-50 tc-50 dn-50 dc-50 rd40" << none;
    }

    void numbers()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, cardinality);
        QFETCH(int, segmentType);
        QFETCH(QString, scores);
        QFETCH(int, fixed);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        IdSegment* segment = fixture.add(file, IdStringType(type), text, cardinality, IdSegmentType(segmentType));
        auto p = IdEvaluationFixture::parameters(file);
        IdEvaluationHandler::evaluateTrackDiscYear(p);
        QCOMPARE(IdScoreText::of(segment), scores);
        // The stored interpretation is read only when its flag is set; without the flag it is
        // reported as none, so leftover content cannot make a row pass.
        QCOMPARE(int(segment->fileInterpretationSet ? segment->fileInterpretation : IdNoInterpretation), fixed);
    }

    // The newest year is the clock's next one: two years ahead is no year.
    void yearsOnThePinnedClock_data()
    {
        QTest::addColumn<int>("ahead");
        QTest::addColumn<QString>("scores");
        QTest::newRow("next year") << 1 << "ar-5 al-5 ti-5 tn-100 dn-50 rd5";
        QTest::newRow("in two years") << 2 << "tn-100 dn-50 rd-100";
    }

    void yearsOnThePinnedClock()
    {
        QFETCH(int, ahead);
        QFETCH(QString, scores);
        // Midday in June lies in 2090 in every time zone, so the rows ask about 2091 and 2092
        // whatever the local setting is. The cleanup step releases the clock.
        DateTimeUtil::pinClock(QDateTime(QDate(2090, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        IdSegment* segment = fixture.add(file, IdFileName, QString::number(2090 + ahead));
        auto p = IdEvaluationFixture::parameters(file);
        IdEvaluationHandler::evaluateTrackDiscYear(p);
        QCOMPARE(IdScoreText::of(segment), scores);
    }

    // A small number leading the file name of a track sequence hints at the disc.
    void discHint_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("cardinality");
        QTest::addColumn<int>("disc");
        // The leading number has to be as common as the track number behind it, 12 against 12. The
        // 10 then takes the place of the usual -50 for a disc; a cardinality of 6, or a number as
        // high as 11, keeps that loss.
        QTest::newRow("2 of the whole sequence") << "2" << 12 << 10;
        QTest::newRow("2 of part of it") << "2" << 6 << -50;
        QTest::newRow("11") << "11" << 12 << -50;
    }

    void discHint()
    {
        QFETCH(QString, number);
        QFETCH(int, cardinality);
        QFETCH(int, disc);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        QList<IdSegment*> const segments = fixture.addPieces(file, IdFileName, {number, " ", "07", " Song"},
                                                             {cardinality, 1, 12, 1},
                                                             {IdPlainText, IdPlainText, IdTrackNumberGroupWord});
        auto p = IdEvaluationFixture::parameters(file);
        // The rule needs to know which segment carries the track sequence; index 2 is the "07",
        // after the leading number and the space.
        p.trackNumberSegment = segments.at(2);
        IdEvaluationHandler::evaluateTrackDiscYear(p);
        QCOMPARE(segments.at(0)->interpretationValue(IdDiscNumber), disc);
    }

    // A disc number or a bracketed folder year gives one plain neighbour in its string +10 album.
    void albumNeighbour_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<Lists>("cardinalities");
        QTest::addColumn<Lists>("types");
        QTest::addColumn<Lists>("albums");
        int const plain = IdPlainText;
        int const disc = IdDiscNumberSegment;
        int const discWord = IdDiscNumberWordSegment;
        int const year = IdYearSegment;
        // The disc word is stepped over, and the two plain segments before it count as one
        // neighbour whose first segment takes the 10. The -50 is the disc number's own loss as an
        // album.
        QTest::newRow("the plain run before a disc word")
            << int(IdFolderNames) << QStringList{"Night ", "Garden ", "CD ", "2"} << Lists{}
            << Lists{plain, plain, discWord, disc} << Lists{10, 0, 0, -50};
        QTest::newRow("only after") << int(IdFileName) << QStringList{"2", " Night Garden"} << Lists{}
                                    << Lists{disc, plain} << Lists{-50, 10};
        // The "05" is plain by type but reads as a number, so it is no candidate. Its -5 is the
        // ordinary loss of a number, and the text after the disc number takes the points.
        QTest::newRow("a numeric and a plain neighbour")
            << int(IdFileName) << QStringList{"05 ", "2", " Night Garden"} << Lists{} << Lists{plain, disc, plain}
            << Lists{-5, -50, 10};
        // With plain text on both sides the more common one wins, here 5 against 1. Without such a
        // difference, a dash rules out the side it cuts off, as the next two rows show, and with
        // neither clue no one gains.
        QTest::newRow("the shared neighbour") << int(IdAlbumTag) << QStringList{"Kestrel ", "2", " Night Garden"}
                                              << Lists{5, 1, 1} << Lists{plain, disc, plain} << Lists{10, -50, 0};
        QTest::newRow("the one before a dash") << int(IdAlbumTag) << QStringList{"Kestrel ", "2", " - Night Garden"}
                                               << Lists{} << Lists{plain, disc, plain} << Lists{10, -50, 0};
        QTest::newRow("the one after a dash") << int(IdAlbumTag) << QStringList{"Kestrel - ", "2", " Night Garden"}
                                              << Lists{} << Lists{plain, disc, plain} << Lists{0, -50, 10};
        QTest::newRow("no way to tell") << int(IdAlbumTag) << QStringList{"Kestrel ", "2", " Night Garden"}
                                        << Lists{} << Lists{plain, disc, plain} << Lists{0, -50, 0};
        // Both conditions count: the same year without brackets, or in brackets but in an album
        // tag, gives its neighbour nothing, as the two rows below show.
        QTest::newRow("bracketed folder year") << int(IdFolderNames) << QStringList{"Night Garden ", "(1999)"}
                                               << Lists{} << Lists{plain, year} << Lists{10, -50};
        QTest::newRow("plain folder year") << int(IdFolderNames) << QStringList{"Night Garden ", "1999"} << Lists{}
                                           << Lists{plain, year} << Lists{0, -50};
        QTest::newRow("bracketed year in a tag") << int(IdAlbumTag) << QStringList{"Night Garden ", "(1999)"}
                                                 << Lists{} << Lists{plain, year} << Lists{0, -50};
    }

    void albumNeighbour()
    {
        QFETCH(int, type);
        QFETCH(QStringList, pieces);
        QFETCH(Lists, cardinalities);
        QFETCH(Lists, types);
        QFETCH(Lists, albums);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        // A plain segment of another string just before is never the neighbour.
        fixture.add(file, IdTitleTag, QStringLiteral("Song"));
        // The list holds just these pieces, not the "Song" added before. In the "only after" row
        // that segment directly precedes the disc number; counted as a neighbour, it would leave
        // two equal candidates and no points for either.
        QList<IdSegment*> const segments = fixture.addPieces(file, IdStringType(type), pieces, cardinalities, types);
        auto p = IdEvaluationFixture::parameters(file);
        IdEvaluationHandler::evaluateTrackDiscYear(p);
        QCOMPARE(scoresOf(segments, IdAlbum), albums);
    }

    void invalidWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("segmentType");
        QTest::addColumn<QString>("scores");
        // All eight interpretations end at the same -29, although the title started at 7, so an
        // earlier gain does not survive.
        QTest::newRow("placeholder") << "Unknown Artist" << int(IdArtistPlaceholder)
                                     << "ar-29 al-29 ti-29 tn-29 tc-29 dn-29 dc-29 rd-29";
        QTest::newRow("web address") << "www.example.org" << int(IdInvalidText)
                                     << "ar-29 al-29 ti-29 tn-29 tc-29 dn-29 dc-29 rd-29";
        // Here the loss is a flat 3 on top of what was there: the title drops from 7 to 4 and the
        // others from 0 to -3.
        QTest::newRow("only punctuation") << "?!" << int(IdPlainText) << "ar-3 al-3 ti4 tn-3 tc-3 dn-3 dc-3 rd-3";
        QTest::newRow("plain") << "Song" << int(IdPlainText) << "ti7";
    }

    void invalidWords()
    {
        QFETCH(QString, text);
        QFETCH(int, segmentType);
        QFETCH(QString, scores);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        IdSegment* segment = fixture.add(file, IdFileName, text, 1, IdSegmentType(segmentType));
        // A starting score other than zero shows whether the rule lowers the existing points,
        // wipes them out or leaves them alone.
        segment->interpretationValue(IdTitle) = 7;
        auto p = IdEvaluationFixture::parameters(file);
        IdEvaluationHandler::evaluateInvalidWords(p);
        QCOMPARE(IdScoreText::of(segment), scores);
    }

    void splitTitleTags_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<Lists>("cardinalities");
        QTest::addColumn<Lists>("types");
        QTest::addColumn<QString>("scores");
        int const plain = IdPlainText;
        // Three pieces but two brackets: the separator has type 0 and gets no entry in the
        // returned segments. The first part moves 3 points from title to artist, and the last
        // part, the presumed title, is left as it is.
        QTest::newRow("artist and title") << QStringList{"Kestrel", " - ", "Song"} << Lists{1, 1, 1}
                                          << Lists{plain, 0, plain} << "[ar3 ti-3] []";
        // With three parts the middle one is taken for the album. The rows with shared parts below
        // expect the same outcome when the leading parts have a cardinality of 5.
        QTest::newRow("artist, album and title") << QStringList{"Kestrel", " - ", "Night Garden", " - ", "Song"}
                                                 << Lists{1, 1, 1, 1, 1} << Lists{plain, 0, plain, 0, plain}
                                                 << "[ar3 ti-3] [al3 ti-3] []";
        QTest::newRow("one shared part") << QStringList{"Kestrel", " - ", "Song"} << Lists{5, 1, 1}
                                         << Lists{plain, 0, plain} << "[ar3 ti-3] []";
        QTest::newRow("two shared parts") << QStringList{"Kestrel", " - ", "Night Garden", " - ", "Song"}
                                          << Lists{5, 1, 5, 1, 1} << Lists{plain, 0, plain, 0, plain}
                                          << "[ar3 ti-3] [al3 ti-3] []";
        QTest::newRow("one part") << QStringList{"Song"} << Lists{1} << Lists{plain} << "[]";
        // A part that scores as a number takes no part.
        QTest::newRow("a number") << QStringList{"07", " - ", "Song"} << Lists{1, 1, 1}
                                  << Lists{int(IdTrackNumberSegment), 0, plain} << "[tn1] []";
    }

    void splitTitleTags()
    {
        QFETCH(QStringList, pieces);
        QFETCH(Lists, cardinalities);
        QFETCH(Lists, types);
        QFETCH(QString, scores);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        QList<IdSegment*> const segments = fixture.addPieces(file, IdTitleTag, pieces, cardinalities, types);
        // The number rule does not run here, so its result is imitated by hand. With that point
        // the "07" drops out, leaving a single part, and a title tag of one part is not split.
        for (IdSegment* segment : segments) {
            if (segment->segmentType == IdTrackNumberSegment)
                segment->interpretationValue(IdTrackNumber) = 1;
        }
        auto p = IdEvaluationFixture::parameters(file);
        IdEvaluationHandler::evaluateSplitTitleTags(p);
        QCOMPARE(scoresOf(segments), scores);
    }
};

BRINDLE_TEST(TestIdSegmentScoring)
#include "TestIdSegmentScoring.moc"
