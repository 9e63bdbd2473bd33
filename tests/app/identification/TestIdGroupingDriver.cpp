/*
 * Runs IdGroupingHandler::findGroups over small folders built in memory and checks which groups
 * come back and what became of the words. folderOf makes the files from bare names and gives the
 * album to the first few, trackNames supplies numbered names, and albumGroup finds the group of
 * the album words again. The tests look at the returned list as well as at the words themselves,
 * because grouping also changes the files' words in place: it links them to groups and splits
 * combined numbers.
 */
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdString.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// Files of the names (no suffix, no folder), the first `albums` of them with the album tag.
QList<IdAudioFile*> folderOf(QStringList const& names, int albums, QObject* owner)
{
    QList<IdAudioFile*> files;
    for (int i = 0; i < names.size(); ++i) {
        // The fields of a tag text are parted by two bars in the order album, artist, title, so
        // "Night Garden||||" fills the album alone. A lone dash is passed on as it is.
        QString const album = i < albums ? QStringLiteral("Night Garden") : QStringLiteral("-");
        AudioFile* audio =
            AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1.mp3").arg(names.at(i)), album == "-" ? album : album + "||||", owner);
        files << new IdAudioFile(audio, owner);
    }
    return files;
}

// Both ends are included and numbers are padded to two digits: 1 to 12 gives "01 Song" to "12
// Song".
QStringList trackNames(int first, int last)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << QStringLiteral("%1 Song").arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

IdDefaultGroup const* albumGroup(QList<IdGroup*> const& groups)
{
    for (IdGroup const* group : groups) {
        // The type has to be checked before the static_cast, since the list mixes default groups
        // (1) with track-number groups (2). Null means that no default group starts with "Night",
        // which the pruning test relies on.
        if (group->type() == 1) {
            auto const* defaultGroup = static_cast<IdDefaultGroup const*>(group);
            if (defaultGroup->wordStringData(0) == QLatin1String("Night"))
                return defaultGroup;
        }
    }
    return nullptr;
}

} // namespace

// The grouping of a folder's files: default groups, track numbers, disc words and pruning.
class TestIdGroupingDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void groupsNothingOfNoFiles()
    {
        QObject parent;
        QVERIFY(IdGroupingHandler::findGroups({}, &parent).isEmpty());
        // An empty result is not enough: nothing may have been created under the parent either.
        QVERIFY(parent.children().isEmpty());
    }

    void listsDefaultGroupsFirst()
    {
        QObject owner;
        QList<IdAudioFile*> const files = folderOf(trackNames(1, 12), 12, &owner);
        QList<IdGroup*> const groups = IdGroupingHandler::findGroups(files, &owner);
        QVERIFY(!groups.isEmpty());
        QCOMPARE(groups.last()->type(), 2);
        QCOMPARE(groups.last()->cardinality(), 12);
        bool trackNumbersSeen = false;
        for (IdGroup const* group : groups) {
            // The flag is updated before the check, so a default group anywhere after the first
            // track-number group fails, while the track-number group itself passes.
            trackNumbersSeen = trackNumbersSeen || group->type() == 2;
            QVERIFY(!(trackNumbersSeen && group->type() == 1));
        }
        // A number without a disc keeps its text.
        QCOMPARE(files.first()->stringList(IdFileName)->strings.first()->words().first()->text, QStringLiteral("01"));
        QVERIFY(albumGroup(groups));
    }

    void prunesGroupsOfTooFewTrackFiles_data()
    {
        QTest::addColumn<int>("albums");
        QTest::addColumn<bool>("kept");
        // 7 of 12 is about 58 percent and 9 of 12 is 75 percent; the limit lies between the two
        // rows.
        QTest::newRow("7 of a 12-track sequence") << 7 << false;
        QTest::newRow("9 of a 12-track sequence") << 9 << true;
    }

    void prunesGroupsOfTooFewTrackFiles()
    {
        QFETCH(int, albums);
        QFETCH(bool, kept);
        QObject owner;
        QList<IdAudioFile*> const files = folderOf(trackNames(1, 12), albums, &owner);
        QList<IdGroup*> const groups = IdGroupingHandler::findGroups(files, &owner);
        IdDefaultGroup const* album = albumGroup(groups);
        QCOMPARE(album != nullptr, kept);
        if (album)
            QCOMPARE(album->cardinality(), albums);
        // The first file has the album in both rows, so its word exists either way. When the group
        // is pruned the word must lose its link too, or it would point to a group that is not in
        // the result.
        IdWord const* night = files.first()->stringList(IdAlbumTag)->strings.first()->words().first();
        QCOMPARE(night->group != nullptr, kept);
    }

    // '101 Intro' of disc 1 becomes the disc word '1' and the track number '1'.
    void splitsCombinedDiscNumbers()
    {
        QObject owner;
        QStringList names;
        // Six numbers of disc 1 and five of disc 2. Only the first file is called "Intro", which
        // sets its title word apart from the others.
        for (int i : {101, 102, 103, 104, 105, 106, 201, 202, 203, 204, 205})
            names << QStringLiteral("%1 %2").arg(i).arg(i == 101 ? QStringLiteral("Intro") : QStringLiteral("Song"));
        QList<IdAudioFile*> const files = folderOf(names, 0, &owner);
        QList<IdGroup*> const groups = IdGroupingHandler::findGroups(files, &owner);
        QList<IdWord*> const words = files.first()->stringList(IdFileName)->strings.first()->words();
        QStringList texts;
        for (IdWord const* word : words)
            texts << word->text;
        // "101" gives "1" and "1": the track part "01" loses its zero once a disc is split off,
        // unlike the plain "01" in listsDefaultGroupsFirst.
        QCOMPARE(texts, (QStringList{"1", "1", " ", "Intro"}));
        QCOMPARE(int(words.at(0)->segmentType), int(IdSplitDiscNumber));
        QCOMPARE(words.at(1)->group->type(), 2);
        // The disc word takes regular index 0, so the track number moves on to 1.
        QCOMPARE(words.at(1)->stringRegularIndex, 1);
        // The disc words are gathered in a group of their own that stays inactive (the second
        // search over the file names may take them into another one).
        bool inactiveDiscGroup = false;
        for (IdGroup* group : groups) {
            // Cardinality 6 picks the group of the files 101 to 106. It counts as inactive when
            // its first word points to some other group or to none.
            if (group->type() == 1 && group->cardinality() == 6 && group->entry(0)->words().first() == words.at(0))
                inactiveDiscGroup = inactiveDiscGroup || words.at(0)->group != group;
        }
        QVERIFY(inactiveDiscGroup);
    }
};

BRINDLE_TEST(TestIdGroupingDriver)
#include "TestIdGroupingDriver.moc"
