/*
 * Checks how an update's new tag is weighed against a file's present tag, for single data types
 * and for whole sets of them. Each test builds a file, fills the new tag of a
 * ModelUpdateOperation, and then either asks previewTagItems what the file would hold or restricts
 * the operation and reads the new tag again. No operation is applied and no model is given, so the
 * results come from the operation and the files alone. The helpers at the top make covers of a
 * chosen size, whose descriptions tell old from new in the results.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "basalkit/image/CodedImage.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/model/ModelTestUtil.h"

#include <QtCore/QDataStream>
#include <QtGui/QImage>
#include <QtTest/QtTest>

namespace {

// The tests rely on the front type coming before the back type in display order.
ArtworkTagType const front = ArtworkTagType(3);
ArtworkTagType const back = ArtworkTagType(4);

// The checksum PNG asks for at the end of each chunk, worked out bit by bit without a table. It
// has to be right, or a reader may reject the header and report no size.
quint32 crc32(QByteArray const& bytes)
{
    quint32 crc = 0xffffffffu;
    for (char c : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise be widened
        // with ones and disturb the upper 24 bits.
        crc ^= quint8(c);
        // Subtracting the lowest bit from zero gives a mask: a 1 becomes 0xffffffff and lets the
        // polynomial through, a 0 stays 0 and leaves a plain shift.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG that announces its size in its header and holds no pixels: readers learn the size
// without decoding anything.
CodedImage announcedPng(quint32 width, quint32 height)
{
    // Type and data are gathered apart from the length, because the checksum covers these two but
    // not the length in front of them.
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    // Raw writing matters: the stream operator for text would put a length before the four
    // letters.
    out.writeRawData("IHDR", 4);
    // Two numbers of four bytes and five single bytes make the 13 bytes of data announced below.
    // QDataStream writes big-endian by default, which is the order PNG uses.
    out << width << height << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // Append makes the stream write behind the eight signature bytes instead of over them.
    QDataStream file(&png, QIODevice::Append);
    file << quint32(13);
    file.writeRawData(header.constData(), header.size());
    file << crc32(header);
    // Readers stop at the first data chunk: an empty one ends the header part.
    file << quint32(0);
    file.writeRawData("IDAT", 4);
    // The chunk has no data, so its checksum covers the four letters of the type alone.
    file << crc32("IDAT");
    return CodedImage(png);
}

// A real, encoded picture in one flat colour, since the tests look at nothing but its size.
CodedImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    CodedImage coded;
    coded.setFormat(QStringLiteral("PNG"));
    coded.setImage(image);
    return coded;
}

// The item has no parent yet; the callers hand it straight to a tag with appendTagItem.
ArtworkTagItem* coverItem(CodedImage const& image, ArtworkTagType type, QString const& description = QString())
{
    return new ArtworkTagItem(image, type, description);
}

// The pictures as "description" texts, in order.
QStringList names(QList<TagItem const*> const& items)
{
    QStringList result;
    // The cast is unchecked, so a caller may pass only items previewed for the Artwork type.
    for (TagItem const* item : items)
        result << static_cast<ArtworkTagItem const*>(item)->description;
    return result;
}

} // namespace

// What one data type of a file will hold under an update type, and restricting an update by it.
class TestUpdatePreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ModelTestUtil::useEnglishTexts(); }

    // Tells a missing title item (invalid value) from an item with empty text. Both count as empty
    // for UpdateIfEmpty, and an empty result means that the preview holds no title text.
    void titleOnlyIfEmpty_data()
    {
        QTest::addColumn<QVariant>("oldTitle"); // invalid: none
        QTest::addColumn<int>("updateType");
        QTest::addColumn<QString>("result");
        QTest::newRow("keeps a title") << QVariant("A") << int(UpdateType::UpdateIfEmpty) << "A";
        QTest::newRow("fills an empty title") << QVariant("") << int(UpdateType::UpdateIfEmpty) << "B";
        QTest::newRow("fills a missing title") << QVariant() << int(UpdateType::UpdateIfEmpty) << "B";
        QTest::newRow("update always") << QVariant("A") << int(UpdateType::UpdateAlways) << "B";
        QTest::newRow("no meaning for titles") << QVariant("A") << int(UpdateType::KeepExistingAddNew) << "";
    }

    void titleOnlyIfEmpty()
    {
        QFETCH(QVariant, oldTitle);
        QFETCH(int, updateType);
        QFETCH(QString, result);
        QObject owner;
        auto* file = new AudioFile(QStringLiteral("/m/a.mp3"), &owner);
        AudioTag* tag = ModelTestUtil::combinedTag(file);
        // Gives the file a tag with content even in the row without a title, so that row tests a
        // missing title and not a file without a tag.
        tag->setTagValue(TagItemType::Artist, QStringLiteral("Mira Vantel"), 0);
        if (oldTitle.isValid()) {
            auto* item = TagItem::create(TagItemType::Title, nullptr);
            item->setValue(oldTitle);
            tag->appendTagItem(item);
        }
        ModelUpdateOperation operation(AudioFileSelection(nullptr));
        operation.newAudioTag(file)->setTagValue(TagItemType::Title, QStringLiteral("B"), 0);
        QList<TagItem const*> const preview = operation.previewTagItems(file, TagItemType::Title, UpdateType(updateType));
        // An empty preview and an empty title both read as "" here, because QString compares null
        // and empty as equal.
        QCOMPARE(preview.isEmpty() ? QString() : preview.first()->toString(QString()), result);
        QVERIFY(operation.previewTagItems(nullptr, TagItemType::Title, UpdateType::UpdateAlways).isEmpty());
    }

    // The larger area wins and a tie goes to the new cover: 60 x 60 = 3600 beats 2500, while 40 x
    // 40 = 1600 loses to it. The huge cover has 4,294,836,225 pixels; wrapped into a signed 32-bit
    // number that would be -131,071, and the small new cover would win.
    void coversOnlyIfBetter_data()
    {
        QTest::addColumn<CodedImage>("oldImage");
        QTest::addColumn<CodedImage>("newImage");
        QTest::addColumn<QString>("winner");
        QTest::newRow("larger new") << picture(50, 50) << picture(60, 60) << "new";
        QTest::newRow("smaller new") << picture(50, 50) << picture(40, 40) << "old";
        QTest::newRow("same size") << picture(50, 50) << picture(50, 50) << "new";
        // 65,535 squared does not fit 32 bits.
        QTest::newRow("huge old") << announcedPng(65535, 65535) << picture(60, 60) << "old";
        // Bytes that are no picture give no size to defend, so even a single pixel replaces them.
        QTest::newRow("unknown size") << CodedImage(QByteArray("not a picture")) << picture(1, 1) << "new";
    }

    void coversOnlyIfBetter()
    {
        QFETCH(CodedImage, oldImage);
        QFETCH(CodedImage, newImage);
        QFETCH(QString, winner);
        QObject owner;
        auto* file = new AudioFile(QStringLiteral("/m/a.mp3"), &owner);
        ModelTestUtil::combinedTag(file)->appendTagItem(coverItem(oldImage, front, QStringLiteral("old")));
        ModelUpdateOperation operation(AudioFileSelection(nullptr));
        AudioTag* tag = operation.newAudioTag(file);
        // The new tag starts with the file's present items. Without this step the old cover would
        // be on both sides of the comparison. Both covers have the front type, so they compete for
        // one place.
        tag->removeTagItems(TagItemType::Artwork);
        tag->appendTagItem(coverItem(newImage, front, QStringLiteral("new")));
        QCOMPARE(names(operation.previewTagItems(file, TagItemType::Artwork, UpdateType::UpdateIfBetter)),
                 QStringList{winner});
    }

    // Per picture type: a type on one side only is always taken; the result follows the display
    // order of the types (front cover first) for a file that had a tag.
    void coversByPictureType()
    {
        QObject owner;
        auto* file = new AudioFile(QStringLiteral("/m/a.mp3"), &owner);
        AudioTag* old = ModelTestUtil::combinedTag(file);
        // Back goes in before front on purpose: a result with front first then shows that the
        // preview sorts by type and does not keep the order of the tag.
        old->appendTagItem(coverItem(picture(10, 10), back, QStringLiteral("old back")));
        old->appendTagItem(coverItem(picture(10, 10), front, QStringLiteral("old front")));
        ModelUpdateOperation operation(AudioFileSelection(nullptr));
        AudioTag* tag = operation.newAudioTag(file);
        tag->removeTagItems(TagItemType::Artwork);
        tag->appendTagItem(coverItem(picture(20, 20), front, QStringLiteral("new front")));
        // The front type exists on both sides and the new one wins; the back type exists only in
        // the old tag and stays.
        QCOMPARE(names(operation.previewTagItems(file, TagItemType::Artwork, UpdateType::UpdateAlways)),
                 (QStringList{"new front", "old back"}));
        // Both front covers stay, the existing one ahead of the added one, and the back cover
        // follows.
        QCOMPARE(names(operation.previewTagItems(file, TagItemType::Artwork, UpdateType::KeepExistingAddNew)),
                 (QStringList{"old front", "new front", "old back"}));
        // The front place is taken, so the new front cover is left out and the file's covers stay
        // as they were.
        QCOMPARE(names(operation.previewTagItems(file, TagItemType::Artwork, UpdateType::UpdateIfEmpty)),
                 (QStringList{"old front", "old back"}));

        // Restricting puts copies of the preview into the new tag, and the changed cells follow.
        operation.restrictByUpdateType(ModelDataType::tagItem(int(TagItemType::Artwork)), UpdateType::KeepExistingAddNew);
        // The tag pointer fetched before the restriction is read again here, so the restriction
        // must fill that same tag.
        QStringList restricted;
        for (ArtworkTagItem const* item : tag->artworkTagItems(front) + tag->artworkTagItems(back))
            restricted << item->description;
        QCOMPARE(restricted, (QStringList{"old front", "new front", "old back"}));
        QCOMPARE(operation.modifiedSelection().dataTypes(),
                 QList<ModelDataType>{ModelDataType::tagItem(int(TagItemType::Artwork))});
    }

    // A file without a tag gets the new tag's pictures in their order, whatever the update type.
    void coversOfAFileWithoutTag()
    {
        QObject owner;
        auto* file = new AudioFile(QStringLiteral("/m/a.mp3"), &owner);
        ModelUpdateOperation operation(AudioFileSelection(nullptr));
        AudioTag* tag = operation.newAudioTag(file);
        tag->appendTagItem(coverItem(picture(10, 10), back, QStringLiteral("back")));
        tag->appendTagItem(coverItem(picture(10, 10), front, QStringLiteral("front")));
        // No sorting by type takes place here: back stays ahead of front as appended, and
        // UpdateIfEmpty drops neither of them.
        QCOMPARE(names(operation.previewTagItems(file, TagItemType::Artwork, UpdateType::UpdateIfEmpty)),
                 (QStringList{"back", "front"}));
    }

    // An id of 0 picks the built-in set and leaves the type list empty; the other rows pass their
    // own list. A type outside the set goes back to what the file had, which for the file without
    // a tag is an empty text.
    void restrictByUpdateTypes_data()
    {
        QTest::addColumn<int>("setId");
        QTest::addColumn<QList<int>>("types"); // tag item types updated always; negative: a file attribute
        QTest::addColumn<QStringList>("tagged");   // title, artist and cover of the tagged file afterwards
        QTest::addColumn<QStringList>("untagged"); // title and artist of the file without a tag
        QTest::newRow("built-in set") << 0 << QList<int>{} << QStringList{"New title", "New artist", "big"}
                                      << QStringList{"New title", "New artist"};
        QTest::newRow("title only") << 3 << QList<int>{int(TagItemType::Title)}
                                    << QStringList{"New title", "Old artist", "small"} << QStringList{"New title", ""};
        // A file attribute names no tag item type, so every tag value falls back to the old state.
        QTest::newRow("file attribute only") << 4 << QList<int>{-1} << QStringList{"Old title", "Old artist", "small"}
                                             << QStringList{"", ""};
        QTest::newRow("inline set with cover") << -1 << QList<int>{int(TagItemType::Artist), int(TagItemType::Artwork)}
                                               << QStringList{"Old title", "New artist", "big"}
                                               << QStringList{"", "New artist"};
    }

    // A restricted update changes only the set's tag item data types; the built-in set changes all
    // of them but takes pictures only when larger.
    void restrictByUpdateTypes()
    {
        QFETCH(int, setId);
        QFETCH(QList<int>, types);
        QFETCH(QStringList, tagged);
        QFETCH(QStringList, untagged);
        QObject owner;
        auto* file = new AudioFile(QStringLiteral("/m/a.mp3"), &owner);
        AudioTag* old = ModelTestUtil::combinedTag(file);
        old->setTagValue(TagItemType::Title, QStringLiteral("Old title"), 0);
        old->setTagValue(TagItemType::Artist, QStringLiteral("Old artist"), 0);
        old->appendTagItem(coverItem(picture(40, 40), front, QStringLiteral("small")));
        // No tag is created for this file, so nothing old can come back in place of a dropped
        // value.
        auto* bare = new AudioFile(QStringLiteral("/m/b.mp3"), &owner);

        ModelUpdateOperation operation(AudioFileSelection(nullptr));
        for (AudioFile* f : {file, bare}) {
            AudioTag* tag = operation.newAudioTag(f);
            tag->setTagValue(TagItemType::Title, QStringLiteral("New title"), 0);
            tag->setTagValue(TagItemType::Artist, QStringLiteral("New artist"), 0);
            tag->removeTagItems(TagItemType::Artwork);
            // With 2500 pixels against 1600 this cover counts as larger, so the built-in set takes
            // it as well.
            tag->appendTagItem(coverItem(picture(50, 50), front, QStringLiteral("big")));
        }
        // Kept to check below that restricting changes the tag in place, so that pointers handed
        // out earlier still show the current state.
        AudioTag const* tagObject = operation.newTag(file);
        QMap<ModelDataType, UpdateType> set;
        // Any negative number stands for the same file attribute. For the built-in row the loop
        // does not run and the map stays empty.
        for (int type : types)
            set.insert(type < 0 ? ModelDataType::fileAttribute(0) : ModelDataType::tagItem(type), UpdateType::UpdateAlways);
        operation.restrictByUpdateTypes(setId, set);

        AudioTag const* now = operation.newAudioTag(file);
        QCOMPARE(now, tagObject);
        QList<ArtworkTagItem*> const covers = now->artworkTagItems(front);
        // Exactly one cover must remain: old and new share the front type, so one replaces the
        // other. The check also guards the call to first() that follows.
        QCOMPARE(covers.size(), 1);
        QCOMPARE((QStringList{now->tagString(TagItemType::Title), now->tagString(TagItemType::Artist),
                              covers.first()->description}),
                 tagged);
        AudioTag const* bareTag = operation.newAudioTag(bare);
        QCOMPARE((QStringList{bareTag->tagString(TagItemType::Title), bareTag->tagString(TagItemType::Artist)}), untagged);
    }
};

BRINDLE_TEST(TestUpdatePreview)
#include "TestUpdatePreview.moc"
