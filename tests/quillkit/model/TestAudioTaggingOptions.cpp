/*
 * Checks how audio tagging options are read from the settings and written back to them. Before
 * each test, init installs a defaults document and a user document without keys; a test then loads
 * or writes single values, reads the whole record again and compares it with the built-in
 * defaults. Plain options are compared in a loop over one table that pairs each settings key with
 * a getter, while the written tag types, a map of lists, are compared as short texts. Settings are
 * state shared by all tests, so each test counts on init having run first.
 */
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>

namespace {

using Map = AudioTaggingOptions::WrittenTagTypeMap;

// Ties a settings key to the option it fills. All options become int, so one loop can compare
// flags, numbers and enum values alike. The key is a plain C string because QVERIFY2 takes its
// message in that form and so names the field that failed.
struct Field
{
    char const* key; // below "tagging"
    // Flags come out as 0 or 1, which is why the expected values of flag rows are written as
    // numbers.
    std::function<int(AudioTaggingOptions const&)> value;
};

// Every option read from the settings, by its key.
QList<Field> const& fields()
{
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid. Key and member names differ in places: "multiArtistsInExtraField" fills
    // multipleArtistsInExtraFieldOnly, and "id3v2/iTunesTags" fills useIncompatibleItunesTags. A
    // new option needs a line here, or the loops below do not compare it.
    static QList<Field> const list = {
        {"updateModificationDate", [](auto const& o) { return int(o.updateModificationDate); }},
        {"updateTaggingDate", [](auto const& o) { return int(o.updateTaggingDate); }},
        {"updateWriteProtectedFiles", [](auto const& o) { return int(o.updateWriteProtectedFiles); }},
        {"multiArtistsInExtraField", [](auto const& o) { return int(o.multipleArtistsInExtraFieldOnly); }},
        {"aiff/maximumPaddingSize", [](auto const& o) { return o.aiff.maximumPaddingSize; }},
        {"aiff/id3Version", [](auto const& o) { return o.aiff.id3Version; }},
        {"aiff/id3TextEncoding", [](auto const& o) { return o.aiff.id3TextEncoding; }},
        {"asf/preferredPaddingSize", [](auto const& o) { return o.asf.preferredPaddingSize; }},
        {"asf/maximumPaddingSize", [](auto const& o) { return o.asf.maximumPaddingSize; }},
        {"asf/writeCountSeparately", [](auto const& o) { return int(o.asf.writeTrackAndDiscCountSeparately); }},
        {"flac/preferredPaddingSize", [](auto const& o) { return o.flac.preferredPaddingSize; }},
        {"flac/maximumPaddingSize", [](auto const& o) { return o.flac.maximumPaddingSize; }},
        {"mp4/preferredPaddingSize", [](auto const& o) { return o.mp4.preferredPaddingSize; }},
        {"mp4/maximumPaddingSize", [](auto const& o) { return o.mp4.maximumPaddingSize; }},
        {"riff/maximumPaddingSize", [](auto const& o) { return o.riff.maximumPaddingSize; }},
        {"riff/id3Version", [](auto const& o) { return o.riff.id3Version; }},
        {"riff/id3TextEncoding", [](auto const& o) { return o.riff.id3TextEncoding; }},
        {"opus/preferredPaddingSize", [](auto const& o) { return o.opus.preferredPaddingSize; }},
        {"opus/maximumPaddingSize", [](auto const& o) { return o.opus.maximumPaddingSize; }},
        {"speex/coverArtType", [](auto const& o) { return o.speex.coverArtType; }},
        {"vorbis/coverArtType", [](auto const& o) { return o.vorbis.coverArtType; }},
        {"id3v1/textEncoding", [](auto const& o) { return o.id3v1.textEncoding; }},
        {"id3v2/version", [](auto const& o) { return o.id3v2.version; }},
        {"id3v2/textEncoding", [](auto const& o) { return o.id3v2.textEncoding; }},
        {"id3v2/useUnsync", [](auto const& o) { return int(o.id3v2.useUnsync); }},
        {"id3v2/iTunesTags", [](auto const& o) { return int(o.id3v2.useIncompatibleItunesTags); }},
        {"id3v2/preferredPaddingSize", [](auto const& o) { return o.id3v2.preferredPaddingSize; }},
        {"id3v2/maximumPaddingSize", [](auto const& o) { return o.id3v2.maximumPaddingSize; }},
        {"vorbisComment/coverArtType", [](auto const& o) { return int(o.vorbisComment.coverArtType); }},
    };
    return list;
}

// The full path, as the direct calls for tag types and Settings need it. loadUserSettings adds
// "tagging" itself and takes only "writtenTagTypes".
QString writtenKey()
{
    return QStringLiteral("tagging/writtenTagTypes");
}

// "T:U" per tag format of the stream type's list, joined by blanks.
QString listText(Map const& map, int streamType)
{
    // A stream type without a list gives an empty text, since value() then returns an empty list
    // and adds nothing to the map. The order of the list is kept, so comparing texts also checks
    // the order of the formats.
    QStringList texts;
    for (WrittenTagType const& written : map.value(static_cast<AudioStreamType>(streamType)))
        texts.append(QStringLiteral("%1:%2").arg(int(written.type)).arg(int(written.updateType)));
    return texts.join(QLatin1Char(' '));
}

} // namespace

// QtTest runs the private slots as tests and feeds each from the slot of the same name ending in
// _data, if there is one. loadUserSettings is a plain private method, so it is not taken for a
// test.
class TestAudioTaggingOptions : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and removes its files with it. Every load overwrites the
    // same settings.xml in it.
    QTemporaryDir _dir;

    // Loads a user settings document holding the given keys below "tagging".
    void loadUserSettings(QMap<QString, QString> const& values)
    {
        // The document is put together as text, one line for each key. For example,
        // "aiff/id3Version" with "4" becomes <aiff><id3Version>4</id3Version></aiff>. Each key
        // opens its own parent elements, so two keys below the same parent would give two such
        // elements.
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"3.0\">\n<tagging>\n");
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            QStringList const parts = it.key().split(QLatin1Char('/'));
            for (QString const& part : parts)
                xml += QStringLiteral("<%1>").arg(part);
            // Escapes characters such as < and &, so a value cannot break the document's
            // structure.
            xml += it.value().toHtmlEscaped();
            // Closes the elements from the innermost outwards, as XML demands.
            for (int i = parts.size() - 1; i >= 0; --i)
                xml += QStringLiteral("</%1>").arg(parts[i]);
            xml += QLatin1Char('\n');
        }
        xml += QStringLiteral("</tagging>\n</settings>\n");
        QString const path = _dir.filePath(QStringLiteral("settings.xml"));
        QFile file(path);
        // When this fails, QVERIFY returns from this helper only; the calling test goes on,
        // already marked as failed.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml.toUtf8());
        // Closing flushes the text to disk before the settings are loaded from the path.
        file.close();
        Settings::load_E(path);
    }

private slots:
    // QtTest calls this before every test and every data row. The tests rely on the load of an
    // empty "tagging" element to drop what an earlier row loaded or wrote; otherwise the checks
    // that all other fields have their defaults would depend on the order of the rows.
    void init()
    {
        QVERIFY(_dir.isValid());
        Settings::defaultSettings() =
            XmlUtil::createDocumentFromFile_E(TestSupport::dataPath(QStringLiteral("model/tagging-defaults.xml")));
        loadUserSettings({});
    }

    // Pins some built-in defaults to literal values. Most other tests compare with
    // defaultOptions() itself and would not notice if a default changed.
    void defaultRecord()
    {
        AudioTaggingOptions const& options = AudioTaggingOptions::defaultOptions();
        QVERIFY(options.updateModificationDate);
        QVERIFY(options.updateTaggingDate);
        QVERIFY(!options.updateWriteProtectedFiles);
        QVERIFY(!options.multipleArtistsInExtraFieldOnly);
        QCOMPARE(options.aiff.maximumPaddingSize, 8192);
        QCOMPARE(options.asf.preferredPaddingSize, 2048);
        QCOMPARE(options.id3v1.textEncoding, 0);
        QCOMPARE(options.id3v2.version, 3);
        QCOMPARE(options.id3v2.textEncoding, 6);
        QCOMPARE(options.vorbisComment.coverArtType, VorbisCommentCoverArtType::MetadataBlockPicture);
        QCOMPARE(options.writtenTagTypes, AudioTaggingOptions::defaultWrittenTagTypes());
    }

    // Each list is written as listText prints it, tag type before update type. Update type 0
    // updates a tag, 1 keeps it and 2 removes it, so "2:0 3:0 4:2 5:2" means that tag types 2 and
    // 3 are updated while 4 and 5 are removed.
    void defaultWrittenTagTypes_data()
    {
        QTest::addColumn<int>("streamType");
        QTest::addColumn<QString>("list");
        QTest::newRow("other formats") << 0 << "";
        QTest::newRow("MPEG") << 1 << "2:0 3:0 4:2 5:2";
        QTest::newRow("Ogg") << 2 << "6:0";
        QTest::newRow("FLAC") << 3 << "6:0";
        QTest::newRow("Speex") << 4 << "6:0";
        QTest::newRow("ASF") << 5 << "7:0";
        QTest::newRow("MP4") << 6 << "8:0";
        QTest::newRow("Monkey's Audio") << 7 << "2:2 5:0";
        QTest::newRow("MusePack") << 8 << "2:2 5:0";
        QTest::newRow("WavPack") << 9 << "2:2 5:0";
        QTest::newRow("OptimFROG") << 10 << "2:2 5:0";
        QTest::newRow("TAK") << 11 << "5:0";
        QTest::newRow("True Audio") << 12 << "2:0 3:0 5:2";
        QTest::newRow("RIFF") << 13 << "9:0 3:0";
        QTest::newRow("AIFF") << 14 << "10:0 3:0";
        QTest::newRow("unused") << 15 << "";
        QTest::newRow("raw AAC") << 16 << "2:0 3:0";
    }

    // A stream type without formats must have no key at all, not a key with an empty list.
    // readsWrittenTagTypes compares the key lists and depends on that.
    void defaultWrittenTagTypes()
    {
        QFETCH(int, streamType);
        QFETCH(QString, list);
        Map const& map = AudioTaggingOptions::defaultWrittenTagTypes();
        QCOMPARE(listText(map, streamType), list);
        QCOMPARE(map.contains(static_cast<AudioStreamType>(streamType)), !list.isEmpty());
    }

    // The defaults document alone gives the default record.
    void readsTheDefaultsDocument()
    {
        // The user document has no keys here, so this proves that the XML defaults and the
        // defaults built into the code agree. Whoever changes one of them has to change the other.
        AudioTaggingOptions const options = AudioTaggingOptions::readFromSettings(QStringLiteral("tagging"));
        AudioTaggingOptions const& defaults = AudioTaggingOptions::defaultOptions();
        for (Field const& field : fields())
            QVERIFY2(field.value(options) == field.value(defaults), field.key);
        QCOMPARE(options.writtenTagTypes, defaults.writtenTagTypes);
    }

    // Each row stores one text below "tagging" and gives the int that its field must then hold.
    // The flag rows show that yes, on, true and 1 count as true, whatever the case and with blanks
    // around them.
    void readsOneKeyOverTheDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("yes") << "updateTaggingDate" << "yes" << 1;
        QTest::newRow("On with blanks") << "updateTaggingDate" << " On " << 1;
        // This flag is true by default, so the 0 shows that the text was read as false and not
        // ignored.
        QTest::newRow("2 is not true") << "updateTaggingDate" << "2" << 0;
        // An element that is present but empty overrides the default of true; only an absent key
        // falls back to it.
        QTest::newRow("empty flag") << "updateModificationDate" << "" << 0;
        QTest::newRow("protected files") << "updateWriteProtectedFiles" << "true" << 1;
        QTest::newRow("extra field") << "multiArtistsInExtraField" << "1" << 1;
        QTest::newRow("AIFF ID3 version") << "aiff/id3Version" << "4" << 4;
        QTest::newRow("ASF counts") << "asf/writeCountSeparately" << "TRUE" << 1;
        QTest::newRow("FLAC padding") << "flac/maximumPaddingSize" << "65536" << 65536;
        QTest::newRow("MP4 padding") << "mp4/preferredPaddingSize" << "0" << 0;
        QTest::newRow("RIFF encoding") << "riff/id3TextEncoding" << "1" << 1;
        QTest::newRow("Opus padding") << "opus/preferredPaddingSize" << "512" << 512;
        QTest::newRow("Speex pictures") << "speex/coverArtType" << "2" << 2;
        QTest::newRow("Vorbis pictures") << "vorbis/coverArtType" << "0" << 0;
        QTest::newRow("ID3v1 encoding") << "id3v1/textEncoding" << "0" << 0;
        QTest::newRow("ID3v2 version") << "id3v2/version" << "4" << 4;
        // Numbers are passed on as they stand, so code that uses the record cannot assume that the
        // version is a known one.
        QTest::newRow("no range check") << "id3v2/version" << "9" << 9;
        // Text that is no number reads as 0 and does not bring back the default.
        QTest::newRow("not a number") << "id3v2/maximumPaddingSize" << "lots" << 0;
        QTest::newRow("unsynchronisation") << "id3v2/useUnsync" << "on" << 1;
        QTest::newRow("iTunes frames") << "id3v2/iTunesTags" << "Yes" << 1;
        QTest::newRow("ID3v2 padding") << "id3v2/preferredPaddingSize" << "100" << 100;
        QTest::newRow("Vorbis comment pictures") << "vorbisComment/coverArtType" << "2" << 2;
        QTest::newRow("encoding") << "id3v2/textEncoding" << "3" << 3;
    }

    // The key's field takes the stored text; every other field keeps its default.
    void readsOneKeyOverTheDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(int, expected);
        loadUserSettings({{key, text}});
        AudioTaggingOptions const options = AudioTaggingOptions::readFromSettings(QStringLiteral("tagging"));
        AudioTaggingOptions const& defaults = AudioTaggingOptions::defaultOptions();
        // Guards against a row whose key has no entry in fields(). Without it, a mistyped key
        // would leave all fields at their defaults and the row would pass without testing
        // anything.
        bool found = false;
        for (Field const& field : fields()) {
            if (key == QLatin1String(field.key)) {
                found = true;
                QCOMPARE(field.value(options), expected);
            } else {
                QVERIFY2(field.value(options) == field.value(defaults), field.key);
            }
        }
        QVERIFY(found);
    }

    // What each block writes under its keys reads back as the same values.
    void blocksWriteTheirKeys()
    {
        // No block writes the four flags directly below "tagging", so they keep the values of a
        // newly constructed record. The loop at the end compares them too, which means that those
        // values must match the defaults document.
        AudioTaggingOptions options;
        // The values run on from block to block, such as {4, 5} and then {6, 7}, so that a value
        // stored under another block's key is noticed. Each one must also differ from its default,
        // which the loop below checks.
        options.aiff = {1, 4, 1};
        options.asf = {2, 3, true};
        options.flac = {4, 5};
        options.mp4 = {6, 7};
        options.riff = {8, 2, 3};
        options.opus = {9, 10};
        options.speex = {2};
        options.vorbis = {0};
        options.id3v1 = {1};
        options.id3v2 = {4, 0, true, true, 11, 12};
        options.vorbisComment.coverArtType = VorbisCommentCoverArtType::CoverArt;
        // Each block gets its own path without a slash at the end, such as "tagging/aiff", and
        // adds its key names itself.
        QString const prefix = QStringLiteral("tagging/");
        AiffStreamIoOptions::writeToSettings(options.aiff, prefix + QStringLiteral("aiff"));
        AsfStreamIoOptions::writeToSettings(options.asf, prefix + QStringLiteral("asf"));
        FlacStreamIoOptions::writeToSettings(options.flac, prefix + QStringLiteral("flac"));
        Mp4StreamIoOptions::writeToSettings(options.mp4, prefix + QStringLiteral("mp4"));
        RiffStreamIoOptions::writeToSettings(options.riff, prefix + QStringLiteral("riff"));
        OpusStreamIoOptions::writeToSettings(options.opus, prefix + QStringLiteral("opus"));
        SpeexStreamIoOptions::writeToSettings(options.speex, prefix + QStringLiteral("speex"));
        VorbisStreamIoOptions::writeToSettings(options.vorbis, prefix + QStringLiteral("vorbis"));
        Id3v1TagIoOptions::writeToSettings(options.id3v1, prefix + QStringLiteral("id3v1"));
        Id3v2TagIoOptions::writeToSettings(options.id3v2, prefix + QStringLiteral("id3v2"));
        VorbisCommentTagIoOptions::writeToSettings(options.vorbisComment, prefix + QStringLiteral("vorbisComment"));

        AudioTaggingOptions const read = AudioTaggingOptions::readFromSettings(QStringLiteral("tagging"));
        AudioTaggingOptions const& defaults = AudioTaggingOptions::defaultOptions();
        for (Field const& field : fields()) {
            QVERIFY2(field.value(read) == field.value(options), field.key);
            // Keys with a slash belong to the blocks. If such a value equalled its default, a
            // block that wrote nothing would still read back correctly, so the test insists on a
            // difference.
            if (QByteArray(field.key).contains('/'))
                QVERIFY2(field.value(read) != field.value(defaults), field.key);
        }
        // Flags are stored as the word "true", although the reader would accept "1" as well.
        QCOMPARE(Settings::stringValue(QStringLiteral("tagging/id3v2/useUnsync")), QStringLiteral("true"));
    }

    // A setting is a list of "stream type:tag type:update type" entries joined by commas, applied
    // over the default lists. With "1:3:2,,1:2:2", tag types 3 and 2 of stream type 1 are set to
    // 2, and the list keeps its default order: "2:2 3:2 4:2 5:2".
    void readsWrittenTagTypes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("streamType");
        QTest::addColumn<QString>("list");
        // A null text stands for a missing setting; the test then loads nothing.
        QTest::newRow("absent") << QString() << 1 << "2:0 3:0 4:2 5:2";
        QTest::newRow("write Lyrics3") << "1:4:0" << 1 << "2:0 3:0 4:0 5:2";
        QTest::newRow("keep Lyrics3") << "1:4:1" << 1 << "2:0 3:0 4:1 5:2";
        QTest::newRow("empty entry skipped") << "1:3:2,,1:2:2" << 1 << "2:2 3:2 4:2 5:2";
        // Tag type 6 is not in the default list of stream type 1, so the entry is dropped and not
        // appended.
        QTest::newRow("format not listed") << "1:6:0" << 1 << "2:0 3:0 4:2 5:2";
        QTest::newRow("two pieces") << "1:3" << 1 << "2:0 3:0 4:2 5:2";
        QTest::newRow("four pieces") << "1:3:2:0" << 1 << "2:0 3:0 4:2 5:2";
        QTest::newRow("not a number") << "1:x:0" << 1 << "2:0 3:0 4:2 5:2";
        QTest::newRow("unknown update type skipped") << "1:3:7" << 1 << "2:0 3:0 4:2 5:2";
        QTest::newRow("negative update type skipped") << "1:2:-1,1:4:1" << 1 << "2:0 3:0 4:1 5:2";
        // A bad entry is skipped by itself. The good one in the middle still takes effect and
        // turns "3:0" into "3:2".
        QTest::newRow("bad entries around a good one") << "junk,12:3:2,:::" << 12 << "2:0 3:2 5:2";
        QTest::newRow("later entry wins") << "9:5:2,9:5:1" << 9 << "2:2 5:1";
        QTest::newRow("unused stream type") << "15:2:0" << 15 << "";
        // There is no list to look at for stream type 99, so the row checks that stream type 1
        // keeps its defaults.
        QTest::newRow("stream type out of range") << "99:2:0" << 1 << "2:0 3:0 4:2 5:2";
        QTest::newRow("no list for other formats") << "0:2:0" << 0 << "";
    }

    void readsWrittenTagTypes()
    {
        QFETCH(QString, text);
        QFETCH(int, streamType);
        QFETCH(QString, list);
        if (!text.isNull())
            loadUserSettings({{QStringLiteral("writtenTagTypes"), text}});
        Map const map = AudioTaggingOptions::readTagTypesFromSettings(writtenKey());
        QCOMPARE(listText(map, streamType), list);
        // Entries can change update types only. Whatever the text says, no stream type is added to
        // the map or lost from it.
        QCOMPARE(map.keys(), AudioTaggingOptions::defaultWrittenTagTypes().keys());
        // Reading the whole record must give the same map as reading the tag types directly.
        QCOMPARE(AudioTaggingOptions::readFromSettings(QStringLiteral("tagging")).writtenTagTypes, map);
    }

    // Only differences from the defaults are written. The map is changed step by step, and each
    // text holds every difference made up to then.
    void writesWrittenTagTypes()
    {
        Map map = AudioTaggingOptions::defaultWrittenTagTypes();
        // Stores a value first, so that the write below has something to remove.
        QVERIFY(Settings::setValue(writtenKey(), QStringLiteral("1:2:1")));

        // The defaults remove the setting.
        AudioTaggingOptions::writeTagTypesToSettings(map, writtenKey());
        QCOMPARE(Settings::count(writtenKey()), 0);

        // The first format in the default list of stream type 1 is tag type 2, hence the text
        // "1:2:1".
        map[AudioStreamType::Mpeg][0].updateType = WrittenTagUpdateType::Keep;
        AudioTaggingOptions::writeTagTypesToSettings(map, writtenKey());
        QCOMPARE(Settings::stringValue(writtenKey()), QStringLiteral("1:2:1"));

        // Entries in stream type order, then tag type order; read back to the same map.
        map[AudioStreamType::RawAac][1].updateType = WrittenTagUpdateType::Remove;
        // The indexes count positions in the default lists: 1 is tag type 3 for raw AAC, 3 is tag
        // type 5 for MPEG and 0 is tag type 6 for FLAC. The change from the previous step is still
        // in the map, so "1:2:1" comes first in the text.
        map[AudioStreamType::Mpeg][3].updateType = WrittenTagUpdateType::Update;
        map[AudioStreamType::Flac][0].updateType = WrittenTagUpdateType::Keep;
        AudioTaggingOptions::writeTagTypesToSettings(map, writtenKey());
        QCOMPARE(Settings::stringValue(writtenKey()), QStringLiteral("1:2:1,1:5:0,3:6:1,16:3:2"));
        // Formats missing from the text get their defaults back on reading, so a text of
        // differences is enough to restore the whole map.
        QCOMPARE(AudioTaggingOptions::readTagTypesFromSettings(writtenKey()), map);

        // Within a stream type by tag type, whatever the order of its list (RIFF lists its own
        // chunk before ID3v2).
        map = AudioTaggingOptions::defaultWrittenTagTypes();
        // Index 0 is tag type 9 and index 1 is tag type 3. The text puts 3 before 9, while the map
        // that is read back must still have 9 first.
        map[AudioStreamType::Riff][0].updateType = WrittenTagUpdateType::Keep;
        map[AudioStreamType::Riff][1].updateType = WrittenTagUpdateType::Remove;
        AudioTaggingOptions::writeTagTypesToSettings(map, writtenKey());
        QCOMPARE(Settings::stringValue(writtenKey()), QStringLiteral("13:3:2,13:9:1"));
        QCOMPARE(AudioTaggingOptions::readTagTypesFromSettings(writtenKey()), map);
    }

    // Entries the defaults do not list are never written.
    void writesOnlyListedFormats()
    {
        // Tag type 6 is not in the default list of stream type 1, and the Other stream type has no
        // list at all until operator[] creates one here. All remaining entries equal the defaults,
        // so there is nothing to store and the setting stays absent.
        Map map = AudioTaggingOptions::defaultWrittenTagTypes();
        map[AudioStreamType::Mpeg].append(WrittenTagType{AudioTagType::VorbisComment, WrittenTagUpdateType::Remove});
        map[AudioStreamType::Other].append(WrittenTagType{AudioTagType::Id3v2, WrittenTagUpdateType::Update});
        AudioTaggingOptions::writeTagTypesToSettings(map, writtenKey());
        QCOMPARE(Settings::count(writtenKey()), 0);
    }
};

BRINDLE_TEST(TestAudioTaggingOptions)
#include "TestAudioTaggingOptions.moc"
