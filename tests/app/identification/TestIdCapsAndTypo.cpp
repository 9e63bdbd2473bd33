/*
 * Checks the handlers that make the texts of one folder agree, from single functions up to whole
 * files. The spelling tests start with the vote on letter case and the vote threshold, then go on
 * to identification results, tag strings and a table that mixes folder names with tags. The last
 * tests cover the handler that brings an artist's name to one form. Both handlers change the files
 * they are given, so each test builds its own files, runs one pass and reads the texts back from
 * the same objects.
 */
#include "app/identification/IdArtistName.h"
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdCapsAndTypoHandler.h"
#include "app/identification/IdConsistentArtistHandler.h"
#include "app/identification/IdString.h"
#include "app/identification/IdTable.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// One analysed file per album tag text, in one folder.
QList<IdAudioFile*> albumFiles(QStringList const& albums, QObject* owner)
{
    QList<IdAudioFile*> files;
    for (int i = 0; i < albums.size(); ++i) {
        // The text fills the first of five fields, the album; consistentArtistNames fills the
        // third one, the artist, in the same way.
        AudioFile* audio = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/Folder/%1.mp3").arg(i + 1),
                                                   albums.at(i) + QStringLiteral("||||"), owner);
        files << new IdAudioFile(audio, owner);
    }
    return files;
}

// One analysed file per file name, in one folder.
QList<IdAudioFile*> namedFiles(QStringList const& names, QObject* owner)
{
    QList<IdAudioFile*> files;
    // The "-" stands for a file without tags, which leaves the file and folder names as the only
    // source of text.
    for (QString const& name : names)
        files << new IdAudioFile(AppTestUtil::taggedFile("/nonexistent/Folder/" + name + ".mp3", "-", owner), owner);
    return files;
}

// Gives one text per file even where a file has no string of the type: the empty text keeps the
// positions in step with the expected list.
QStringList texts(QList<IdAudioFile*> const& files, IdStringType type)
{
    QStringList list;
    for (IdAudioFile const* file : files) {
        IdStringList const* strings = file->stringList(type);
        list << (strings && !strings->strings.isEmpty() ? strings->strings.first()->text : QString());
    }
    return list;
}

} // namespace

// One letter case and spelling of a folder's texts, and one form of an artist's name.
class TestIdCapsAndTypo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void fixCaps_data()
    {
        QTest::addColumn<QStringList>("spellings");
        QTest::addColumn<QString>("result");
        // Each position is voted on by itself, so the result need not be the most frequent
        // spelling: M, M, m gives "M" and A, a, a gives "a".
        QTest::newRow("majority per position") << QStringList{"MAPLE", "Maple", "maple"} << "Maple";
        QTest::newRow("a tie gives upper case") << QStringList{"abc", "ABC"} << "ABC";
        QTest::newRow("different beyond case") << QStringList{"Rock", "Rack"} << QString();
        QTest::newRow("one spelling") << QStringList{"rOck"} << "rOck";
        QTest::newRow("none") << QStringList() << QString();
        // Characters without case pass through unchanged, and the letters around them are still
        // voted on: A, a, A gives "A" and B, b, b gives "b".
        QTest::newRow("digits and punctuation") << QStringList{"AB-12!", "ab-12!", "Ab-12!"} << "Ab-12!";
        // The first letter lies outside the 16-bit range and takes two QChars, yet it has to be
        // voted on as one letter: its upper case wins 2 to 1, and so does the small x.
        QTest::newRow("beyond the basic plane") << QStringList{"\U00010428x", "\U00010400X", "\U00010400x"}
                                                << "\U00010400x";
    }

    void fixCaps()
    {
        QFETCH(QStringList, spellings);
        QFETCH(QString, result);
        QString const actual = IdCapsAndTypoHandler::fixCaps(spellings);
        QCOMPARE(actual, result);
        // QString compares a null text equal to an empty one, so the null result that means "no
        // common spelling" needs a check of its own.
        QCOMPARE(actual.isNull(), result.isNull());
    }

    void thresholds()
    {
        QList<int> actual;
        for (int votes = 0; votes <= 6; ++votes)
            actual << IdCapsAndTypoHandler::typoThreshold(votes);
        // The values are one and a half times the votes, rounded down, but at least 3: 2 votes
        // give 3, 3 give 4 and 5 give 7. The extra parentheses keep the commas of the list from
        // splitting the macro's arguments.
        QCOMPARE(actual, (QList<int>{3, 3, 3, 4, 6, 7, 9}));
    }

    void albumResults_data()
    {
        QTest::addColumn<QStringList>("albums");
        QTest::addColumn<QStringList>("expected");
        QStringList const fiveToOne = AppTestUtil::repeated(5, "Night Garden") << "Nigth Garden";
        QTest::newRow("5:1 typo") << fiveToOne << AppTestUtil::repeated(6, "Night Garden");
        // The rare spelling stands first, so a pass that merely took the first file's text would
        // fail. Three votes against one are just enough, as typoThreshold(1) is 3; the two votes
        // of the next case are not.
        QStringList const threeToOne = QStringList{"night garden"} + AppTestUtil::repeated(3, "Night Garden");
        QTest::newRow("3:1 case") << threeToOne << AppTestUtil::repeated(4, "Night Garden");
        QStringList const twoToOne = QStringList{"night garden"} + AppTestUtil::repeated(2, "Night Garden");
        QTest::newRow("2:1 stays") << twoToOne << twoToOne;
        QStringList const sevenToSeven = AppTestUtil::repeated(7, "Nigth Garden") + AppTestUtil::repeated(9, "Night Garden");
        QTest::newRow("7 votes are never replaced") << sevenToSeven << sevenToSeven;
    }

    void albumResults()
    {
        QFETCH(QStringList, albums);
        QFETCH(QStringList, expected);
        QObject owner;
        // The album tags are all "x", so the expected texts can only come from the results set in
        // the loop below.
        QList<IdAudioFile*> const files = albumFiles(AppTestUtil::repeated(albums.size(), "x"), &owner);
        for (int i = 0; i < files.size(); ++i)
            files.at(i)->setIdentificationResult(IdAlbum, albums.at(i));
        IdCapsAndTypoHandler::fixInterpretationCapsAndTypos(files, IdAlbum);
        QStringList actual;
        for (IdAudioFile const* file : files)
            actual << file->identificationResult.value(IdAlbum).toString();
        QCOMPARE(actual, expected);
    }

    void artistResultsKeepTheirForm()
    {
        QObject owner;
        QList<IdAudioFile*> const files = albumFiles(AppTestUtil::repeated(4, "x"), &owner);
        // The result is an IdArtistName inside a QVariant, not a plain text. After the pass it
        // must still convert back to one, with the article in front and the capitals of the three
        // matching files.
        QStringList const artists{"the lanterns", "The Lanterns", "The Lanterns", "The Lanterns"};
        for (int i = 0; i < files.size(); ++i)
            files.at(i)->setIdentificationResult(IdArtist, QVariant::fromValue(IdArtistName(artists.at(i))));
        IdCapsAndTypoHandler::fixInterpretationCapsAndTypos(files, IdArtist);
        for (IdAudioFile const* file : files)
            QCOMPARE(IdArtistName::fromVariant(file->identificationResult.value(IdArtist)).name(false),
                     QStringLiteral("The Lanterns"));
    }

    // The per-type pass over the album tags: the majority spelling of each word.
    void albumTagStrings()
    {
        QObject owner;
        // The words are voted on one by one. "Night" has 3 of 5 votes and "Garden" has 3 of 5,
        // although the two stand together in only two files; "Gardn" has one vote and gives way.
        QList<IdAudioFile*> const files =
            albumFiles({"NIGHT garden", "Night Garden", "night Garden", "Night Gardn", "Night Garden"}, &owner);
        IdCapsAndTypoHandler::fixCapsAndTypos(files, IdAlbumTag, nullptr);
        QCOMPARE(texts(files, IdAlbumTag), AppTestUtil::repeated(5, "Night Garden"));
    }

    void respellingKeepsTheSectionEdges_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bracketed number") << "Sunken Brigde [320]" << "Sunken Bridge" << "Sunken Bridge [320]";
        // Here the kept part starts with a digit and runs on into letters, so only the blank
        // separates "2CD" from the corrected word.
        QTest::newRow("number glued to a word") << "Collected Wroks 2CD Box" << "Collected Works"
                                                << "Collected Works 2CD Box";
        QTest::newRow("case only") << "sunken bridge [320]" << "Sunken Bridge" << "Sunken Bridge [320]";
        // The corrected section is the last one of the name, and the artist before the dash
        // matches no tag and stays as it is.
        QTest::newRow("after a dash") << "Tomas Arlo - Sunken Brigde" << "Sunken Bridge" << "Tomas Arlo - Sunken Bridge";
    }

    // A rare spelling in a folder name takes the tags' spelling of the same words; the blank or
    // bracket that ends its section stays, so the number after it is not glued to the words.
    void respellingKeepsTheSectionEdges()
    {
        QFETCH(QString, folder);
        QFETCH(QString, album);
        QFETCH(QString, expected);
        QObject owner;
        QList<IdAudioFile*> files;
        // Four files bring four album tags against one folder name, which counts as a single vote
        // (see folderNamesVoteOnce), so the tags' spelling has the three votes it needs.
        for (int i = 0; i < 4; ++i) {
            AudioFile* audio = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1/%2.mp3").arg(folder).arg(i + 1),
                                                       album + QStringLiteral("||||"), &owner);
            files << new IdAudioFile(audio, &owner);
        }
        auto* table = new IdTable<IdSection*>(&owner);
        // Folder names and album tags go into the same table, as only sections of one table can be
        // compared with each other; with two tables the misspelt folder name would meet no other
        // spelling.
        for (IdAudioFile const* file : files) {
            IdCapsAndTypoHandler::appendRegularSectionRows(table, file->stringList(IdFolderNames));
            IdCapsAndTypoHandler::appendRegularSectionRows(table, file->stringList(IdAlbumTag));
        }
        IdCapsAndTypoHandler::fixCapsAndTypos(table, -1);
        // Looks at the folder name through every file, so a correction that reached the first file
        // only would show.
        for (IdAudioFile const* file : files)
            QCOMPARE(file->stringList(IdFolderNames)->strings.first()->text, expected);
    }

    // A folder name shared by all files counts once.
    void folderNamesVoteOnce()
    {
        QObject owner;
        QList<IdAudioFile*> files = namedFiles({"a", "b", "c"}, &owner);
        IdStringList* folders = files.first()->stringList(IdFolderNames);
        // QVERIFY leaves the test function when it fails, so the null list is not used in the next
        // line.
        QVERIFY(folders);
        IdString* string = folders->strings.first();
        // The entry takes one section from each of the three files and then the first file's
        // section once more. That makes four flags, of which only the first may be true.
        IdCapsAndTypoEntry entry(&owner);
        for (IdAudioFile* file : files)
            entry.addSection(file->stringList(IdFolderNames)->strings.first()->sections.first());
        entry.addSection(string->sections.first());
        // The folder name of one level counts once, however many files share it.
        QCOMPARE(entry.voteFlags, (QList<bool>{true, false, false, false}));
    }

    void consistentArtistNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        // An article needs more than half of the names: one of two is not enough, two of three in
        // the next row are.
        QTest::newRow("article in 1 of 2 dropped") << QStringList{"The Lanterns", "Lanterns"}
                                                    << QStringList{"Lanterns", "Lanterns"};
        // Names that differ are rewritten with the article at the end, including those that had it
        // in front. Names that already agree keep their text, as the row with identical texts
        // shows.
        QTest::newRow("article in 2 of 3 kept")
            << QStringList{"The Lanterns", "The Lanterns", "Lanterns"}
            << AppTestUtil::repeated(3, "Lanterns, The");
        // A first name is kept without a vote on its share, unlike an article, and both names end
        // in the comma form.
        QTest::newRow("first name") << QStringList{"John Smith", "Smith, John"}
                                    << QStringList{"Smith, John", "Smith, John"};
        // "The" and "the" have one vote each, so neither wins and both are dropped; the case of
        // the remaining word is not touched.
        QTest::newRow("tied articles") << QStringList{"The End", "the end"} << QStringList{"End", "end"};
        QTest::newRow("identical texts") << AppTestUtil::repeated(3, "The Lanterns")
                                         << AppTestUtil::repeated(3, "The Lanterns");
        QTest::newRow("case only") << QStringList{"Lanterns", "lanterns"} << QStringList{"Lanterns", "lanterns"};
        QTest::newRow("one section") << QStringList{"The Lanterns"} << QStringList{"The Lanterns"};
        // The rewritten name keeps the blank before the dash that follows it.
        QTest::newRow("name before a dash") << QStringList{"The Lanterns - Live", "Lanterns - Live"}
                                            << AppTestUtil::repeated(2, "Lanterns - Live");
    }

    void consistentArtistNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        QObject owner;
        QList<IdAudioFile*> files;
        for (int i = 0; i < names.size(); ++i) {
            AudioFile* audio = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/Folder/%1.mp3").arg(i + 1),
                                                       "||" + names.at(i) + "||", &owner);
            files << new IdAudioFile(audio, &owner);
        }
        IdConsistentArtistHandler::ensureArtistNameConsistency(files, IdArtistTag);
        QCOMPARE(texts(files, IdArtistTag), expected);
    }

    // Names at different places are not compared.
    void consistentArtistNamesByPosition()
    {
        QObject owner;
        // "The Lanterns" is the second part of one name and "Lanterns" the first part of the
        // other. If they were compared, the article would be dropped as in the row with one of
        // two.
        QList<IdAudioFile*> const files = namedFiles({"x - The Lanterns", "Lanterns - y"}, &owner);
        IdConsistentArtistHandler::ensureArtistNameConsistency(files, IdFileName);
        QCOMPARE(texts(files, IdFileName), (QStringList{"x - The Lanterns", "Lanterns - y"}));
    }
};

BRINDLE_TEST(TestIdCapsAndTypo)
#include "TestIdCapsAndTypo.moc"
