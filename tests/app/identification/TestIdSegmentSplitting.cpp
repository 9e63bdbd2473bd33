/*
 * Runs the segmenting over folders of files that exist as paths and tags alone and compares the
 * resulting cuts, written as text, with the expected ones. Most tests build files with
 * analysedFile, pass them through segmentFolder, which finds the groups and then the segments, and
 * read one string type back with segmentsOf. Two steps are also tried on their own: the number
 * marks on a single string, and the making of segments from words marked by hand. The last test
 * replaces fixed expectations with rules checked over generated folders. A QObject on the stack
 * owns what a test builds, so files, groups and segments can be used until it goes out of scope.
 */
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdSegmentHandler.h"
#include "app/identification/IdString.h"
#include "app/identification/IdVersionItem.h"
#include "app/model/AudioFile.h"
#include "basalkit/common/DateTimeUtil.h"
#include "basalkit/messages/BufferedLogger.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/identification/IdTestUtil.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

namespace {

// The words as runs of one segment type, "text:type", '|' after a hard mark and '/' after a soft
// one.
QString typedRunsOf(QList<IdWord*> const& words)
{
    QString runs;
    for (int i = 0; i < words.size(); ++i) {
        IdWord const* word = words.at(i);
        runs += word->text;
        // A run ends where the next word has another type, so the type is written once for the
        // whole run. "CD No:9|" means that "CD", the blank and "No" share type 9.
        bool const last = i + 1 == words.size() || words.at(i + 1)->segmentType != word->segmentType;
        if (last)
            runs += QStringLiteral(":%1").arg(int(word->segmentType));
        // The split mark is written even inside a run of one type, where no ":type" precedes it. A
        // mark on the wrong word therefore shows in the text.
        if (word->splitType == IdHardSplit)
            runs += QLatin1Char('|');
        else if (word->splitType == IdSoftSplit)
            runs += QLatin1Char('/');
    }
    return runs;
}

// The segments of the file cut from strings of the type, as "text" or "text#type" for a type
// other than plain text, with "*n" for a cardinality above one.
QStringList segmentsOf(IdAudioFile const* file, IdStringType type)
{
    // The texts keep the order of file->segments, so a comparison with a list checks the order of
    // the segments as well as the cuts.
    QStringList texts;
    for (IdSegment const* segment : file->segments) {
        if (segment->stringType() != type)
            continue;
        QString text = segment->stringData();
        if (segment->segmentType != IdPlainText)
            text += QStringLiteral("#%1").arg(int(segment->segmentType));
        // A cardinality of one is left out, so an expected text without "*n" also states that the
        // segment's cardinality is not above one.
        if (segment->cardinality > 1)
            text += QStringLiteral("*%1").arg(segment->cardinality);
        texts << text;
    }
    return texts;
}

// A file on the path (below a folder that does not exist) with the tag fields
// "artist|title|track number" (empty fields left out; "-" for no tag).
IdAudioFile* analysedFile(QString const& path, QString const& tags, QObject* owner)
{
    // "-" is handed on as it stands; other texts are replaced by empty fields here, and the values
    // are set one by one below.
    AudioFile* audio = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/") + path, tags == "-" ? tags : "|||", owner);
    if (AudioTag* tag = audio->tag(AudioTagType::All)) {
        // QStringList::value gives an empty string past the end, so a text with fewer than three
        // fields needs no check of its length.
        QStringList const fields = tags.split(QLatin1Char('|'));
        if (!fields.value(0).isEmpty())
            tag->setTagValue(TagItemType::Artist, fields.value(0), 0);
        if (!fields.value(1).isEmpty())
            tag->setTagValue(TagItemType::Title, fields.value(1), 0);
        // The number is stored as an int, so a tag text of "5" can stand against "05" in a file
        // name.
        if (!fields.value(2).isEmpty())
            tag->setTagValue(TagItemType::TrackNumber, fields.value(2).toInt(), 0);
    }
    // The tag fields have to be set before this line: an IdAudioFile comes with its strings
    // already cut into words, which logsInconsistentSegments relies on when it takes words from a
    // file it has just made.
    return new IdAudioFile(audio, owner);
}

// Groups and segments the files as the automatic tagger does.
QList<IdGroup*> segmentFolder(QList<IdAudioFile*> const& files, QObject* owner)
{
    // The groups come first because findSegments takes them as input. They are returned so that a
    // test can compare a segment's wordGroup with them.
    QList<IdGroup*> const groups = IdGroupingHandler::findGroups(files, owner);
    IdSegmentHandler::findSegments(files, groups);
    return groups;
}

// Everything the segmenting gives a folder, as text.
QStringList describeFolder(QList<IdAudioFile*> const& files, QList<IdGroup*> const& groups)
{
    // Pointers are kept out of the lines. Two folders built separately from the same names can
    // then be compared as text, although none of their objects are the same.
    QStringList lines;
    for (IdGroup const* group : groups) {
        QStringList entries;
        for (int i = 0; i < group->cardinality(); ++i) {
            QStringList words;
            for (IdWord const* word : group->entry(i)->words())
                words << word->text;
            entries << words.join(QString());
        }
        lines << QStringLiteral("group %1: %2").arg(group->type()).arg(entries.join(QLatin1Char(',')));
    }
    for (IdAudioFile const* file : files) {
        for (IdSegment const* segment : file->segments) {
            // Type, split and cardinality are written beside the text, so two runs that cut at the
            // same places but mark the pieces differently still compare unequal.
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(segment->stringType())
                         .arg(segment->stringIndex())
                         .arg(int(segment->segmentType))
                         .arg(int(segment->splitType))
                         .arg(segment->cardinality)
                         .arg(segment->stringData());
        }
    }
    return lines;
}

// Random names and tags of a folder, from a vocabulary that holds what the markers look for.
QList<IdAudioFile*> generatedFolder(QRandomGenerator& random, QObject* owner)
{
    // None of the pieces holds '|', at which analysedFile splits the tags, or '%', which a later
    // arg() call could take for a place marker. A new piece must keep to this.
    static QStringList const pieces{"Night", "Garden", "Lanterns", "the", "Blue", "Sky", "-", " - ", "(", ")", "[",
                                    "]", "2005", "1998", "Track", "CD", "No.", "of", "/", "01", "7", "12", "101",
                                    "Unknown Artist", "www.site.com", "http://a.b/c", "feat.", "Live", "_", ".",
                                    "Kestrel-Blue", "1 2 3 4 5 6", "Ünïcode", "東京", "Don't", " ", ""};
    // Makes a text of zero to "most" pieces. Two pieces out of three, on average, are followed by
    // a blank, so the same pieces turn up both glued together and apart.
    auto text = [&](int most) {
        QString made;
        // bounded(n) stops short of n, hence the "+ 1": text(3) can give 0, 1, 2 or 3 pieces.
        int const n = random.bounded(most + 1);
        for (int i = 0; i < n; ++i)
            made += pieces.at(random.bounded(pieces.size())) + (random.bounded(3) == 0 ? QString() : QStringLiteral(" "));
        return made;
    };
    // Drawn once for the folder and used for about half of the files, so that several files can
    // share a folder name while others differ.
    QString const album = text(3);
    int const count = 1 + random.bounded(14);
    QList<IdAudioFile*> files;
    for (int i = 0; i < count; ++i) {
        // About half of the names get a padded number in front, such as "01 " for the first file,
        // so numbered and unnumbered names mix within a folder.
        QString name = random.bounded(2) ? QStringLiteral("%1 ").arg(i + 1, 2, 10, QLatin1Char('0')) : QString();
        // "/" is one of the pieces. Left in the name it would split the name into a folder and a
        // file, so it becomes a blank here; in the folder texts it may stay and adds a level.
        name += text(6).replace(QLatin1Char('/'), QLatin1Char(' '));
        QString const folder = random.bounded(2) ? album : text(3);
        // An empty folder text leaves two slashes side by side. "Blue//01 Sky.mp3" becomes
        // "Blue/x/01 Sky.mp3", which puts a folder name in the gap.
        QString const path = QStringLiteral("%1/%2/%3.mp3").arg(text(2), folder, name).replace(QStringLiteral("//"), QStringLiteral("/x/"));
        // About a third of the files have no tag. The others get texts that were drawn apart from
        // the name, so tag and name may well contradict each other.
        QString const tags = random.bounded(3) == 0 ? QStringLiteral("-")
                                                    : QStringLiteral("%1|%2|%3").arg(text(2), text(4)).arg(random.bounded(20));
        files << analysedFile(path, tags, owner);
    }
    return files;
}

} // namespace

// The segmenting of a folder's files: marks on the words, then each file's segments.
class TestIdSegmentSplitting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }
    // Qt Test calls this before each test function and each data row. With the clock held at one
    // moment, code that reads it through DateTimeUtil gives the same result whatever the day of
    // the run.
    void init() { DateTimeUtil::pinClock(QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch()); }
    // Called after each row, also after a failed one, so the pinned clock does not outlast the
    // test.
    void cleanup() { DateTimeUtil::unpinClock(); }

    // "type" is the type of the list the string lies in, "disc" is handed to markNumberSplits, and
    // "runs" is in the notation of typedRunsOf. The words of "runs" joined without the marks give
    // "text" back, since marking takes nothing away.
    void marksNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("disc");
        QTest::addColumn<QString>("runs");
        QTest::newRow("track of count") << "Track 05 of 12 - Title" << int(IdFileName) << false
                                        << "Track:13| 05:3| of:14| 12:4| - Title:1";
        // "No" lies between the keyword and the number and joins the keyword's run, while the full
        // stop after it goes to the number's run, ". 2".
        QTest::newRow("bridge word") << "CD No. 2" << int(IdFileName) << true << "CD No:9|. 2:5|";
        // The types go by size and not by place. The 2 gets type 6, and the smaller 1 after "of"
        // gets type 5, the type that the lone number has in the row above.
        QTest::newRow("count smaller") << "Disc 2 of 1" << int(IdFileName) << true << "Disc:9| 2:6| of:14| 1:5|";
        QTest::newRow("disc in a folder name") << "CD 2" << int(IdFolderNames) << true << "CD:9| 2:5|";
        // Unlike "CD 2" in the row above, a track keyword in a folder name leaves the whole text
        // plain and without a mark.
        QTest::newRow("track in a folder name") << "Track 7" << int(IdFolderNames) << false << "Track 7:1";
        // A keyword whose number is refused does not end the search: 2000 stays plain and the
        // second "Track" is still found. The hard mark before it sits on the blank, which closes
        // the plain run "Track 2000 ".
        QTest::newRow("number out of range") << "Track 2000 Track 3" << int(IdFileName) << false
                                             << "Track 2000 :1|Track:13| 3:3|";
        QTest::newRow("keyword without number") << "Track" << int(IdTitleTag) << false << "Track:1";
        // "of" gets a type of its own only when a number follows. Here it stays plain, while
        // "Track" and 3 are marked as they would be without it.
        QTest::newRow("separator without count") << "Track 3 of" << int(IdFileName) << false << "Track:13| 3:3| of:1";
    }

    // Calls markNumberSplits directly, without groups or the other markers, so a failure here
    // points at the number marks alone.
    void marksNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(bool, disc);
        QFETCH(QString, runs);
        QObject owner;
        // The string type belongs to the list and not to the string, so the string needs a list
        // around it even though it is the only one.
        auto* list = new IdStringList(IdStringType(type), &owner);
        auto* string = new IdString(text, list);
        list->strings << string;
        // Must come before the marking: the marks are set on words, and the words are made when
        // the string is cut into sections.
        string->createSections();
        IdSegmentHandler::markNumberSplits(string, disc);
        QCOMPARE(typedRunsOf(string->words()), runs);
    }

    // One file's segments: its name cut by every marker of the segmenting.
    void cutsFileNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<QStringList>("segments");
        // Delimiters at a cut can drop out. The blank after 12 and the dash hold no regular word,
        // so they are in no segment, while the blank after the dash stays with " Lanterns".
        QTest::newRow("track of count") << "Track 05 of 12 - Lanterns.mp3" << "-"
                                        << QStringList{"Track#13", " 05#3", " of#14", " 12#4", " Lanterns"};
        // "Title" and "Album" are placeholders.
        QTest::newRow("placeholder title") << "Track 05 - Title.mp3" << "-" << QStringList{"Track#13", " 05#3", " Title#14"};
        // The brackets around a year are in neither segment, yet the blank before them stays with
        // "Lanterns ".
        QTest::newRow("bracketed year") << "Lanterns (2005).mp3" << "-" << QStringList{"Lanterns ", "2005#8"};
        // Two rising years around a dash are read as one range. They stay a single plain segment,
        // without the type 8 that the year in brackets gets.
        QTest::newRow("year range") << "1998 - 2005.mp3" << "-" << QStringList{"1998 - 2005"};
        // Together with the next two rows this fixes the limit: six short numbers in a bracket
        // give type 14, five give plain text. The bracket is cut off the name in both cases.
        QTest::newRow("six numbers in brackets") << "Song (1 2 3 4 5 6).mp3" << "-"
                                                 << QStringList{"Song ", "1 2 3 4 5 6#14"};
        QTest::newRow("five numbers in brackets") << "Song (1 2 3 4 5).mp3" << "-"
                                                  << QStringList{"Song ", "1 2 3 4 5"};
        // Six short numbers still follow the long one, so the count alone would be enough. The
        // five-digit number is what keeps the bracket plain.
        QTest::newRow("long number in brackets") << "Song (12345 1 2 3 4 5 6).mp3" << "-"
                                                 << QStringList{"Song ", "12345 1 2 3 4 5 6"};
        // The address stays in one piece of type 14 although it holds full stops, and the file's
        // own ".mp3" is no part of it.
        QTest::newRow("web address") << "Song www.site.com.mp3" << "-" << QStringList{"Song ", "www.site.com#14"};
        QTest::newRow("placeholder") << "Unknown Artist - Song.mp3" << "-" << QStringList{"Unknown Artist #10", " Song"};
        // No delimiter other than a blank separates the two parts. The cut after "Garden" comes
        // from the artist tag, which holds just these words.
        QTest::newRow("tag data") << "Night Garden Lanterns.mp3" << "Night Garden||"
                                  << QStringList{"Night Garden", " Lanterns"};
        // A short part, or a single word on one side, makes the hyphen a tight one, which only
        // the artist tag cuts; longer parts of several words make it a dash.
        QTest::newRow("artist at a tight hyphen") << "Mae-Blue Sky.mp3" << "Mae||" << QStringList{"Mae", "-Blue Sky"};
        QTest::newRow("title with a tight hyphen") << "Mae-Blue Sky.mp3" << "|Mae-Blue Sky|" << QStringList{"Mae-Blue Sky"};
        QTest::newRow("artist of one word at a hyphen") << "Kestrel-Blue Sky.mp3" << "Kestrel||"
                                                        << QStringList{"Kestrel", "-Blue Sky"};
        QTest::newRow("title with a hyphen after one word") << "Kestrel-Blue Sky.mp3" << "|Kestrel-Blue Sky|"
                                                            << QStringList{"Kestrel-Blue Sky"};
        QTest::newRow("artist at a dash") << "Kestrel Vale-Blue Sky.mp3" << "Kestrel Vale||"
                                          << QStringList{"Kestrel Vale", "Blue Sky"};
        // The title tag holds the whole text, as in the row with one word before the hyphen, but
        // here the cut stays: with several words on both sides the hyphen is a dash, and it drops
        // out of the segments.
        QTest::newRow("title with a dash") << "Kestrel Vale-Blue Sky.mp3" << "|Kestrel Vale-Blue Sky|"
                                           << QStringList{"Kestrel Vale", "Blue Sky"};
        // The number is compared by value, so 5 in the tag matches "05" in the name. This row and
        // the next differ in the tag's number alone, which shows that the match makes the cut and
        // not the title "Blue Sky".
        QTest::newRow("leading track number") << "05 Blue Sky.mp3" << "|Blue Sky|5" << QStringList{"05", " Blue Sky"};
        QTest::newRow("other track number") << "05 Blue Sky.mp3" << "|Blue Sky|6" << QStringList{"05 Blue Sky"};
        // A segment needs a regular word. This name has none, so the list is empty instead of
        // holding a segment of delimiters.
        QTest::newRow("dash and blanks only") << " - .mp3" << "-" << QStringList{};
        QTest::newRow("one word") << "Lanterns.mp3" << "-" << QStringList{"Lanterns"};
    }

    // The folder holds a single file, so no text can recur in another file's name. The cuts come
    // from the name itself and from the file's tags.
    void cutsFileNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, tags);
        QFETCH(QStringList, segments);
        QObject owner;
        IdAudioFile* file = analysedFile(path, tags, &owner);
        segmentFolder({file}, &owner);
        QCOMPARE(segmentsOf(file, IdFileName), segments);
        // This runs over the segments of all string types and not just those of the name. As
        // children of the file they are deleted with it.
        for (IdSegment const* segment : file->segments)
            QCOMPARE(segment->parent(), file);
    }

    // 'CD 2' in a folder name is a disc number; segments of tags get a version item of their
    // interpretation, those of names a plain one.
    void cutsFolderNamesAndTags()
    {
        QObject owner;
        // The title holds a version in brackets, which the last check of this test looks for in
        // the version item.
        IdAudioFile* file = analysedFile(QStringLiteral("Night Garden/CD 2/Lanterns.mp3"), QStringLiteral("Mae|Blue Sky (Live)|"), &owner);
        segmentFolder({file}, &owner);
        // Folder names are listed from the innermost outwards, so "CD 2" comes before "Night
        // Garden". The "nonexistent" at the end is the top folder that analysedFile puts before
        // each path.
        QCOMPARE(segmentsOf(file, IdFolderNames), (QStringList{"CD#9", " 2#5", "Night Garden", "nonexistent"}));
        QCOMPARE(segmentsOf(file, IdTitleTag), (QStringList{"Blue Sky (Live)"}));
        for (IdSegment const* segment : file->segments) {
            // This relies on the order of the enumeration: the types from IdArtistTag on count as
            // tags, those before it as names. A new type has to be placed on the proper side.
            bool const tag = segment->stringType() >= IdArtistTag;
            QCOMPARE(segment->versionItem->segmentMode, tag);
            QCOMPARE(segment->versionItem->interpretation,
                     segment->stringType() == IdTitleTag ? IdTitle : (segment->stringType() == IdArtistTag ? IdArtist : IdNoInterpretation));
            // The segment's artist name has to agree with the text that its version item leaves
            // over, for names as well as for tags.
            QCOMPARE(segment->artistName.name(false), segment->versionItem->remainingText);
        }
        // The title segment is surely found by the loop: the comparison above leaves the function
        // unless there is exactly one, so the pointer is not null when it is used below.
        IdSegment const* title = nullptr;
        for (IdSegment const* segment : file->segments)
            title = segment->stringType() == IdTitleTag ? segment : title;
        QVERIFY(title->versionItem->versionTypes.contains(IdLiveVersion));
    }

    // A bracket of technical notes after a folder's name is invalid text, cut off the name;
    // a bracket that holds a word or a year is not, nor one that stands alone or in a file name.
    void cutsTechnicalNotesOffFolderNames_data()
    {
        // The expected lists run from the innermost folder to "nonexistent", so the pieces of the
        // tested name come first. A bracket taken as notes keeps its bracket signs and gets type
        // 14.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("format") << "Night Garden [FLAC]/x.mp3" << QStringList{"Night Garden ", "[FLAC]#14", "nonexistent"};
        QTest::newRow("format and bit rate") << "Night Garden [MP3 320]/x.mp3"
                                             << QStringList{"Night Garden ", "[MP3 320]#14", "nonexistent"};
        QTest::newRow("units glued to numbers") << "Night Garden [24bit-96kHz]/x.mp3"
                                                << QStringList{"Night Garden ", "[24bit-96kHz]#14", "nonexistent"};
        QTest::newRow("discs") << "Night Garden (2CD)/x.mp3" << QStringList{"Night Garden ", "(2CD)#14", "nonexistent"};
        // The two brackets are treated differently: the year loses its brackets and gets type 8,
        // the notes keep theirs and get type 14.
        QTest::newRow("format after a year") << "Night Garden (2004) [flac]/x.mp3"
                                             << QStringList{"Night Garden ", "2004#8", "[flac]#14", "nonexistent"};
        QTest::newRow("a word stays") << "Night Garden [Vinyl Rip]/x.mp3"
                                      << QStringList{"Night Garden [Vinyl Rip]", "nonexistent"};
        // A number without a unit or a format is no note. It is still cut off as any bracketed
        // number is, without its brackets and as plain text, whereas "[MP3 320]" above keeps the
        // 320 within the notes.
        QTest::newRow("a number alone stays") << "Night Garden [320]/x.mp3"
                                              << QStringList{"Night Garden ", "320", "nonexistent"};
        QTest::newRow("a format word as a name") << "[FLAC]/x.mp3" << QStringList{"[FLAC]", "nonexistent"};
        // The bracket need not be the last part of the name. What follows becomes a segment of its
        // own, with the blank in front.
        QTest::newRow("a format between words") << "Night (Opus) Garden/x.mp3"
                                                << QStringList{"Night ", "(Opus)#14", " Garden", "nonexistent"};
    }

    // The files have no tags, so a cut in the folder names cannot come from tag data.
    void cutsTechnicalNotesOffFolderNames()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, folders);
        QObject owner;
        IdAudioFile* file = analysedFile(path, QStringLiteral("-"), &owner);
        segmentFolder({file}, &owner);
        QCOMPARE(segmentsOf(file, IdFolderNames), folders);
    }

    // The counterpart of the "format" row above: the same "[FLAC]", moved from the folder to the
    // file name, is neither cut off nor given type 14.
    void keepsTechnicalNotesInFileNames()
    {
        QObject owner;
        IdAudioFile* file = analysedFile(QStringLiteral("Night Garden/Lanterns [FLAC].mp3"), QStringLiteral("-"), &owner);
        segmentFolder({file}, &owner);
        QCOMPARE(segmentsOf(file, IdFileName), QStringList{"Lanterns [FLAC]"});
    }

    // A separator common to the names of a track-number group is cut out only when the group
    // has more than four entries.
    void cutsCommonDelimitersOfLargerGroups_data()
    {
        // In both rows the number is a group of its own, with type 2 and the folder's size as its
        // cardinality. Only the treatment of " ; " changes between four and five entries.
        QTest::addColumn<int>("files");
        QTest::addColumn<QStringList>("segments");
        QTest::newRow("4 entries") << 4 << QStringList{"01 #2*4", "Amber ; Juniper"};
        QTest::newRow("5 entries") << 5 << QStringList{"01 #2*5", "Amber ", " Juniper"};
    }

    // File i pairs word i with word 9 - i: "Amber ; Juniper", "Birch ; Iris" and so on. Up to five
    // files use no word twice, so the number and the separator are all that the names share. A
    // sixth file would bring "Fable" and "Ember" back.
    void cutsCommonDelimitersOfLargerGroups()
    {
        QFETCH(int, files);
        QFETCH(QStringList, segments);
        QObject owner;
        QStringList const words{"Amber", "Birch", "Cedar", "Delta", "Ember", "Fable", "Grove", "Harbor", "Iris", "Juniper"};
        QList<IdAudioFile*> folder;
        for (int i = 0; i < files; ++i)
            folder << analysedFile(QStringLiteral("%1 %2 ; %3.mp3").arg(i + 1, 2, 10, QLatin1Char('0')).arg(words.at(i), words.at(9 - i)),
                                   QStringLiteral("-"), &owner);
        segmentFolder(folder, &owner);
        QCOMPARE(segmentsOf(folder.first(), IdFileName), segments);
    }

    // A group's words with the delimiters beside them form one segment, which carries the group
    // and its cardinality.
    void cutsAtGroupEdges()
    {
        QObject owner;
        QList<IdAudioFile*> folder;
        // The titles differ from each other, so the words that recur in the names are "Night" and
        // "Garden" and nothing of the titles.
        QStringList const titles{"Amber", "Birch", "Cedar", "Delta", "Ember", "Fable"};
        for (int i = 0; i < titles.size(); ++i)
            folder << analysedFile(QStringLiteral("Night Garden %1 %2.mp3").arg(i + 1, 2, 10, QLatin1Char('0')).arg(titles.at(i)),
                                   QStringLiteral("-"), &owner);
        QList<IdGroup*> const groups = segmentFolder(folder, &owner);
        // The third file is looked at, so the expected number is 03. "Cedar" stands in no other
        // name and therefore has no cardinality.
        QCOMPARE(segmentsOf(folder.at(2), IdFileName), (QStringList{"Night Garden*6", "03 #2*6", "Cedar"}));
        IdSegment const* first = folder.at(2)->segments.first();
        QVERIFY(first->wordGroup);
        // The segment must point to one of the groups that findGroups returned and not to a group
        // of its own making.
        QVERIFY(groups.contains(first->wordGroup));
        QCOMPARE(first->wordGroup->type(), 1);
    }

    // A name with a hyphen that the folder repeats whole stays whole in the numbered file names:
    // the track number before it is no part of the text compared with the folder's.
    void keepsARepeatedHyphenatedNameWhole_data()
    {
        // In "pattern", %1 takes the padded number and %2 the title. Both rows expect the repeated
        // name as one segment with cardinality 4 in the file name, while the same name as a folder
        // carries no cardinality.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("fileName");
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("double name") << "Anna Lund-Berg/Slow Seasons/%1 Anna Lund-Berg - %2.mp3"
                                     << QStringList{"03#2*4", "Anna Lund-Berg *4", " Cedar"}
                                     << QStringList{"Slow Seasons", "Anna Lund-Berg", "nonexistent"};
        // Here a dash also stands between number and name. The number then keeps the blank after
        // it and the name begins with one, unlike "03" and "Anna Lund-Berg " in the row above.
        QTest::newRow("first name") << "Jean-Luc Moreau/Paper Harbour/%1 - Jean-Luc Moreau - %2.mp3"
                                    << QStringList{"03 #2*4", " Jean-Luc Moreau *4", " Cedar"}
                                    << QStringList{"Paper Harbour", "Jean-Luc Moreau", "nonexistent"};
    }

    void keepsARepeatedHyphenatedNameWhole()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, fileName);
        QFETCH(QStringList, folders);
        QObject owner;
        QList<IdAudioFile*> folder;
        QStringList const titles{"Amber", "Birch", "Cedar", "Delta"};
        // The first arg() fills %1 and the second fills %2, because each call replaces the lowest
        // marker left. The third file becomes "03 Anna Lund-Berg - Cedar.mp3" in the first row.
        for (int i = 0; i < titles.size(); ++i)
            folder << analysedFile(pattern.arg(i + 1, 2, 10, QLatin1Char('0')).arg(titles.at(i)), QStringLiteral("-"),
                                   &owner);
        segmentFolder(folder, &owner);
        QCOMPARE(segmentsOf(folder.at(2), IdFileName), fileName);
        QCOMPARE(segmentsOf(folder.at(2), IdFolderNames), folders);
    }

    // A hyphen without blanks in names whose separators have blanks is part of a word: it is no
    // separator common to the folder's names, and a half that recurs in another hyphenated word
    // cuts neither.
    void keepsHyphenatedWordsWhole_data()
    {
        // "separator" stands between the number and the title, and "third" is what is expected of
        // the third file, whose title is "Hip-Hop Hooray" in the first two rows.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("third");
        // All six titles hold a hyphen, so a search that looked for a shared delimiter alone would
        // find one. The blanks in " - " are what tell the separator from it.
        QStringList const compounds{"Re-Entry", "X-Ray Vision", "Hip-Hop Hooray", "Half-Life", "Co-Pilot", "Anti-Hero"};
        QTest::newRow("every title hyphenated") << "Dagny Aalto/Frozen Compass" << " - " << compounds
                                                << QStringList{"03 #2*6", " Hip-Hop Hooray"};
        QTest::newRow("a half that the folder repeats") << "Dagny Aalto/Hip-Hop Classics" << " - " << compounds
                                                        << QStringList{"03 #2*6", " Hip-Hop Hooray"};
        // Without blanks around the separators, the hyphen common to the names separates.
        QTest::newRow("tight separators") << "Dagny Aalto/Frozen Compass" << " "
                                          << QStringList{"Ola Vale-Amber Morning", "Ola Vale-Birch Tide",
                                                         "Ola Vale-Cedar Lights", "Ola Vale-Delta Hours",
                                                         "Ola Vale-Ember Roads", "Ola Vale-Fable Bells"}
                                          << QStringList{"03#2*6", "Ola Vale*6", "Cedar Lights"};
    }

    // The names are put together from folder, number, separator and title, as in "Dagny
    // Aalto/Frozen Compass/03 - Hip-Hop Hooray.mp3". No file has tags, so just the names can
    // decide about the hyphen.
    void keepsHyphenatedWordsWhole()
    {
        QFETCH(QString, folder);
        QFETCH(QString, separator);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, third);
        QObject owner;
        QList<IdAudioFile*> files;
        for (int i = 0; i < titles.size(); ++i)
            files << analysedFile(
                QStringLiteral("%1/%2%3%4.mp3").arg(folder).arg(i + 1, 2, 10, QLatin1Char('0')).arg(separator, titles.at(i)),
                QStringLiteral("-"), &owner);
        segmentFolder(files, &owner);
        QCOMPARE(segmentsOf(files.at(2), IdFileName), third);
    }

    // Words whose marks contradict each other still make one segment, with the first value
    // found, and each contradiction is logged.
    void logsInconsistentSegments()
    {
        QObject owner;
        IdAudioFile* file = analysedFile(QStringLiteral("Amber Birch Cedar.mp3"), QStringLiteral("-"), &owner);
        QList<IdWord*> const words = file->stringList(IdFileName)->strings.first()->words();
        // Three words and the two blanks between them. The indexes used below depend on this: 0 is
        // "Amber", 1 the first blank and 2 "Birch".
        QCOMPARE(words.size(), 5);
        auto* one = new IdDefaultGroup(&owner);
        auto* two = new IdDefaultGroup(&owner);
        // "Amber" and "Birch" now disagree in group, type and cardinality, but no word is given a
        // split, so they still fall into one run.
        words.at(0)->group = one;
        words.at(2)->group = two;
        words.at(2)->segmentType = IdYearSegment;
        words.at(2)->cardinality = 3;
        // Set up after the file is built, so the counts below are about createSegments.
        BufferedLogger logger;
        // Called directly, because the marks set by hand above are to be the ones it reads.
        IdSegmentHandler::createSegments(file);
        QCOMPARE(AppTestUtil::loggedCount(logger, 0xbeac2d1b), 1);
        QCOMPARE(AppTestUtil::loggedCount(logger, 0xd180c871), 1);
        QCOMPARE(segmentsOf(file, IdFileName).size(), 1);
        IdSegment const* segment = file->segments.first();
        QCOMPARE(segment->wordGroup, one);
        QCOMPARE(int(segment->segmentType), int(IdPlainText));
        QCOMPARE(segment->cardinality, 1);
        // No split was set in this test, yet the segment ends with a soft one: that is what a run
        // closed by the end of the string gets.
        QCOMPARE(int(segment->splitType), int(IdSoftSplit));

        // The mark sits on the blank after "Amber", which ends the first run there. The blank also
        // gets the year type, but "Amber " is still expected as plain text because its first word
        // decides.
        words.at(1)->splitType = IdSoftSplit;
        words.at(1)->segmentType = IdYearSegment;
        IdSegmentHandler::createSegments(file);
        // A run ends at its first mark, so it never holds two split types.
        QCOMPARE(AppTestUtil::loggedCount(logger, 0xb31925c5), 0);
        // Two segments and not three: a second call replaces the segments of the first instead of
        // adding to them. "Birch Cedar" takes type 8 from "Birch", its first word.
        QCOMPARE(segmentsOf(file, IdFileName), (QStringList{"Amber ", "Birch Cedar#8"}));
    }

    // Over generated folders: every word of a string lies in one segment or in a run without a
    // regular word, every segment has one, and the same files give the same result.
    void keepsItsPromisesOverGeneratedFolders()
    {
        // The fixed seed gives the same folders in each run, so a failure can be repeated.
        QRandomGenerator random(48);
        BufferedLogger logger;
        for (int round = 0; round < 150; ++round) {
            // The copy must be taken before the generator is used. It then yields the same
            // numbers, and the second folder gets the same names and tags as the first.
            QRandomGenerator again = random;
            // Both owners end with the round, so the objects of one folder are gone before the
            // next is made.
            QObject owner, second;
            QList<IdAudioFile*> const files = generatedFolder(random, &owner);
            QList<IdGroup*> const groups = segmentFolder(files, &owner);
            QList<IdAudioFile*> const copies = generatedFolder(again, &second);
            // The inner call fills the segments of the copies before describeFolder reads them,
            // since the files are shared by pointer and not copied.
            QCOMPARE(describeFolder(copies, segmentFolder(copies, &second)), describeFolder(files, groups));
            for (IdAudioFile const* file : files) {
                for (IdStringList const* list : file->stringLists) {
                    for (IdString const* string : list->strings) {
                        QList<IdWord*> const words = string->words();
                        // Index of the first word that no segment has covered so far. It moves
                        // forward with each segment of this string.
                        int next = 0;
                        for (IdSegment const* segment : file->segments) {
                            // file->segments holds the segments of all the file's strings, so
                            // those of other strings are passed over.
                            if (segment->string != string)
                                continue;
                            QVERIFY(segment->hasRegularWord());
                            int const at = words.indexOf(segment->words.first());
                            // This catches three faults at once: a segment out of order, one that
                            // overlaps the one before, and a first word that is not in the string,
                            // for which indexOf gives -1.
                            QVERIFY2(at >= next, qPrintable(string->text));
                            for (int i = next; i < at; ++i)
                                QVERIFY2(!words.at(i)->isRegular(), qPrintable(string->text));
                            // The words are compared as pointers. A segment has to hold the
                            // string's own words, next to each other and without a gap.
                            QCOMPARE(words.mid(at, segment->words.size()), segment->words);
                            next = at + segment->words.size();
                        }
                        // The words after the last segment. For a string without segments next is
                        // still 0, so this checks the whole string.
                        for (int i = next; i < words.size(); ++i)
                            QVERIFY2(!words.at(i)->isRegular(), qPrintable(string->text));
                    }
                }
            }
        }
        // The logger lives outside the loop, so the counts cover all rounds. 0xd180c871 is one of
        // the messages that logsInconsistentSegments provokes with contradicting marks; marks set
        // by the segmenting itself must not lead to it.
        QCOMPARE(AppTestUtil::loggedCount(logger, 0xb31925c5), 0);
        QCOMPARE(AppTestUtil::loggedCount(logger, 0xd180c871), 0);
        QCOMPARE(AppTestUtil::loggedCount(logger, 0x357b4b42), 0);
    }
};

// The include below is needed because a class with Q_OBJECT is defined in a source file and not in
// a header. It has to follow the class, whose full definition the generated code uses.
BRINDLE_TEST(TestIdSegmentSplitting)
#include "TestIdSegmentSplitting.moc"
