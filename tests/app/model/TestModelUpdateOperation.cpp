#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/model/ModelTestUtil.h"
#include "tests/app/model/RecordingModel.h"

#include <QtTest/QtTest>

namespace {

ModelDataType tagType(TagItemType type)
{
    return ModelDataType::tagItem(int(type));
}

QString titleOf(AudioFile const* file)
{
    AudioTag const* tag = file->tag(AudioTagType::All);
    return tag ? tag->tagString(TagItemType::Title) : QStringLiteral("<no tag>");
}

} // namespace

// The operation that changes tags: its snapshots, the cells it changes and its name.
class TestModelUpdateOperation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ModelTestUtil::useEnglishTexts(); }

    // The new tag is the operation's own copy: its edits reach no file before the apply. Until the
    // operation is applied, its old tag is the file's tag.
    void newTagIsACopy()
    {
        QObject owner;
        AudioFile* file = ModelTestUtil::taggedFile(QStringLiteral("/m/a.mp3"), QStringLiteral("Tide"), &owner);
        ModelUpdateOperation operation(AudioFileSelection(nullptr));
        AudioTag* tag = operation.newAudioTag(file);
        QCOMPARE(operation.newAudioTag(file), tag);
        QVERIFY(tag != file->tag(AudioTagType::All));
        tag->setTagValue(TagItemType::Title, QStringLiteral("Ebb"), 0);
        QCOMPARE(titleOf(file), QStringLiteral("Tide"));
        QList<TagItem const*> const old = operation.oldTagItems(file, TagItemType::Title);
        QCOMPARE(old.size(), 1);
        QCOMPARE(old.first()->toString(QString()), QStringLiteral("Tide"));
        QCOMPARE(operation.modifiedSelection().dataTypes(), QList<ModelDataType>{tagType(TagItemType::Title)});
        QVERIFY(operation.hasEntry(file));
        QVERIFY(operation.oldTagItems(file, TagItemType::Genre).isEmpty());
    }

    // Apply, undo and redo hand the very item objects back and forth, in their order, each time in
    // a new tag object of the file (whoever holds the old pointer sees the change): undo restores
    // exactly what the apply replaced, also when another update ran between building and applying;
    // later edits of the file leave the kept items alone.
    void stepsExchangeTheItems()
    {
        QObject owner;
        RecordingModel model;
        OperationQueue queue;
        AudioFile* file = ModelTestUtil::taggedFile(QStringLiteral("/m/a.mp3"), QStringLiteral("Tide"), &owner);
        AudioTag const* fileTag = file->tag(AudioTagType::All);
        QList<TagItem*> const original = fileTag->tagItems();
        auto* late = new ModelUpdateOperation(AudioFileSelection(&model));
        late->newAudioTag(file)->setTagValue(TagItemType::Artist, QStringLiteral("Ada Sorn"), 0);
        auto* first = new ModelUpdateOperation(AudioFileSelection(&model));
        first->newAudioTag(file)->setTagValue(TagItemType::Title, QStringLiteral("Ebb"), 0);
        queue.apply(first);
        QList<TagItem*> const afterFirst = file->tag(AudioTagType::All)->tagItems();
        QCOMPARE(titleOf(file), QStringLiteral("Ebb"));
        // The late one was built on the tag before the first: it sets the title back as well.
        queue.apply(late);
        QCOMPARE(titleOf(file), QStringLiteral("Tide"));
        QCOMPARE(late->modifiedSelection().dataTypes(),
                 (QList<ModelDataType>{tagType(TagItemType::Artist), tagType(TagItemType::Title)}));
        QVERIFY(file->tag(AudioTagType::All) != fileTag);
        queue.undo();
        QCOMPARE(file->tag(AudioTagType::All)->tagItems(), afterFirst);
        queue.undo();
        QCOMPARE(file->tag(AudioTagType::All)->tagItems(), original);
        queue.redo();
        QCOMPARE(file->tag(AudioTagType::All)->tagItems(), afterFirst);
        file->tag(AudioTagType::All)->setTagValue(TagItemType::Title, QStringLiteral("Changed on the file"), 0);
        QCOMPARE(first->oldTagItems(file, TagItemType::Title).value(0)->toString(QString()), QStringLiteral("Tide"));
    }

    // The description of the file's tag (where its block lies) stays with the file at every step;
    // a tag object the file also stores under a second key stays there, and the steps still
    // hand over the items.
    void descriptionAndSharedTagStayWithTheFile()
    {
        QObject owner;
        RecordingModel model;
        OperationQueue queue;
        AudioFile* file = ModelTestUtil::taggedFile(QStringLiteral("/m/a.mp3"), QStringLiteral("Tide"), &owner);
        auto* info = new TagInfo;
        info->setOffset(42);
        file->tag(AudioTagType::All)->setInfo(info);
        AudioFile* shared = ModelTestUtil::taggedFile(QStringLiteral("/m/b.mp3"), QStringLiteral("Reef"), &owner);
        AudioTag* both = shared->tag(AudioTagType::All);
        shared->setTag(both, AudioTagType::Id3v2);
        auto* edit = new ModelUpdateOperation(AudioFileSelection(&model));
        edit->newAudioTag(file)->setTagValue(TagItemType::Title, QStringLiteral("Ebb"), 0);
        edit->newAudioTag(shared)->setTagValue(TagItemType::Title, QStringLiteral("Shoal"), 0);
        auto const offset = [file] {
            TagInfo const* described = file->tag(AudioTagType::All)->info();
            return described ? described->offset() : -1;
        };
        queue.apply(edit);
        QCOMPARE(offset(), 42LL);
        QCOMPARE(titleOf(file), QStringLiteral("Ebb"));
        QCOMPARE(titleOf(shared), QStringLiteral("Shoal"));
        QCOMPARE(shared->tag(AudioTagType::Id3v2), both);
        queue.undo();
        QCOMPARE(offset(), 42LL);
        QCOMPARE(titleOf(file), QStringLiteral("Tide"));
        QCOMPARE(titleOf(shared), QStringLiteral("Reef"));
        QVERIFY(!edit->newTag(file)->info());
        queue.redo();
        QCOMPARE(offset(), 42LL);
        QCOMPARE(titleOf(shared), QStringLiteral("Shoal"));
        QCOMPARE(shared->tag(AudioTagType::Id3v2), both);
    }

    void filesWithoutChangesOrTags()
    {
        QObject owner;
        AudioFile* tagged = ModelTestUtil::taggedFile(QStringLiteral("/m/a.mp3"), QStringLiteral("Tide"), &owner);
        auto* bare = new AudioFile(QStringLiteral("/m/b.mp3"), &owner);
        ModelUpdateOperation operation(AudioFileSelection(nullptr));
        operation.newAudioTag(tagged);
        AudioTag* bareTag = operation.newAudioTag(bare);
        QVERIFY(bareTag->tagItems().isEmpty());
        QVERIFY(!operation.oldTag(bare));
        QVERIFY(operation.oldTagItems(bare, TagItemType::Title).isEmpty());
        QVERIFY(operation.modifiedSelection().isEmpty());
        QCOMPARE(operation.referencedAudioFiles(), (QSet<AudioFile const*>{tagged, bare}));

        operation.newAudioTag(bare)->setTagValue(TagItemType::Artist, QStringLiteral("Mira Vantel"), 0);
        AudioFileSelection const modified = operation.modifiedSelection();
        QCOMPARE(modified.audioFiles(), QList<AudioFile const*>{bare});
        QCOMPARE(modified.dataTypes(), QList<ModelDataType>{tagType(TagItemType::Artist)});
        QVERIFY(!operation.hasEntry(nullptr));
    }

    void descriptions_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QList<int>>("changedTypes");
        QTest::addColumn<QString>("description");
        QList<int> const six{int(TagItemType::Album), int(TagItemType::Artist), int(TagItemType::Title),
                             int(TagItemType::Genre), int(TagItemType::Comment), int(TagItemType::Composer)};
        QTest::newRow("one type, one file") << 1 << QList<int>{int(TagItemType::Title)} << "edit title of file 0.mp3";
        QTest::newRow("two types") << 2 << QList<int>{int(TagItemType::Title), int(TagItemType::Artist)}
                                   << "edit artist and title of 2 files";
        QTest::newRow("three types")
            << 1 << QList<int>{int(TagItemType::Title), int(TagItemType::Album), int(TagItemType::Artist)}
            << "edit album, artist and title of file 0.mp3";
        QTest::newRow("six types") << 3 << six << "edit 3 files";
        QTest::newRow("nothing changed") << 2 << QList<int>{} << "edit  of 0 files";
    }

    void descriptions()
    {
        QFETCH(int, files);
        QFETCH(QList<int>, changedTypes);
        QFETCH(QString, description);
        QObject owner;
        RecordingModel model;
        ModelUpdateOperation operation{AudioFileSelection(&model)};
        for (int i = 0; i < files; ++i) {
            AudioFile* file = ModelTestUtil::taggedFile(QStringLiteral("/m/%1.mp3").arg(i), QStringLiteral("Tide"), &owner);
            AudioTag* tag = operation.newAudioTag(file);
            for (int type : changedTypes)
                tag->setTagValue(TagItemType(type), QStringLiteral("changed"), 0);
        }
        operation.apply_E();
        QCOMPARE(operation.description(), description);
        operation.undo_E();
        operation.redo_E();
        QCOMPARE(operation.description(), description);
    }

    void callerDescriptionIsKept()
    {
        QObject owner;
        RecordingModel model;
        ModelUpdateOperation operation{AudioFileSelection(&model)};
        operation.setDescription(QStringLiteral("replace text"));
        operation.newAudioTag(ModelTestUtil::taggedFile(QStringLiteral("/m/a.mp3"), QStringLiteral("A"), &owner))
            ->setTagValue(TagItemType::Title, QStringLiteral("B"), 0);
        operation.apply_E();
        QCOMPARE(operation.description(), QStringLiteral("replace text"));
    }

    // Through the queue: apply puts the new tags in, undo the old ones (no tag at all for a file
    // that had none), redo the new ones again, and the changed cells stay the same.
    void applyUndoRedoThroughTheQueue()
    {
        QObject owner;
        RecordingModel model;
        OperationQueue queue;
        AudioFile* tagged = ModelTestUtil::taggedFile(QStringLiteral("/m/a.mp3"), QStringLiteral("Tide"), &owner);
        auto* bare = new AudioFile(QStringLiteral("/m/b.mp3"), &owner);
        auto* operation = new ModelUpdateOperation(AudioFileSelection(&model));
        operation->newAudioTag(tagged)->setTagValue(TagItemType::Title, QStringLiteral("Ebb"), 0);
        operation->newAudioTag(bare)->setTagValue(TagItemType::Title, QStringLiteral("Flood"), 0);
        queue.apply(operation);
        QCOMPARE(titleOf(tagged), QStringLiteral("Ebb"));
        QCOMPARE(titleOf(bare), QStringLiteral("Flood"));
        QString const description = operation->description();
        queue.undo();
        QCOMPARE(titleOf(tagged), QStringLiteral("Tide"));
        QCOMPARE(titleOf(bare), QStringLiteral("<no tag>"));
        QCOMPARE(operation->modifiedSelection().cellCount(), 2);
        queue.redo();
        QCOMPARE(titleOf(tagged), QStringLiteral("Ebb"));
        QCOMPARE(operation->description(), description);
        QCOMPARE(model.calls, (QStringList{"update 0", "update 1", "update 2"}));
        // The file's tag is a copy: editing the operation's new tag leaves the file alone.
        operation->newAudioTag(tagged)->setTagValue(TagItemType::Title, QStringLiteral("Later"), 0);
        QCOMPARE(titleOf(tagged), QStringLiteral("Ebb"));
    }
};

BRINDLE_TEST(TestModelUpdateOperation)
#include "TestModelUpdateOperation.moc"
