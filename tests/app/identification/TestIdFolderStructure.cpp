/*
 * Checks how IdEvaluationHandler::evaluateFolderStructure scores folder segments as artist or
 * album. A table row names the folders, the partner segments that may repeat a folder's text, and
 * the compilation flag; the helpers turn these into segments of one file, partners first. After
 * the call the scores are written out as text such as "Kestrel[ar33]", where ar is the artist
 * score, al the album score and empty brackets mean no score. A separate test goes one folder
 * level too deep and expects a logged event and no scores.
 */
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/text/StringUtil.h"
#include "tests/app/identification/IdEvaluationFixture.h"
#include "tests/app/identification/IdScoreText.h"
#include "tests/app/identification/IdTestUtil.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// Folder names, nearest first: each is cut into plain segments at " - " and at '|' (a cut
// without a separator; a piece without a letter or digit makes no segment); a name in
// parentheses is a year and no folder segment.
QList<IdSegment*> addFolderStrings(IdEvaluationFixture& fixture, IdAudioFile* file, QStringList const& folders)
{
    // Holds the plain segments alone. A year folder is added to the file and takes up a level, but
    // it is not returned and so has no place in the expected scores.
    QList<IdSegment*> made;
    for (QString const& folder : folders) {
        if (folder.startsWith(QLatin1Char('('))) {
            fixture.addPieces(file, IdFolderNames, {folder}, {}, {IdYearSegment});
            continue;
        }
        QStringList pieces;
        QList<int> types;
        QStringList const parts = folder.split(QStringLiteral(" - "));
        // "Kestrel - Night Garden" becomes the pieces "Kestrel", " - ", "Night Garden", with type
        // 0 for the separator in the middle.
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                pieces << QStringLiteral(" - ");
                types << 0;
            }
            // "Night Drive |[|320|]" is cut into "Night Drive ", "[", "320" and "]". The lone
            // brackets have no index string and get type 0, which leaves two segments. Blanks are
            // kept, so the expected text has one after "Drive".
            for (QString const& piece : parts.at(i).split(QLatin1Char('|'))) {
                pieces << piece;
                types << (StringUtil::indexString(piece).isEmpty() ? 0 : int(IdPlainText));
            }
        }
        made << fixture.addPieces(file, IdFolderNames, pieces, {}, types);
    }
    return made;
}

// Partners as "type|text|cardinality|artist|album".
void addFolderPartners(IdEvaluationFixture& fixture, IdAudioFile* file, QStringList const& partners)
{
    // In "2|Kestrel|10|45|0" the segment has type 2, cardinality 10, artist score 45 and album
    // score 0. The first number is cast straight to IdStringType, so the rows depend on the values
    // of that enumeration, and a text needs all five parts.
    for (QString const& partner : partners) {
        QStringList const f = partner.split(QLatin1Char('|'));
        IdSegment* s = fixture.add(file, IdStringType(f.at(0).toInt()), f.at(1), f.at(2).toInt());
        s->interpretationValue(IdArtist) = f.at(3).toInt();
        s->interpretationValue(IdAlbum) = f.at(4).toInt();
    }
}

// An empty list gives an empty string, which is what the row without folders expects.
QString folderScoresOf(QList<IdSegment*> const& segments)
{
    QStringList texts;
    for (IdSegment* segment : segments)
        texts << QStringLiteral("%1[%2]").arg(segment->stringData(), IdScoreText::of(segment));
    return texts.join(QLatin1Char(' '));
}

} // namespace

// Folder names read as artist or album by what reappears elsewhere and by the folder layout.
class TestIdFolderStructure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void scoresFolders_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("partners");
        QTest::addColumn<bool>("variousArtists");
        QTest::addColumn<QString>("scores");
        QTest::newRow("no folder") << QStringList{} << QStringList{"2|Kestrel|10|45|0"} << false << "";
        // The match on the farther folder scores both: Kestrel as the artist and the folder below
        // it as the album, 33 each.
        QTest::newRow("Artist/Album, the artist tag repeats the artist")
            << QStringList{"Night Garden", "Kestrel"} << QStringList{"2|Kestrel|10|45|0"} << false
            << "Night Garden[al33] Kestrel[ar33]";
        // The same layout with a partner of cardinality 2 instead of 10 must still reach the same
        // scores.
        QTest::newRow("found only in the lenient round")
            << QStringList{"Night Garden", "Kestrel"} << QStringList{"2|Kestrel|2|45|0"} << false
            << "Night Garden[al33] Kestrel[ar33]";
        // Without a match the layout alone gives a weak 1 to each half, while folders farther up
        // are ruled out with -30 for both fields.
        QTest::newRow("Artist - Album, no match")
            << QStringList{"Kestrel - Night Garden", "Music", "Collection"} << QStringList{"4|Song|1|0|0"} << false
            << "Kestrel[ar1] Night Garden[al1] Music[ar-30 al-30] Collection[ar-30 al-30]";
        QTest::newRow("one folder, no match") << QStringList{"Kestrel"} << QStringList{} << false << "Kestrel[ar1]";
        QTest::newRow("Artist/Album, no match") << QStringList{"Night Garden", "Kestrel", "Music"} << QStringList{}
                                                << false << "Night Garden[al1] Kestrel[ar1] Music[ar-30 al-30]";
        // The year folder sits on level 1, so the two names are not neighbours but are still read
        // as album and artist.
        QTest::newRow("levels 0 and 2: the far one moves up")
            << QStringList{"Night Garden", "(1999)", "Kestrel"} << QStringList{} << false
            << "Night Garden[al1] Kestrel[ar1]";
        QTest::newRow("levels 1 and 2: both move down")
            << QStringList{"(1999)", "Night Garden", "Kestrel"} << QStringList{} << false
            << "Night Garden[al1] Kestrel[ar1]";
        // A match on the nearer folder leaves both at 1, unlike the 33 that a match on the farther
        // folder brings.
        QTest::newRow("the one match is an album with an artist above")
            << QStringList{"Night Garden", "Kestrel"} << QStringList{"3|Night Garden|10|0|45"} << false
            << "Night Garden[al1] Kestrel[ar1]";
        QTest::newRow("the one match is the artist")
            << QStringList{"Kestrel", "Music"} << QStringList{"2|Kestrel|10|45|0"} << false
            << "Kestrel[ar1] Music[ar-30 al-30]";
        // Within a split folder the matched half gets 5 and the other half 1; the next row mirrors
        // this for the artist.
        QTest::newRow("one match in Artist - Album: album")
            << QStringList{"Kestrel - Night Garden"} << QStringList{"3|Night Garden|10|0|45"} << false
            << "Kestrel[ar1] Night Garden[al5]";
        QTest::newRow("one match in Artist - Album: artist")
            << QStringList{"Kestrel - Night Garden"} << QStringList{"2|Kestrel|10|45|0"} << false
            << "Kestrel[ar5] Night Garden[al1]";
        // Each half has a partner here. Kestrel's already has an artist score of 45 and the folder
        // segment gets nothing; Night Garden's has no score, so the layout gives its folder
        // segment 1.
        QTest::newRow("each match its own entry, artist known")
            << QStringList{"Kestrel - Night Garden"} << QStringList{"2|Kestrel|10|45|0", "1|Night Garden|10|0|0"}
            << false << "Kestrel[] Night Garden[al1]";
        QTest::newRow("each match its own entry, album known")
            << QStringList{"Kestrel - Night Garden"} << QStringList{"1|Kestrel|10|0|0", "3|Night Garden|10|0|45"}
            << false << "Kestrel[ar1] Night Garden[]";
        QTest::newRow("each match its own entry, nothing known")
            << QStringList{"Kestrel - Night Garden"} << QStringList{"1|Kestrel|10|0|0", "1|Night Garden|10|0|0"}
            << false << "Kestrel[ar1] Night Garden[al1]";
        QTest::newRow("each match its own entry, both known")
            << QStringList{"Kestrel - Night Garden"} << QStringList{"2|Kestrel|10|45|0", "3|Night Garden|10|0|45"}
            << false << "Kestrel[] Night Garden[]";
        // Kestrel has two partners and gets 33, but unlike the row with a single artist tag, the
        // folder below it gets no album score.
        QTest::newRow("two matches of the farthest")
            << QStringList{"Night Garden", "Kestrel"} << QStringList{"2|Kestrel|10|45|0", "1|Kestrel|10|0|0"}
            << false << "Night Garden[] Kestrel[ar33]";
        // Matches on two levels give 30 to each of them, and the folder above is ruled out with
        // -30.
        QTest::newRow("three matches over two levels")
            << QStringList{"Night Garden", "Kestrel", "Music"}
            << QStringList{"2|Kestrel|10|45|0", "1|Kestrel|10|0|0", "3|Night Garden|10|0|45"} << false
            << "Night Garden[al30] Kestrel[ar30] Music[ar-30 al-30]";
        // On a compilation no artist is read from the folders: the nearest is the album with 1 and
        // the one above gets -30, with or without a match.
        QTest::newRow("compilation with a match")
            << QStringList{"Night Garden", "Music"} << QStringList{"3|Night Garden|10|0|45"} << true
            << "Night Garden[al1] Music[ar-30 al-30]";
        QTest::newRow("compilation without a match")
            << QStringList{"Night Garden", "Music"} << QStringList{} << true << "Night Garden[al1] Music[ar-30 al-30]";
        // A note in brackets after a folder's name is no field of the layout.
        QTest::newRow("note after the album")
            << QStringList{"Broken Ladder |[FLAC]", "Teodor Harrow"} << QStringList{} << false
            << "Broken Ladder [al1] [FLAC][] Teodor Harrow[ar1]";
        QTest::newRow("bracketed number after the album")
            << QStringList{"Night Drive |[|320|]", "Pavel Vale"} << QStringList{} << false
            << "Night Drive [al1] 320[] Pavel Vale[ar1]";
        QTest::newRow("note after Artist - Album")
            << QStringList{"Lio Strand - Iron Window |[Vinyl Rip]"} << QStringList{} << false
            << "Lio Strand[ar1] Iron Window [al1] [Vinyl Rip][]";
        // The brackets enclose the whole name and nothing stands before them, so the folder is
        // still read as the album.
        QTest::newRow("a name in brackets alone is no note")
            << QStringList{"[Live Tapes]", "Kestrel"} << QStringList{} << false << "[Live Tapes][al1] Kestrel[ar1]";
        // Type 4 is the title tag. It repeats the folder's text, yet the scores are the 1 and 1 of
        // a layout without a match.
        QTest::newRow("a title is no partner")
            << QStringList{"Night Garden", "Kestrel"} << QStringList{"4|Kestrel|10|0|0"} << false
            << "Night Garden[al1] Kestrel[ar1]";
    }

    void scoresFolders()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, partners);
        QFETCH(bool, variousArtists);
        QFETCH(QString, scores);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        addFolderPartners(fixture, file, partners);
        // The partner texts have no column for a title score, so title tags get theirs here,
        // before the evaluation.
        for (IdSegment* segment : file->segments) {
            if (segment->stringType() == IdTitleTag)
                segment->interpretationValue(IdTitle) = 30;
        }
        QList<IdSegment*> const folderSegments = addFolderStrings(fixture, file, folders);
        auto p = IdEvaluationFixture::parameters(file);
        p.isVariousArtistsSong = variousArtists;
        IdEvaluationHandler::evaluateFolderStructure(p);
        QCOMPARE(folderScoresOf(folderSegments), scores);
    }

    // A folder segment of a fourth folder level is an inconsistency: logged, and nothing scored.
    void refusesAnInvalidLevel()
    {
        // Set up before the evaluation so that the event it logs can be counted afterwards.
        BufferedLogger logger;
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        // Levels count from 0 and the deepest rows of the table reach level 2; Collection lies on
        // level 3.
        QList<IdSegment*> const folderSegments =
            addFolderStrings(fixture, file, {"Night Garden", "Kestrel", "Music", "Collection"});
        auto p = IdEvaluationFixture::parameters(file);
        IdEvaluationHandler::evaluateFolderStructure(p);
        QCOMPARE(AppTestUtil::loggedCount(logger, 0x3aa365fd), 1);
        // The three folders on valid levels must stay without scores too, so one bad level stops
        // the whole evaluation and not just its own segment.
        QCOMPARE(folderScoresOf(folderSegments), QStringLiteral("Night Garden[] Kestrel[] Music[] Collection[]"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it.
BRINDLE_TEST(TestIdFolderStructure)
#include "TestIdFolderStructure.moc"
