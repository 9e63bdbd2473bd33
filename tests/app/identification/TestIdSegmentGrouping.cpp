/*
 * Checks two steps of the evaluation: sorting a file's segments into groups, and deciding whether
 * a song belongs to a various-artists release. The grouping tests call addSegmentsToGroups once
 * per string type, and the order of these calls shapes the result, since later segments look for a
 * place among the groups already there. The decision can rest on the file's own text or on the
 * other files of its track sequence, which sequenceOf links through a shared number group.
 */
#include "app/identification/IdInterpretationResult.h"
#include "app/identification/IdSegmentGroup.h"
#include "tests/app/identification/IdEvaluationFixture.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// Joins the members of a group with a plus sign, in the order they were added, so a comparison
// checks the order of groups and members as well as the contents.
QStringList groupTexts(IdAudioFile const* file)
{
    QStringList texts;
    for (IdSegmentGroup const* group : file->segmentGroups) {
        QStringList members;
        for (IdSegment const* s : group->segments)
            members << s->stringData();
        texts << members.join(QLatin1Char('+'));
    }
    return texts;
}

// Ten files "NN <pieces>" of one track sequence; the records of the files, in order.
QList<IdEvaluationHandler::IdParameters> sequenceOf(IdEvaluationFixture& fixture, QStringList const& pieces,
                                                    QList<int> const& cardinalities, QList<int> const& types)
{
    // The sequence and its entries hang on the fixture's owner, so they outlive this function
    // along with the returned records.
    auto* sequence = new IdTrackNumberGroup(&fixture.owner);
    QList<IdEvaluationHandler::IdParameters> records;
    for (int n = 1; n <= 10; ++n) {
        IdAudioFile* file = fixture.addFile();
        // The number is put in front of the three lists alike, which must stay in step. It is
        // padded to two digits, 01 to 10.
        QList<IdSegment*> const segments = fixture.addPieces(
            file, IdFileName, QStringList{QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))} + pieces,
            QList<int>{10} + cardinalities, QList<int>{IdTrackNumberGroupWord} + types);
        // The links run both ways: from the number segment to the sequence, and from the sequence
        // through its entry to the file's number word. With them one record is enough to reach the
        // other nine files.
        segments.first()->wordGroup = sequence;
        sequence->entries << new IdTrackNumberGroupEntry(segments.first()->words.first(), n, sequence);
        auto p = IdEvaluationFixture::parameters(file);
        p.trackNumberSegment = segments.first();
        records << p;
    }
    return records;
}

} // namespace

// The segment groups of a file and the test for songs of various-artists releases.
class TestIdSegmentGrouping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    // A shared file-name text next to the file's only title candidate gets a group of its own.
    void keepsSharedTextsFromTheTitle_data()
    {
        QTest::addColumn<int>("cardinality");
        QTest::addColumn<bool>("secondTitleGroup");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("3 joins") << 3 << false << QStringList{"Song+Song"};
        // With a count of 5 the file name stays out of the title's group, although the texts are
        // equal and 3 would let it in.
        QTest::newRow("5 alone") << 5 << false << QStringList{"Song", "Song"};
        // The album tag forms a second group, so the title tag's group is no longer the sole
        // candidate and the shared text may join it.
        QTest::newRow("5 beside two title groups") << 5 << true << QStringList{"Song+Song", "Tune"};
    }

    void keepsSharedTextsFromTheTitle()
    {
        QFETCH(int, cardinality);
        QFETCH(bool, secondTitleGroup);
        QFETCH(QStringList, groups);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        IdSegment* title = fixture.add(file, IdTitleTag, QStringLiteral("Song"));
        title->interpretationValue(IdTitle) = 20;
        fixture.add(file, IdFileName, QStringLiteral("Song"), cardinality);
        if (secondTitleGroup)
            fixture.add(file, IdAlbumTag, QStringLiteral("Tune"));
        auto p = IdEvaluationFixture::parameters(file);
        // The file name comes last: whether it may join depends on the groups that the tags have
        // formed by then.
        for (IdStringType type : {IdTitleTag, IdAlbumTag, IdFileName})
            IdEvaluationHandler::addSegmentsToGroups(p, type, true);
        QCOMPARE(groupTexts(file), groups);
        for (IdSegmentGroup const* group : file->segmentGroups) {
            // The file owns its groups, and the members point back to theirs; both must hold
            // however the segments were spread.
            QCOMPARE(group->parent(), file);
            for (IdSegment const* s : group->segments)
                QCOMPARE(s->segmentGroup, group);
        }
    }

    // Segments of one place never share a group; folder names are grouped from the farthest, so
    // the farther 'Kestrel' joins the file name's first.
    void groupsByPlace()
    {
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        fixture.addPieces(file, IdFileName, {"Kestrel", " - ", "Kestrel"}, {}, {IdPlainText, 0, IdPlainText});
        fixture.add(file, IdFolderNames, QStringLiteral("Night Garden"));
        fixture.add(file, IdFolderNames, QStringLiteral("Kestrel"));
        fixture.add(file, IdArtistTag, QStringLiteral("The Kestrel"));
        auto p = IdEvaluationFixture::parameters(file);
        // The two Kestrels of the file name open two groups, as they come from one place. The
        // folder pass then starts at the last folder: Kestrel joins the first group, and Night
        // Garden, matching neither, opens a third.
        IdEvaluationHandler::addSegmentsToGroups(p, IdFileName, true);
        IdEvaluationHandler::addSegmentsToGroups(p, IdFolderNames, false);
        IdEvaluationHandler::addSegmentsToGroups(p, IdArtistTag, true);
        // The artist tag joins the group of the closest scores: a group of two members scores one
        // point more on everything.
        QCOMPARE(groupTexts(file), (QStringList{"Kestrel+Kestrel", "Kestrel+The Kestrel", "Night Garden"}));
    }

    void variousArtistsWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("segmentType");
        QTest::addColumn<bool>("variousArtists");
        QTest::newRow("various-artists words") << "Various Artists" << int(IdVariousArtistsWords) << true;
        // The segment is plain text here, so the featured artist in the wording is enough by
        // itself.
        QTest::newRow("a featured artist") << "Kestrel feat. Ola Brenner" << int(IdPlainText) << true;
        QTest::newRow("plain") << "Kestrel" << int(IdPlainText) << false;
    }

    void variousArtistsWords()
    {
        QFETCH(QString, text);
        QFETCH(int, segmentType);
        QFETCH(bool, variousArtists);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        fixture.add(file, IdArtistTag, text, 1, IdSegmentType(segmentType));
        auto p = IdEvaluationFixture::parameters(file);
        // The flag starts with the opposite of the expected value, so a call that leaves it alone
        // fails the test.
        p.isVariousArtistsSong = !variousArtists;
        IdEvaluationHandler::determineVariousArtistsSong(p);
        QCOMPARE(p.isVariousArtistsSong, variousArtists);
    }

    // The files of a track sequence decide together by their file names.
    void compilationFileNames_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QList<int>>("cardinalities");
        QTest::addColumn<bool>("variousArtists");
        // A count of 10 marks a text shared by the ten files, 1 a text of one file. A shared album
        // beside two varying texts suggests that the artist changes from track to track.
        QTest::newRow("one shared, two own texts")
            << QStringList{" - ", "Night Garden", " - ", "Kestrel", " - ", "Song"} << QList<int>{1, 10, 1, 1, 1, 1}
            << true;
        // Now the artist is shared too and one varying text is left, the song, so the files do not
        // look like a compilation.
        QTest::newRow("two shared texts") << QStringList{" - ", "Night Garden", " - ", "Kestrel", " - ", "Song"}
                                          << QList<int>{1, 10, 1, 10, 1, 1} << false;
        QTest::newRow("one own text") << QStringList{" - ", "Song"} << QList<int>{1, 1} << false;
        QTest::newRow("featured artists") << QStringList{" - ", "Song feat. Ola Brenner"} << QList<int>{1, 1} << true;
    }

    void compilationFileNames()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QList<int>, cardinalities);
        QFETCH(bool, variousArtists);
        IdEvaluationFixture fixture;
        QList<int> types;
        // The separators get type 0 and do not count as texts of their own.
        for (QString const& piece : pieces)
            types << (piece == QLatin1String(" - ") ? 0 : int(IdPlainText));
        QList<IdEvaluationHandler::IdParameters> records = sequenceOf(fixture, pieces, cardinalities, types);
        // The records are asked one by one, since each file of the sequence has to reach the same
        // answer.
        for (IdEvaluationHandler::IdParameters& p : records) {
            IdEvaluationHandler::determineVariousArtistsSong(p);
            QCOMPARE(p.isVariousArtistsSong, variousArtists);
        }
    }

    // In the second pass a sequence whose first-pass artists differ too much is a compilation.
    void firstPassArtists_data()
    {
        QTest::addColumn<int>("same");
        QTest::addColumn<bool>("firstPass");
        QTest::addColumn<bool>("variousArtists");
        // Seven equal artists out of ten are too few to speak of one artist; eight are enough.
        QTest::newRow("7 of 10") << 7 << false << true;
        QTest::newRow("8 of 10") << 8 << false << false;
        // The same mix of artists has no effect in the first pass, where the results are not
        // consulted yet.
        QTest::newRow("7 of 10 in the first pass") << 7 << true << false;
    }

    void firstPassArtists()
    {
        QFETCH(int, same);
        QFETCH(bool, firstPass);
        QFETCH(bool, variousArtists);
        IdEvaluationFixture fixture;
        // One varying text is not enough for a compilation, so the file names leave the decision
        // to the artists.
        QList<IdEvaluationHandler::IdParameters> records = sequenceOf(fixture, {" ", "Song"}, {1, 1}, {0, IdPlainText});
        for (int i = 0; i < records.size(); ++i) {
            IdAudioFile* file = records.at(i).audioFile;
            QString const name = i < same ? QStringLiteral("The Kestrels") : QStringLiteral("Ola Brenner");
            // The results must be in place for the whole sequence before the question is put,
            // because the first file is judged by its neighbours too. The file owns the result.
            file->interpretationResults.insert(
                IdArtist, new IdInterpretationResult(nullptr, QVariant::fromValue(IdArtistName(name)), file));
        }
        // A copy is changed here, so the records themselves keep their pass setting.
        IdEvaluationHandler::IdParameters p = records.first();
        p.isFirstPass = firstPass;
        IdEvaluationHandler::determineVariousArtistsSong(p);
        QCOMPARE(p.isVariousArtistsSong, variousArtists);
    }
};

BRINDLE_TEST(TestIdSegmentGrouping)
#include "TestIdSegmentGrouping.moc"
