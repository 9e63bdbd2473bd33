/*
 * Checks what an analysed file gathers about itself: string lists by type, made from the file
 * name, the parent folders and the combined tag, then normalized, composed and cut to a bound.
 * Most tests build an audio file under a local owner, wrap it in an IdAudioFile, whose constructor
 * reads everything, and compare the lists. Most paths need not exist; the collection folder test
 * makes real folders because their sub-folders are counted. Later tests append lists directly, and
 * the last one covers stored results and the ownership of segment groups.
 */
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdSegmentGroup.h"
#include "app/identification/IdString.h"
#include "app/model/AudioFile.h"
#include "basalkit/text/StringUtil.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// The texts of the file's list of the type; "-" when it has none.
QStringList textsOf(IdAudioFile const& file, IdStringType type)
{
    IdStringList const* list = file.stringList(type);
    if (!list)
        return {QStringLiteral("-")};
    QStringList texts;
    for (IdString const* string : list->strings)
        texts << string->text;
    return texts;
}

// Keeps the stored order, so comparisons check the order of the lists as well as which ones exist.
QList<int> typesOf(IdAudioFile const& file)
{
    QList<int> types;
    for (IdStringList const* list : file.stringLists)
        types << list->type;
    return types;
}

} // namespace

// The analysed file: its string lists from the path, the parent folders and the combined tag.
class TestIdAudioFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void readsTheRootFolder()
    {
        // The owner is declared before the file, which is its child on the stack. The file is
        // destroyed first and leaves the owner's children, so it is not deleted a second time; the
        // other order would do that.
        QObject owner;
        IdAudioFile const file(AppTestUtil::taggedFile(QStringLiteral("/x.mp3"), QStringLiteral("-"), &owner), &owner);
        // A file directly under the root has no folder name to give, so the folder list is missing
        // altogether, not present and empty.
        QCOMPARE(typesOf(file), QList<int>{IdFileName});
        QCOMPARE(textsOf(file, IdFileName), QStringList{"x"});
        QCOMPARE(file.tag, nullptr);
    }

    // A folder that cannot be listed still gives its name.
    void readsFoldersThatDoNotExist()
    {
        QObject owner;
        IdAudioFile const file(
            AppTestUtil::taggedFile(QStringLiteral("/nonexistent/Artist/Album/01 Song.mp3"), QStringLiteral("-"), &owner),
            &owner);
        QCOMPARE(typesOf(file), (QList<int>{IdFileName, IdFolderNames}));
        // The nearest folder comes first.
        QCOMPARE(textsOf(file, IdFolderNames), (QStringList{"Album", "Artist", "nonexistent"}));
        QCOMPARE(textsOf(file, IdFileName), QStringList{"01 Song"});
    }

    void stopsAtACollectionFolder_data()
    {
        QTest::addColumn<int>("subFolders");
        QTest::addColumn<QStringList>("folders");
        // Twenty sub-folders are the most a folder may have and still give its name. With one
        // more, the album's name and those above it are all dropped, so no folder list is made.
        QTest::newRow("20 sub-folders") << 20 << QStringList{"Album", "Music", "user"};
        QTest::newRow("21 sub-folders") << 21 << QStringList{"-"};
    }

    void stopsAtACollectionFolder()
    {
        QFETCH(int, subFolders);
        QFETCH(QStringList, folders);
        QTemporaryDir dir;
        QString const album = dir.filePath(QStringLiteral("home/user/Music/Album"));
        // The sub-folders go into the album itself, the first folder looked at on the way up, so
        // the limit takes effect at once.
        for (int i = 0; i < subFolders; ++i)
            QVERIFY(QDir().mkpath(QStringLiteral("%1/cd%2").arg(album).arg(i)));
        QObject owner;
        IdAudioFile const file(AppTestUtil::taggedFile(album + QStringLiteral("/01.mp3"), QStringLiteral("-"), &owner),
                               &owner);
        QCOMPARE(textsOf(file, IdFolderNames), folders);

        // While a cache lives, each folder is listed once for all files, with the same result.
        IdAudioFile::FolderListingCache cache;
        // The files are not handed the cache; its being alive is enough. The file built before it
        // is not counted.
        for (int i = 0; i < 3; ++i) {
            IdAudioFile const other(AppTestUtil::taggedFile(album + QStringLiteral("/0%1.mp3").arg(i), QStringLiteral("-"), &owner),
                                    &owner);
            QCOMPARE(textsOf(other, IdFolderNames), folders);
        }
        // With 21 sub-folders the way up ends at the album, so one listing serves all three files.
        // With 20, the album, "Music" and "user" are listed once each, which makes three, however
        // many files share them.
        QCOMPARE(cache.listings(), subFolders > 20 ? 1 : 3);
    }

    void readsTheCombinedTag()
    {
        QObject owner;
        AudioFile* audio = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/a/01.mp3"),
                                                   QStringLiteral("Night Garden||  |0|  Song  "), &owner);
        // The values are set before the IdAudioFile is built, because its constructor reads the
        // tag.
        AudioTag* tag = audio->tag(AudioTagType::All);
        // Two values of one field become two strings in the same list, in their order.
        tag->setTagValues(TagItemType::Album, {QStringLiteral("Night Garden"), QStringLiteral("Bonus")});
        tag->setTagValue(TagItemType::TrackNumber, 5, 0);
        tag->setTagValue(TagItemType::DiscNumber, 2, 0);
        tag->setTagValue(TagItemType::ReleaseDate, QStringLiteral("2004"), 0);
        IdAudioFile const file(audio, &owner);
        QCOMPARE(file.tag, tag);
        QCOMPARE(typesOf(file), (QList<int>{IdFileName, IdFolderNames, IdAlbumTag, IdTitleTag, IdTrackNumberTag,
                                            IdDiscNumberTag, IdReleaseDateTag}));
        // A field without text gets no list. The title loses its outer blanks, and numbers are
        // held as text, such as "5".
        QCOMPARE(textsOf(file, IdArtistTag), QStringList{"-"});
        QCOMPARE(textsOf(file, IdAlbumTag), (QStringList{"Night Garden", "Bonus"}));
        QCOMPARE(textsOf(file, IdTitleTag), QStringList{"Song"});
        QCOMPARE(textsOf(file, IdTrackNumberTag), QStringList{"5"});
        QCOMPARE(textsOf(file, IdDiscNumberTag), QStringList{"2"});
        QCOMPARE(textsOf(file, IdReleaseDateTag), QStringList{"2004"});
        IdString const* title = file.stringList(IdTitleTag)->strings.first();
        QCOMPARE(title->parent(), file.stringList(IdTitleTag));
        // The string is already cut into sections when the constructor is done.
        QCOMPARE(title->sections.size(), 1);
    }

    // In these rows an underscore becomes a dash when the text has a blank but no dash, as in "a_b
    // c", and otherwise a blank; three in a row give " - ". A letter O in a run that touches a
    // digit becomes 0, so "2OO5" gives "2005", while "Op. 1" and "OO" stay.
    void normalizesTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("underscores around a dash") << "Artist_-_01_Title" << "Artist - 01 Title";
        QTest::newRow("underscore beside a dash") << "My_Song - Live" << "My Song - Live";
        QTest::newRow("underscore beside a blank") << "The_Album 2OO5" << "The-Album 2005";
        QTest::newRow("a_b c") << "a_b c" << "a-b c";
        QTest::newRow("a_b-c") << "a_b-c" << "a b-c";
        QTest::newRow("three underscores") << "a___b" << "a - b";
        QTest::newRow("one underscore") << "x_y" << "x y";
        QTest::newRow("letter O among digits") << "1O2" << "102";
        QTest::newRow("leading O") << "O7" << "07";
        QTest::newRow("Track 1O") << "Track 1O" << "Track 10";
        QTest::newRow("Op. 1") << "Op. 1" << "Op. 1";
        QTest::newRow("Solo") << "Solo" << "Solo";
        QTest::newRow("OO") << "OO" << "OO";
        QTest::newRow("fullwidth O") << QString(QChar(0xFF2F)) + "1" << QString(QChar(0xFF2F)) + "1";
    }

    void normalizesTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(IdAudioFile::normalizeText(text), normalized);
    }

    // A decomposed name is analysed composed, so it matches the composed tag.
    void composesTexts()
    {
        QObject owner;
        QString const decomposed = QStringLiteral("Cafe") + QChar(0x0301) + QStringLiteral(" Song");
        IdAudioFile file(AppTestUtil::taggedFile(QStringLiteral("/x.mp3"), QStringLiteral("-"), &owner), &owner);
        file.appendStringList({decomposed}, IdTitleTag);
        IdString const* string = file.stringList(IdTitleTag)->strings.first();
        QCOMPARE(string->text, QStringLiteral("Caf") + QChar(0x00E9) + QStringLiteral(" Song"));
        // The accent does not split its word: the text counts as two words, not three.
        QCOMPARE(string->regularWords().size(), 2);
    }

    // Texts are cut at a bound, so a hostile tag of megabytes costs what 4,096 code points cost.
    void cutsLongTexts()
    {
        QObject owner;
        IdAudioFile file(AppTestUtil::taggedFile(QStringLiteral("/x.mp3"), QStringLiteral("-"), &owner), &owner);
        // One code point but two QChars, so a bound counted in QChars, or a cut inside the pair,
        // would show.
        QString const emoji = QString::fromUtf8("\U0001F3B5");
        QString huge;
        // Each two steps add three code points: the emoji, "a" and a blank. The bound of 4,096 is
        // 1,365 such groups (4,095) and one more, so the cut falls right behind an emoji.
        for (int i = 0; i < 300000; ++i)
            huge += i % 2 ? QStringLiteral("a ") : emoji;
        file.appendStringList({huge, QStringLiteral("short")}, IdTitleTag);
        QList<IdString*> const strings = file.stringList(IdTitleTag)->strings;
        QCOMPARE(StringUtil::unicodeSize(strings.first()->text), IdAudioFile::maxTextCodePoints);
        QVERIFY(huge.startsWith(strings.first()->text));
        // The bound holds for each text by itself; a long one does not use up the room of the
        // next.
        QCOMPARE(strings.at(1)->text, QStringLiteral("short"));
        // Appending no texts makes no list, so the lookup still gives null.
        file.appendStringList({}, IdArtistTag);
        QCOMPARE(file.stringList(IdArtistTag), nullptr);
    }

    void keepsResults()
    {
        QObject owner;
        IdAudioFile file(AppTestUtil::taggedFile(QStringLiteral("/x.mp3"), QStringLiteral("-"), &owner), &owner);
        // An invalid variant means "no result": it stores nothing here, and further down it
        // removes the value together with its accuracy.
        file.setIdentificationResult(IdAlbum, QVariant());
        QVERIFY(file.identificationResult.isEmpty());
        file.setIdentificationResult(IdAlbum, QStringLiteral("Night Garden"));
        file.resultAccuracy.insert(IdAlbum, IdHighAccuracy);
        // Replacing a value leaves the accuracy as it was, so a caller whose new value has another
        // accuracy must set that too.
        file.setIdentificationResult(IdAlbum, QStringLiteral("Night Garden II"));
        QCOMPARE(file.resultAccuracy.value(IdAlbum), IdHighAccuracy);
        QCOMPARE(file.identificationResult.value(IdAlbum).toString(), QStringLiteral("Night Garden II"));
        file.setIdentificationResult(IdAlbum, QVariant());
        QVERIFY(file.identificationResult.isEmpty() && file.resultAccuracy.isEmpty());
        auto* first = new IdSegmentGroup(&owner);
        auto* second = new IdSegmentGroup(&owner);
        file.setSegmentGroups({first, second});
        QCOMPARE(first->parent(), &file);
        // The groups were made under the owner and moved to the file when set. A group that is
        // replaced is not deleted: it leaves the list but stays the file's child, so pointers to
        // it hold as long as the file lives.
        file.setSegmentGroups({second});
        QCOMPARE(first->parent(), &file);
        QCOMPARE(file.segmentGroups, QList<IdSegmentGroup*>{second});
    }
};

BRINDLE_TEST(TestIdAudioFile)
#include "TestIdAudioFile.moc"
