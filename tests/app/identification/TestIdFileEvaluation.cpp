/*
 * Tests how a folder's grouped and segmented files are evaluated into artist, album, title and
 * track results. The smaller tests build files, segments and groups by hand through
 * IdEvaluationFixture and call one step of IdEvaluationHandler at a time, with cardinalities and
 * interpretation values set directly. The larger ones run real grouping and segmenting through
 * segmentedFolder and then evaluateFiles, which makes two passes over the files. Their outcome is
 * compared as one line per file, written by resultsOf.
 */
#include "app/identification/IdEvaluationCache.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdInterpretationResult.h"
#include "app/identification/IdSection.h"
#include "app/identification/IdSegmentGroup.h"
#include "app/identification/IdSegmentHandler.h"
#include "app/identification/IdTaggingPool.h"
#include "basalkit/common/DateTimeUtil.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/identification/IdEvaluationFixture.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// Files on paths that need not exist, with the tags "artist|album|title|track" (empty fields
// left out, "-" for no tag), grouped and segmented as the stages before the evaluation do.
QList<IdAudioFile*> segmentedFolder(QStringList const& paths, QStringList const& tags, QObject* owner)
{
    QList<IdAudioFile*> files;
    for (int i = 0; i < paths.size(); ++i) {
        // A tag list shorter than the paths leaves the remaining files without a tag, so an empty
        // list stands for a folder with no tags at all.
        QString const description = tags.value(i, QStringLiteral("-"));
        // A described file starts with a tag whose fields are all empty, and the values are filled
        // in below. A "-" is passed on as it is, and such a file must not reach the tag calls.
        AudioFile* audio = AppTestUtil::taggedFile(paths.at(i), description == QLatin1String("-") ? description : QStringLiteral("||||"), owner);
        if (description != QLatin1String("-")) {
            QStringList const fields = description.split(QLatin1Char('|'));
            AudioTag* tag = audio->tag(AudioTagType::All);
            // The order matches the first three fields of the description, so one index picks both
            // the text and the tag item.
            TagItemType const types[] = {TagItemType::Artist, TagItemType::Album, TagItemType::Title};
            for (int f = 0; f < 3; ++f) {
                if (!fields.value(f).isEmpty())
                    tag->setTagValue(types[f], fields.value(f), 0);
            }
            // The track number is set apart from the others because it is stored as an int. A
            // description with fewer than four fields gives an empty value here and is skipped.
            if (!fields.value(3).isEmpty())
                tag->setTagValue(TagItemType::TrackNumber, fields.value(3).toInt(), 0);
        }
        files << new IdAudioFile(audio, owner);
    }
    // Grouping has to come first, since the segment search takes the groups as input.
    QList<IdGroup*> const groups = IdGroupingHandler::findGroups(files, owner);
    IdSegmentHandler::findSegments(files, groups);
    return files;
}

QString resultsOf(IdAudioFile const* file)
{
    QStringList parts;
    for (auto it = file->identificationResult.cbegin(); it != file->identificationResult.cend(); ++it) {
        // The artist is held in the variant as an IdArtistName and must be unpacked, while the
        // other values convert to text directly. Each part reads key=value/accuracy, so "4=12/3"
        // is key 4 with value 12 and accuracy 3.
        QString const value =
            it.key() == IdArtist ? IdArtistName::fromVariant(it.value()).name(false) : it.value().toString();
        parts << QStringLiteral("%1=%2/%3").arg(int(it.key())).arg(value).arg(int(file->resultAccuracy.value(it.key())));
    }
    return parts.join(QLatin1Char(' '));
}

QStringList albumPaths(QString const& folder, QStringList const& titles)
{
    QStringList paths;
    // Title 0 in folder "Kestrel/Night Garden" becomes "01 - Lanterns.mp3" there; numbers are
    // padded to two digits.
    for (int i = 0; i < titles.size(); ++i)
        paths << QStringLiteral("/home/user/Music/%1/%2 - %3.mp3").arg(folder).arg(i + 1, 2, 10, QLatin1Char('0')).arg(titles.at(i));
    return paths;
}

// No word occurs in two of these titles, so they add no shared words among themselves. Order
// matters: the expected results name the first title and the last one used, "Grey Harbour" for ten
// files and "Paper Moon" for twelve.
QStringList const twelveTitles{"Lanterns",   "Blue Sky",  "Copper River", "Glass Morning", "Quiet Echo", "Amber Wire",
                               "Low Tide",   "Salt Wind", "Iron Bell",    "Grey Harbour",  "Night Train", "Paper Moon"};

// A file of n words of one file-name segment each, every word of cardinality c.
IdAudioFile* wordFile(IdEvaluationFixture& fixture, int segments, int cardinality)
{
    IdAudioFile* file = fixture.addFile();
    QStringList pieces;
    for (int i = 0; i < segments; ++i)
        pieces << QStringLiteral("w%1 ").arg(i);
    // Every file gets the same texts "w0 ", "w1 " and so on, even in the cases that share nothing.
    // How far words are shared is told by the cardinality written here, as no grouping runs to
    // count them.
    for (IdSegment* s : fixture.addPieces(file, IdFileName, pieces)) {
        for (IdWord* word : s->words)
            word->cardinality = cardinality;
    }
    return file;
}

} // namespace

// The evaluation stage: the measures of the whole folder, the steps between the rules, and the
// two passes over files grouped and segmented as the earlier stages leave them.
class TestIdFileEvaluation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }
    // QtTest calls init and cleanup around each test function and each data row, also after a
    // failure, so code that asks DateTimeUtil for the time gets the same answer on any day and the
    // pin does not outlive the test.
    void init() { DateTimeUtil::pinClock(QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()); }
    void cleanup() { DateTimeUtil::unpinClock(); }

    void measuresTheFolder_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("segments");
        QTest::addColumn<int>("cardinality");
        QTest::addColumn<int>("correlation");
        QTest::addColumn<int>("coherence");
        QTest::newRow("one file") << 1 << 2 << 1 << 100 << 1000;
        QTest::newRow("10 files sharing nothing") << 10 << 2 << 1 << 10 << 709;
        QTest::newRow("20 files sharing nothing") << 20 << 2 << 1 << 5 << 0;
        // The correlation is the shared part in whole percent: 1 of 10 gives 10, 5 of 10 gives 50,
        // and 1 of 40 would be 2.5 and is expected as 2.
        QTest::newRow("40 files sharing nothing") << 40 << 2 << 1 << 2 << 0;
        QTest::newRow("10 files sharing a word") << 10 << 2 << 10 << 100 << 1000;
        QTest::newRow("10 files, 5 sharing") << 10 << 2 << 5 << 50 << 910;
        // With two segments the same counts give 10 and 709. A name of a single segment counts as
        // fully correlated, however few files share its word.
        QTest::newRow("names of one segment") << 10 << 1 << 1 << 100 << 1000;
    }

    void measuresTheFolder()
    {
        QFETCH(int, files);
        QFETCH(int, segments);
        QFETCH(int, cardinality);
        QFETCH(int, correlation);
        QFETCH(int, coherence);
        IdEvaluationFixture fixture;
        for (int i = 0; i < files; ++i)
            wordFile(fixture, segments, cardinality);
        QCOMPARE(IdEvaluationHandler::determineCorrelationCoefficient(fixture.files, files), correlation);
        // Takes the correlation from the data row and not the value just computed, so this line
        // tests the second formula by itself.
        QCOMPARE(IdEvaluationHandler::determineCoherencePerMille(correlation, files), coherence);
        // An empty folder must give 0 and not divide by its file count.
        QCOMPARE(IdEvaluationHandler::determineCorrelationCoefficient({}, 0), 0);
    }

    // How consistently the files of the track sequence carry a tag.
    void tagValues_data()
    {
        QTest::addColumn<int>("sequence");
        QTest::addColumn<int>("tagged");
        QTest::addColumn<int>("value");
        QTest::newRow("no sequence") << 0 << 0 << 45;
        // Three files are too short a sequence to count against the tag, so the value stays at 45
        // with no tag present; ten untagged files bring it down to 1.
        QTest::newRow("3 files, none tagged") << 3 << 0 << 45;
        QTest::newRow("10 files, all tagged") << 10 << 10 << 45;
        QTest::newRow("10 files, half tagged") << 10 << 5 << 27;
        QTest::newRow("10 files, none tagged") << 10 << 0 << 1;
    }

    void tagValues()
    {
        QFETCH(int, sequence);
        QFETCH(int, tagged);
        QFETCH(int, value);
        IdEvaluationFixture fixture;
        auto* group = new IdTrackNumberGroup(&fixture.owner);
        // At least one file is made even without a sequence, because the checks below need a first
        // file.
        for (int i = 0; i < std::max(1, sequence); ++i) {
            IdAudioFile* file = fixture.addFile();
            IdSegment* number = fixture.add(file, IdFileName, QString::number(i + 1), sequence, IdTrackNumberGroupWord);
            // Untagged files come in two kinds that must count alike: those with an even index
            // carry a "?" and those with an odd index have no artist tag. With 5 of 10 tagged,
            // files 6 and 8 get the "?" and files 5, 7 and 9 get nothing.
            if (i < tagged)
                fixture.addString(file, IdArtistTag, QStringLiteral("Kestrel"));
            else if (i % 2 == 0)
                fixture.addString(file, IdArtistTag, QStringLiteral("?"));
            // The segment and the group are linked both ways, with one entry per file numbered
            // from 1. Without a sequence the segment stays unlinked, and
            // determineTrackNumberSegment is then expected to find none.
            if (sequence > 0) {
                number->wordGroup = group;
                group->entries << new IdTrackNumberGroupEntry(number->words.first(), i + 1, group);
            }
        }
        IdAudioFile* file = fixture.files.first();
        auto p = IdEvaluationFixture::parameters(file);
        p.trackNumberSegment = IdEvaluationHandler::determineTrackNumberSegment(file);
        QCOMPARE(p.trackNumberSegment != nullptr, sequence > 0);
        QCOMPARE(IdEvaluationHandler::determineTagValue(p, IdArtistTag), value);
        // The same question is asked three times: without a cache, with an empty one, and again
        // once the cache has been used. All three answers must agree, so caching may not change
        // the value.
        IdEvaluationCache cache;
        p.cache = &cache;
        QCOMPARE(IdEvaluationHandler::determineTagValue(p, IdArtistTag), value);
        QCOMPARE(IdEvaluationHandler::determineTagValue(p, IdArtistTag), value);
        // No file carries a title tag: the count is kept per tag.
        QCOMPARE(IdEvaluationHandler::determineTagValue(p, IdTitleTag), sequence <= 3 ? 45 : 1);
    }

    void baseCardinality_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("cardinalities");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<int>("base");
        // The data column holds plain ints, so the segment type is converted here and cast back
        // when the segment is added.
        int const plain = IdPlainText;
        // "Song" is the least shared text with 4, and the base is one more, 5.
        QTest::newRow("least shared 4") << QStringList{"Kestrel", "Song"} << QList<int>{10, 4} << QList<int>{plain, plain}
                                        << 5;
        // With 7 as the lowest count the base falls back to 1 instead of 8; the next case does the
        // same for a lowest count of 2.
        QTest::newRow("least shared 7") << QStringList{"Kestrel", "Song"} << QList<int>{10, 7}
                                        << QList<int>{plain, plain} << 1;
        QTest::newRow("one of 2") << QStringList{"Song", "Kestrel"} << QList<int>{2, 3} << QList<int>{plain, plain} << 1;
        // "07" and "(Live)" have the lowest count, 1, but are passed over. That leaves "Song" with
        // 3 and a base of 4.
        QTest::newRow("numbers and notes left out") << QStringList{"07", "(Live)", "Song"} << QList<int>{1, 1, 3}
                                                    << QList<int>{plain, plain, plain} << 4;
        // Counts as in the first case, where the base is 5; the type of "Track" alone brings it
        // down to 1.
        QTest::newRow("a track word") << QStringList{"Track", "Song"} << QList<int>{10, 4}
                                      << QList<int>{int(IdNoTitleWords), plain} << 1;
        QTest::newRow("nothing plain") << QStringList{"07"} << QList<int>{1} << QList<int>{plain} << 1;
    }

    void baseCardinality()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, cardinalities);
        QFETCH(QList<int>, types);
        QFETCH(int, base);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        // This title tag has cardinality 1, lower than the file-name texts in most cases. It must
        // not be taken for the least shared text, or the first case could not reach 5.
        fixture.add(file, IdTitleTag, QStringLiteral("Song"), 1);
        for (int i = 0; i < texts.size(); ++i)
            fixture.add(file, IdFileName, texts.at(i), cardinalities.at(i), IdSegmentType(types.at(i)));
        QCOMPARE(IdEvaluationHandler::determineBaseCardinality(file), base);
    }

    // The least shared title-like group of the file is raised as the title.
    void groupTitleBonus_data()
    {
        QTest::addColumn<QList<int>>("cardinalities");
        QTest::addColumn<QList<int>>("titles");
        // The bonus goes to the less shared group and shrinks with the distance: 1 against 10
        // gives 40, 3 against 8 gives 29, and 4 against 5 is too close for any.
        QTest::newRow("unique against 10") << QList<int>{10, 1} << QList<int>{0, 40};
        QTest::newRow("3 against 8") << QList<int>{8, 3} << QList<int>{0, 29};
        QTest::newRow("4 against 5") << QList<int>{5, 4} << QList<int>{0, 0};
        // A single group has no other to be compared with, so it gets nothing.
        QTest::newRow("5 alone") << QList<int>{5} << QList<int>{0};
    }

    void groupTitleBonus()
    {
        QFETCH(QList<int>, cardinalities);
        QFETCH(QList<int>, titles);
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        QList<IdSegmentGroup*> groups;
        QList<IdSegment*> members;
        for (int i = 0; i < cardinalities.size(); ++i) {
            IdSegment* s = fixture.add(file, IdFileName, QStringLiteral("Song%1").arg(i), cardinalities.at(i));
            auto* group = new IdSegmentGroup(file);
            group->addSegment(s);
            groups << group;
            members << s;
        }
        file->setSegmentGroups(groups);
        auto p = IdEvaluationFixture::parameters(file);
        IdEvaluationHandler::applyGroupTitleBonus(p);
        QList<int> got;
        for (IdSegment* s : members) {
            got << s->interpretationValue(IdTitle);
            // The flag has to go along with the bonus: set on the raised segment, and left unset
            // on those whose title value stays at 0.
            QCOMPARE(s->fileInterpretationSet, s->interpretationValue(IdTitle) > 0);
        }
        QCOMPARE(got, titles);
    }

    // A, B, C, D where B continues A and D continues C leave A and C.
    void mergesContinuedGroups()
    {
        IdEvaluationFixture fixture;
        IdAudioFile* file = fixture.addFile();
        // Pieces flagged 0 are the blanks, which are not among the returned segments. The list
        // holds "Ab", "Bc", "Cd" and "De" at indexes 0 to 3.
        QList<IdSegment*> const segments =
            fixture.addPieces(file, IdFileName, {"Ab", " ", "Bc", " ", "Cd", " ", "De"}, {}, {1, 0, 1, 0, 1, 0, 1});
        QList<IdSegmentGroup*> groups;
        for (IdSegment* s : segments) {
            // All four get the same title value, so no group differs from its neighbour in what it
            // is taken for.
            s->interpretationValue(IdTitle) = 30;
            auto* group = new IdSegmentGroup(file);
            group->addSegment(s);
            groups << group;
        }
        // The hard split on "Bc" is what separates the two pairs; "Cd" does not continue "Bc", so
        // the four do not all run together into one group.
        segments.at(1)->splitType = IdHardSplit;
        file->setSegmentGroups(groups);
        auto p = IdEvaluationFixture::parameters(file);
        IdEvaluationHandler::mergeContinuedGroups(p);
        // Compared by pointer: the first group of each pair survives as the same object and takes
        // in the segments of the next, while the other two leave the file's list.
        QCOMPARE(file->segmentGroups, (QList<IdSegmentGroup*>{groups.at(0), groups.at(2)}));
        QCOMPARE(groups.at(0)->stringData(), QStringLiteral("Ab Bc"));
        QCOMPARE(groups.at(2)->stringData(), QStringLiteral("Cd De"));
    }

    // In the second pass the album the folder votes for is raised: a group of folder names only
    // to 3 without a strong vote, a file-name group to 30 with one, and it is fixed as the album.
    void overrulesTheAlbum_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("strongVotes");
        QTest::addColumn<int>("album");
        QTest::addColumn<bool>("fixed");
        // The eight votes are all weak in this case; in the next, one is strong and seven are
        // weak.
        QTest::newRow("folder name, weak votes") << int(IdFolderNames) << 0 << 3 << false;
        QTest::newRow("file name, a strong vote") << int(IdFileName) << 1 << 30 << true;
    }

    void overrulesTheAlbum()
    {
        QFETCH(int, type);
        QFETCH(int, strongVotes);
        QFETCH(int, album);
        QFETCH(bool, fixed);
        IdEvaluationFixture fixture;
        IdTaggingPool pool;
        IdAudioFile* voter = fixture.addFile();
        for (int i = 0; i < 8; ++i) {
            IdSegment* s = fixture.add(voter, IdAlbumTag, QStringLiteral("Night Garden"));
            // A value of 40 makes a strong vote and 10 a weak one; the first strongVotes of the
            // eight entries are strong.
            s->interpretationValue(IdAlbum) = i < strongVotes ? 40 : 10;
            auto* group = new IdSegmentGroup(voter);
            group->addSegment(s);
            pool.addEntry(group, IdAlbum);
        }
        IdAudioFile* file = fixture.addFile();
        // The file's own album tag lacks a letter of the voted name and starts at 40, against -10
        // for the segment that matches the vote. The overrule has to lift the second one from
        // below zero.
        IdSegment* own = fixture.add(file, IdAlbumTag, QStringLiteral("Night Gardn"));
        own->interpretationValue(IdAlbum) = 40;
        IdSegment* voted = fixture.add(file, IdStringType(type), QStringLiteral("Night Garden"));
        voted->interpretationValue(IdAlbum) = -10;
        QList<IdSegmentGroup*> groups;
        for (IdSegment* s : {own, voted}) {
            auto* group = new IdSegmentGroup(file);
            group->addSegment(s);
            groups << group;
        }
        file->setSegmentGroups(groups);
        auto p = IdEvaluationFixture::parameters(file);
        // The pool is filled by hand above, so the second pass can be tested without running the
        // first.
        p.isFirstPass = false;
        p.taggingPool = &pool;
        IdEvaluationHandler::applyTaggingPoolOverrule(p);
        QCOMPARE(groups.at(1)->interpretationValue(IdAlbum), album);
        // The competing group keeps its 40: the step raises the voted album and does not lower the
        // other.
        QCOMPARE(groups.at(0)->interpretationValue(IdAlbum), 40);
        QCOMPARE(voted->fileInterpretationSet, fixed);
    }

    void countsProgress()
    {
        QObject owner;
        QList<IdAudioFile*> const files = segmentedFolder(albumPaths(QStringLiteral("Kestrel/Night Garden"), twelveTitles.mid(0, 5)), {}, &owner);
        LinearProgressObject progress;
        IdEvaluationHandler::evaluateFiles(files, &progress, files.size());
        // Both passes count every file, so five files make ten steps.
        QCOMPARE(progress.targetValue(), 10);
        QCOMPARE(progress.currentValue(), 10);
        for (IdAudioFile const* file : files)
            QVERIFY(!file->identificationResult.isEmpty());
    }

    // A cancel during the first pass ends the run with no results stored.
    void cancelsInTheFirstPass()
    {
        QObject owner;
        QList<IdAudioFile*> const files = segmentedFolder(albumPaths(QStringLiteral("Kestrel/Night Garden"), twelveTitles.mid(0, 6)), {}, &owner);
        LinearProgressObject progress;
        // The direct connection runs the cancel inside the progress update, while the evaluation
        // is still in its loop. A queued one would wait for the event loop and come too late.
        connect(&progress, &ProgressObject::progressUpdated, &progress, [&progress] {
            if (progress.currentValue() == 3)
                progress.cancel();
        }, Qt::DirectConnection);
        IdEvaluationHandler::evaluateFiles(files, &progress, files.size());
        QCOMPARE(progress.currentValue(), 3);
        // Files 0 to 3 have interpretations: the count had reached 3 when the cancel came, and the
        // fourth file was still worked on. Files 4 and 5 are untouched, and no file has a final
        // result.
        for (int i = 0; i < files.size(); ++i) {
            QVERIFY(files.at(i)->identificationResult.isEmpty());
            QCOMPARE(files.at(i)->interpretationResults.isEmpty(), i > 3);
        }
    }

    // Folders grouped and segmented as the earlier stages do, evaluated in both passes.
    void evaluatesFolders_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Without tags, artist and album come from the folder names with accuracy 2, while title
        // and number reach 3. Key 5 holds 12, the number of files in the folder.
        QTest::newRow("Artist/Album (Year)/NN - Title, no tags")
            << albumPaths(QStringLiteral("Kestrel/Night Garden (2011)"), twelveTitles) << QStringList{}
            << "1=Kestrel/2 2=Night Garden/2 3=Lanterns/3 4=1/3 5=12/0 8=2011/3"
            << "1=Kestrel/2 2=Night Garden/2 3=Paper Moon/3 4=12/3 5=12/0 8=2011/3";
        QStringList tags;
        for (int i = 0; i < 12; ++i)
            tags << QStringLiteral("Kestrel|Night Garden|%1|%2").arg(twelveTitles.at(i)).arg(i + 1);
        // The tags repeat what the paths say, so the values stay the same and the accuracy of keys
        // 1 and 2 rises from 2 to 3.
        QTest::newRow("full tags") << albumPaths(QStringLiteral("Kestrel/Night Garden (2011)"), twelveTitles) << tags
                                   << "1=Kestrel/3 2=Night Garden/3 3=Lanterns/3 4=1/3 5=12/0 8=2011/3"
                                   << "1=Kestrel/3 2=Night Garden/3 3=Paper Moon/3 4=12/3 5=12/0 8=2011/3";
        // The artist stands in the file name here and the one folder name left, "Singles", becomes
        // the album. There is no year in the path, so key 8 is absent.
        QStringList artistNumberTitle;
        for (int i = 0; i < 10; ++i)
            artistNumberTitle << QStringLiteral("/home/user/Music/Singles/Kestrel - %1 - %2.mp3").arg(i + 1, 2, 10, QLatin1Char('0')).arg(twelveTitles.at(i));
        QTest::newRow("Artist - NN - Title") << artistNumberTitle << QStringList{}
                                             << "1=Kestrel/2 2=Singles/2 3=Lanterns/3 4=1/3 5=10/0"
                                             << "1=Kestrel/2 2=Singles/2 3=Grey Harbour/3 4=10/3 5=10/0";
        QStringList compilation;
        // Paired by index with the first ten titles. Some words occur on both sides, such as
        // "Harbour" in "Tin Harbour" and "Grey Harbour", so a shared word alone does not tell
        // artist from title.
        QStringList const artists{"Kestrel", "Ola Brenner", "The Lanterns", "Mira Sol", "Tin Harbour",
                                  "Grey Owls", "Juno Vale", "Paper Kites", "Low Orbit", "Wren"};
        for (int i = 0; i < 10; ++i)
            compilation << QStringLiteral("/home/user/Music/Night Garden Hits/%1. %2 - %3.mp3").arg(i + 1, 2, 10, QLatin1Char('0')).arg(artists.at(i), twelveTitles.at(i));
        // The track number's segment keeps the dot after it ("01."), which reads as no number.
        QTest::newRow("compilation") << compilation << QStringList{}
                                     << "1=Kestrel/2 2=Night Garden Hits/2 3=Lanterns/2 5=10/0"
                                     << "1=Wren/2 2=Night Garden Hits/2 3=Grey Harbour/2 5=10/0";
        // Every tag set and right, the first file's title tag or name aside: a title tag that only
        // adds a version note, or differs otherwise in a folder whose tags agree, is the title; a
        // name's note stays where the tag has none, and a placeholder shared by every title tag is
        // no title.
        QStringList const four{"Night Train", "Copper River", "Glass Morning", "Quiet Echo"};
        // Each entry gives the title in the first file's name, its title tag and the title
        // expected. "Copper Morning" is put together from words of two other titles in the folder
        // and still wins, whereas a bracket with a web address is not kept as a note.
        struct {
            char const* name;
            char const* tag;
            char const* title;
        } const firstFiles[] = {{"Night Train", "Night Train (Remastered)", "Night Train (Remastered)"},
                                {"Night Train", "Night Train (Live at Northgate)", "Night Train (Live at Northgate)"},
                                {"Night Train", "Night Train [feat. Mira Quill]", "Night Train [feat. Mira Quill]"},
                                {"Night Train", "Night Train (Bonus Track)", "Night Train (Bonus Track)"},
                                {"Night Train", "Nachtzug übung", "Nachtzug übung"},
                                {"Night Train", "Copper Morning", "Copper Morning"},
                                {"Night Train", "Night Train (www.example.com)", "Night Train"},
                                {"Night Train (Remastered)", "Night Train", "Night Train (Remastered)"},
                                {"Night Train", "Untitled", "Night Train"}};
        for (auto const& firstFile : firstFiles) {
            QStringList fourPaths;
            QStringList fourTags;
            // In this case all four files get the placeholder as their title tag, so the last file
            // has to find "Quiet Echo" in its name.
            bool const placeholder = qstrcmp(firstFile.tag, "Untitled") == 0;
            for (int i = 0; i < 4; ++i) {
                // Artist and album share one folder name, and the number is followed by a blank
                // alone, as in "01 Night Train.mp3".
                fourPaths << QStringLiteral("/home/user/Music/Ola Brenner - Harbour Lights/%1 %2.mp3")
                                 .arg(i + 1, 2, 10, QLatin1Char('0'))
                                 .arg(i == 0 ? QString::fromUtf8(firstFile.name) : four.at(i));
                QString const tag = i == 0 || placeholder ? QString::fromUtf8(firstFile.tag) : four.at(i);
                fourTags << QStringLiteral("Ola Brenner|Harbour Lights|%1|%2").arg(tag).arg(i + 1);
            }
            // Most cases have the same name text, so the row title joins name and tag to stay
            // distinct. The expected last result is the same in every case, since changing the
            // first file's title must not disturb the others.
            QTest::newRow(qPrintable(QStringLiteral("'%1' tagged '%2'").arg(QString::fromUtf8(firstFile.name), QString::fromUtf8(firstFile.tag))))
                << fourPaths << fourTags
                << QStringLiteral("1=Ola Brenner/3 2=Harbour Lights/3 3=%1/3 4=1/3 5=4/0").arg(QString::fromUtf8(firstFile.title))
                << "1=Ola Brenner/3 2=Harbour Lights/3 3=Quiet Echo/3 4=4/3 5=4/0";
        }
    }

    void evaluatesFolders()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, tags);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QObject owner;
        QList<IdAudioFile*> const files = segmentedFolder(paths, tags, &owner);
        // A null progress object is accepted, so the evaluation can run without reporting or being
        // cancelled.
        IdEvaluationHandler::evaluateFiles(files, nullptr, files.size());
        QCOMPARE(resultsOf(files.first()), first);
        QCOMPARE(resultsOf(files.last()), last);
    }
};

BRINDLE_TEST(TestIdFileEvaluation)
#include "TestIdFileEvaluation.moc"
