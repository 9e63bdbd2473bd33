/*
 * Sends whole ASF files held in memory through writeTags_E() and reads them back, comparing bytes,
 * object order and sizes. The padding rule is checked first as a plain function and then by its
 * effect on the file size, since the room left by removed objects decides whether a file can keep
 * its length. The write and read helpers each use a fresh MemoryStream, so nothing but the bytes
 * connects a save with the read after it. The round trip of all fields takes its types from the
 * format's own list, so a newly supported type joins the test by itself.
 */
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/asf/AsfObject.h"
#include "quillkit/containers/asf/AsfStreamIo.h"
#include "quillkit/containers/asf/AsfUuids.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TimedTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/containers/AsfFixtures.h"
#include "tests/quillkit/containers/AsfTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

#include <memory>

using namespace AsfFixtures;

namespace {

// One item of every type the format writes, each with a value it can hold exactly.
void fillEveryWrittenType(AudioTag* tag)
{
    // A type added to this list ends up in the default case below. It needs a case of its own if a
    // plain boolean, number or text is not a valid value for it.
    QList<TagItemType> const written = AsfStreamIo::instance()->supportedTags();
    for (TagItemType type : written) {
        TagItem* item = nullptr;
        switch (type) {
        case TagItemType::Artwork: {
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(Qt::blue);
            CodedImage picture;
            // PNG is lossless, so the decoded picture can equal the one put in.
            picture.setFormat(QStringLiteral("PNG"));
            picture.setImage(image);
            item = new ArtworkTagItem(picture, ArtworkTagType::BackCover, QStringLiteral("Back"));
            break;
        }
        case TagItemType::Comment:
            item = new CommentTagItem(QStringLiteral("made up"), QString(), QLocale::English);
            break;
        case TagItemType::Lyrics:
            item = new LyricsTagItem(QStringLiteral("one\ntwo"), QString(), QLocale::English);
            break;
        case TagItemType::DiscToc: {
            QString const toc = QStringLiteral("2+96+3A4F+8A2C");
            item = DiscTocTagItem::fromTocString_E(toc, nullptr);
            break;
        }
        case TagItemType::EncodingDate:
            item = new EncodingDateTagItem(PartialDateTime(QStringLiteral("2021-02-17T16:05:09:250"),
                                                           DateTimeTagItem::dataDateFormat));
            break;
        case TagItemType::OriginalReleaseDate:
            item = new OriginalReleaseDateTagItem(PartialDateTime(QStringLiteral("2001-05-03"), QStringLiteral("yyyy-MM-dd")));
            break;
        case TagItemType::ReleaseDate:
            item = new ReleaseDateTagItem(PartialDateTime(QStringLiteral("2004"), QStringLiteral("yyyy")));
            break;
        case TagItemType::Language:
            item = new LanguageTagItem(QLocale::German);
            break;
        case TagItemType::ReleaseCountry:
            item = new ReleaseCountryTagItem(QLocale::NewZealand);
            break;
        case TagItemType::Script:
            item = new ScriptTagItem(QLocale::LatinScript);
            break;
        case TagItemType::Rating:
            // The rating has to come back equal, so it is a whole number of 98ths.
            item = new RatingTagItem(54.0 / 98);
            break;
        case TagItemType::SynchronizedLyrics: {
            auto* lyrics = new SynchronizedLyricsTagItem();
            lyrics->description = QStringLiteral("verse");
            lyrics->phrases = {{QStringLiteral("first"), 1000}, {QStringLiteral("second"), 2000}};
            item = lyrics;
            break;
        }
        case TagItemType::UserDefinedText:
            item = new UserDefinedTextTagItem(QStringLiteral("Calm"), QStringLiteral("Mood Board"));
            break;
        case TagItemType::UserDefinedLink:
            item = new UserDefinedLinkTagItem(QStringLiteral("http://example.org"), QStringLiteral("Home"));
            break;
        case TagItemType::UnknownAsfData: {
            // 70000 bytes are more than a 16-bit length can express (65535 at most), which sends
            // this value to the Metadata Library.
            auto* data = new UnknownAsfDataTagItem(QStringLiteral("Custom Data"), QByteArray(70000, 'd'));
            data->asfDataType = 1;
            item = data;
            break;
        }
        case TagItemType::UnknownAsfString: {
            auto* text = new UnknownAsfStringTagItem(QStringLiteral("Custom Text"), QStringLiteral("per stream"));
            // A stream number and a language index make this the second record that has to go to
            // the Metadata Library. The count checked at the end of the round trip test depends on
            // these two items.
            text->streamNumber = 1;
            text->languageIndex = 2;
            item = text;
            break;
        }
        case TagItemType::Copyright:
            tag->appendTagItem(new CopyrightTagItem(QStringLiteral("https://rights.example")));
            item = new CopyrightTagItem(QStringLiteral("2004 Paper Harbours"));
            break;
        // The item stays null, so nothing is appended for this type.
        case TagItemType::VolumeAdjustment:
            break;
        default:
            // Values are derived from the type number, which keeps them apart: a text type
            // numbered 104 gets "text 104", an integer type numbered 108 gets 300 - 108 = 192. Two
            // fields swapped on writing or reading would therefore show up as unequal items.
            item = TagItem::create(type, nullptr);
            if (item->dataType() == TagItemDataType::Boolean)
                item->setValue(true);
            else if (item->dataType() == TagItemDataType::Integer)
                // Numbers below their counts, so that "number/count" keeps its order.
                item->setValue(300 - int(type));
            else
                item->setValue(QStringLiteral("text %1").arg(int(type)));
            break;
        }
        if (item)
            tag->appendTagItem(item);
    }
}

} // namespace

// Whole Headers rewritten: what is removed and added, the padding rule, the sizes after a save,
// and every written field read back.
class TestAsfTagWriting : public QObject
{
    Q_OBJECT

    AsfStreamIo const* io = AsfStreamIo::instance();

    QByteArray write(QByteArray const& bytes, AudioTag const* tag, AudioTaggingOptions const* options = nullptr,
                     QList<AudioTagType> const& types = {})
    {
        // The bytes are returned as they are after the call, whether or not it changed them. A
        // null tag asks for the tag to be removed, and an empty type list lets the write go ahead.
        MemoryStream stream(bytes, QIODevice::ReadWrite);
        io->writeTags_E(&stream, tag, types, options);
        return stream.data_E();
    }

    std::unique_ptr<AudioTag> read(QByteArray const& bytes)
    {
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        // value(0) gives null when no tag was read, where at(0) would assert.
        QList<AudioTag*> const tags = io->readTags_E(&stream, {}, nullptr, nullptr);
        return std::unique_ptr<AudioTag>(tags.value(0));
    }

    // The top-level nodes with their children, as "GUID size" lines, indented by depth.
    QStringList outline(QByteArray const& bytes)
    {
        QObject owner;
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        QStringList lines;
        // The walk calls itself for the children. A std::function has a name to capture by
        // reference, which a lambda held in an auto variable could not use in its own initializer.
        std::function<void(QList<AsfObject*> const&, int)> walk = [&](QList<AsfObject*> const& nodes, int depth) {
            for (AsfObject const* node : nodes) {
                // The first eight digits of the GUID are enough to tell the objects in these tests
                // apart.
                lines << QString(depth * 2, QLatin1Char(' ')) + node->id.toString(QUuid::WithoutBraces).left(8) + ' '
                             + QString::number(node->size);
                walk(node->children, depth + 1);
            }
        };
        walk(io->readObjectTree_E(&stream, bytes.size(), 0, &owner), 0);
        return lines;
    }

private slots:
    void paddingSize_data()
    {
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");
        QTest::addColumn<int>("preferred");
        QTest::addColumn<int>("padding");
        // What counts is oldSize - newSize. Nothing freed needs no padding; 24 to 8192 bytes freed
        // are filled exactly, so the file keeps its length; in the other cases the preferred size
        // is used, because the rest of the file has to move anyway.
        QTest::addRow("unchanged") << 1000 << 1000 << 2048 << 0;
        // 10 free bytes cannot hold a Padding object, whose GUID and size field take 24. The new
        // Header is thus 990 + 2048 = 3038 bytes long.
        QTest::addRow("10 bytes smaller") << 1000 << 990 << 2048 << 2048;
        QTest::addRow("grown") << 1000 << 1100 << 2048 << 2048;
        QTest::addRow("grown without padding") << 1000 << 1100 << 0 << 0;
        // The smallest gap that can be filled: a Padding object without a body.
        QTest::addRow("24 bytes freed") << 1000 << 976 << 2048 << 24;
        // 10000 - 1808 = 8192, the largest gap that is still kept as padding.
        QTest::addRow("maximum freed") << 10000 << 1808 << 2048 << 8192;
        // The 10000 bytes freed are over the limit, so the file shrinks and gets just the
        // preferred padding.
        QTest::addRow("more than the maximum freed") << 11000 << 1000 << 2048 << 2048;
        // A negative preference gives the smallest Padding object, unlike 0, which gives none.
        QTest::addRow("negative preferred size") << 1000 << 1100 << -5 << 24;
    }

    void paddingSize()
    {
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        QFETCH(int, preferred);
        QFETCH(int, padding);
        AsfStreamIo::Options options;
        options.preferredPaddingSize = preferred;
        QCOMPARE(AsfStreamIo::paddingSize(oldSize, newSize, options), qint64(padding));
    }

    void fileSizeChange_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("preferred");
        QTest::addColumn<int>("sizeChange");
        // " Long" is five UTF-16 characters, so replacing this title with "Night Tram" frees 10
        // bytes, too few for a Padding object.
        QByteArray const longTitle =
            file({extendedContentDescription({descriptor("Title", 0, utf16("Night Tram Long"))})});
        // Measured on the fixture's object, so the expected growth follows its layout and not a
        // fixed number.
        int const titleObject = extendedContentDescription({descriptor("Title", 0, utf16("Night Tram"))}).size();

        QTest::addRow("delete: the freed space becomes padding") << longTitle << QString() << 2048 << 0;
        // 10 bytes less title and 2048 bytes of new padding: 2048 - 10 = 2038.
        QTest::addRow("10 bytes smaller: preferred padding") << longTitle << "Night Tram" << 2048 << 2038;
        // The old padding counts as free space too. 10000 is over the 8192 limit, so the change is
        // 2048 - 10000 = -7952.
        QTest::addRow("10000 bytes freed: preferred padding") << file({padding(10000)}) << QString() << 2048 << -7952;
        // This Padding gets no node in the tree, so its bytes have to be accounted for through the
        // Header's size. Overlooking them would change the file's length.
        QTest::addRow("24-byte padding ending the Header kept") << file({padding(24)}) << QString() << 2048 << 0;
        QTest::addRow("grown with padding") << file({}) << "Night Tram" << 2048 << titleObject + 2048;
        QTest::addRow("grown without padding") << file({}) << "Night Tram" << 0 << titleObject;
    }

    void fileSizeChange()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, title);
        QFETCH(int, preferred);
        QFETCH(int, sizeChange);
        AudioTaggingOptions options;
        options.asf.preferredPaddingSize = preferred;
        std::unique_ptr<AudioTag> tag;
        // Only a null title leaves the tag pointer null, which is the request to delete; an empty
        // but non-null string would still build a tag.
        if (!title.isNull()) {
            tag.reset(new AudioTag);
            tag->appendTagItem(new TitleTagItem(title));
        }
        QByteArray const output = write(input, tag.get(), &options);
        QCOMPARE(output.size() - input.size(), sizeChange);
        // The Data object comes through untouched, and the header sizes fit the new file.
        QByteArray const data = input.mid(input.indexOf(guid(AsfUuids::uuidData)));
        QVERIFY(output.endsWith(data));
        // The Header's size field at offset 16 has to cover everything before the Data object.
        QCOMPARE(qFromLittleEndian<quint64>(output.constData() + 16), quint64(output.size() - data.size()));
        int const fileProperties = output.indexOf(guid(AsfUuids::uuidFileProperties));
        // In File Properties the file size follows 24 bytes of GUID and object size and 16 bytes
        // of file id. It goes stale whenever the Header changes length, so a save has to rewrite
        // it.
        QCOMPARE(qFromLittleEndian<quint64>(output.constData() + fileProperties + 24 + 16), quint64(output.size()));
        QCOMPARE(AsfTestSupport::describe(read(output).get()),
                 title.isNull() ? QStringList() : QStringList{"104 " + title});
    }

    void writeReplacesTagObjectsAndKeepsTheRest()
    {
        // Old tag data is spread over all the places it can occupy in this file, in the Header and
        // in the Header Extension, with Padding at both levels. The "codecs" object is no tag
        // object and has to survive.
        QByteArray const input =
            file({contentDescription("Old", "Old", "", "", ""), branding("", "", "x"), padding(100),
                  extendedContentDescription({descriptor("WM/Mood", 0, utf16("Old"))}),
                  object(QUuid(0x86D15240, 0x311D, 0x11D0, 0xA3, 0xA4, 0x00, 0xA0, 0xC9, 0x03, 0x48, 0xF6), "codecs")},
                 {metadata({libraryRecord(0, 1, "Old", 0, utf16("x"))}), padding(40),
                  metadataLibrary({libraryRecord(1, 0, "Old", 0, utf16("y"))})});
        AudioTag tag;
        tag.appendTagItem(new TitleTagItem(QStringLiteral("Night Tram")));
        // The stream number sends this item to the Metadata Library, while the title goes to the
        // Extended Content Description.
        auto* perStream = new UnknownAsfStringTagItem(QStringLiteral("Custom"), QStringLiteral("v"));
        perStream->streamNumber = 1;
        tag.appendTagItem(perStream);
        QByteArray const output = write(input, &tag);

        QString const ecd = AsfUuids::uuidExtendedContentDescription.toString(QUuid::WithoutBraces).left(8);
        QString const library = AsfUuids::uuidMetadataLibrary.toString(QUuid::WithoutBraces).left(8);
        QString const paddingId = AsfUuids::uuidPadding.toString(QUuid::WithoutBraces).left(8);
        QStringList const lines = outline(output);
        QStringList ids;
        // Cuts off the size after the last space but keeps the leading spaces, which show the
        // depth.
        for (QString const& line : lines)
            ids << line.section(QLatin1Char(' '), 0, -2);
        QCOMPARE(ids, (QStringList{"75b22630", "  8cabdca1", "  5fbf03b5", "    " + library, "  b7dc0791",
                                   "  86d15240", "  " + ecd, "  " + paddingId, "75b22636"}));
        // The old tag objects and Padding left more room than the new ones need, and the closing
        // Padding takes up the rest.
        QCOMPARE(output.size(), input.size());
        // The child count sits right after the Header's 24 bytes of GUID and size: three objects
        // from the fixture, the codecs object, the new description and the Padding.
        QCOMPARE(qFromLittleEndian<quint32>(output.constData() + 24), 6u);
        QCOMPARE(AsfTestSupport::describe(read(output).get()),
                 (QStringList{"111 Custom lang=0 stream=1 v", "104 Night Tram"}));

        // An unchanged tag written again gives the same bytes.
        std::unique_ptr<AudioTag> again = read(output);
        // This also holds for the padding: with tag objects of the same size, the room left over
        // equals the old Padding.
        QCOMPARE(write(output, again.get()), output);
    }

    void typesWithoutAsfLeaveTheFileAlone()
    {
        QByteArray const input = file({extendedContentDescription({descriptor("Title", 0, utf16("Old"))})});
        AudioTag tag;
        tag.appendTagItem(new TitleTagItem(QStringLiteral("New")));
        QCOMPARE(write(input, &tag, nullptr, {AudioTagType::Id3v1}), input);
        // All does not stand for ASF here; a type list that is not empty has to name Asf itself.
        QCOMPARE(write(input, &tag, nullptr, {AudioTagType::All}), input);
        // These bytes are no ASF file and would make the write throw if they were parsed, so the
        // type list has to be checked first.
        QCOMPARE(write(QByteArray(60, 'x'), &tag, nullptr, {AudioTagType::Id3v1}), QByteArray(60, 'x'));
        QCOMPARE(AsfTestSupport::describe(read(write(input, &tag, nullptr, {AudioTagType::Asf})).get()),
                 QStringList{"104 New"});
    }

    void filesThatCannotBeWrittenStayUnchanged_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<unsigned int>("error");
        // Being readable is not enough: this Header passes the checks on reading, but a save also
        // needs a Header Extension among the Header's children and a Data object outside the
        // Header.
        QTest::addRow("no Header Extension")
            << header({fileProperties(0, 0, 0)}) + dataObject(10) << AsfStreamIo::notWritableAsfFileId;
        QTest::addRow("Header Extension outside the Header")
            << header({fileProperties(0, 0, 0)}) + extendedHeader() + dataObject(10) << AsfStreamIo::notWritableAsfFileId;
        QTest::addRow("Data object inside the Header")
            << header({extendedHeader(), dataObject(10)}) << AsfStreamIo::notWritableAsfFileId;
        QTest::addRow("not ASF") << QByteArray(100, 'x') << AsfStreamIo::notAsfFileId;
    }

    void filesThatCannotBeWrittenStayUnchanged()
    {
        QFETCH(QByteArray, input);
        QFETCH(unsigned int, error);
        AudioTag tag;
        tag.appendTagItem(new TitleTagItem(QStringLiteral("New")));
        MemoryStream stream(input, QIODevice::ReadWrite);
        try {
            // The checks have to come before the first byte is written, or the comparison with the
            // input below would fail.
            io->writeTags_E(&stream, &tag, {}, nullptr);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), error);
        }
        QCOMPARE(stream.data_E(), input);
    }

    // Every type the format writes comes back: each item written is read as an equal item, and
    // every item read is one of them or a shortened copy (the year written beside a full date).
    void everyWrittenFieldIsReadBack()
    {
        AudioTag tag;
        fillEveryWrittenType(&tag);
        QByteArray const output = write(file({}), &tag);
        std::unique_ptr<AudioTag> back = read(output);
        QVERIFY(back);
        for (TagItem const* item : tag.tagItems()) {
            bool const found = std::any_of(back->tagItems().cbegin(), back->tagItems().cend(),
                                           [item](TagItem const* other) { return other->isEqual(item); });
            if (!found)
                qWarning() << "read back:" << AsfTestSupport::describe(back.get());
            QVERIFY2(found, qPrintable(AsfTestSupport::describe(item)));
        }
        for (TagItem const* item : back->tagItems()) {
            // The direction matters: the item read may be the shorter one, so a bare year passes
            // beside the full date it came from. Asking the other way round would accept values
            // the tag never held.
            bool const known = std::any_of(tag.tagItems().cbegin(), tag.tagItems().cend(), [item](TagItem const* other) {
                return other->isEqual(item) || item->isTruncationOf(other);
            });
            QVERIFY2(known, qPrintable(AsfTestSupport::describe(item)));
        }
        // Values over 64 KiB and records of a stream or language go to the Metadata Library.
        QList<AsfObject*> found;
        QObject owner;
        MemoryStream stream(output, QIODevice::ReadOnly);
        QList<AsfObject*> const tree = io->readObjectTree_E(&stream, output.size(), 0, &owner);
        QList<AsfObject*> const libraries = AsfStreamIo::findObjects(tree, AsfUuids::uuidMetadataLibrary);
        QCOMPARE(libraries.size(), 1);
        // The library's data starts with a 16-bit record count. The two records are the 70000-byte
        // value and the text with its own stream and language.
        QCOMPARE(qFromLittleEndian<quint16>(libraries.first()->data.constData()), quint16(2));
        // Read back through the audio stream's tidying (which drops the copies), the tag writes
        // the same bytes again.
        back->clean();
        // Equal bytes also mean that the fields are written in the same order when the tag comes
        // from a file and not from the code above.
        QCOMPARE(write(output, back.get()), output);
    }
};

BRINDLE_TEST(TestAsfTagWriting)
#include "TestAsfTagWriting.moc"
