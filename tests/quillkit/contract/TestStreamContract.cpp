#include "tests/quillkit/containers/CodecFixtures.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestSupport.h"

#include "basalkit/image/CodedImage.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include <memory>
#include <optional>

#include <csignal>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

// One contract for every kind of audio file the registry knows, checked on real files made by
// real encoders: a file without tags reads as such; what is written reads back; tags can be
// deleted; saving an unchanged tag writes the same bytes; no tag write changes the audio (its
// attributes and its decoded samples); and a truncated file fails with an Exception at worst.
namespace {

struct Encoding
{
    // The base signal the encoder starts from: "44100" (stereo, 16 bit) or "16000" (mono).
    QString source;
    QString program;
    // "{in}" and "{out}" stand for the base file and the made file.
    QStringList arguments;
    // The bytes of a file made by hand, used where no encoder is packaged.
    QByteArray bytes;
};

// The item kinds every tag format the registry writes can hold, with the texts they are set from.
QList<QPair<TagItemType, QString>> const& contractItems()
{
    static QList<QPair<TagItemType, QString>> const items = {
        {TagItemType::Title, QStringLiteral("Harbour Lights at Night")},
        {TagItemType::Artist, QStringLiteral("Ola Brenner")},
        {TagItemType::Album, QStringLiteral("Copper Mornings")},
        {TagItemType::TrackNumber, QStringLiteral("7")},
        {TagItemType::Genre, QStringLiteral("Folk")},
        {TagItemType::Comment, QStringLiteral("first take")},
    };
    return items;
}

// Items a file has without anyone tagging it: the encoder's name that Vorbis-style comments and
// some containers always carry.
bool isIncidental(TagItem const* item)
{
    return item->type() == TagItemType::Encoder || item->type() == TagItemType::EncoderSettings;
}

QStringList userItems(AudioTag const* tag)
{
    QStringList result;
    if (!tag)
        return result;
    for (TagItem const* item : tag->tagItems()) {
        if (!isIncidental(item))
            result.append(QStringLiteral("%1=%2").arg(int(item->type())).arg(item->toString(QString())));
    }
    return result;
}

QString attributesText(AudioAttributes const& a)
{
    // The file size is left out: it changes with the tags; everything else describes the audio.
    return QStringLiteral("valid=%1 channels=%2 rate=%3 bits=%4 duration=%5 audio=%6 codec=%7 container=%8 mode=%9")
        .arg(a.valid)
        .arg(a.channels)
        .arg(a.sampleRate)
        .arg(a.bitsPerSample)
        .arg(a.duration)
        .arg(a.audioDataSize)
        .arg(a.codecName)
        .arg(int(a.containerType))
        .arg(int(a.bitrateMode));
}

struct Row
{
    char const* name;
    char const* suffix;
    AudioStreamType type;
    Encoding encoding;
};

// The files of the contract: at least one per stream type of the registry.
QList<Row> const& rows()
{
    static QList<Row> const table = [] {
        auto const s = [](char const* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        auto const ffmpeg = [&](char const* codec) {
            return Encoding{QStringLiteral("44100"), QStringLiteral("ffmpeg"),
                            s("-v error -i {in} -map_metadata -1 -fflags +bitexact") + s(codec) + s("{out}"), QByteArray()};
        };
        auto const tool = [&](char const* source, char const* program, char const* arguments) {
            return Encoding{QString::fromLatin1(source), QString::fromLatin1(program), s(arguments), QByteArray()};
        };
        auto const byHand = [](QByteArray const& bytes) { return Encoding{QString(), QString(), QStringList(), bytes}; };
        // A header and audio bytes behind it.
        int const handMadeSize = 200000;
        using T = AudioStreamType;
        return QList<Row>{
            {"mp3 lame cbr", ".mp3", T::Mpeg, tool("44100", "lame", "--silent -b 128 {in} {out}")},
            {"mp3 lame vbr", ".mp3", T::Mpeg, tool("44100", "lame", "--silent -V 4 {in} {out}")},
            {"mp3 ffmpeg mono", ".mp3", T::Mpeg, ffmpeg("-ac 1 -c:a libmp3lame -b:a 64k")},
            {"mp2 ffmpeg", ".mp2", T::Mpeg, ffmpeg("-c:a mp2")},
            {"ogg vorbis", ".ogg", T::Ogg, tool("44100", "oggenc", "-Q -q 2 -o {out} {in}")},
            {"opus", ".opus", T::Ogg, tool("44100", "opusenc", "--quiet {in} {out}")},
            {"flac", ".flac", T::Flac, tool("44100", "flac", "-s -f -o {out} {in}")},
            {"flac in ogg", ".oga", T::Ogg, tool("44100", "flac", "-s -f --ogg -o {out} {in}")},
            {"speex", ".spx", T::Speex, tool("16000", "speexenc", "--quiet {in} {out}")},
            {"wma", ".wma", T::Asf, ffmpeg("-c:a wmav2 -b:a 64k")},
            {"m4a aac", ".m4a", T::Mp4, ffmpeg("-c:a aac -b:a 96k")},
            {"m4a aac faststart", ".m4a", T::Mp4, ffmpeg("-c:a aac -b:a 96k -movflags +faststart")},
            {"m4a alac", ".m4a", T::Mp4, ffmpeg("-c:a alac")},
            {"wavpack", ".wv", T::WavPack, tool("44100", "wavpack", "-q -y {in} -o {out}")},
            {"musepack", ".mpc", T::MusePack, tool("44100", "mpcenc", "--silent --overwrite {in} {out}")},
            {"true audio", ".tta", T::TrueAudio, ffmpeg("-c:a tta")},
            {"wave sox", ".wav", T::Riff, tool("44100", "sox", "{in} {out}")},
            {"wave ffmpeg", ".wav", T::Riff, ffmpeg("-c:a pcm_s16le")},
            {"aiff sox", ".aiff", T::Aiff, tool("44100", "sox", "{in} --comment= {out}")},
            {"aifc sox", ".aifc", T::Aiff, tool("44100", "sox", "{in} --comment= -t aifc {out}")},
            {"raw aac", ".aac", T::RawAac, ffmpeg("-c:a aac -f adts")},
            {"ac3 other", ".ac3", T::Other, ffmpeg("-c:a ac3")},
            // No encoder of these is packaged: a header made by hand with some audio bytes after it.
            {"monkeys audio header", ".ape", T::MonkeysAudio, byHand(macDescriptor(3990, 52, 4000, 2, handMadeSize))},
            {"optimfrog header", ".ofr", T::OptimFrog, byHand(ofr(15, 9, handMadeSize))},
            {"tak header", ".tak", T::Tak,
             byHand(Bytes().text("tBaK").raw(takEncoderInfo(2, 3, 1)).raw(takStreamInfo(88200, 48000, 24, 2)).raw(takEnd()).padTo(handMadeSize))},
        };
    }();
    return table;
}

// A small tmpfs mounted for the life of the object (root only); mounted() is false where that is
// not possible.
class SmallFileSystem
{
public:
    SmallFileSystem(QString const& folder, qint64 size)
        : _folder(folder)
    {
        if (::geteuid() != 0 || !QDir().mkpath(folder))
            return;
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=%1").arg(size), QStringLiteral("tmpfs"), folder});
        _mounted = mount.waitForFinished(30000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    }

    ~SmallFileSystem()
    {
        if (_mounted)
            QProcess::execute(QStringLiteral("umount"), {_folder});
    }

    bool mounted() const { return _mounted; }

    qint64 freeBytes() const
    {
        struct statvfs info {};
        if (::statvfs(QFile::encodeName(_folder).constData(), &info) != 0)
            return -1;
        return qint64(info.f_bavail) * qint64(info.f_frsize);
    }

private:
    QString _folder;
    bool _mounted = false;
};

QStringList saveLeftovers(QString const& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.saving")}, QDir::Files | QDir::Hidden);
}

} // namespace

Q_DECLARE_METATYPE(Encoding)
Q_DECLARE_METATYPE(AudioStreamType)

class TestStreamContract : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    QString _base44100;
    QString _base16000;
    QByteArray _coverPng;

    bool run(QString const& program, QStringList const& arguments, QByteArray* output = nullptr)
    {
        QProcess process;
        process.setProcessChannelMode(output ? QProcess::SeparateChannels : QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))),
                     (output ? process.readAllStandardError() : process.readAll()).constData());
            return false;
        }
        if (output)
            *output = process.readAllStandardOutput();
        return true;
    }

    // The MD5 of the decoded audio as ffmpeg gives it; empty when ffmpeg cannot decode the file.
    QByteArray decodedMd5(QString const& path)
    {
        QByteArray out;
        if (!run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                            QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                                            QStringLiteral("md5"), QStringLiteral("-")},
                 &out))
            return QByteArray();
        return out.trimmed();
    }

    // Makes the row's file; its path, or an empty text after a failure.
    QString make(QString const& name, QString const& suffix, Encoding const& encoding)
    {
        QString const out = _dir.filePath(QString(name).replace(QLatin1Char(' '), QLatin1Char('-')) + suffix);
        QFile::remove(out);
        if (!encoding.bytes.isEmpty()) {
            TestSupport::writeFile(out, encoding.bytes);
            return out;
        }
        QString const in = encoding.source == QLatin1String("16000") ? _base16000 : _base44100;
        QStringList arguments;
        for (QString argument : encoding.arguments)
            arguments.append(argument.replace(QLatin1String("{in}"), in).replace(QLatin1String("{out}"), out));
        if (!run(encoding.program, arguments))
            return QString();
        return out;
    }

    static std::unique_ptr<AudioStream> open(QString const& path)
    {
        return std::make_unique<AudioStream>(new FileStream(path));
    }

    static AudioTaggingOptions options()
    {
        AudioTaggingOptions result;
        // A stamp of the save time would make two saves differ.
        result.updateTaggingDate = false;
        return result;
    }

    void fillTag(AudioTag* tag)
    {
        for (auto const& [type, text] : contractItems()) {
            tag->removeTagItems(type);
            TagItem* item = TagItem::create(type, nullptr);
            QVERIFY(item);
            QVERIFY2(item->setValue(text), qPrintable(text));
            tag->appendTagItem(item);
        }
        auto* artwork = new ArtworkTagItem();
        artwork->setValue(CodedImage(_coverPng));
        artwork->artworkType = ArtworkTagType::FrontCover;
        tag->removeTagItems(TagItemType::Artwork);
        tag->appendTagItem(artwork);
    }

    // Reads every tag and the attributes; an Exception is the only failure a file may give.
    static void readAnything(QString const& path)
    {
        try {
            auto stream = open(path);
            stream->readTag_E();
            stream->attributes_E();
        } catch (Exception const&) {
        }
    }

private slots:
    void initTestCase()
    {
        for (char const* tool : {"ffmpeg", "sox", "lame", "flac", "oggenc", "opusenc", "speexenc", "wavpack", "mpcenc"}) {
            if (TestSupport::findProgram(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        }
        QVERIFY(_dir.isValid());
        _base44100 = _dir.filePath(QStringLiteral("base-44100.wav"));
        _base16000 = _dir.filePath(QStringLiteral("base-16000.wav"));
        QVERIFY(run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                            QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                            QStringLiteral("16"), _base44100, QStringLiteral("synth"),
                                            QStringLiteral("1.5"), QStringLiteral("sine"), QStringLiteral("440")}));
        QVERIFY(run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"),
                                            QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                            QStringLiteral("16"), _base16000, QStringLiteral("synth"),
                                            QStringLiteral("1.5"), QStringLiteral("sine"), QStringLiteral("440")}));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 40));
        QBuffer buffer(&_coverPng);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
    }

    void contract_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<AudioStreamType>("type");
        QTest::addColumn<Encoding>("encoding");
        for (Row const& row : rows())
            QTest::newRow(row.name) << QString::fromLatin1(row.suffix) << row.type << row.encoding;
    }

    void contract()
    {
        QFETCH(QString, suffix);
        QFETCH(AudioStreamType, type);
        QFETCH(Encoding, encoding);
        try {
            checkContract(suffix, type, encoding);
        } catch (Exception const& e) {
            QFAIL(qPrintable(QStringLiteral("Exception 0x%1: %2").arg(e.id(), 8, 16, QLatin1Char('0')).arg(e.message())));
        }
    }

    // A save that has to grow the file, with no room for it (a file-size limit a few KB, at most
    // half the growth, above the file's size; a full small file system with none, a third or two thirds of the growth free),
    // fails with an Exception and leaves the file byte for byte as it was, with nothing beside it.
    void grownSaveWithoutRoom_data() { contract_data(); }

    void grownSaveWithoutRoom()
    {
        QFETCH(QString, suffix);
        QFETCH(AudioStreamType, type);
        QFETCH(Encoding, encoding);
        AudioStream::Description const* description = AudioStream::streamDescription(type);
        QVERIFY(description);
        if (description->streamIos.isEmpty() || description->writtenTagTypes.isEmpty())
            QSKIP("files of this kind keep no tags of ours");
        QString const path = make(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(" room"), suffix, encoding);
        QVERIFY(!path.isEmpty());
        QByteArray const original = TestSupport::readFile(path);

        // The size of the finished save, for the room left on the small file system.
        QString const finished = _dir.filePath(QStringLiteral("finished") + suffix);
        TestSupport::writeFile(finished, original);
        QVERIFY(!grownSave(finished).has_value());
        qint64 const growth = QFileInfo(finished).size() - original.size();
        QVERIFY2(growth > 0, qPrintable(QString::number(growth)));

        std::optional<Exception> failure;
        {
            FileSizeLimit const limit(original.size() + std::min<qint64>(4096, growth / 2));
            failure = grownSave(path);
        }
        QVERIFY(failure.has_value());
        QCOMPARE(TestSupport::readFile(path), original);
        QCOMPARE(saveLeftovers(_dir.path()), QStringList());

        for (int thirds : {0, 1, 2}) {
            QString const folder = _dir.filePath(QStringLiteral("small-%1").arg(thirds));
            SmallFileSystem const fileSystem(folder, original.size() + growth + (1 << 20));
            if (!fileSystem.mounted())
                QSKIP("no small file system can be mounted here (root only)");
            QString const copy = folder + QStringLiteral("/song") + suffix;
            TestSupport::writeFile(copy, original);
            // A filler takes all but the room wanted, in whole pages, at most the room wanted left.
            qint64 const filler = (fileSystem.freeBytes() - growth * thirds / 3 + 4095) / 4096 * 4096;
            TestSupport::writeFile(folder + QStringLiteral("/filler"), QByteArray(int(std::max<qint64>(filler, 0)), 'x'));
            QVERIFY(fileSystem.freeBytes() < growth);
            // A small growth can still fit in the last block of the file: then the save is whole.
            QByteArray const expected = grownSave(copy).has_value() ? original : TestSupport::readFile(finished);
            QVERIFY2(TestSupport::readFile(copy) == expected, qPrintable(QStringLiteral("%1/3 of the growth free").arg(thirds)));
            QCOMPARE(saveLeftovers(folder), QStringList());
        }
    }

    // A file whose name is as long as a file system takes (255 bytes of ASCII, of two-byte and of
    // three-byte characters) saves a tag that grows beyond its padding, and keeps its name.
    void grownSaveUnderTheLongestName_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<AudioStreamType>("type");
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QString>("unit");
        for (Row const& row : rows()) {
            for (auto const& [kind, unit] : TestSupport::nameCharacters())
                QTest::addRow("%s, %s", row.name, qPrintable(kind)) << QString::fromLatin1(row.suffix) << row.type << row.encoding << unit;
        }
    }

    void grownSaveUnderTheLongestName()
    {
        QFETCH(QString, suffix);
        QFETCH(AudioStreamType, type);
        QFETCH(Encoding, encoding);
        QFETCH(QString, unit);
        AudioStream::Description const* description = AudioStream::streamDescription(type);
        QVERIFY(description);
        if (description->streamIos.isEmpty() || description->writtenTagTypes.isEmpty())
            QSKIP("files of this kind keep no tags of ours");
        QString const made = make(QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(','), 0, 0), suffix, encoding);
        QVERIFY(!made.isEmpty());
        QTemporaryDir folder(_dir.filePath(QStringLiteral("longest-XXXXXX")));
        QString const name = TestSupport::textOfBytes(unit, 255 - int(suffix.toUtf8().size())) + suffix;
        QCOMPARE(name.toUtf8().size(), 255);
        QString const path = folder.filePath(name);
        QVERIFY(QFile::rename(made, path));
        qint64 const before = QFileInfo(path).size();

        std::optional<Exception> const failure = grownSave(path);
        QVERIFY2(!failure.has_value(), failure ? qPrintable(failure->message()) : "");
        QVERIFY(QFileInfo(path).size() > before);
        auto stream = open(path);
        stream->readTag_E();
        QVERIFY(stream->tag(AudioTagType::All));
        QVERIFY(stream->tag(AudioTagType::All)->tagString(TagItemType::Comment).startsWith(QStringLiteral("line 0 of")));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name});
    }

private:
    // Saves the contract's items with a comment of 20 KB, which no padding holds; the Exception
    // of a failed save.
    std::optional<Exception> grownSave(QString const& path)
    {
        try {
            auto stream = open(path);
            stream->setOptions(options());
            stream->readTag_E();
            AudioTag* tag = stream->tag(AudioTagType::All);
            if (!tag) {
                tag = new AudioTag();
                stream->setTag(tag, AudioTagType::All);
            }
            fillTag(tag);
            QString comment;
            for (int i = 0; comment.size() < 20000; ++i)
                comment += QStringLiteral("line %1 of the sleeve notes; ").arg(i);
            tag->setTagValue(TagItemType::Comment, comment, 0);
            stream->saveTag_E();
        } catch (Exception const& e) {
            return e;
        }
        return std::nullopt;
    }

    // The attributes as text, or the reason there are none: streams whose registry record names
    // no codec reader (raw AAC and the other suffixes) have none by design.
    static QString attributesOf(AudioStream const* stream)
    {
        try {
            return attributesText(stream->attributes_E());
        } catch (Exception const& e) {
            return QStringLiteral("none: 0x%1").arg(e.id(), 8, 16, QLatin1Char('0'));
        }
    }

    void checkContract(QString const& suffix, AudioStreamType type, Encoding const& encoding)
    {
        QString const path = make(QString::fromLatin1(QTest::currentDataTag()), suffix, encoding);
        QVERIFY(!path.isEmpty());

        AudioStream::Description const* description = AudioStream::streamDescription(type);
        QVERIFY(description);
        if (description->streamIos.isEmpty())
            QSKIP("no container object for this stream type yet");
        // A header made by hand has no decodable audio: its bytes must stay as they are instead.
        bool const decodable = encoding.bytes.isEmpty();
        QByteArray const original = TestSupport::readFile(path);
        QByteArray const audioMd5 = decodable ? decodedMd5(path) : QByteArray();
        QVERIFY(!decodable || !audioMd5.isEmpty());

        // A file fresh from the encoder has no tags of its own.
        bool const hasAttributes = description->codecIo || !description->streamIos.contains(AudioStream::streamIo(AudioStreamIoKind::Free));
        QString attributes;
        {
            auto stream = open(path);
            QCOMPARE(stream->streamType(), type);
            stream->setOptions(options());
            stream->readTag_E();
            QCOMPARE(userItems(stream->tag(AudioTagType::All)), QStringList());
            attributes = attributesOf(stream.get());
            // Taken from what the read of the tags parsed, or read on their own: the same.
            QCOMPARE(attributesOf(open(path).get()), attributes);
            if (hasAttributes) {
                AudioAttributes const a = stream->attributes_E();
                QVERIFY(a.valid);
                if (decodable)
                    QVERIFY2(a.duration > 1000 && a.duration < 2000, qPrintable(attributes));
            }
        }
        if (description->writtenTagTypes.isEmpty())
            return; // files of this kind keep no tags of ours

        // Written tags read back, as every format the type writes holds these kinds.
        {
            auto stream = open(path);
            stream->setOptions(options());
            stream->readTag_E();
            AudioTag* tag = stream->tag(AudioTagType::All);
            if (!tag) {
                tag = new AudioTag();
                stream->setTag(tag, AudioTagType::All);
            }
            fillTag(tag);
            stream->saveTag_E();
        }
        QByteArray written;
        {
            auto stream = open(path);
            stream->setOptions(options());
            stream->readTag_E();
            AudioTag const* tag = stream->tag(AudioTagType::All);
            QVERIFY(tag);
            for (auto const& [kind, text] : contractItems())
                QVERIFY2(tag->tagStrings(kind) == QStringList{text},
                         qPrintable(QStringLiteral("kind %1: %2").arg(int(kind)).arg(tag->tagStrings(kind).join(QLatin1Char('|')))));
            QList<ArtworkTagItem*> const covers = tag->artworkTagItems(ArtworkTagType::FrontCover);
            QCOMPARE(covers.size(), 1);
            QCOMPARE(covers.first()->image.data(), _coverPng);
            QCOMPARE(attributesOf(stream.get()), attributes);
            QCOMPARE(attributesOf(open(path).get()), attributes);
            written = TestSupport::readFile(path);
            // The readers make items as children of the tag they go to: every object a tag owns
            // is one of its items or its description, none is left over.
            for (AudioTag const* read : stream->tags())
                QCOMPARE(read->children().size(), read->tagItems().size() + (read->info() ? 1 : 0));

            // Saving what was read writes the same bytes.
            stream->saveTag_E();
            QCOMPARE(TestSupport::readFile(path), written);
        }
        if (decodable)
            QCOMPARE(decodedMd5(path), audioMd5);
        else
            QVERIFY(written.startsWith(original));

        // Deleting the tags leaves none.
        {
            auto stream = open(path);
            stream->setOptions(options());
            stream->readTag_E();
            if (AudioTag* tag = stream->tag(AudioTagType::All)) {
                for (TagItemType kind : tag->tagItemGroups().keys())
                    tag->removeTagItems(kind);
            }
            stream->saveTag_E();
        }
        {
            auto stream = open(path);
            stream->readTag_E();
            QCOMPARE(userItems(stream->tag(AudioTagType::All)), QStringList());
            QCOMPARE(attributesOf(stream.get()), attributes);
        }
        if (decodable)
            QCOMPARE(decodedMd5(path), audioMd5);
        else
            QCOMPARE(TestSupport::readFile(path), original);

        // Truncated copies of the tagged file fail with an Exception at worst, on read and on save.
        QList<int> const cuts = {0, 1, 10, 64, written.size() / 4, written.size() / 2, written.size() - 129,
                                 written.size() - 1};
        for (int cut : cuts) {
            if (cut < 0 || cut >= written.size())
                continue;
            QString const truncated = _dir.filePath(QStringLiteral("truncated-%1%2").arg(cut).arg(suffix));
            TestSupport::writeFile(truncated, written.left(cut));
            readAnything(truncated);
            try {
                auto stream = open(truncated);
                stream->setOptions(options());
                stream->readTag_E();
                if (AudioTag* tag = stream->tag(AudioTagType::All))
                    tag->setTagValue(TagItemType::Title, QStringLiteral("Cut Short"), 0);
                stream->saveTag_E();
            } catch (Exception const&) {
            }
        }
    }

private slots:
    // Every stream type the registry knows has a row.
    void everyStreamTypeHasARow()
    {
        QSet<AudioStreamType> covered;
        for (Row const& row : rows())
            covered.insert(row.type);
        for (AudioStream::Description const& description : AudioStream::streamDescriptions())
            QVERIFY2(covered.contains(description.type), qPrintable(QString::number(int(description.type))));
    }
};


BRINDLE_TEST(TestStreamContract)
#include "TestStreamContract.moc"
