/*
 * Reads ASF files into a tree of AsfObject nodes and derives the audio attributes from it.
 * readObjectTree_E parses the stream, verifyStream_E insists on a leading Header object,
 * keptObjects copies out the few bodies that matter, and readKeptAudioAttributes_E computes from
 * those copies alone, apart from the stream's size and name. Sizes in the file are not relied on:
 * they are checked or cut to the enclosing range before use. Deleting tags is handed on to the
 * writing path, and paddingSize keeps padding large enough to form an object.
 */
#include "quillkit/containers/asf/AsfStreamIo.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/asf/AsfObject.h"
#include "quillkit/containers/asf/AsfUuids.h"
#include "quillkit/model/TagPadding.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <limits>

namespace {

template <typename T>
T fromLittleEndian(QByteArray const& bytes, int offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

// The value truncated toward zero, kept inside the range of int.
int toClampedInt(double value)
{
    // The negated comparison also catches NaN, which then becomes 0, while very small values
    // become the lowest int. Converting a double outside the range of int would be undefined
    // behaviour.
    if (!(value > double(std::numeric_limits<int>::min())))
        return value != value ? 0 : std::numeric_limits<int>::min();
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(value);
}

// An unsigned field as an int; values beyond the range of int say nothing true and become its
// largest value.
int toInt(quint64 value)
{
    // For example, 4294967295 becomes 2147483647 instead of turning negative.
    return int(std::min<quint64>(value, quint64(std::numeric_limits<int>::max())));
}

// The enum values are held as plain int so that -1 can stand for "keep the mode set before".
struct CodecRow
{
    quint16 formatTag;
    char const* name;
    char const* description;
    int codecType;
    int bitrateMode; // -1: unchanged
    int compression;
};

// The audio formats of the Stream Properties object by their format tag.
constexpr CodecRow codecRows[] = {
    {0x0001, "PCM", "Pulse Code Modulation", 14, int(BitrateType::Constant), int(CompressionType::Lossless)},
    {0x0050, "MP3", "MPEG-1 Layer 3", 0, -1, int(CompressionType::Lossy)},
    {0x0055, "MP3", "MPEG-1 Layer 3", 0, -1, int(CompressionType::Lossy)},
    {0x0160, "WMA", "Windows Media Audio version 1", 7, -1, int(CompressionType::Lossy)},
    {0x0161, "WMA", "Windows Media Audio version 2", 7, -1, int(CompressionType::Lossy)},
    {0x0162, "WMA", "Windows Media Audio Professional", 7, -1, int(CompressionType::Lossy)},
    {0x0163, "WMA", "Windows Media Audio Lossless", 7, -1, int(CompressionType::Lossless)},
};

} // namespace

AsfStreamIo const* AsfStreamIo::instance()
{
    static AsfStreamIo const object;
    return &object;
}

QList<TagItemType> AsfStreamIo::supportedTags() const
{
    return Static::constant([] {
        QList<int> const missing = {27, 33, 39, 41, 43, 45, 47, 51, 52, 53, 63, 64, 65, 73,  74,  76,  78, 79,
                                    80, 81, 82, 86, 88, 89, 92, 103, 109, 112, 113, 114, 115, 116, 117, 118, 119};
        QList<TagItemType> types;
        // Types are picked by number, so renumbering TagItemType changes this list, and a type
        // above 125 is not reported until the bound is raised.
        for (int type = 0; type <= 125; ++type) {
            if (!missing.contains(type))
                types.append(static_cast<TagItemType>(type));
        }
        return types;
    });
}

// Reads the objects in the next length bytes and calls itself for the body of a container. Every
// node gets a parent at once, so when an exception ends the reading, the nodes made so far are
// still deleted with the owner.
QList<AsfObject*> AsfStreamIo::readObjectTree_E(IoStream* stream, qint64 length, int depth, QObject* owner) const
{
    QList<AsfObject*> objects;
    QIODevice* device = stream->device();
    qint64 const end = device->pos() + std::max<qint64>(0, length);
    // An object of exactly the header's size at the very end of its range is not read.
    while (end - device->pos() > AsfObject::headerSize) {
        qint64 const offset = device->pos();
        QUuid const id = AsfObject::readUuid_E(stream);
        // A stored size of 2^63 or more turns negative here and is refused by the check below.
        qint64 const storedSize = qint64(stream->readInt_E<quint64>(QSysInfo::LittleEndian));
        qint64 const bodyOffset = offset + AsfObject::headerSize;
        // A size below 24 would not move past the object's own header; with 0 the loop would read
        // the same object forever.
        if (storedSize < AsfObject::headerSize)
            throw Exception(invalidObjectSizeId, {stream->identifier(), storedSize, bodyOffset});
        // An object at offset 100 that claims 500 bytes in a range ending at 400 is cut to 300, so
        // it cannot reach into what follows its container.
        qint64 const size = std::min(storedSize, end - offset);

        AsfObject* object = nullptr;
        int const prefixSize = id == AsfUuids::uuidHeader           ? AsfObject::headerDataSize
                               : id == AsfUuids::uuidExtendedHeader ? AsfObject::extendedHeaderDataSize
                                                                    : -1;
        if (prefixSize >= 0) {
            // Each nested container costs one recursion, so this limit bounds the stack that a
            // file can use up.
            if (depth >= maxContainerDepth)
                throw Exception(nestedTooDeeplyId, {stream->identifier(), offset});
            // Guarantees that the prefix lies inside the object and that the length passed on for
            // the children is not negative.
            if (size < AsfObject::headerSize + prefixSize)
                throw Exception(invalidObjectSizeId, {stream->identifier(), size, bodyOffset});
            QByteArray const prefix = stream->read_E(prefixSize);
            object = new AsfObject(id, offset, size, prefixSize, prefix, owner);
            QList<AsfObject*> const children =
                readObjectTree_E(stream, size - AsfObject::headerSize - prefixSize, depth + 1, object);
            // The children already have this node as parent from the recursive call, so only the
            // list is set.
            object->children = children;
        } else if (id == AsfUuids::uuidData) {
            // Audio data can be huge, so only its length is noted and the seek below skips the
            // body.
            object = new AsfObject(id, offset, size, size - AsfObject::headerSize, QByteArray(), owner);
        } else {
            // The body is loaded into memory whole, so its size is limited before the read.
            if (size > maxObjectSize)
                throw Exception(unsupportedObjectSizeId, {stream->identifier(), size, bodyOffset});
            QByteArray const body = stream->read_E(size - AsfObject::headerSize);
            object = new AsfObject(id, offset, size, body.size(), body, owner);
        }
        objects.append(object);
        // Continues at the object's end wherever reading stopped: a Data body is unread, and a
        // container may end in up to 24 bytes that its loop leaves alone.
        stream->seek_E(offset + size);
    }
    return objects;
}

void AsfStreamIo::verifyStream_E(IoStream const* stream, QList<AsfObject*> const& objects) const
{
    if (objects.isEmpty() || objects.first()->id != AsfUuids::uuidHeader)
        throw Exception(notAsfFileId, {stream->identifier()});
}

QList<AsfObject*> AsfStreamIo::findObjects(QList<AsfObject*> const& objects, QUuid const& id)
{
    QList<AsfObject*> found;
    for (AsfObject* object : objects)
        object->findObjects(found, id);
    return found;
}

void AsfStreamIo::deleteObjects(QList<AsfObject*>& objects, QUuid const& id)
{
    // Backwards, so that takeAt does not shift nodes still to be visited; deleting a node takes
    // its subtree along.
    for (int i = objects.size() - 1; i >= 0; --i) {
        if (objects.at(i)->deleteObjects(id))
            delete objects.takeAt(i);
    }
}

void AsfStreamIo::deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                               AudioTaggingOptions const* options) const
{
    // Deleting is writing with a null tag. The call goes through the base class, so name lookup
    // for writeTags_E starts there.
    IAudioStreamIo const* const io = this;
    io->writeTags_E(stream, nullptr, types, options);
}

namespace {

// The objects the attributes are read from: the data of the first of each kind (empty when there
// is none), the offset of the first bitrate properties object, and the audio data in all data
// objects.
struct KeptObjects : IAudioStreamIo::ReadState
{
    QByteArray fileProperties;
    QByteArray streamProperties;
    QByteArray bitrateProperties;
    qint64 bitratePropertiesOffset = 0;
    QByteArray extendedStreamProperties;
    qint64 audioDataSize = 0;
};

} // namespace

std::unique_ptr<IAudioStreamIo::ReadState> AsfStreamIo::keptObjects(QList<AsfObject*> const& objects)
{
    // The byte arrays are implicitly shared copies, so the result stays valid after the object
    // tree is deleted.
    auto kept = std::make_unique<KeptObjects>();
    auto const firstData = [&objects](QUuid const& id, qint64* offset = nullptr) {
        QList<AsfObject*> const found = findObjects(objects, id);
        if (found.isEmpty())
            return QByteArray();
        if (offset)
            *offset = found.first()->offset;
        return found.first()->data;
    };
    kept->fileProperties = firstData(AsfUuids::uuidFileProperties);
    kept->streamProperties = firstData(AsfUuids::uuidStreamProperties);
    kept->bitrateProperties = firstData(AsfUuids::uuidBitrateProperties, &kept->bitratePropertiesOffset);
    kept->extendedStreamProperties = firstData(AsfUuids::uuidExtendedStreamProperties);
    for (AsfObject const* data : findObjects(objects, AsfUuids::uuidData))
        kept->audioDataSize += data->dataSize;
    return kept;
}

AudioAttributes AsfStreamIo::readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const
{
    // Owns the whole tree and frees it on return as well as on an exception.
    QObject owner;
    QIODevice* device = stream->device();
    QList<AsfObject*> const objects = readObjectTree_E(stream, device->size() - device->pos(), 0, &owner);
    verifyStream_E(stream, objects);
    return readKeptAudioAttributes_E(stream, codec, *keptObjects(objects));
}

AudioAttributes AsfStreamIo::readKeptAudioAttributes_E(IoStream* stream, ICodecIo const*, ReadState const& kept) const
{
    // The cast is unchecked: the state must come from keptObjects.
    auto const& objects = static_cast<KeptObjects const&>(kept);
    AudioAttributes attributes;
    attributes.valid = true;
    attributes.containerType = AudioContainerType::Asf;
    attributes.codecType = 7;
    attributes.bitrateMode = BitrateType::Variable;
    attributes.compression = CompressionType::Unknown;

    // The last field read is eight bytes at offset 56, hence 64.
    if (objects.fileProperties.size() >= 64) {
        QByteArray const& data = objects.fileProperties;
        // The file counts in units of 100 ns, so dividing by 10000 gives milliseconds: 1855000000
        // becomes 185500, and a preroll of 3000 leaves 182500. With 1000 and 3000 the unsigned
        // difference wraps, reads as -2000 and ends up as 0.
        quint32 const playDuration = quint32(fromLittleEndian<quint64>(data, 40) / 10000);
        quint32 const preroll = quint32(fromLittleEndian<quint64>(data, 56));
        // The play duration includes the preroll; a preroll beyond it says nothing about the
        // length, which is then derived below.
        attributes.duration = std::max(0, int(playDuration - preroll));
    }

    if (objects.streamProperties.size() >= 66) {
        QByteArray const& data = objects.streamProperties;
        if (AsfObject::uuidFromBytes(data) == AsfUuids::uuidAudioMedia) {
            quint16 const formatTag = fromLittleEndian<quint16>(data, 54);
            // A format tag without a row keeps the defaults set above.
            for (CodecRow const& row : codecRows) {
                if (row.formatTag != formatTag)
                    continue;
                attributes.codecName = QString::fromLatin1(row.name);
                attributes.codecDescription = QString::fromLatin1(row.description);
                attributes.codecType = row.codecType;
                if (row.bitrateMode >= 0)
                    attributes.bitrateMode = static_cast<BitrateType>(row.bitrateMode);
                attributes.compression = static_cast<CompressionType>(row.compression);
                break;
            }
            attributes.channels = fromLittleEndian<quint16>(data, 56);
            attributes.sampleRate = toInt(fromLittleEndian<quint32>(data, 58));
            // Bytes per second become bits: 16000 gives 128000. Widening first keeps the product
            // from overflowing 32 bits.
            attributes.bitrate = toInt(quint64(fromLittleEndian<quint32>(data, 62)) * 8);
        }
    }

    attributes.fileSize = stream->device()->size();
    attributes.audioDataSize = objects.audioDataSize;

    if (objects.bitrateProperties.size() >= 2) {
        QByteArray const& data = objects.bitrateProperties;
        // With a record count other than 0, the first record's bitrate at offset 4 replaces the
        // one from the stream properties.
        if (fromLittleEndian<quint16>(data, 0) != 0) {
            if (data.size() < 8)
                throw Exception(lengthPastObjectId, {stream->identifier(), 4, objects.bitratePropertiesOffset + 28});
            attributes.bitrate = toInt(fromLittleEndian<quint32>(data, 4));
        }
    }

    if (attributes.duration == 0) {
        if (objects.extendedStreamProperties.size() >= 16) {
            QByteArray const& data = objects.extendedStreamProperties;
            // End time minus start time; a difference that turns negative as an int counts as
            // unknown, that is 0.
            attributes.duration =
                std::max(0, int(quint32(fromLittleEndian<quint64>(data, 8) - fromLittleEndian<quint64>(data, 0))));
        }
    }

    // Derives whichever of duration and bitrate is missing from the other: 1000000 bytes are
    // 8000000 bits, which at 128000 bit/s last 62500 ms. The tests for 0 prevent a division by
    // zero, and when both are missing both stay 0.
    double const bits = double(attributes.audioDataSize) * 8.0;
    if (attributes.duration == 0 && attributes.bitrate != 0 && attributes.audioDataSize != 0)
        attributes.duration = toClampedInt(bits / (attributes.bitrate / 1000.0));
    else if (attributes.bitrate == 0 && attributes.duration != 0 && attributes.audioDataSize != 0)
        attributes.bitrate = toClampedInt(bits / (attributes.duration / 1000.0));
    return attributes;
}

// A computed padding of 10 bytes, for instance, is raised to 24, as no object can be smaller than
// its header.
qint64 AsfStreamIo::paddingSize(qint64 oldSize, qint64 newSize, Options const& options)
{
    qint64 const size = TagPadding::size(oldSize, newSize, options.preferredPaddingSize, options.maximumPaddingSize,
                                         AsfObject::headerSize);
    // Any size but 0 gives an object, at least its header (also for a negative setting).
    return size == 0 ? 0 : std::max<qint64>(size, AsfObject::headerSize);
}
