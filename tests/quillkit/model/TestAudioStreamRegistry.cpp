/*
 * Checks how AudioStream finds the record for a file or a stream type, and what those records
 * hold. The set-up replaces the registered container and codec objects with a few doubles, and
 * later tests compare the pointers in the records with them. Registrations are static state shared
 * by the test functions, so a test that changes one has to put it back. Lookups by file use a
 * stream that cannot be opened, which leaves the suffix of its path as the only clue. The last
 * test holds the records against the tag types in the default options.
 */
#include "basalkit/io/FileStream.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/IAudioStreamIo.h"
#include "quillkit/model/ICodecIo.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// Stands in for a container singleton: only its identity matters here.
class NullStreamIo : public IAudioStreamIo
{
public:
    QList<AudioTag*> readTags_E(IoStream*, QList<AudioTagType> const&, AudioTaggingOptions const*,
                                QObject*) const override
    {
        return {};
    }
    void writeTags_E(IoStream*, AudioTag const*, QList<AudioTagType> const&, AudioTaggingOptions const*) const override {}
    void deleteTags_E(IoStream*, QList<AudioTagType> const&, AudioTaggingOptions const*) const override {}
    AudioAttributes readAudioAttributes_E(IoStream*, ICodecIo const*) const override { return {}; }
};

class NullCodecIo : public ICodecIo
{
public:
    AudioAttributes readAudioAttributes_E(IoStream*, long long) const override { return {}; }
};

// These live at file scope because the registry keeps bare pointers to them through the whole run.
// The three containers are separate objects of one class, so a record that refers to the wrong
// one, or lists them in the wrong order, shows up in a pointer comparison.
NullStreamIo nullFreeIo;
NullStreamIo nullFlacIo;
NullStreamIo nullOggIo;
NullCodecIo nullMpegCodec;

// A stream over a file that does not exist: a lookup by suffix must never open it.
class UnopenableStream : public FileStream
{
public:
    // The path is joined to the folder without a separator, so it has to begin with a slash.
    explicit UnopenableStream(QString const& path)
        : FileStream(QStringLiteral("/nonexistent-brindletune-folder") + path)
    {
    }
};

} // namespace

// Lets the type travel in a QVariant, which is how the columns of a data-driven test store their
// values.
Q_DECLARE_METATYPE(AudioStreamType)

class TestAudioStreamRegistry : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the first test function, so each of them starts from the
    // doubles registered here.
    void initTestCase()
    {
        // Registered after the records exist: they must follow.
        QCOMPARE(AudioStream::streamDescriptions().size(), 16);
        // The library's own containers and codec readers give way to nothing: only the doubles
        // below are registered.
        for (int kind = 0; kind <= int(AudioStreamIoKind::Aiff); ++kind)
            AudioStream::registerStreamIo(AudioStreamIoKind(kind), nullptr);
        // The loops count from 0 up to the kind named in the condition; a kind with a higher
        // number would keep the object it already has.
        for (int kind = 0; kind <= int(AudioCodecIoKind::TrueAudio); ++kind)
            AudioStream::registerCodecIo(AudioCodecIoKind(kind), nullptr);
        AudioStream::registerStreamIo(AudioStreamIoKind::Free, &nullFreeIo);
        AudioStream::registerStreamIo(AudioStreamIoKind::Flac, &nullFlacIo);
        AudioStream::registerStreamIo(AudioStreamIoKind::Ogg, &nullOggIo);
        AudioStream::registerCodecIo(AudioCodecIoKind::Mpeg, &nullMpegCodec);
        // Kinds without an object: the library's own are taken out again.
        AudioStream::registerStreamIo(AudioStreamIoKind::Speex, nullptr);
        AudioStream::registerStreamIo(AudioStreamIoKind::Asf, nullptr);
        AudioStream::registerCodecIo(AudioCodecIoKind::WavPack, nullptr);
    }

    // A row holds the path, whether a record is expected, and the stream type of that record.
    void lookupBySuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("found");
        QTest::addColumn<AudioStreamType>("type");
        QTest::newRow("upper case") << "/music/Song.MP3" << true << AudioStreamType::Mpeg;
        QTest::newRow("last suffix only") << "/music/archive.tar.mp3" << true << AudioStreamType::Mpeg;
        QTest::newRow("mixed case flac") << "/music/song.FlAc" << true << AudioStreamType::Flac;
        QTest::newRow("opus is ogg") << "/music/a.Opus" << true << AudioStreamType::Ogg;
        QTest::newRow("plus sign") << "/music/a.MP+" << true << AudioStreamType::MusePack;
        QTest::newRow("raw aac") << "/music/a.aacp" << true << AudioStreamType::RawAac;
        QTest::newRow("other listed") << "/music/a.VQF" << true << AudioStreamType::Other;
        // In the rows without a record the type is only a filler, as the test compares it only
        // when a record was found.
        QTest::newRow("unknown suffix") << "/music/song.xyz" << false << AudioStreamType::Other;
        QTest::newRow("no suffix") << "/music/song" << false << AudioStreamType::Other;
        // The dot stands before the last slash, so it belongs to the folder and gives the file no
        // suffix.
        QTest::newRow("suffix of folder only") << "/music.mp3/song" << false << AudioStreamType::Other;
    }

    void lookupBySuffix()
    {
        QFETCH(QString, path);
        QFETCH(bool, found);
        QFETCH(AudioStreamType, type);
        UnopenableStream stream(path);
        AudioStream::Description const* description = AudioStream::streamDescription(&stream);
        QCOMPARE(description != nullptr, found);
        if (description)
            QCOMPARE(description->type, type);
        QVERIFY(!stream.device()->isOpen());
    }

    void recordsReferToRegisteredObjects()
    {
        UnopenableStream flac(QStringLiteral("/music/song.FLAC"));
        AudioStream::Description const* description = AudioStream::streamDescription(&flac);
        QVERIFY(description);
        // The order counts as well: the Flac object has to come before the Ogg one.
        QCOMPARE(description->streamIos, (QList<IAudioStreamIo*>{&nullFlacIo, &nullOggIo}));
        QCOMPARE(description->codecIo, nullptr);

        UnopenableStream mp3(QStringLiteral("/music/song.mp2"));
        description = AudioStream::streamDescription(&mp3);
        QVERIFY(description);
        QCOMPARE(description->streamIos, (QList<IAudioStreamIo*>{&nullFreeIo}));
        QCOMPARE(description->codecIo, &nullMpegCodec);

        // Speex: the Ogg object is there, the Speex one is not registered and is skipped.
        QCOMPARE(AudioStream::streamDescription(AudioStreamType::Speex)->streamIos, (QList<IAudioStreamIo*>{&nullOggIo}));
        // A kind without an object leaves the list empty; no null pointer is put in its place.
        QVERIFY(AudioStream::streamDescription(AudioStreamType::Asf)->streamIos.isEmpty());
        QCOMPARE(AudioStream::streamDescription(AudioStreamType::WavPack)->codecIo, nullptr);

        // A later registration replaces the object in the same record.
        NullStreamIo other;
        AudioStream::registerStreamIo(AudioStreamIoKind::Ogg, &other);
        // The same address as before the registration: records are updated in place, so a
        // description that a caller already holds stays valid.
        QCOMPARE(description, AudioStream::streamDescription(&mp3));
        QCOMPARE(AudioStream::streamDescription(AudioStreamType::Flac)->streamIos,
                 (QList<IAudioStreamIo*>{&nullFlacIo, &other}));
        // The registry holds only the pointer, so the shared double goes back in before the local
        // object is destroyed at the end of this function.
        AudioStream::registerStreamIo(AudioStreamIoKind::Ogg, &nullOggIo);
    }

    void typesAndWrittenTags()
    {
        // The numbers 15 and 17 belong to no record: the lookup answers null, and the list of
        // written tag types is empty.
        QCOMPARE(AudioStream::streamDescription(static_cast<AudioStreamType>(15)), nullptr);
        QCOMPARE(AudioStream::streamDescription(static_cast<AudioStreamType>(17)), nullptr);
        QVERIFY(AudioStream::writtenTagTypes(static_cast<AudioStreamType>(15)).isEmpty());
        // This type does have a record, as the .VQF row shows, but no tags are written for it.
        QVERIFY(AudioStream::writtenTagTypes(AudioStreamType::Other).isEmpty());
        QCOMPARE(AudioStream::supportedTagTypes(AudioStreamType::Mpeg),
                 (QList<AudioTagType>{AudioTagType::Id3v1, AudioTagType::Id3v2, AudioTagType::Lyrics3,
                                      AudioTagType::Ape}));
        QCOMPARE(AudioStream::supportedTagTypes(AudioStreamType::Riff),
                 (QList<AudioTagType>{AudioTagType::Riff, AudioTagType::Id3v2}));

        // The default options hold the registry's written tag types, stream type by stream type.
        QSet<AudioStreamType> seen;
        for (AudioStream::Description const& description : AudioStream::streamDescriptions()) {
            QVERIFY(!seen.contains(description.type));
            seen.insert(description.type);
            QVERIFY(description.magic.isEmpty());
            // value() gives an empty list for a type the options do not mention, so a record
            // without written tag types matches that as well.
            QCOMPARE(AudioTaggingOptions::defaultWrittenTagTypes().value(description.type),
                     description.writtenTagTypes);
        }
    }

};

BRINDLE_TEST(TestAudioStreamRegistry)
#include "TestAudioStreamRegistry.moc"
