/*
 * Copying and pasting of table cells is exercised in both directions. Going out, single values are
 * packed into grids of entries, an ExtMimeData wraps the root entry, and its formats, text,
 * picture and file URLs are read back. Coming in, fromMimeData_E turns a plain QMimeData into such
 * a grid, and toTagItems_E on its root makes items of the wanted type. Refusals arrive as a thrown
 * Exception, so those tests catch it and note it in a flag. The cover folder on disk outlives a
 * single test, so the one that moves it away must put it back.
 */
#include "tests/support/TestSupport.h"

#include "app/model/ExtMimeData.h"
#include "app/model/MimeDataEntry.h"
#include "app/model/TagItemMimeDataEntry.h"
#include "app/model/VariantMimeDataEntry.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/image/CodedImage.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/TagItem.h"
#include "tests/app/model/ModelTestUtil.h"

#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include <sys/stat.h>

namespace {

// The entry has no parent yet; whoever calls this must hand it on or delete it.
MimeDataEntry* text(QString const& value)
{
    return new VariantMimeDataEntry(value, ModelDataProvider::NoHint);
}

// The item is made for its type first and gets its value afterwards. It starts without a parent.
TagItem* tagItem(TagItemType type, QVariant const& value)
{
    TagItem* item = TagItem::create(type, nullptr);
    item->setValue(value);
    return item;
}

// A cell of a tag item column: a grid of one row holding the items.
MimeDataEntry* cell(QList<TagItem*> const& items)
{
    // With a single row, the slot number is the same as the column number, so item i goes to slot
    // i.
    auto* entry = new MimeDataEntry(1, items.size());
    for (int i = 0; i < items.size(); ++i)
        entry->setChild(i, new TagItemMimeDataEntry(items[i]));
    return entry;
}

// A square of one colour. Tests tell the pictures apart by the side length they pass.
CodedImage jpeg(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    CodedImage coded;
    coded.setImage(image);
    return coded;
}

// The order of the items is kept, so comparing the result with a list also checks their order.
QStringList texts(QList<TagItem*> const& items)
{
    QStringList result;
    for (TagItem const* item : items)
        result << item->toString(QString());
    return result;
}

} // namespace

// Clipboard and drag data of table cells: the grid formats, foreign data and pasting.
class TestMimeData : public QObject
{
    Q_OBJECT

private slots:
    // A link left in place of the cover folder would make coverFolder_E refuse from then on. A
    // real folder there is not touched.
    void initTestCase()
    {
        ModelTestUtil::useEnglishTexts();
        // Left by an earlier run that stopped half-way.
        if (QFileInfo(MimeDataEntry::coverFolderPath()).isSymLink())
            QFile::remove(MimeDataEntry::coverFolderPath());
    }

    // Tabs between cells, line feeds between rows, none after the last; an empty slot is an
    // empty cell; tabs and line feeds inside a value become spaces; a cell of several values
    // copies its first.
    void gridText()
    {
        // Slots run along the rows: 0 and 1 are the first row, 2 and 3 the second. Slot 3 is never
        // set and serves as the empty cell.
        auto* grid = new MimeDataEntry(2, 2);
        grid->setChild(0, text(QStringLiteral("a\tb")));
        // The first artist is nothing but spaces and is passed over: the cell's text is "first",
        // not blanks.
        grid->setChild(1, cell({tagItem(TagItemType::Artist, QStringLiteral("  ")),
                                tagItem(TagItemType::Artist, QStringLiteral("first")),
                                tagItem(TagItemType::Artist, QStringLiteral("second"))}));
        grid->setChild(2, text(QStringLiteral("line\nbreak")));
        MimeDataEntry* outside = text(QStringLiteral("outside"));
        grid->setChild(4, outside); // ignored: there are four slots
        // Without a parent the rejected entry still belongs to the test, which therefore deletes
        // it.
        QVERIFY(!outside->parent());
        delete outside;
        ExtMimeData data(grid);
        // Row one is "a b", a tab and "first"; row two is "line break", a tab and the empty cell.
        // That is why the text ends in a tab and not in a line feed.
        QCOMPARE(data.text(), QStringLiteral("a b\tfirst\nline break\t"));
    }

    void formatsOfCopiedCells()
    {
        // A text item offers its item form and plain text, but not the general data format, which
        // covers and bare values do offer.
        ExtMimeData titles(cell({tagItem(TagItemType::Title, QStringLiteral("Tide"))}));
        QCOMPARE(titles.formats(), (QStringList{ExtMimeData::tagItemMimeType, ExtMimeData::textMimeType}));

        // The pointer is kept because the file written for the cover is compared with this item's
        // data further down.
        auto* artwork = new ArtworkTagItem(jpeg(8), ArtworkTagType(3), QString());
        ExtMimeData covers(cell({artwork}));
        // The order of the list is part of the check, as a receiver may take the first format it
        // can use. A cover offers no text.
        QCOMPARE(covers.formats(), (QStringList{ExtMimeData::tagItemMimeType, ExtMimeData::dataMimeType,
                                                ExtMimeData::imageMimeType, ExtMimeData::urlListMimeType}));
        QCOMPARE(covers.imageData().value<QImage>().size(), QSize(8, 8));
        QList<QUrl> const urls = covers.urls();
        QCOMPARE(urls.size(), 1);
        // The file behind the URL holds the coded bytes of the item unchanged, not a newly encoded
        // picture.
        QCOMPARE(TestSupport::readFile(urls.first().toLocalFile()), artwork->image.data());

        // A bare value is no tag item, so that format is missing. The text is the display form
        // chosen by the hint: 2048 / 1024 gives "2.0 KiB".
        ExtMimeData sizes(new VariantMimeDataEntry(qint64(2048), ModelDataProvider::ByteSize));
        QCOMPARE(sizes.formats(), (QStringList{ExtMimeData::dataMimeType, ExtMimeData::textMimeType}));
        QCOMPARE(sizes.text(), QStringLiteral("2.0 KiB"));
    }

    // The temporary cover files live in a folder of the user's own, closed to others; a link in
    // its place is refused, not followed.
    void coverFolderIsPrivate()
    {
        QString const folder = MimeDataEntry::coverFolder_E();
        struct stat status;
        // lstat reports on the path itself, where stat would follow a link and describe its
        // target.
        QVERIFY(::lstat(QFile::encodeName(folder).constData(), &status) == 0);
        QVERIFY(S_ISDIR(status.st_mode));
        // The mask drops the file type bits and keeps the permissions; 0700 leaves read, write and
        // entry to the owner alone.
        QCOMPARE(int(status.st_mode & 0777), 0700);
        QCOMPARE(QFileInfo(MimeDataEntry::imageToUrl(jpeg(4)).toLocalFile()).absolutePath(),
                 QFileInfo(folder).absoluteFilePath());

        QTemporaryDir elsewhere;
        QString const moved = folder + QStringLiteral(".moved");
        // The folder is moved aside, not deleted, so its path becomes free for the link and its
        // contents can come back at the end.
        QVERIFY(QDir().rename(folder, moved));
        // The link leads to a folder that exists and can be written, so following it would
        // succeed. A failure below therefore comes from the link itself.
        QVERIFY(QFile::link(elsewhere.path(), folder));
        bool refused = false;
        try {
            MimeDataEntry::coverFolder_E();
        } catch (Exception const&) {
            refused = true;
        }
        QVERIFY(refused);
        // imageToUrl reports the same trouble by an empty URL instead of an exception.
        QVERIFY(MimeDataEntry::imageToUrl(jpeg(5)).isEmpty());
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        // Removing a link leaves its target alone. It has to go first, since the rename needs the
        // path to be free. When a check above fails, the test returns early and the link stays
        // until initTestCase clears it.
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(moved, folder));
    }

    void foreignData_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        // The text has two lines of two cells; the URL list has three entries, which become three
        // rows of one column.
        QTest::newRow("text first") << ExtMimeData::textMimeType << 2 << 2;
        QTest::newRow("urls first") << ExtMimeData::urlListMimeType << 3 << 1;
    }

    // The first usable format in the order the data lists them decides.
    void foreignData()
    {
        QFETCH(QString, first);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QMimeData data;
        QByteArray const uris("file:///m/a.mp3\r\nfile:///m/b.mp3\r\nfile:///m/c.mp3\r\n");
        QByteArray const plain("a\tb\nc\t\n");
        // Both branches store the same two contents. QMimeData lists formats in the order they
        // were set, so the order of these calls is the whole difference.
        if (first == ExtMimeData::textMimeType) {
            data.setData(ExtMimeData::textMimeType, plain);
            data.setData(ExtMimeData::urlListMimeType, uris);
        } else {
            data.setData(ExtMimeData::urlListMimeType, uris);
            data.setData(ExtMimeData::textMimeType, plain);
        }
        // Foreign data is converted into a new object that the caller must delete.
        std::unique_ptr<ExtMimeData> converted(ExtMimeData::fromMimeData_E(&data, nullptr));
        QCOMPARE(converted->root()->rows(), rows);
        QCOMPARE(converted->root()->columns(), columns);
        // The line feed at the end of the input closes the second row and opens no third one, so
        // it is gone from the text written back.
        if (first == ExtMimeData::textMimeType)
            QCOMPARE(converted->text(), QStringLiteral("a\tb\nc\t"));
    }

    void foreignText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows"); // -1: refused
        QTest::addColumn<int>("columns");
        QTest::newRow("two cells and a final line feed") << "x\ty\n" << 1 << 2;
        // Empty text still makes a grid: one row with one empty cell.
        QTest::newRow("empty text") << "" << 1 << 1;
        QTest::newRow("empty lines kept") << "x\n\ny" << 3 << 1;
        // The first line has two cells and the second has one. Such text is refused, not filled up
        // with empty cells.
        QTest::newRow("ragged lines") << "x\ty\nz" << -1 << 0;
    }

    void foreignText()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QMimeData data;
        data.setText(text);
        std::unique_ptr<ExtMimeData> converted;
        bool refused = false;
        try {
            converted.reset(ExtMimeData::fromMimeData_E(&data, nullptr));
        } catch (Exception const& e) {
            QCOMPARE(e.id(), 0u);
            refused = true;
        }
        // This catches both mistakes: a refusal where a grid was expected, and a grid where a
        // refusal was expected.
        QCOMPARE(refused, rows < 0);
        // After a refusal converted is still null and must not be used.
        if (rows >= 0) {
            QCOMPARE(converted->root()->rows(), rows);
            QCOMPARE(converted->root()->columns(), columns);
        }
    }

    void ownDataAndNothingUsable()
    {
        ExtMimeData own(text(QStringLiteral("x")));
        // Data that already is an ExtMimeData comes back as the same object, not a copy. Here it
        // lives on the stack, so the result must not be deleted.
        QCOMPARE(ExtMimeData::fromMimeData_E(&own, nullptr), &own);
        QMimeData html;
        html.setHtml(QStringLiteral("<b>x</b>"));
        // The casts give both elements one type, which the list needs. Null data is refused in the
        // same way as data without a usable format.
        for (QMimeData const* data : {static_cast<QMimeData const*>(nullptr), static_cast<QMimeData const*>(&html)}) {
            bool refused = false;
            try {
                ExtMimeData::fromMimeData_E(data, nullptr);
            } catch (Exception const& e) {
                // An exception with another id leaves the flag false and fails the test.
                refused = e.id() == 0;
            }
            QVERIFY(refused);
        }
    }

    // Title items pasted into an artist column: the tag item format gives up on the type and the
    // text makes the artists; URLs cannot become texts.
    void pasting()
    {
        // The pasted items get this object as their parent and are deleted with it.
        QObject owner;
        ExtMimeData titles(cell({tagItem(TagItemType::Title, QStringLiteral("Tide")),
                                 tagItem(TagItemType::Title, QStringLiteral("Ebb"))}));
        QList<TagItem*> const artists = titles.root()->toTagItems_E(TagItemType::Artist, &owner);
        QCOMPARE(texts(artists), (QStringList{"Tide", "Ebb"}));
        QCOMPARE(artists.first()->type(), TagItemType::Artist);
        QCOMPARE(artists.first()->parent(), &owner);

        // When the types agree, the same grid still yields both titles, even after the conversion
        // to artists.
        QList<TagItem*> const same = titles.root()->toTagItems_E(TagItemType::Title, &owner);
        QCOMPARE(texts(same), (QStringList{"Tide", "Ebb"}));

        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QStringLiteral("/m/a.mp3"))});
        std::unique_ptr<ExtMimeData> urls(ExtMimeData::fromMimeData_E(&files, nullptr));
        bool refused = false;
        try {
            urls->root()->toTagItems_E(TagItemType::Title, &owner);
        } catch (Exception const& e) {
            refused = e.id() == 0;
        }
        QVERIFY(refused);

        // A picture from another program becomes a cover.
        QMimeData image;
        // Width and height differ, so swapping them on the way would be noticed.
        QImage pixels(6, 4, QImage::Format_RGB32);
        pixels.fill(Qt::blue);
        image.setImageData(pixels);
        std::unique_ptr<ExtMimeData> pasted(ExtMimeData::fromMimeData_E(&image, nullptr));
        QList<TagItem*> const covers = pasted->root()->toTagItems_E(TagItemType::Artwork, &owner);
        QCOMPARE(covers.size(), 1);
        // The cast relies on the items having been requested as Artwork.
        QCOMPARE(static_cast<ArtworkTagItem*>(covers.first())->image.size(), QSize(6, 4));
    }
};

BRINDLE_TEST(TestMimeData)
#include "TestMimeData.moc"
