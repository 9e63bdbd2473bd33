/*
 * Tests the picture item of a tag: the names and order of picture types, the values it takes,
 * comparison, and pictures linked by file name instead of embedded. For links it follows the path
 * from resolving a name against the audio file's folder, through the reading in the constructor,
 * to the writing by updateLinkedArtwork_E. initTestCase builds one folder tree for the path,
 * reading and refusal tests, which must leave it as it is; tests that write successfully use a
 * temporary folder of their own. The translation table is global, so it is saved at the start and
 * put back at the end.
 */
#include "quillkit/model/ArtworkTagItem.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QBitmap>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtTest/QtTest>
#include <memory>

namespace {

// Tests compare message ids, not texts: the first is looked for in the logger after a refused
// read, the second in the exception of a refused write.
unsigned int const refusedLinkWarning = 0xdd18f44f;
unsigned int const refusedLinkWriteError = 0x14c0f8e1;

QImage picture(QColor const& color)
{
    QImage image(2, 2, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(color);
    return image;
}

// Two pictures with different bytes, so that a comparison tells which of them an item or a file
// holds.
QByteArray const redPng = TestSupport::imageBytes(Qt::red, "PNG");
QByteArray const bluePng = TestSupport::imageBytes(Qt::blue, "PNG");

using TestSupport::readFile;
using TestSupport::writeFile;

} // namespace

class TestArtworkTagItem : public QObject
{
    Q_OBJECT

    QHash<unsigned int, UiString> _saved;
    QTemporaryDir _dir;
    QString _folder;
    // The file holds no audio, just a few bytes: the tests need its place in the tree, and
    // refusedTargets checks that nothing writes over it.
    QString _audio;

private slots:
    void initTestCase()
    {
        // Kept for cleanupTestCase, since typeNames loads other languages.
        _saved = UiString::_translations;
        QVERIFY(_dir.isValid());
        _folder = _dir.path();
        _audio = _folder + QStringLiteral("/album/01 track.mp3");
        QVERIFY(QDir().mkpath(_folder + QStringLiteral("/album/covers")));
        QVERIFY(QDir().mkpath(_folder + QStringLiteral("/outside")));
        // A folder with a picture's ending, for the case where the name alone would pass.
        QVERIFY(QDir().mkpath(_folder + QStringLiteral("/album/folder.png")));
        writeFile(_audio, "audio");
        writeFile(_folder + QStringLiteral("/album/cover.png"), redPng);
        writeFile(_folder + QStringLiteral("/album/covers/back.png"), bluePng);
        writeFile(_folder + QStringLiteral("/album/notes.txt"), "not a picture");
        writeFile(_folder + QStringLiteral("/outside/secret.png"), bluePng);
        // Two links lead out of the album to existing targets, dangling.png leads to a file that
        // does not exist, and alias.png stays inside. A check that looked at names alone would let
        // the first three through.
        QVERIFY(QFile::link(_folder + QStringLiteral("/outside"), _folder + QStringLiteral("/album/link")));
        QVERIFY(QFile::link(_folder + QStringLiteral("/outside/secret.png"), _folder + QStringLiteral("/album/leak.png")));
        QVERIFY(QFile::link(_folder + QStringLiteral("/outside/none.png"), _folder + QStringLiteral("/album/dangling.png")));
        QVERIFY(QFile::link(_folder + QStringLiteral("/album/cover.png"), _folder + QStringLiteral("/album/alias.png")));
    }

    void cleanupTestCase() { UiString::_translations = _saved; }

    void displayOrder()
    {
        QList<ArtworkTagType> expected;
        // Values 3 to 20 come first, front cover leading, then 1 and 2, with 0 ("other") last: 21
        // types in all.
        for (int value : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 1, 2, 0})
            expected << ArtworkTagType(value);
        QCOMPARE(ArtworkTagItem::sortedArtworkTagTypes(), expected);
    }

    void typeNames_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("front cover") << "eng-US" << 3 << "front cover";
        // Type 17 has a value but no name of its own; it reads as unknown.
        QTest::newRow("fish") << "eng-US" << 17 << "unknown";
        QTest::newRow("artist") << "eng-US" << 8 << "artist";
        QTest::newRow("other") << "eng-US" << 0 << "other";
        QTest::newRow("publisher logo") << "eng-US" << 20 << "publisher logo";
        // Values outside 0 to 20 give an empty text.
        QTest::newRow("past the last") << "eng-US" << 21 << "";
        QTest::newRow("negative") << "eng-US" << -1 << "";
        QTest::newRow("German back cover") << "ger-DE" << 4 << "Rückseite";
        QTest::newRow("German fish") << "ger-DE" << 17 << "unbekannt";
    }

    void typeNames()
    {
        QFETCH(QString, language);
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(loadTranslations(language), QStringList());
        QCOMPARE(toUiString(ArtworkTagType(type)).toString(false), name);
    }

    void defaults()
    {
        // Created without a parent, so the pointer here has to delete the item.
        std::unique_ptr<TagItem> created(TagItem::create(TagItemType::Artwork, nullptr));
        auto const* item = static_cast<ArtworkTagItem const*>(created.get());
        QVERIFY(item->isEmpty());
        QCOMPARE(item->dataType(), TagItemDataType::Artwork);
        QCOMPARE(item->artworkType, ArtworkTagType::FrontCover);
        // An invalid QSize, as opposed to 0 by 0: there is no picture to measure.
        QCOMPARE(item->image.size(), QSize(-1, -1));
        QVERIFY(item->fileName.isEmpty() && item->basePath.isEmpty() && !item->modified);
        QVERIFY(!item->hasStringRepresentation());
        QVERIFY(item->hasVariantRepresentation());
    }

    void fileNameFilters()
    {
        QStringList const& filters = ArtworkTagItem::fileNameFilters();
        QVERIFY(filters.contains(QStringLiteral("*.png")));
        QVERIFY(filters.contains(QStringLiteral("*.jpg")));
        for (QString const& filter : filters) {
            QVERIFY(filter.startsWith(QStringLiteral("*.")));
            QCOMPARE(filter, filter.toLower());
        }
    }

    void setValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        // The format the item holds after the call: for refused values that of the red PNG it
        // started with, which is why those rows say PNG.
        QTest::addColumn<QString>("format");
        // QPixmap needs a running QGuiApplication, so these are made here and not as file
        // constants like the PNG bytes.
        QPixmap const pixmap = QPixmap::fromImage(picture(Qt::green));
        QIcon icon;
        icon.addPixmap(QPixmap::fromImage(picture(Qt::green).scaled(4, 4)));
        icon.addPixmap(QPixmap::fromImage(picture(Qt::green).scaled(8, 8)));
        QTest::newRow("coded image") << QVariant::fromValue(CodedImage(bluePng)) << true << "PNG";
        // Pixels are stored as JPEG, whatever they came from.
        QTest::newRow("image") << QVariant(CodedImage(bluePng).image()) << true << "JPEG";
        QTest::newRow("pixmap") << QVariant(pixmap) << true << "JPEG";
        QTest::newRow("bitmap") << QVariant(QBitmap::fromImage(picture(Qt::black))) << true << "JPEG";
        QTest::newRow("icon") << QVariant(icon) << true << "JPEG";
        // A picture file keeps its own encoding.
        QTest::newRow("url of a picture file")
            << QVariant(QUrl::fromLocalFile(_folder + QStringLiteral("/album/covers/back.png"))) << true << "PNG";
        // An icon is a set of pictures by size; an empty one offers none to take.
        QTest::newRow("icon without sizes") << QVariant(QIcon()) << false << "PNG";
        QTest::newRow("url of a folder") << QVariant(QUrl::fromLocalFile(_folder)) << false << "PNG";
        QTest::newRow("url of a missing file")
            << QVariant(QUrl::fromLocalFile(_folder + QStringLiteral("/missing.png"))) << false << "PNG";
        QTest::newRow("url of a text file")
            << QVariant(QUrl::fromLocalFile(_folder + QStringLiteral("/album/notes.txt"))) << false << "PNG";
        QTest::newRow("remote url") << QVariant(QUrl(QStringLiteral("https://example.org/a.png"))) << false << "PNG";
        // A file name as plain text is not looked up, and in the next row raw bytes are refused
        // although the same bytes inside a CodedImage pass.
        QTest::newRow("text") << QVariant(QStringLiteral("cover.png")) << false << "PNG";
        QTest::newRow("bytes") << QVariant(bluePng) << false << "PNG";
        QTest::newRow("invalid") << QVariant() << false << "PNG";
    }

    void setValue()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QString, format);
        // Starts with the red picture, which no row offers, so an accepted value has to change the
        // bytes.
        ArtworkTagItem item(CodedImage(redPng), ArtworkTagType::BackCover, QStringLiteral("d"));
        QCOMPARE(item.setValue(value), accepted);
        QCOMPARE(item.image.format(), format);
        QCOMPARE(item.modified, accepted);
        QVERIFY(!item.image.image().isNull());
        QCOMPARE(item.artworkType, ArtworkTagType::BackCover);
        if (accepted)
            QVERIFY(item.image.data() != redPng);
        // The coded image and the picture file reach the item byte for byte; encoding them again
        // could change that.
        if (format == QStringLiteral("PNG") && accepted)
            QCOMPARE(item.image.data(), bluePng);
    }

    void nullImageEmpties()
    {
        ArtworkTagItem item(CodedImage(redPng), ArtworkTagType::FrontCover, QString());
        // A null QImage is a valid value that removes the picture, unlike the invalid QVariant in
        // setValue_data, which is refused.
        QVERIFY(item.setValue(QVariant(QImage())));
        QVERIFY(item.isEmpty());
        QVERIFY(item.modified);
    }

    void modifiedFlag()
    {
        ArtworkTagItem item(CodedImage(redPng), ArtworkTagType::FrontCover, QString());
        // Equal bytes are no change.
        item.setValue(CodedImage(QByteArray(redPng)));
        QVERIFY(!item.modified);
        item.setValue(CodedImage(bluePng));
        QVERIFY(item.modified);
        // Back to the first picture, the flag stays: it records that a change was made, not that
        // the item differs from what it was built with.
        item.setValue(CodedImage(redPng));
        QVERIFY(item.modified);
        std::unique_ptr<TagItem> copy(item.clone(nullptr));
        QVERIFY(static_cast<ArtworkTagItem*>(copy.get())->modified);
    }

    void equality()
    {
        ArtworkTagItem const item(CodedImage(redPng), ArtworkTagType::FrontCover, QStringLiteral("Front"));
        ArtworkTagItem same(CodedImage(QByteArray(redPng)), ArtworkTagType::FrontCover, QStringLiteral("Front"));
        // The base path and the modified flag do not count in a comparison.
        same.basePath = _audio;
        same.modified = true;
        QVERIFY(item.isEqual(&same));
        ArtworkTagItem linked(_audio, QStringLiteral("cover.png"), ArtworkTagType::FrontCover, QStringLiteral("Front"));
        QCOMPARE(linked.image.data(), redPng);
        // Same bytes, type and description, but one is linked and the other embedded. Both
        // directions are tested, as the comparison has to be symmetric.
        QVERIFY(!item.isEqual(&linked));
        QVERIFY(!linked.isEqual(&item));
        ArtworkTagItem otherType(CodedImage(redPng), ArtworkTagType::BackCover, QStringLiteral("Front"));
        QVERIFY(!item.isEqual(&otherType));
        // Descriptions compare with case: "front" is not "Front".
        ArtworkTagItem otherDescription(CodedImage(redPng), ArtworkTagType::FrontCover, QStringLiteral("front"));
        QVERIFY(!item.isEqual(&otherDescription));
        ArtworkTagItem otherBytes(CodedImage(bluePng), ArtworkTagType::FrontCover, QStringLiteral("Front"));
        QVERIFY(!item.isEqual(&otherBytes));

        std::unique_ptr<TagItem> copy(linked.clone(nullptr));
        auto const* linkedCopy = static_cast<ArtworkTagItem const*>(copy.get());
        QVERIFY(linkedCopy->isEqual(&linked));
        QCOMPARE(linkedCopy->basePath, _audio);
        QCOMPARE(linkedCopy->image.data().constData(), linked.image.data().constData());
    }

    void imageFilePath_data()
    {
        QTest::addColumn<QString>("basePath");
        QTest::addColumn<QString>("fileName");
        // An empty path means that the name is refused.
        QTest::addColumn<QString>("path");
        QString const album = _folder + QStringLiteral("/album");
        // If the base path is an existing folder, it is used itself; for an audio file, present or
        // gone, its parent folder is.
        QTest::newRow("beside the audio file") << _audio << "cover.png" << album + "/cover.png";
        QTest::newRow("in the folder itself") << album << "cover.png" << album + "/cover.png";
        QTest::newRow("beside a missing audio file") << album + "/gone.mp3" << "cover.png" << album + "/cover.png";
        QTest::newRow("cleaned") << _audio << "./covers//back.png" << album + "/covers/back.png";
        // Neither the file nor the folder "new" exists, and the path is still given, so pictures
        // can be written to new places.
        QTest::newRow("file still to be made") << _audio << "new/front.jpg" << album + "/new/front.jpg";
        QTest::newRow("absolute inside, not cleaned") << _audio << album + "/./cover.png" << album + "/./cover.png";
        QTest::newRow("link to a file inside") << _audio << "alias.png" << album + "/alias.png";
        QTest::newRow("empty base path") << QString() << "cover.png" << "";
        // With no base path there is no folder to be inside of, so an absolute path is refused as
        // well.
        QTest::newRow("absolute, empty base path") << QString() << album + "/cover.png" << "";
        QTest::newRow("absolute outside") << _audio << _folder + "/outside/secret.png" << "";
        QTest::newRow("parent folder") << _audio << "../outside/secret.png" << "";
        // Refused although it would end at the album's own cover.png: a parent part is enough.
        QTest::newRow("parent and back") << _audio << "covers/../cover.png" << "";
        // To a Unix file system " .. " with blanks is an ordinary name, yet it is refused like the
        // plain one.
        QTest::newRow("parent with blanks") << _audio << "covers/ .. /../outside/secret.png" << "";
        QTest::newRow("through a folder link") << _audio << "link/secret.png" << "";
        // The last part does not exist, so the folder part of the path has to be resolved for the
        // link to show.
        QTest::newRow("new file through a folder link") << _audio << "link/new.png" << "";
        QTest::newRow("file link leading out") << _audio << "leak.png" << "";
        // Opening such a link for writing would create its target, here in the outside folder.
        QTest::newRow("dangling link") << _audio << "dangling.png" << "";
        QTest::newRow("drive path") << _audio << "C:/covers/front.jpg" << "";
        QTest::newRow("the folder itself") << _audio << "." << "";
    }

    // Linked files are looked for only inside the audio file's folder.
    void imageFilePath()
    {
        QFETCH(QString, basePath);
        QFETCH(QString, fileName);
        QFETCH(QString, path);
        QCOMPARE(ArtworkTagItem::imageFilePath(basePath, fileName), path);
    }

    void linkedReading_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        // Tells whether a warning is logged. A file that is merely missing gives an empty picture
        // without one.
        QTest::addColumn<bool>("refused");
        QTest::newRow("beside the audio file") << "cover.png" << redPng << false;
        QTest::newRow("in a subfolder") << "covers/back.png" << bluePng << false;
        QTest::newRow("missing") << "front.png" << QByteArray() << false;
        QTest::newRow("outside") << "../outside/secret.png" << QByteArray() << true;
        QTest::newRow("through a link") << "leak.png" << QByteArray() << true;
        // From here on the targets lie inside the audio file's folder; they are refused for what
        // they are, not for where they are.
        QTest::newRow("the audio file itself") << "01 track.mp3" << QByteArray() << true;
        QTest::newRow("not an image file") << "notes.txt" << QByteArray() << true;
        QTest::newRow("a folder named as a picture") << "folder.png" << QByteArray() << true;
    }

    void linkedReading()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        // Has to exist before the item, whose constructor reads the file and logs the warning.
        BufferedLogger logger;
        ArtworkTagItem item(_audio, fileName, ArtworkTagType::Media, QStringLiteral("disc"));
        QCOMPARE(item.image.data(), bytes);
        // The link survives a refused or failed read: name and base path are kept as given.
        QCOMPARE(item.fileName, fileName);
        QCOMPARE(item.basePath, _audio);
        QCOMPARE(item.artworkType, ArtworkTagType::Media);
        QCOMPARE(item.description, QStringLiteral("disc"));
        QVERIFY(!item.modified);
        QCOMPARE(logger.containsId(refusedLinkWarning), refused);
        // An empty linked picture is still not an empty embedded one.
        ArtworkTagItem embedded(CodedImage(bytes), ArtworkTagType::Media, QStringLiteral("disc"));
        QVERIFY(!item.isEqual(&embedded));
    }

    void embeddedIsNeverWritten()
    {
        QTemporaryDir dir;
        ArtworkTagItem item(CodedImage(redPng), ArtworkTagType::FrontCover, QString());
        // Set by hand, so that the absent file name is what prevents the write, not an unchanged
        // picture.
        item.modified = true;
        item.updateLinkedArtwork_E(dir.path() + QStringLiteral("/a.mp3"));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void linkedWriting()
    {
        QTemporaryDir dir;
        QString const audio = dir.path() + QStringLiteral("/a.mp3");
        QString const cover = dir.path() + QStringLiteral("/cover.png");
        writeFile(cover, redPng);
        // The constructor reads the file, so the cover had to be written first.
        ArtworkTagItem item(audio, QStringLiteral("cover.png"), ArtworkTagType::FrontCover, QString());
        QCOMPARE(item.image.data(), redPng);

        // Unchanged: the file is left alone, also when another program has changed it since.
        writeFile(cover, bluePng + "more");
        item.updateLinkedArtwork_E(audio);
        QCOMPARE(readFile(cover), bluePng + "more");

        // Changed: written, and then up to date.
        item.setValue(CodedImage(bluePng));
        item.updateLinkedArtwork_E(audio);
        QCOMPARE(readFile(cover), bluePng);
        QVERIFY(!item.modified);
        writeFile(cover, redPng);
        item.updateLinkedArtwork_E(audio);
        QCOMPARE(readFile(cover), redPng);

        // Removed by someone else: made again.
        QVERIFY(QFile::remove(cover));
        // The item is not modified here: a missing file is reason enough to write.
        item.updateLinkedArtwork_E(audio);
        QCOMPARE(readFile(cover), bluePng);
    }

    // Saved elsewhere, the picture goes beside the new audio file, every time, since the item
    // still belongs to its old place.
    void linkedWritingElsewhere()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("copy")));
        QString const audio = dir.path() + QStringLiteral("/a.mp3");
        QString const copy = dir.path() + QStringLiteral("/copy/a.mp3");
        writeFile(dir.path() + QStringLiteral("/cover.png"), redPng);
        ArtworkTagItem item(audio, QStringLiteral("cover.png"), ArtworkTagType::FrontCover, QString());
        item.updateLinkedArtwork_E(copy);
        QCOMPARE(readFile(dir.path() + QStringLiteral("/copy/cover.png")), redPng);
        QCOMPARE(item.basePath, audio);
        // The file exists and the item is not modified, so neither of those reasons explains the
        // red picture below; the different folder does.
        writeFile(dir.path() + QStringLiteral("/copy/cover.png"), bluePng);
        item.updateLinkedArtwork_E(copy);
        QCOMPARE(readFile(dir.path() + QStringLiteral("/copy/cover.png")), redPng);
    }

    // A picture that could not be read is never written over its file.
    void emptyPictureNotWritten()
    {
        QTemporaryDir dir;
        QString const audio = dir.path() + QStringLiteral("/a.mp3");
        // Built before the file exists, so the picture is empty.
        ArtworkTagItem item(audio, QStringLiteral("cover.png"), ArtworkTagType::FrontCover, QString());
        QVERIFY(item.isEmpty());
        writeFile(dir.path() + QStringLiteral("/cover.png"), redPng);
        item.modified = true;
        item.updateLinkedArtwork_E(audio);
        QCOMPARE(readFile(dir.path() + QStringLiteral("/cover.png")), redPng);
        // An empty picture ends the call without an error even here; with a picture, an empty base
        // path throws, as refusedTargets shows.
        item.updateLinkedArtwork_E(QString());
    }

    void refusedTargets_data()
    {
        QTest::addColumn<QString>("basePath");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("parent folder") << _audio << "../outside/secret.png";
        QTest::newRow("absolute outside") << _audio << _folder + "/outside/secret.png";
        QTest::newRow("through a link") << _audio << "link/secret.png";
        QTest::newRow("empty base path") << QString() << "cover.png";
        QTest::newRow("the audio file itself") << _audio << "01 track.mp3";
        QTest::newRow("not an image file") << _audio << "notes.txt";
    }

    void refusedTargets()
    {
        QFETCH(QString, basePath);
        QFETCH(QString, fileName);
        // Embedded first, with the file name set afterwards: built as a link, the item would have
        // been left without a picture on reading and have nothing to write.
        ArtworkTagItem item(CodedImage(redPng), ArtworkTagType::FrontCover, QString());
        item.fileName = fileName;
        item.modified = true;
        try {
            item.updateLinkedArtwork_E(basePath);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), refusedLinkWriteError);
        }
        // The refusal must not mark the picture as saved.
        QVERIFY(item.modified);
        QCOMPARE(readFile(_folder + QStringLiteral("/outside/secret.png")), bluePng);
        QCOMPARE(readFile(_audio), QByteArray("audio"));
    }

    // After a failed write the picture still counts as changed, so the next save tries again.
    void failedWriteStaysModified()
    {
        QTemporaryDir dir;
        QString const audio = dir.path() + QStringLiteral("/a.mp3");
        QString const cover = dir.path() + QStringLiteral("/cover.png");
        writeFile(cover, redPng);
        ArtworkTagItem item(audio, QStringLiteral("cover.png"), ArtworkTagType::FrontCover, QString());
        item.setValue(CodedImage(bluePng));
        QVERIFY(QFile::remove(cover));
        // A folder in the file's place makes the write fail for root too, which permissions would
        // not.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cover.png")));
        QVERIFY_EXCEPTION_THROWN(item.updateLinkedArtwork_E(audio), Exception);
        QVERIFY(item.modified);
        QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("cover.png")));
        // With a file in place again, the write below can come only from the modified flag, not
        // from the rule for missing files.
        writeFile(cover, redPng);
        item.updateLinkedArtwork_E(audio);
        QCOMPARE(readFile(cover), bluePng);
    }
};

BRINDLE_TEST(TestArtworkTagItem)
#include "TestArtworkTagItem.moc"
