/*
 * Checks how segments that seem to say the same thing are gathered in a group and what the group
 * then reports. canAddSegment judges a candidate against the members, addSegment links the two,
 * and scores and text are derived from the members when asked for. Groups of neighbouring segments
 * can be chained with append, after which the first one speaks for both. The remaining tests cover
 * the clean-up of brackets and blanks, the choice between differing spellings, and the conditions
 * for a title candidate.
 */
#include "app/identification/IdSegmentGroup.h"
#include "tests/app/identification/IdSegmentFixture.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

// Segment groups: summed scores, the join checks, the chain of continuations and the cleaned text.
class TestIdSegmentGroup : public QObject
{
    Q_OBJECT

private slots:
    void sumsScores()
    {
        IdSegmentFixture fixture;
        IdSegmentGroup group(&fixture.file);
        // The sum gets one point per member beyond the first. With no members that is 0 + 0 - 1 =
        // -1.
        QCOMPARE(group.interpretationValue(IdTitle), -1);
        QCOMPARE(group.cardinality(), 0);
        int score = 10;
        for (IdStringType type : {IdFileName, IdTitleTag, IdFolderNames}) {
            IdSegment* segment = fixture.segment(type, QStringLiteral("Song"));
            segment->interpretationValue(IdTitle) = score;
            score += 10;
            // addSegment also sets the back pointer in the segment, which lets a later score
            // change reach the group.
            group.addSegment(segment);
            QCOMPARE(segment->segmentGroup, &group);
        }
        // 10 + 20 + 30, plus 2 for the second and third member.
        QCOMPARE(group.interpretationValue(IdTitle), 62);
        // A member without a stored score adds its default.
        group.segments.at(1)->defaultValue = 5;
        group.segments.at(0)->interpretationValue(IdArtist) = 7;
        QCOMPARE(group.interpretationValue(IdArtist), 7 + 5 + 0 + 2);
        // The adjustment is added on top of the members' sum, 62 - 10, and leaves their own scores
        // alone.
        group.interpretationAdjustments.insert(IdTitle, -10);
        QCOMPARE(group.interpretationValue(IdTitle), 52);
        // A score changed through a member is read again on the next read.
        group.segments.at(2)->interpretationValue(IdTitle) += 100;
        QCOMPARE(group.interpretationValue(IdTitle), 152);
        // The bulk change has to be noticed by the group as well, not just a write through
        // interpretationValue: 152 + 1.
        group.segments.at(0)->adjustAllInterpretationValues(1);
        QCOMPARE(group.interpretationValue(IdTitle), 153);
        group.segments.at(1)->cardinality = 6;
        QCOMPARE(group.cardinality(), 6);
        QVERIFY(!group.isPossibleTitle());
    }

    // The first four columns describe the member already in the group, the next four the
    // candidate. Most rows keep the scores at 0 and the type plain, so that a single rule decides
    // the outcome.
    void acceptsSegments_data()
    {
        QTest::addColumn<int>("memberType");
        QTest::addColumn<QString>("memberText");
        QTest::addColumn<int>("memberArtist");
        QTest::addColumn<int>("memberSegmentType");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("artist");
        QTest::addColumn<int>("segmentType");
        QTest::addColumn<bool>("accepted");
        int const plain = IdPlainText;
        int const number = IdTrackNumberSegment;
        QTest::newRow("conflict at 40") << int(IdArtistTag) << "Kestrel" << -40 << plain << int(IdFileName)
                                        << "Kestrel" << 40 << plain << false;
        // A conflict needs both ends: the member's -40 is low enough, but the candidate's 39 falls
        // one short of 40.
        QTest::newRow("no conflict at 39") << int(IdArtistTag) << "Kestrel" << -40 << plain << int(IdFileName)
                                           << "Kestrel" << 39 << plain << true;
        // The signs are swapped, so it does not matter which side is for the artist and which is
        // against.
        QTest::newRow("conflict the other way") << int(IdArtistTag) << "Kestrel" << 41 << plain << int(IdFileName)
                                                << "Kestrel" << -41 << plain << false;
        // Text and scores agree, so the refusal comes from the place alone: a group takes one
        // segment of the file name.
        QTest::newRow("second file-name segment") << int(IdFileName) << "Kestrel" << 0 << plain << int(IdFileName)
                                                  << "Kestrel" << 0 << plain << false;
        QTest::newRow("second folder segment") << int(IdFolderNames) << "Kestrel" << 0 << plain
                                               << int(IdFolderNames) << "Kestrel" << 0 << plain << false;
        // Two tags of different kinds stay apart even with the same text, unlike a tag and a name.
        QTest::newRow("another tag kind") << int(IdArtistTag) << "Kestrel" << 0 << plain << int(IdTitleTag)
                                          << "Kestrel" << 0 << plain << false;
        // A leading zero makes no difference, so 05 and 5 count as the same text.
        QTest::newRow("folder and file name") << int(IdFolderNames) << "05" << 0 << plain << int(IdFileName) << "5"
                                              << 0 << plain << true;
        // The texts are equal here, so it is the track number type that keeps the file name out of
        // the folder's group; the next row shows the same with the roles exchanged.
        QTest::newRow("number to a folder segment") << int(IdFolderNames) << "05" << 0 << plain << int(IdFileName)
                                                    << "05" << 0 << number << false;
        QTest::newRow("folder segment to a number") << int(IdFileName) << "05" << 0 << number << int(IdFolderNames)
                                                    << "05" << 0 << plain << false;
        // The article and the rest are compared apart, so a missing The does not separate the two.
        QTest::newRow("similar text") << int(IdArtistTag) << "The Kestrels" << 0 << plain << int(IdFileName)
                                      << "Kestrels" << 0 << plain << true;
        // The name stops one letter before the end of Parade and lacks the note in brackets, yet
        // still counts as the same title.
        QTest::newRow("truncated text") << int(IdTitleTag) << "Night Garden Parade (Long Version)" << 0 << plain
                                        << int(IdFileName) << "Night Garden Parad" << 0 << plain << true;
        QTest::newRow("other text") << int(IdArtistTag) << "Kestrel" << 0 << plain << int(IdFileName) << "Lantern"
                                    << 0 << plain << false;
        QTest::newRow("text without its accents") << int(IdTitleTag) << "Café im Déjà" << 0 << plain << int(IdFileName)
                                                  << "Cafe im Deja" << 0 << plain << true;
        // An umlaut may be written as two letters, so the texts match although their lengths
        // differ.
        QTest::newRow("umlauts written out") << int(IdTitleTag) << "Höhe über Grün" << 0 << plain << int(IdFileName)
                                             << "Hoehe ueber Gruen" << 0 << plain << true;
        // An accented letter matches its plain form but no other letter: é does not become o, nor
        // à u.
        QTest::newRow("other letters than accents") << int(IdTitleTag) << "Café im Déjà" << 0 << plain
                                                    << int(IdFileName) << "Cafo im Deju" << 0 << plain << false;
        QTest::newRow("only a version note") << int(IdArtistTag) << "Kestrel" << 0 << plain << int(IdFileName)
                                             << "(Live)" << 0 << plain << false;
    }

    void acceptsSegments()
    {
        QFETCH(int, memberType);
        QFETCH(QString, memberText);
        QFETCH(int, memberArtist);
        QFETCH(int, memberSegmentType);
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, artist);
        QFETCH(int, segmentType);
        QFETCH(bool, accepted);
        IdSegmentFixture fixture;
        IdSegmentGroup group(&fixture.file);
        IdSegment* member = fixture.segment(IdStringType(memberType), memberText);
        member->interpretationValue(IdArtist) = memberArtist;
        member->segmentType = IdSegmentType(memberSegmentType);
        // An empty group has nothing to disagree with, so even the strict check lets the first
        // member in.
        QVERIFY(group.canAddSegment(member, true));
        group.addSegment(member);
        IdSegment* segment = fixture.segment(IdStringType(type), text);
        segment->interpretationValue(IdArtist) = artist;
        segment->segmentType = IdSegmentType(segmentType);
        // The lenient check is used here; the strict one asks for more and is tested with the
        // cardinalities further down.
        QCOMPARE(group.canAddSegment(segment, false), accepted);
    }

    void keepsTitlesApartFromFoldersAndRepeats()
    {
        IdSegmentFixture fixture;
        IdSegmentGroup group(&fixture.file);
        group.addSegment(fixture.segment(IdFolderNames, QStringLiteral("Song")));
        IdSegment* title = fixture.segment(IdTitleTag, QStringLiteral("Song"));
        // At a title score of 30 the tag is kept out of a folder's group; 29 is still accepted.
        // The score is written through the returned reference.
        title->interpretationValue(IdTitle) = 30;
        QVERIFY(!group.canAddSegment(title, false));
        title->interpretationValue(IdTitle) = 29;
        QVERIFY(group.canAddSegment(title, false));
        // Strict: a repeated file-name segment and a single tag segment disagree.
        IdSegmentGroup strict(&fixture.file);
        IdSegment* repeated = fixture.segment(IdFileName, QStringLiteral("Song"));
        repeated->cardinality = 5;
        strict.addSegment(repeated);
        IdSegment* tag = fixture.segment(IdTitleTag, QStringLiteral("Song"));
        QVERIFY(strict.canAddSegment(tag, false));
        QVERIFY(!strict.canAddSegment(tag, true));
        // The counts need not be equal: 5 and 6 go together because both texts are repeated.
        tag->cardinality = 6;
        QVERIFY(strict.canAddSegment(tag, true));
    }

    // Both neighbours need an album score of at least 30, and the split between them must be soft.
    // The last two rows break one condition at a time.
    void appendsTheContinuation_data()
    {
        QTest::addColumn<int>("firstAlbum");
        QTest::addColumn<int>("secondAlbum");
        QTest::addColumn<bool>("hardSplit");
        QTest::addColumn<bool>("appended");
        QTest::newRow("both above 29") << 30 << 30 << false << true;
        QTest::newRow("one at 29") << 30 << 29 << false << false;
        QTest::newRow("hard split") << 30 << 30 << true << false;
    }

    void appendsTheContinuation()
    {
        QFETCH(int, firstAlbum);
        QFETCH(int, secondAlbum);
        QFETCH(bool, hardSplit);
        QFETCH(bool, appended);
        IdSegmentFixture fixture;
        IdString* string = fixture.addString(IdFileName, QStringLiteral("Night Garden"));
        // The blank is word 1 and belongs to the first segment, so that the second, starting at
        // word 2, follows without a gap.
        IdSegment* night = fixture.segment(string, 0, 1);
        IdSegment* garden = fixture.segment(string, 2, 2);
        night->interpretationValue(IdAlbum) = firstAlbum;
        garden->interpretationValue(IdAlbum) = secondAlbum;
        // The split type sits on the earlier segment and describes the boundary after it.
        night->splitType = hardSplit ? IdHardSplit : IdSoftSplit;
        IdSegmentGroup first(&fixture.file);
        IdSegmentGroup second(&fixture.file);
        first.addSegment(night);
        second.addSegment(garden);
        // The blank at the end of the segment is trimmed. Reading the text before the append also
        // shows that an earlier result is not kept once the chain grows.
        QCOMPARE(first.stringData(), QStringLiteral("Night"));
        QCOMPARE(first.append(&second), appended);
        // A refused append must leave the group untouched: no link, and the same text as before.
        QCOMPARE(first.mergedGroup, appended ? &second : nullptr);
        QCOMPARE(first.stringData(), appended ? QStringLiteral("Night Garden") : QStringLiteral("Night"));
        if (appended) {
            IdSegmentGroup third(&fixture.file);
            third.addSegment(fixture.segment(string, 2, 2));
            QVERIFY(!first.append(&third));
        }
    }

    void appendsByFileInterpretation()
    {
        IdSegmentFixture fixture;
        IdString* string = fixture.addString(IdFileName, QStringLiteral("Night Garden"));
        IdSegmentGroup first(&fixture.file);
        IdSegmentGroup second(&fixture.file);
        first.addSegment(fixture.segment(string, 0, 1));
        second.addSegment(fixture.segment(string, 2, 2));
        QVERIFY(!first.append(&second));
        // No score is set in this pair, so the shared file interpretation alone allows the append.
        // It takes effect because the string is a file name; on other strings the setter does
        // nothing.
        first.segments.first()->setFileInterpretation(IdTitle);
        second.segments.first()->setFileInterpretation(IdTitle);
        QVERIFY(first.append(&second));
        // Not next to each other in the string.
        IdString* other = fixture.addString(IdTitleTag, QStringLiteral("Night Sky Garden"));
        // Words 0 and 4 have Sky between them. Scores of 40 would be enough for neighbours, so the
        // gap is what prevents the chain.
        IdSegmentGroup apart(&fixture.file);
        IdSegmentGroup later(&fixture.file);
        apart.addSegment(fixture.segment(other, 0, 0));
        later.addSegment(fixture.segment(other, 4, 4));
        apart.segments.first()->interpretationValue(IdTitle) = 40;
        later.segments.first()->interpretationValue(IdTitle) = 40;
        QVERIFY(!apart.append(&later));
    }

    // Brackets are dropped when they are empty, unmatched at the end or around the whole text; one
    // opened before some text is closed instead.
    void cleansText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("unclosed bracket at the end") << "Live at Home (" << "Live at Home";
        QTest::newRow("bracket around everything") << "(Live)" << "Live";
        QTest::newRow("unclosed bracket closed") << "Song (Live" << "Song (Live)";
        QTest::newRow("stray closing bracket") << "Song )" << "Song";
        QTest::newRow("empty brackets") << "Song ()" << "Song";
        QTest::newRow("double blank") << "A  B" << "A B";
        // Replacing pairs of blanks in a single pass would leave two of the three, so the clean-up
        // has to go on until one remains.
        QTest::newRow("three blanks") << "A   B" << "A B";
        QTest::newRow("bracket kept inside") << "Song (Live) Take" << "Song (Live) Take";
        // The square brackets do not enclose the whole text and stay, while the open curly one
        // gets its partner.
        QTest::newRow("square and curly") << "[Song] {x" << "[Song] {x}";
        // The outer delimiters must go first; until then the brackets do not enclose everything
        // and would be left in place.
        QTest::newRow("bracket around all but delimiters") << "- [Song] -" << "Song";
        QTest::newRow("delimiters at the ends") << " - Song - " << "Song";
    }

    void cleansText()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QCOMPARE(IdSegmentGroup::cleanText(text), cleaned);
    }

    void buildsTextWithoutVersionNotes()
    {
        IdSegmentFixture fixture;
        IdSegmentGroup group(&fixture.file);
        // The missing bracket does not hide the note: the live version is still recognised and
        // taken out of the text.
        group.addSegment(fixture.segment(IdTitleTag, QStringLiteral("Song (Live")));
        group.addSegment(fixture.segment(IdFileName, QStringLiteral("Song (Remix by Kay)")));
        QCOMPARE(group.stringData(), QStringLiteral("Song"));
        QCOMPARE(group.versionTexts.value(IdRemixVersion), QStringLiteral("Kay"));
        // value() gives an empty string for a missing key as well, so the check of versionTypes
        // below is what shows that the live note was found.
        QCOMPARE(group.versionTexts.value(IdLiveVersion), QString());
        QVERIFY(group.versionTypes.contains(IdLiveVersion));
        // Letter case does not count, and a text with its version note is related just as the bare
        // title is.
        QVERIFY(group.isRelated(QStringLiteral("song")));
        QVERIFY(group.isRelated(QStringLiteral("Song (Remix by Kay)")));
        QVERIFY(!group.isRelated(QStringLiteral("Night Garden")));
    }

    void choosesTheText_data()
    {
        QTest::addColumn<int>("otherType");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("text");
        int const folder = int(IdFolderNames);
        int const name = int(IdFileName);
        // A longer name completes a tag it begins with...
        QTest::newRow("truncated tag") << name << "Night Garden Parad" << "Night Garden Parade Long" << "Night Garden Parade Long";
        // ...but not with a note in brackets.
        QTest::newRow("folder adds a note") << folder << "Electric Garden" << "Electric Garden [24bit" << "Electric Garden";
        // A format note makes the folder name longer but adds nothing to the title, so length
        // alone must not decide.
        QTest::newRow("folder adds a format") << folder << "Evening Tides" << "Evening Tides [FLAC]" << "Evening Tides";
        // Both brackets disappear for different reasons: the edition is a version note and leaves
        // the text, while the format note is no ground for preferring the folder name.
        QTest::newRow("note after a bracket of the tag")
            << folder << "Broken Ladder (Deluxe Edition)" << "Broken Ladder (Deluxe Edition) [FLAC]" << "Broken Ladder";
        // The tag's spelling wins over a name that lacks some of its letters.
        QTest::newRow("umlaut written out") << name << "Über den Fluss" << "Ueber den Fluss" << "Über den Fluss";
        // The name drops one umlaut and writes out the other, which makes it 16 letters and blanks
        // against 15. The tag still wins.
        QTest::newRow("umlaut dropped") << name << "Über die Brücke" << "Uber die Bruecke" << "Über die Brücke";
        QTest::newRow("accents dropped") << name << "Crème Brûlée au café" << "Creme Brulee au cafe" << "Crème Brûlée au café";
        QTest::newRow("sharp s written out") << folder << "Straßenbahn nach Osten" << "Strassenbahn nach Osten"
                                             << "Straßenbahn nach Osten";
        QTest::newRow("letter case aside") << name << "Été indien à Paris" << "ETE INDIEN A PARIS" << "Été indien à Paris";
        // The reverse case: here the tag lacks the accent, and the longer name completes it.
        QTest::newRow("a name with accents the tag lacks")
            << name << "Cafe Noir de la Nuit" << "Café Noir de la Nuit Long" << "Café Noir de la Nuit Long";
        // O is not a way to write Ü, so the name is a different text and wins by its length, 17
        // against 14.
        QTest::newRow("other letters") << name << "Über den Fluss" << "Ober den Flussweg" << "Ober den Flussweg";
    }

    // The group's text: the longest member, a tag's before a name's, where a name does not just
    // add a note to a tag or spell it without some of its letters.
    void choosesTheText()
    {
        QFETCH(int, otherType);
        QFETCH(QString, tag);
        QFETCH(QString, other);
        QFETCH(QString, text);
        IdSegmentFixture fixture;
        IdSegmentGroup group(&fixture.file);
        // The members are added without asking canAddSegment, so that texts which might be refused
        // can be compared too.
        group.addSegment(fixture.segment(IdAlbumTag, tag));
        group.addSegment(fixture.segment(IdStringType(otherType), other));
        QCOMPARE(group.stringData(), text);
    }

    // The article is kept when the members agree on it, in the tag's spelling. The and Los
    // disagree, so the floating part is left empty while the fixed part stays.
    void agreesOnTheFloatingPart_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("floating");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("case does not count") << "The Lanterns" << "the Lanterns" << "The" << "Lanterns";
        QTest::newRow("other articles") << "The Lanterns" << "Los Lanterns" << "" << "Lanterns";
    }

    void agreesOnTheFloatingPart()
    {
        QFETCH(QString, tag);
        QFETCH(QString, fileName);
        QFETCH(QString, floating);
        QFETCH(QString, fixed);
        IdSegmentFixture fixture;
        IdSegmentGroup group(&fixture.file);
        group.addSegment(fixture.segment(IdArtistTag, tag));
        group.addSegment(fixture.segment(IdFileName, fileName));
        // The fields are read directly below, so they have to be brought up to date first.
        group.updateStrings();
        QCOMPARE(group.text, tag);
        QCOMPARE(group.artistName.floatingPart, floating);
        QCOMPARE(group.artistName.fixedPart, fixed);
    }

    void testsTitleCandidates()
    {
        IdSegmentFixture fixture;
        IdSegmentGroup group(&fixture.file);
        QVERIFY(!group.processForPossibleTitle());
        // This holds for an empty group, so a yes here does not prove that there is a folder
        // member.
        QVERIFY(group.hasStringType(IdFolderNames, true));
        group.addSegment(fixture.segment(IdTitleTag, QStringLiteral("Song")));
        // A title tag alone is not enough; the same text in the file name makes the group a
        // candidate.
        QVERIFY(!group.processForPossibleTitle());
        IdSegment* name = fixture.segment(IdFileName, QStringLiteral("Song"));
        group.addSegment(name);
        QVERIFY(group.processForPossibleTitle());
        // The outcome is worked out anew on each call: a title score of -30 on one member takes
        // the candidate status away again.
        name->interpretationValue(IdTitle) = -30;
        QVERIFY(!group.processForPossibleTitle());
        QVERIFY(!group.hasStringType(IdFolderNames, true));
        QVERIFY(group.hasStringType(IdFileName, false));
    }
};

BRINDLE_TEST(TestIdSegmentGroup)
#include "TestIdSegmentGroup.moc"
