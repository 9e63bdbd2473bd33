/*
 * Runs IdEvaluationHandler::evaluateFileName on small made-up files and checks which segments of
 * the file name end up as artist, album or title. A test builds segments in its own
 * IdEvaluationFixture, takes the parameters from the file, adjusts them, makes the call and
 * compares the fixed interpretations as a string of letters. The field order comes either from
 * pattern counters on a track sequence or, without a clear pattern, from how many files share a
 * segment. The sequence is shared state: first-pass calls add to its counters, so files evaluated
 * one after another build on the same list.
 */
#include "app/identification/IdSegmentGroup.h"
#include "tests/app/identification/IdEvaluationFixture.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// A letter other than a or b becomes a title, so "abt" gives artist, album, title. A '-' would
// become a title too, which is why callers have to filter it out first.
QList<IdSegmentInterpretation> patternOf(QString const& letters)
{
    QList<IdSegmentInterpretation> pattern;
    for (QChar const c : letters)
        pattern << (c == QLatin1Char('a') ? IdArtist : c == QLatin1Char('b') ? IdAlbum : IdTitle);
    return pattern;
}

// The fixed interpretations of the segments as letters: a artist, b album, t title, - none.
QString fixedLetters(QList<IdSegment*> const& segments)
{
    QString letters;
    for (IdSegment const* s : segments) {
        // The set flag decides: without it the segment counts as '-', whatever fileInterpretation
        // holds.
        IdSegmentInterpretation const i = s->fileInterpretationSet ? s->fileInterpretation : IdNoInterpretation;
        // An interpretation outside the four expected ones shows as '?', so a comparison fails
        // instead of passing it off as none.
        letters += i == IdArtist ? 'a' : i == IdAlbum ? 'b' : i == IdTitle ? 't' : i == IdNoInterpretation ? '-' : '?';
    }
    return letters;
}

// A file name "07 <piece> <piece> ..." of a track sequence; the plain pieces are returned.
QList<IdSegment*> sequenceFile(IdEvaluationFixture& fixture, IdAudioFile* file, QStringList const& names,
                               QList<int> const& cardinalities, IdGroup* sequence,
                               IdEvaluationHandler::IdParameters& p)
{
    // The three lists must stay in step, one entry for each piece. For the names Kestrel and Song
    // they hold "07", " - ", "Kestrel", " - ", "Song" with the counts 12, 1, 1, 1, 1; the
    // separators have type 0 and make no segment.
    QStringList pieces{"07"};
    QList<int> types{IdTrackNumberGroupWord};
    QList<int> counts{12};
    for (int i = 0; i < names.size(); ++i) {
        pieces << QStringLiteral(" - ") << names.at(i);
        types << 0 << IdPlainText;
        // A list shorter than the names falls back to 1, so callers passing {} get pieces that are
        // unique to their file.
        counts << 1 << cardinalities.value(i, 1);
    }
    QList<IdSegment*> segments = fixture.addPieces(file, IdFileName, pieces, counts, types);
    // With the number taken out, the index of a returned segment equals the index of its name,
    // which the letter strings in the tests rely on.
    IdSegment* track = segments.takeFirst();
    track->wordGroup = sequence;
    // This replaces the caller's parameters as a whole, so the track segment is set after it and
    // callers may change flags such as isFirstPass only once this function has returned.
    p = IdEvaluationFixture::parameters(file);
    p.trackNumberSegment = track;
    // What the number rules leave on plain text.
    for (IdSegment* s : segments) {
        s->interpretationValue(IdTrackNumber) = -100;
        s->interpretationValue(IdReleaseDate) = -100;
    }
    return segments;
}

} // namespace

// What each plain file-name segment stands for: clear scores, the expected fields and the
// naming pattern of the track sequence.
class TestIdFileNameEvaluation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    // A counter is written as "pattern:count". The strings before and after have one letter for
    // each of the two segments, with '-' for one not fixed.
    void followsTheDominantPattern_data()
    {
        QTest::addColumn<QStringList>("counters");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // Without a pattern two unique segments are read as artist and title.
        QTest::newRow("10 against 4") << QStringList{"ta:10", "at:4"} << "--" << "ta";
        // Both this row and the one above count 14 files. 10 against 4 is clear enough to turn the
        // order round to title, artist; 9 against 5 is not, so the default order stands.
        QTest::newRow("9 against 5") << QStringList{"ta:9", "at:5"} << "--" << "at";
        // Even 20 files do not make a pattern dominant when there is no second counter to compare
        // it with.
        QTest::newRow("a single counter") << QStringList{"ta:20"} << "--" << "at";
        // "ta" and "bt" tie at 10, so neither leads and the default order is used.
        QTest::newRow("two at the top") << QStringList{"at:1", "ta:10", "bt:10"} << "--" << "at";
        QTest::newRow("one fixed, the other filled") << QStringList{"at:10", "t:2"} << "-t" << "at";
        // Segments that are already fixed keep their fields, although the leading pattern says the
        // opposite.
        QTest::newRow("both fixed the other way") << QStringList{"at:10", "t:2"} << "ta" << "ta";
        // The pattern has one field for two segments, so its title is given to both.
        QTest::newRow("shorter pattern: title copied") << QStringList{"t:10", "at:2"} << "--" << "tt";
        // Three fields meet two segments, the second already the title. The first becomes the
        // artist, and the album in the middle is left out.
        QTest::newRow("longer pattern: album dropped") << QStringList{"abt:10", "t:2"} << "-t" << "at";
    }

    void followsTheDominantPattern()
    {
        QFETCH(QStringList, counters);
        QFETCH(QString, before);
        QFETCH(QString, after);
        IdEvaluationFixture fixture;
        auto* sequence = new IdTrackNumberGroup(&fixture.owner);
        for (QString const& counter : counters) {
            QStringList const parts = counter.split(QLatin1Char(':'));
            // "ta:10" becomes the pattern title, artist with a count of 10.
            sequence->patternCounters.append({patternOf(parts.at(0)), parts.at(1).toInt()});
        }
        IdEvaluationHandler::IdParameters p;
        QList<IdSegment*> const segments = sequenceFile(fixture, fixture.addFile(), {"Kestrel", "Song"}, {}, sequence, p);
        for (int i = 0; i < before.size(); ++i) {
            if (before.at(i) != QLatin1Char('-'))
                segments.at(i)->setFileInterpretation(patternOf(before.mid(i, 1)).first());
        }
        // Cleared so that the call applies the counters without adding to them; learnsPatterns
        // leaves the flag as the fixture sets it and does see them grow.
        p.isFirstPass = false;
        IdEvaluationHandler::evaluateFileName(p);
        QCOMPARE(fixedLetters(segments), after);
        // The second pass learns nothing.
        QCOMPARE(sequence->patternCounters.size(), counters.size());
    }

    // No track sequence is involved here, so the fields follow from the cardinalities, the base
    // cardinality and the compilation flag.
    void fillsExpectedFields_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("cardinalities");
        QTest::addColumn<int>("baseCardinality");
        QTest::addColumn<bool>("variousArtists");
        QTest::addColumn<QString>("after");
        QTest::newRow("one unique: title") << QStringList{"Song"} << QList<int>{1} << 1 << false << "t";
        QTest::newRow("two unique: artist, title") << QStringList{"Kestrel", "Song"} << QList<int>{1, 1} << 1 << false
                                                   << "at";
        QTest::newRow("three unique") << QStringList{"Kestrel", "Night Garden", "Song"} << QList<int>{1, 1, 1} << 1
                                      << false << "abt";
        QTest::newRow("shared artist, unique title") << QStringList{"Kestrel", "Song"} << QList<int>{10, 1} << 1
                                                     << false << "at";
        // The cardinalities 10 and 1 are those of the row above; the compilation flag alone turns
        // the shared segment from artist into album.
        QTest::newRow("shared: album on a compilation") << QStringList{"Night Garden", "Kestrel"}
                                                        << QList<int>{10, 1} << 1 << true << "bt";
        QTest::newRow("two shared: artist, album") << QStringList{"Kestrel", "Night Garden", "Song"}
                                                   << QList<int>{10, 10, 1} << 1 << false << "abt";
        // A cardinality of 4 does not exceed the base of 4, and the result is the same as for two
        // unique segments.
        QTest::newRow("shared within the base") << QStringList{"Kestrel", "Song"} << QList<int>{4, 1} << 4 << false
                                                << "at";
    }

    void fillsExpectedFields()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, cardinalities);
        QFETCH(int, baseCardinality);
        QFETCH(bool, variousArtists);
        QFETCH(QString, after);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        QList<IdSegment*> segments;
        for (int i = 0; i < names.size(); ++i)
            segments << fixture.add(file, IdFileName, names.at(i), cardinalities.at(i));
        auto p = IdEvaluationFixture::parameters(file);
        p.baseCardinality = baseCardinality;
        p.isVariousArtistsSong = variousArtists;
        IdEvaluationHandler::evaluateFileName(p);
        QCOMPARE(fixedLetters(segments), after);
    }

    // Clear scores of a segment or of its group fix it first; placeholders fix themselves; what
    // is given from the expected fields also scores 2 more.
    void fixesClearScores()
    {
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        IdSegment* placeholder = fixture.add(file, IdFileName, QStringLiteral("Unknown Artist"), 1, IdArtistPlaceholder);
        IdSegment* byGroup = fixture.add(file, IdFileName, QStringLiteral("Night Garden"));
        IdSegment* title = fixture.add(file, IdFileName, QStringLiteral("Song"));
        IdSegment* out = fixture.add(file, IdFileName, QStringLiteral("Extra"));
        // With -21 for all three fields the last segment can take none of them and must stay '-'.
        out->interpretationValue(IdArtist) = out->interpretationValue(IdAlbum) = out->interpretationValue(IdTitle) = -21;
        auto* group = new IdSegmentGroup(file);
        group->addSegment(byGroup);
        // The score sits on the group, not on the segment, so the album can be found only through
        // the group.
        group->interpretationAdjustments.insert(IdAlbum, 10);
        auto p = IdEvaluationFixture::parameters(file);
        IdEvaluationHandler::evaluateFileName(p);
        QCOMPARE(fixedLetters({placeholder, byGroup, title, out}), QStringLiteral("abt-"));
        // The title had no score of its own and was given as the expected field, hence the 2. The
        // album below was fixed by its group's score, so its own score stays 0.
        QCOMPARE(title->interpretationValue(IdTitle), 2);
        QCOMPARE(byGroup->interpretationValue(IdAlbum), 0);
    }

    // The first pass counts each file's pattern on the sequence.
    void learnsPatterns()
    {
        IdEvaluationFixture fixture;
        auto* sequence = new IdTrackNumberGroup(&fixture.owner);
        for (QStringList const& names : {QStringList{"Kestrel", "Song"}, QStringList{"Kestrel", "Tune"},
                                         QStringList{"Tune"}}) {
            IdEvaluationHandler::IdParameters p;
            sequenceFile(fixture, fixture.addFile(), names, {}, sequence, p);
            IdEvaluationHandler::evaluateFileName(p);
        }
        // Kestrel/Song and Kestrel/Tune both read as artist, title and share one counter with a
        // count of 2. The file with one piece reads as title and adds a second counter with a
        // count of 1.
        QCOMPARE(sequence->patternCounters.size(), 2);
        QCOMPARE(sequence->patternCounters.at(0).pattern, patternOf(QStringLiteral("at")));
        QCOMPARE(sequence->patternCounters.at(0).count, 2);
        QCOMPARE(sequence->patternCounters.at(1).pattern, patternOf(QStringLiteral("t")));
        QCOMPARE(sequence->patternCounters.at(1).count, 1);
    }
};

BRINDLE_TEST(TestIdFileNameEvaluation)
#include "TestIdFileNameEvaluation.moc"
