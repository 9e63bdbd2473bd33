/*
 * Exercises a store of audio files by feeding it files built from short text descriptions and
 * checking what it reports back. A description is a line of tag fields split by bars, which the
 * test helpers turn into file objects; these go into the store, and the tests then read its node
 * tree, chosen path, displayed files, signals and cell texts. The functions ending in _data supply
 * rows, and the function of the same base name runs once for each row. Tests share no files or
 * stores, since each builds its own, but they rely on the program setup done once at the start.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileBrowsingNode.h"
#include "app/model/AudioFileModelData.h"
#include "basalkit/messages/UiString.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"

#include <QtTest/QtTest>

namespace {

// The path of the root node. Longer paths start with this same element, and setPath refuses one
// that lacks it.
QStringList const root{AudioFileModelData::pathPrefix};

// The tree below the root as lines "name:title:files", children indented by two blanks.
void render(BrowsingNode const* node, int depth, QStringList& lines)
{
    // Children are written in the order the node returns them, so comparing the lines also checks
    // the sorting.
    for (BrowsingNode const* child : node->childNodes()) {
        // The child list is typed as the base node, while the file list belongs to the derived
        // one. The cast has no runtime check, so it holds only as long as every node in the tree
        // is of the derived type.
        auto const* fileNode = static_cast<AudioFileBrowsingNode const*>(child);
        // Name and title are filled in together, then the count goes to the lowest marker left,
        // which is %3. A name containing a marker such as %1 would take the count instead, so test
        // names must not have one. At depth 2 an album gets four blanks.
        lines.append(QString(depth * 2, QLatin1Char(' '))
                     + QStringLiteral("%1:%2:%3").arg(child->name(), child->title()).arg(fileNode->audioFiles.size()));
        // Descending straight after writing the parent puts each child below its own parent,
        // before the next sibling.
        render(child, depth + 1, lines);
    }
}

// The root gets no line of its own, so a store without files gives an empty list.
QStringList tree(AudioFileModelData const& data)
{
    QStringList lines;
    render(data.rootNode(), 0, lines);
    return lines;
}

// The file must have a tag, because the returned pointer is used unchecked.
QString fileTitle(AudioFile const* file)
{
    return file->tag(AudioTagType::All)->tagString(TagItemType::Title);
}

} // namespace

// The store of loaded files: its browsing tree, the choice of the displayed files by path, the
// cached cell values, and inserting and removing files.
class TestAudioFileModelData : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once, before the first test function.
    void initTestCase()
    {
        AppTestUtil::initProgram();
    }

    void tree_data()
    {
        QTest::addColumn<QStringList>("files"); // "album|album artist|artist|compilation" each, "-" for no tag
        QTest::addColumn<QStringList>("tree");

        // The group nodes exist only when they have files: an empty store has none of them.
        QTest::newRow("nothing") << QStringList() << QStringList();
        QTest::newRow("one file without album") << QStringList{QStringLiteral("||Ola Brenner|")}
                                                << QStringList{QStringLiteral("tracks:Single tracks:1"),
                                                               QStringLiteral("  Ola Brenner:Ola Brenner:1")};
        // Three files sharing an album stay loose, while the next row shows that four make an
        // album. The two rows pin the limit from both sides.
        QTest::newRow("three files are no album")
            << AppTestUtil::repeated(3, QStringLiteral("Harbour Lights||Ola Brenner|"))
            << QStringList{QStringLiteral("tracks:Single tracks:3"), QStringLiteral("  Ola Brenner:Ola Brenner:3")};
        // Ten files split into 4, 4 and 2. The untagged file counts in the group of single tracks
        // but gets no artist node, so that group shows 2 while its only child shows 1. Compilation
        // albums sit directly under their group, with no artist level.
        QTest::newRow("album, compilation and loose tracks")
            << (AppTestUtil::repeated(4, QStringLiteral("Harbour Lights||Ola Brenner|"))
                + AppTestUtil::repeated(4, QStringLiteral("Summer Signals||Ana Harrow|1"))
                + QStringList{QStringLiteral("-"), QStringLiteral("||Mira Quill|")})
            << QStringList{QStringLiteral("single:Single artist albums:4"),
                           QStringLiteral("  Ola Brenner:Ola Brenner:4"),
                           QStringLiteral("    Harbour Lights:Harbour Lights:4"),
                           QStringLiteral("various:Various artist albums:4"),
                           QStringLiteral("  Summer Signals:Summer Signals:4"),
                           QStringLiteral("tracks:Single tracks:2"),
                           QStringLiteral("  Mira Quill:Mira Quill:1")};
        // One album names the artist only as artist, the other only as album artist, yet both land
        // under one node with 4 + 4 = 8 files. Copper River is inserted last and still comes
        // first, so albums are sorted by name.
        QTest::newRow("two albums of one artist under one node")
            << (AppTestUtil::repeated(4, QStringLiteral("Harbour Lights||Ola Brenner|"))
                + AppTestUtil::repeated(4, QStringLiteral("Copper River|Ola Brenner||")))
            << QStringList{QStringLiteral("single:Single artist albums:8"),
                           QStringLiteral("  Ola Brenner:Ola Brenner:8"),
                           QStringLiteral("    Copper River:Copper River:4"),
                           QStringLiteral("    Harbour Lights:Harbour Lights:4")};
        QTest::newRow("letter case makes siblings")
            << QStringList{QStringLiteral("||ola brenner|"), QStringLiteral("||Ola Brenner|")}
            << QStringList{QStringLiteral("tracks:Single tracks:2"), QStringLiteral("  ola brenner:ola brenner:1"),
                           QStringLiteral("  Ola Brenner:Ola Brenner:1")};
        // The user's collation, not code points: an accented or lower-case initial sorts with its
        // letter.
        QTest::newRow("locale order")
            << QStringList{QStringLiteral("||Zoe Vale|"), QStringLiteral("||\u00c9mile Ashby|"),
                           QStringLiteral("||Eva Quill|"), QStringLiteral("||anna Dunmore|")}
            << QStringList{QStringLiteral("tracks:Single tracks:4"), QStringLiteral("  anna Dunmore:anna Dunmore:1"),
                           QStringLiteral("  \u00c9mile Ashby:\u00c9mile Ashby:1"),
                           QStringLiteral("  Eva Quill:Eva Quill:1"), QStringLiteral("  Zoe Vale:Zoe Vale:1")};
    }

    void tree()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, tree);
        AudioFileModelData data;
        data.insert(AppTestUtil::taggedFiles(files, nullptr));
        // The leading colons are needed: inside this slot the plain name means the fetched column,
        // which hides the helper function.
        QCOMPARE(::tree(data), tree);
        // The root holds every inserted file, including one without a tag that has no artist node.
        QCOMPARE(data.rootNode()->audioFiles.size(), files.size());
        QCOMPARE(data.rootNode()->title(), QStringLiteral("All files"));
        QCOMPARE(data.displayedAudioFiles().size(), files.size());
    }

    void paths()
    {
        AudioFileModelData data;
        QList<AudioFile*> const files = AppTestUtil::taggedFiles(
            AppTestUtil::repeated(4, QStringLiteral("Harbour Lights||Ola Brenner|")) + QStringList{QStringLiteral("||Mira Quill|")},
            nullptr);
        data.insert(files);
        // The spies are created after the insert, so they count only what the path changes below
        // emit.
        QSignalSpy path(&data, &AudioFileModelData::pathChanged);
        QSignalSpy reset(&data, &AudioFileModelData::displayedFilesChanged);

        // The root is already the path after an insert. Choosing it again succeeds but emits
        // nothing.
        QVERIFY(data.setPath(root));
        QCOMPARE(path.count(), 0);
        QCOMPARE(reset.count(), 0);

        QVERIFY(data.setPath({AudioFileModelData::pathPrefix, QStringLiteral("single")}));
        QCOMPARE(path.count(), 1);
        QCOMPARE(data.displayedAudioFiles().size(), 4);

        // Two refusals: the first path lacks the leading prefix, the second names a node that
        // exists only under the other group. A refused path is not followed part of the way; path
        // and signal count stay as they were.
        QVERIFY(!data.setPath({QStringLiteral("single")}));
        QVERIFY(!data.setPath({AudioFileModelData::pathPrefix, QStringLiteral("single"), QStringLiteral("Mira Quill")}));
        QCOMPARE(path.count(), 1);
        QCOMPARE(data.path(), (QStringList{AudioFileModelData::pathPrefix, QStringLiteral("single")}));

        // An empty path chooses nothing: the files stay as they were.
        QVERIFY(data.setPath({}));
        // Clearing the path still counts as a change, and the signal carries the new, empty path.
        QCOMPARE(path.count(), 2);
        QCOMPARE(path.last().first().toStringList(), QStringList());
        QCOMPARE(data.displayedAudioFiles().size(), 4);

        // A node and its only child hold the same files: the deepest wins.
        QVERIFY(data.setPath({AudioFileModelData::pathPrefix, QStringLiteral("tracks")}));
        data.adjustPathToDisplay();
        QCOMPARE(data.path(), (QStringList{AudioFileModelData::pathPrefix, QStringLiteral("tracks"), QStringLiteral("Mira Quill")}));
        // Index 4 is the loose file, after the four of the album.
        QCOMPARE(data.browsingNode(data.rootNode(), {files.at(4)})->path(), data.path());
        // Only the root holds both of these files, but it holds three more. The lookup wants a
        // node with exactly the given files, so it finds none.
        QVERIFY(!data.browsingNode(data.rootNode(), {files.at(0), files.at(4)}));
    }

    void insertAndRemove()
    {
        AudioFileModelData data;
        QList<AudioFile*> const album = AppTestUtil::taggedFiles(AppTestUtil::repeated(4, QStringLiteral("Harbour Lights||Ola Brenner|")), nullptr);
        QSignalSpy loaded(&data, &AudioFileModelData::audioFileLoaded);
        data.insert(album);
        QCOMPARE(loaded.count(), 4);
        // Inserting makes the store the QObject parent, and so the owner, of the files.
        QCOMPARE(album.first()->parent(), &data);
        QVERIFY(data.setPath({AudioFileModelData::pathPrefix, QStringLiteral("single"), QStringLiteral("Ola Brenner"),
                              QStringLiteral("Harbour Lights")}));

        // Inserting while a node is chosen shows every file again.
        QList<AudioFile*> const loose = AppTestUtil::taggedFiles({QStringLiteral("||Mira Quill|")}, nullptr);
        data.insert(loose);
        QCOMPARE(data.path(), root);
        QCOMPARE(data.displayedAudioFiles().size(), 5);

        // Removing a file of the album breaks it up; the path follows what is displayed.
        QSignalSpy aboutToChange(&data, &AudioFileModelData::displayedFilesAboutToBeChanged);
        QSignalSpy changed(&data, &AudioFileModelData::displayedFilesChanged);
        QVERIFY(data.setPath({AudioFileModelData::pathPrefix, QStringLiteral("single")}));
        // Three of the four album files remain, too few for an album, so they move to the single
        // tracks. That group now holds 3 + 1 files, and only its artist node matches the three
        // displayed ones, which is where the path goes.
        data.remove({album.first()});
        QCOMPARE(data.displayedAudioFiles().size(), 3);
        QCOMPARE(data.path(), (QStringList{AudioFileModelData::pathPrefix, QStringLiteral("tracks"), QStringLiteral("Ola Brenner")}));
        QVERIFY(!data.rootNode()->childNode(QStringLiteral("single")));
        // Removal takes a file out of the current list but leaves it owned, so the object stays
        // valid and can be inserted again.
        QVERIFY(data.ownedAudioFiles().contains(album.first()));
        QVERIFY(!data.audioFiles().contains(album.first()));

        // Removing files none of which is displayed still resets the table.
        aboutToChange.clear();
        changed.clear();
        data.remove(loose);
        QCOMPARE(aboutToChange.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(data.displayedAudioFiles().size(), 3);
        // With the loose file gone, the group and its artist node hold the same three files. The
        // deeper node is kept.
        QCOMPARE(data.path(), (QStringList{AudioFileModelData::pathPrefix, QStringLiteral("tracks"), QStringLiteral("Ola Brenner")}));

        // The same objects come back (as by undo): not loaded again.
        loaded.clear();
        // The object is still owned from before, which is what tells it apart from a newly loaded
        // one. The current list goes from 3 back to 4.
        data.insert({album.first()});
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(data.audioFiles().size(), 4);

        // Files that nothing holds any more are deleted, each announced first.
        QSignalSpy deleting(&data, &AudioFileModelData::audioFileAboutToBeDeleted);
        // The held set is empty, yet the four current files survive: being in the list is enough
        // to keep them. Only the removed loose file goes.
        QCOMPARE(data.deleteUnreferencedAudioFiles({}), 1);
        QCOMPARE(deleting.count(), 1);
        QCOMPARE(data.ownedAudioFiles().size(), 4);
    }

    // Which files are deleted does not depend on where they stand among the store's children: the
    // kept ones stay, in their order, and each deleted one is announced while it still exists.
    void deleteUnreferencedFiles_data()
    {
        QTest::addColumn<QString>("removed"); // one letter per file: r removed, h removed but held, k kept

        QTest::newRow("every file") << QString(40, QLatin1Char('r'));
        // Of 16 files three are removed and one of those is held, so two are deleted.
        QTest::newRow("a few among many kept") << QStringLiteral("kkrkkkkhkrkkkkkk");
        QTest::newRow("many kept before many removed") << QString(300, QLatin1Char('k')) + QString(300, QLatin1Char('r'));
        QTest::newRow("many removed before many kept") << QString(300, QLatin1Char('r')) + QString(300, QLatin1Char('k'));
        // The four letters repeated 150 times give 600 files: 300 kept, 150 held and 150 deleted.
        QTest::newRow("in turns, some held") << QStringLiteral("krhk").repeated(150);
    }

    void deleteUnreferencedFiles()
    {
        QFETCH(QString, removed);
        AudioFileModelData data;
        QStringList descriptions;
        for (int i = 0; i < removed.size(); ++i)
            descriptions.append(QStringLiteral("||Ola Brenner||Song %1").arg(i));
        // Every title carries its index, so titles can later tell the announced files apart.
        QList<AudioFile*> const files = AppTestUtil::taggedFiles(descriptions, nullptr);
        data.insert(files);
        QList<AudioFile*> toRemove;
        QSet<AudioFile const*> held;
        QList<AudioFile*> kept;
        // A QPointer turns null when its object is destroyed, so deletion can be checked without
        // touching a dangling pointer.
        QList<QPointer<AudioFile>> watched;
        for (int i = 0; i < files.size(); ++i) {
            watched.append(files.at(i));
            if (removed.at(i) == QLatin1Char('k')) {
                kept.append(files.at(i));
                continue;
            }
            toRemove.append(files.at(i));
            if (removed.at(i) == QLatin1Char('h'))
                held.insert(files.at(i));
        }
        data.remove(toRemove);
        QStringList announced;
        // The slot reads the title from the file's tag, which works only if the signal comes
        // before the object is destroyed.
        connect(&data, &AudioFileModelData::audioFileAboutToBeDeleted, this,
                [&](AudioFile* file) { announced.append(fileTitle(file)); });

        // Held files are always among the removed ones, so the difference is the number of files
        // marked r.
        int const deleted = toRemove.size() - held.size();
        QCOMPARE(data.deleteUnreferencedAudioFiles(held), deleted);
        QCOMPARE(announced.size(), deleted);
        // Equal sizes of set and list mean that no file was announced twice.
        QCOMPARE(QSet<QString>(announced.begin(), announced.end()).size(), deleted);
        for (int i = 0; i < files.size(); ++i) {
            bool const gone = removed.at(i) == QLatin1Char('r');
            QCOMPARE(watched.at(i).isNull(), gone);
            if (!gone) {
                QVERIFY(data.ownedAudioFiles().contains(files.at(i)));
                QCOMPARE(files.at(i)->parent(), &data);
            }
        }
        // Held files count as owned but not as current. For 600 files in turns, 450 stay owned and
        // 300 are in the current list.
        QCOMPARE(data.ownedAudioFiles().size(), files.size() - deleted);
        // The kept files keep their order among the store's children.
        QList<AudioFile*> children;
        // The children may include objects other than audio files, so the cast filters them out.
        for (QObject* child : data.children()) {
            if (auto* file = dynamic_cast<AudioFile*>(child))
                children.append(file);
        }
        QList<AudioFile*> expected;
        for (int i = 0; i < files.size(); ++i) {
            if (removed.at(i) != QLatin1Char('r'))
                expected.append(files.at(i));
        }
        // Lists compare element by element, so a changed order fails as well as a missing file.
        QCOMPARE(children, expected);
        QCOMPARE(data.audioFiles().size(), kept.size());
        // A second call with the same held set finds nothing left to delete.
        QCOMPARE(data.deleteUnreferencedAudioFiles(held), 0);
    }

    void displayTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");

        QString const long200 = QString(200, QLatin1Char('a'));
        QTest::newRow("200 code points") << long200 << QString(128, QLatin1Char('a')) + QStringLiteral("...");
        // The limit itself is not cut and gets no dots; cutting starts with the 129th code point.
        QTest::newRow("exactly 128") << QString(128, QLatin1Char('b')) << QString(128, QLatin1Char('b'));
        QString const clef = QString::fromUcs4(U"\U0001D11E");
        // The clef takes two UTF-16 units, so it is the 128th code point but fills units 128 and
        // 129. A cut after 128 units would split the pair.
        QString astral = QString(127, QLatin1Char('c')) + clef + QStringLiteral("tail");
        QTest::newRow("128th outside the BMP") << astral << QString(127, QLatin1Char('c')) + clef + QStringLiteral("...");
        // These are 256 UTF-16 units but only 128 code points, so the text is shown whole.
        QString const astralOnly = QString(clef).repeated(128);
        QTest::newRow("128 astral code points") << astralOnly << astralOnly;
        // A line break becomes a visible sign, which keeps the cell text on one line.
        QTest::newRow("two lines") << QStringLiteral("Night\nTrain") << QStringLiteral("Night\u23ceTrain");
    }

    void displayTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        AudioFileModelData data;
        // Four bars leave the fields before the title empty, so the text becomes the title.
        AudioFile* file = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/a.mp3"), QStringLiteral("||||") + text, nullptr);
        data.insert({file});
        ModelDataType const titleType = ModelDataType::tagItem(int(TagItemType::Title));
        QCOMPARE(data.data(file, titleType, Qt::DisplayRole).toString(), shown);
        // The raw value is the whole text.
        QCOMPARE(data.data(file, titleType, Qt::UserRole).toString(), text);
    }

    void cache()
    {
        AudioFileModelData data;
        AudioFile* file = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/a.mp3"), QStringLiteral("||Ola Brenner||Night Train"), nullptr);
        data.insert({file});
        ModelDataType const titleType = ModelDataType::tagItem(int(TagItemType::Title));
        ModelDataType const artistType = ModelDataType::tagItem(int(TagItemType::Artist));
        // Roles without a value for this column return an invalid variant and leave no entry in
        // the cache.
        QVERIFY(!data.data(file, titleType, Qt::EditRole).isValid());
        QVERIFY(!data.data(file, titleType, Qt::DecorationRole).isValid());
        QCOMPARE(data.cachedValueCount(), 0);

        QCOMPARE(data.data(file, titleType, Qt::DisplayRole).toString(), QStringLiteral("Night Train"));
        QCOMPARE(data.data(file, artistType, Qt::DisplayRole).toString(), QStringLiteral("Ola Brenner"));
        // Values are cached per file and column: one file read in two columns gives two entries.
        QCOMPARE(data.cachedValueCount(), 2);
        // A changed tag shows only once its values are dropped, and only those of the types dropped.
        file->tag(AudioTagType::All)->setTagValue(TagItemType::Title, QStringLiteral("Copper River"), 0);
        file->tag(AudioTagType::All)->setTagValue(TagItemType::Artist, QStringLiteral("Ana Harrow"), 0);
        // The tag was changed directly, without telling the store, so the old title still comes
        // from the cache.
        QCOMPARE(data.data(file, titleType, Qt::DisplayRole).toString(), QStringLiteral("Night Train"));
        data.dropCachedValues({file}, {titleType});
        QCOMPARE(data.data(file, titleType, Qt::DisplayRole).toString(), QStringLiteral("Copper River"));
        QCOMPARE(data.data(file, artistType, Qt::DisplayRole).toString(), QStringLiteral("Ola Brenner"));
        // Without a list of types, all values cached for the file are dropped.
        data.dropCachedValues({file});
        QCOMPARE(data.data(file, artistType, Qt::DisplayRole).toString(), QStringLiteral("Ana Harrow"));
        // The artist was cached again by the read just above. Removing the file must drop that
        // entry too.
        data.remove({file});
        QCOMPARE(data.cachedValueCount(), 0);
    }
};

// The moc output has to be included below because the Q_OBJECT class is declared in a source file,
// not in a header.
BRINDLE_TEST(TestAudioFileModelData)
#include "TestAudioFileModelData.moc"
