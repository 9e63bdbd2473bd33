#include "quillkit/containers/mp4/Mp4StreamIo.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/containers/mp4/Mp4Box.h"
#include "quillkit/containers/mp4/Mp4BoxReader.h"
#include "quillkit/containers/mp4/Mp4ChunkOffsets.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagPadding.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr QSysInfo::Endian mp4ByteOrder = QSysInfo::BigEndian;

// How the tree reader treats a box type: descend into it (after a prefix of its own bytes), keep
// its whole payload, or leave it in the file.
enum class BoxKind { Container, Prefixed, Leaf, NotLoaded };

bool isAudioSampleEntry(QString const& type)
{
    return type == QLatin1String("mp4a") || type == QLatin1String("drms") || type == QLatin1String("alac");
}

// The boxes a write drops, wherever they lie.
QStringList const& removedPaths()
{
    return Static::constant([] {
        return QStringList{QStringLiteral("free"),
                           QStringLiteral("moov.free"),
                           QStringLiteral("moov.udta.free"),
                           QStringLiteral("moov.udta.meta.free"),
                           QStringLiteral("moov.udta.meta.ilst"),
                           QStringLiteral("moov.udta.meta.ID32"),
                           QStringLiteral("moov.udta.meta.id32")};
    });
}

// The handler of a new "meta" box: the metadata handler "mdir" of the maker "appl".
QByteArray metadataHandlerPayload()
{
    return QByteArray(8, '\0') + QByteArrayLiteral("mdirappl") + QByteArray(10, '\0');
}

template <typename Box, typename Function>
void forEachBox(Box* box, Function const& function)
{
    function(box);
    for (Mp4Box* child : box->children)
        forEachBox(static_cast<Box*>(child), function);
}

// The top-level box under root that holds box (box itself at the top level).
Mp4Box const* topLevelAncestor(Mp4Box const* root, Mp4Box const* box)
{
    while (box && box->parent() != root)
        box = static_cast<Mp4Box const*>(box->parent());
    return box;
}

// Holds the payload of a box that stays in the file, so that it can be written at a new place.
void loadBox_E(IoStream* stream, Mp4Box* box)
{
    qint64 const payload = box->size - box->headerSize;
    if (payload > Mp4StreamIo::maxMovedPayloadSize)
        throw Exception(Mp4StreamIo::boxTooLargeId, {stream->identifier(), box->size, box->offset});
    stream->seek_E(box->offset + box->headerSize);
    box->data = stream->read_E(payload);
    box->loaded = true;
}

// Whether the 32-bit (or 64-bit) size field of a box read from the stream is 0 ("to the end").
bool sizeFieldIsZero_E(IoStream* stream, Mp4Box const* box)
{
    stream->seek_E(box->offset);
    quint32 const size32 = stream->readInt_E<quint32>(mp4ByteOrder);
    if (box->headerSize == 16 && size32 == 1) {
        stream->seek_E(box->offset + 8);
        return stream->readInt_E<quint64>(mp4ByteOrder) == 0;
    }
    return size32 == 0;
}

// The box tree a read of the tags keeps for the attributes.
struct KeptTree : IAudioStreamIo::ReadState
{
    Mp4StreamIo::Box root;
};

} // namespace

void Mp4ChunkOffsets::shift_E(IoStream const* stream, Mp4Box* table, QList<Range> const& ranges)
{
    bool const wide = table->name == QLatin1String("co64");
    int const entrySize = wide ? 8 : 4;
    QString const id = stream->identifier();
    if (!table->loaded || table->data.size() < 8)
        throw Exception(chunkOffsetsId, {id, table->name});
    MemoryStream entries(table->data, QIODevice::ReadWrite);
    entries.seek_E(4);
    quint32 const count = entries.readInt_E<quint32>(mp4ByteOrder);
    if (8 + qint64(count) * entrySize > table->data.size())
        throw Exception(chunkOffsetsId, {id, table->name});
    bool changed = false;
    for (quint32 i = 0; i < count; ++i) {
        qint64 const at = 8 + qint64(i) * entrySize;
        entries.seek_E(at);
        quint64 const stored = wide ? entries.readInt_E<quint64>(mp4ByteOrder) : entries.readInt_E<quint32>(mp4ByteOrder);
        auto const range = std::find_if(ranges.cbegin(), ranges.cend(), [stored](Range const& r) {
            return stored >= quint64(r.begin) && stored < quint64(r.end);
        });
        if (range == ranges.cend())
            continue;
        if (!range->kept)
            throw Exception(chunkOutsideMediaId, {id, qulonglong(stored)});
        if (range->delta == 0)
            continue;
        qint64 const shifted = qint64(stored) + range->delta;
        if (shifted < 0 || (!wide && shifted > 0xFFFFFFFFLL))
            throw Exception(chunkOffsetRangeId, {id, table->name, shifted});
        entries.seek_E(at);
        if (wide)
            entries.writeInt_E<quint64>(quint64(shifted), mp4ByteOrder);
        else
            entries.writeInt_E<quint32>(quint32(shifted), mp4ByteOrder);
        changed = true;
    }
    if (changed)
        table->data = entries.data_E();
}

Mp4StreamIo const* Mp4StreamIo::instance()
{
    static Mp4StreamIo const object;
    return &object;
}

QStringList const& Mp4StreamIo::supportedBrands()
{
    return Static::constant([] {
        return QStringList{QStringLiteral("M4A "), QStringLiteral("M4B "), QStringLiteral("M4P "),
                           QStringLiteral("F4A "), QStringLiteral("F4B "), QStringLiteral("MSNV"),
                           QStringLiteral("NDAS"), QStringLiteral("isom"), QStringLiteral("iso2"),
                           QStringLiteral("iso3"), QStringLiteral("mp41"), QStringLiteral("mp42"),
                           QStringLiteral("avc1"), QStringLiteral("dash")};
    });
}

// --- Reading the tree ---------------------------------------------------------------------------

QList<Mp4Box*> Mp4StreamIo::readBoxes_E(IoStream* stream, qint64 size, QString const& parentName,
                                        QObject* parent) const
{
    int boxCount = 0;
    return Mp4BoxReader::readLevel_E(stream, size, parentName, parent, parentName.isEmpty() ? 0 : 1, boxCount);
}

namespace {

// One box header as the tree readers meet it.
struct BoxHeader
{
    QString type;
    qint64 start = 0;
    int headerSize = 8;
    qint64 size = 0;          // cut to the end of the level
    bool truncated = false;   // the declared size ran past the end and was cut
    BoxKind kind = BoxKind::Leaf;
    int prefix = 0;           // the box's own bytes before its children
};

enum class HeaderRead { Box, RawTail, End };

// Reads the header of the box at start, before end (the level's end), and how the readers treat
// it. At the top level, bytes that form no box are a raw tail; inside a box they end the level.
// A box type as one number, its four bytes in file order.
constexpr quint32 fourCc(char const (&text)[5])
{
    return quint32(quint8(text[0])) << 24 | quint32(quint8(text[1])) << 16 | quint32(quint8(text[2])) << 8
           | quint32(quint8(text[3]));
}

bool isContainerCode(quint32 code)
{
    switch (code) {
    case fourCc("moov"):
    case fourCc("udta"):
    case fourCc("ilst"):
    case fourCc("trak"):
    case fourCc("mdia"):
    case fourCc("minf"):
    case fourCc("stbl"):
        return true;
    default:
        return false;
    }
}

HeaderRead readBoxHeader_E(IoStream* stream, qint64 start, qint64 end, qint64 deviceSize, bool topLevel,
                           QString const& parentName, int& boxCount, BoxHeader& header)
{
    stream->seek_E(start);
    // Size and type in one read where the stream holds both; a shorter stream fails as the reads
    // of the two fields one by one do.
    uchar raw[8];
    if (deviceSize - start >= 8) {
        stream->read_E(reinterpret_cast<char*>(raw), 8);
    } else {
        quint32 const size = stream->readInt_E<quint32>(mp4ByteOrder);
        qToBigEndian(size, raw);
        QByteArray const type = stream->read_E(4);
        std::memcpy(raw + 4, type.constData(), 4);
    }
    quint32 const size32 = qFromBigEndian<quint32>(raw);
    quint32 const code = qFromBigEndian<quint32>(raw + 4);
    header.type = QString::fromLatin1(reinterpret_cast<char const*>(raw + 4), 4);
    header.start = start;
    header.headerSize = 8;
    quint64 declared = size32;
    if (size32 == 1) {
        if (end - (start + 8) < 8)
            return topLevel ? HeaderRead::RawTail : HeaderRead::End;
        declared = stream->readInt_E<quint64>(mp4ByteOrder);
        header.headerSize = 16;
    }
    bool const toEnd = declared == 0;
    if (toEnd)
        declared = quint64(deviceSize - start);

    bool const tooSmall = declared < quint64(header.headerSize);
    bool const pastEnd = declared > quint64(end - start);
    // Bytes after the last box of a file (a tag block appended by another program, say) are no
    // box: they are kept as they are. A media data or movie box that runs past the end is a
    // cut-off file and is read as far as it goes.
    if (topLevel && (tooSmall || pastEnd) && code != fourCc("mdat") && code != fourCc("moov"))
        return HeaderRead::RawTail;
    if (tooSmall)
        throw Exception(Mp4BoxReader::invalidBoxSizeId, {stream->identifier(), qulonglong(declared), start});
    if (++boxCount > Mp4BoxReader::maxBoxCount)
        throw Exception(Mp4BoxReader::tooManyBoxesId, {stream->identifier(), Mp4BoxReader::maxBoxCount});

    header.size = pastEnd ? end - start : qint64(declared);
    header.truncated = pastEnd && !toEnd;
    qint64 const payloadSize = header.size - header.headerSize;

    BoxKind kind = BoxKind::Leaf;
    int prefix = 0;
    if (isContainerCode(code) || parentName == QLatin1String("ilst")) {
        kind = BoxKind::Container;
    } else if (code == fourCc("meta")) {
        kind = BoxKind::Prefixed;
        prefix = 4;
        // The metadata box of QuickTime movies has no version and flags: its first child's
        // header follows its own.
        if (payloadSize >= 8) {
            stream->seek_E(start + header.headerSize + 4);
            if (stream->read_E(4) == "hdlr")
                prefix = 0;
        }
    } else if (code == fourCc("stsd")) {
        kind = BoxKind::Prefixed;
        prefix = 8;
    } else if (code == fourCc("mp4a") || code == fourCc("drms") || code == fourCc("alac")) {
        kind = BoxKind::Prefixed;
        prefix = 28;
        // Sound sample descriptions of version 1 and 2 carry 16 and 36 more bytes before
        // their child boxes.
        if (parentName == QLatin1String("stsd") && payloadSize >= 28) {
            stream->seek_E(start + header.headerSize + 8);
            quint16 const version = stream->readInt_E<quint16>(mp4ByteOrder);
            if (version == 1)
                prefix = 44;
            else if (version == 2)
                prefix = 64;
        }
    } else if (code == fourCc("mdat") || code == fourCc("free") || code == fourCc("skip")) {
        kind = BoxKind::NotLoaded;
    } else if (payloadSize > Mp4BoxReader::maxLoadedPayloadSize) {
        kind = BoxKind::NotLoaded;
    }
    if (kind == BoxKind::Prefixed && payloadSize < prefix)
        kind = BoxKind::Leaf;
    header.kind = kind;
    header.prefix = prefix;
    return HeaderRead::Box;
}

// The leaves whose bytes the readers of tags and attributes look at, by the box that holds them:
// the file type, the movie and media headers, the edit list, the time-to-sample table, the
// elementary stream descriptor, the ID3v2 boxes and everything inside a metadata item.
bool isReadLeaf(QString const& type, QString const& parentName, bool inItem)
{
    if (inItem)
        return true;
    if (parentName.isEmpty())
        return type == QLatin1String("ftyp");
    if (parentName == QLatin1String("moov"))
        return type == QLatin1String("mvhd");
    if (parentName == QLatin1String("trak"))
        return type == QLatin1String("edts");
    if (parentName == QLatin1String("mdia"))
        return type == QLatin1String("mdhd");
    if (parentName == QLatin1String("stbl"))
        return type == QLatin1String("stts");
    if (parentName == QLatin1String("meta"))
        return type == QLatin1String("ID32") || type == QLatin1String("id32");
    return isAudioSampleEntry(parentName) && type == QLatin1String("esds");
}

} // namespace

QList<Mp4Box*> Mp4BoxReader::readLevel_E(IoStream* stream, qint64 size, QString const& parentName, QObject* parent,
                                         int depth, int& boxCount)
{
    QIODevice* const device = stream->device();
    qint64 const deviceSize = device->size();
    qint64 position = device->pos();
    if (depth > maxBoxDepth)
        throw Exception(nestedTooDeeplyId, {stream->identifier(), position});

    QObject owner;
    QList<Mp4Box*> boxes;
    qint64 const end = std::min(deviceSize, position + std::max<qint64>(size, 0));
    bool const topLevel = depth == 0;
    auto const appendRawTail = [&](qint64 start) {
        auto* tail = new Mp4Box(QString(), QByteArray(), false, start, end - start, 0, &owner);
        tail->raw = true;
        boxes.append(tail);
    };

    BoxHeader header;
    while (end - position >= 8) {
        HeaderRead const read = readBoxHeader_E(stream, position, end, deviceSize, topLevel, parentName, boxCount, header);
        if (read != HeaderRead::Box) {
            if (read == HeaderRead::RawTail)
                appendRawTail(position);
            position = end;
            break;
        }
        qint64 const start = header.start;
        qint64 const payloadSize = header.size - header.headerSize;
        auto* box = new Mp4Box(header.type, QByteArray(), header.kind != BoxKind::NotLoaded, start, header.size,
                               header.headerSize, &owner);
        box->truncated = header.truncated;
        boxes.append(box);
        switch (header.kind) {
        case BoxKind::Container:
        case BoxKind::Prefixed: {
            stream->seek_E(start + header.headerSize);
            box->data = stream->read_E(header.prefix);
            QString const type = header.type;
            box->appendChilds(readLevel_E(stream, payloadSize - header.prefix, type, nullptr, depth + 1, boxCount));
            break;
        }
        case BoxKind::Leaf:
            stream->seek_E(start + header.headerSize);
            box->data = stream->read_E(payloadSize);
            break;
        case BoxKind::NotLoaded:
            break;
        }
        position = start + header.size;
    }
    if (topLevel && position < end)
        appendRawTail(position);

    for (Mp4Box* box : qAsConst(boxes))
        box->setParent(parent);
    return boxes;
}

std::vector<Mp4StreamIo::Box> Mp4BoxReader::readValueLevel_E(IoStream* stream, qint64 size, QString const& parentName,
                                                              bool inItem, int depth, int& boxCount)
{
    using Box = Mp4StreamIo::Box;
    QIODevice* const device = stream->device();
    qint64 const deviceSize = device->size();
    qint64 position = device->pos();
    if (depth > maxBoxDepth)
        throw Exception(nestedTooDeeplyId, {stream->identifier(), position});

    std::vector<Box> boxes;
    qint64 const end = std::min(deviceSize, position + std::max<qint64>(size, 0));
    bool const topLevel = depth == 0;
    auto const appendRawTail = [&](qint64 start) {
        Box tail;
        tail.offset = start;
        tail.size = end - start;
        tail.headerSize = 0;
        tail.raw = true;
        boxes.push_back(std::move(tail));
    };

    BoxHeader header;
    while (end - position >= 8) {
        HeaderRead const read = readBoxHeader_E(stream, position, end, deviceSize, topLevel, parentName, boxCount, header);
        if (read != HeaderRead::Box) {
            if (read == HeaderRead::RawTail)
                appendRawTail(position);
            position = end;
            break;
        }
        qint64 const start = header.start;
        qint64 const payloadSize = header.size - header.headerSize;
        Box box;
        box.name = header.type;
        box.offset = start;
        box.size = header.size;
        box.headerSize = header.headerSize;
        box.truncated = header.truncated;
        switch (header.kind) {
        case BoxKind::Container:
        case BoxKind::Prefixed: {
            stream->seek_E(start + header.headerSize);
            box.data = stream->read_E(header.prefix);
            bool const item = inItem || parentName == QLatin1String("ilst");
            box.children = readValueLevel_E(stream, payloadSize - header.prefix, box.name, item, depth + 1, boxCount);
            break;
        }
        case BoxKind::Leaf:
            if (isReadLeaf(box.name, parentName, inItem)) {
                stream->seek_E(start + header.headerSize);
                box.data = stream->read_E(payloadSize);
            }
            break;
        case BoxKind::NotLoaded:
            break;
        }
        boxes.push_back(std::move(box));
        position = start + header.size;
    }
    if (topLevel && position < end)
        appendRawTail(position);
    return boxes;
}

std::vector<Mp4StreamIo::Box> Mp4BoxReader::readValueBoxes_E(IoStream* stream, qint64 size)
{
    int boxCount = 0;
    return readValueLevel_E(stream, size, QString(), false, 0, boxCount);
}

Mp4StreamIo::Box Mp4BoxReader::readValueTree_E(IoStream* stream)
{
    Mp4StreamIo::Box root;
    QIODevice* const device = stream->device();
    root.children = readValueBoxes_E(stream, device->size() - device->pos());
    std::vector<Mp4StreamIo::Box const*> const types = findBoxes(root, QStringLiteral("ftyp"));
    if (types.empty())
        throw Exception(Mp4StreamIo::ftypMissingId, {stream->identifier()});
    QString const brand = TextCodec::ascii->decode_E(types.front()->data.left(4), -1, false, TextCodec::ThrowException);
    if (!Mp4StreamIo::supportedBrands().contains(brand))
        throw Exception(Mp4StreamIo::unsupportedTypeId, {stream->identifier(), brand});
    return root;
}

std::vector<Mp4StreamIo::Box const*> Mp4BoxReader::findBoxes(Mp4StreamIo::Box const& parent, QString const& path)
{
    std::vector<Mp4StreamIo::Box const*> found;
    if (path.size() < 4)
        return found;
    QStringRef const name = path.leftRef(4);
    for (Mp4StreamIo::Box const& child : parent.children) {
        if (child.name != name)
            continue;
        if (path.size() > 4) {
            std::vector<Mp4StreamIo::Box const*> const deeper = findBoxes(child, path.mid(5));
            found.insert(found.end(), deeper.begin(), deeper.end());
        } else {
            found.push_back(&child);
        }
    }
    return found;
}

Mp4Box* Mp4BoxReader::readTree_E(IoStream* stream, QObject* owner)
{
    auto* root = new Mp4Box(QString(), QByteArray(), owner);
    QIODevice* const device = stream->device();
    qint64 const start = device->pos();
    Mp4StreamIo const* const io = Mp4StreamIo::instance();
    root->appendChilds(io->readBoxes_E(stream, device->size() - start, QString(), nullptr));
    io->verifyStream_E(stream, root);
    return root;
}

void Mp4StreamIo::verifyStream_E(IoStream const* stream, Mp4Box const* root) const
{
    QList<Mp4Box*> const types = findBoxes(root, QStringLiteral("ftyp"));
    if (types.isEmpty())
        throw Exception(ftypMissingId, {stream->identifier()});
    QString const brand = TextCodec::ascii->decode_E(types.first()->data.left(4), -1, false, TextCodec::ThrowException);
    if (!supportedBrands().contains(brand))
        throw Exception(unsupportedTypeId, {stream->identifier(), brand});
}

QList<Mp4Box*> Mp4StreamIo::findBoxes(Mp4Box const* parent, QString const& path) const
{
    QList<Mp4Box*> found;
    if (!parent || path.size() < 4)
        return found;
    QStringRef const name = path.leftRef(4);
    for (Mp4Box* child : parent->children) {
        if (child->name != name)
            continue;
        if (path.size() > 4)
            found.append(findBoxes(child, path.mid(5)));
        else
            found.append(child);
    }
    return found;
}

void Mp4StreamIo::removeBoxes(Mp4Box* parent, QList<Mp4Box*> const& boxes) const
{
    if (boxes.isEmpty())
        return;
    for (int i = parent->children.size() - 1; i >= 0; --i) {
        Mp4Box* const child = parent->children.at(i);
        if (boxes.contains(child)) {
            parent->children.removeAt(i);
            delete child;
        } else {
            removeBoxes(child, boxes);
        }
    }
}

// --- Reading tags -------------------------------------------------------------------------------

QList<AudioTag*> Mp4StreamIo::readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                         AudioTaggingOptions const* options, QObject* parent) const
{
    std::unique_ptr<ReadState> kept;
    return readTagsKeeping_E(stream, types, options, parent, kept);
}

QList<AudioTag*> Mp4StreamIo::readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                                AudioTaggingOptions const* options, QObject* parent,
                                                std::unique_ptr<ReadState>& kept) const
{
    if (!types.isEmpty() && !types.contains(AudioTagType::Mp4))
        return {};
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();

    auto state = std::make_unique<KeptTree>();
    state->root = Mp4BoxReader::readValueTree_E(stream);
    Box const& root = state->root;
    std::vector<Box const*> const mediaData = Mp4BoxReader::findBoxes(root, QStringLiteral("mdat"));
    Box const* const mdat = mediaData.empty() ? nullptr : mediaData.front();

    QObject owner;
    auto* tag = new AudioTag(&owner);
    std::vector<Box const*> const lists = Mp4BoxReader::findBoxes(root, QStringLiteral("moov.udta.meta.ilst"));
    for (Box const* ilst : lists) {
        for (Box const& item : ilst->children) {
            for (Box const& child : item.children) {
                if (child.name != QLatin1String("data") || child.data.size() <= 8)
                    continue;
                try {
                    decodeDataBox_E(stream, item, child, tag);
                } catch (Exception const&) {
                    // logged where it was raised; the value is kept as it is
                    tag->appendTagItem(unknownDataItem(item, child));
                }
            }
        }
    }
    // Fields stored under two names ("©ART" and "ARTISTS", the two release country fields, the
    // track number beside a disc TOC) come back once.
    tag->removeDuplicateTagItems();

    QList<AudioTag*> result;
    if (!tag->tagItems().isEmpty()) {
        auto* info = new TagInfo();
        info->setTagType(AudioTagType::Mp4);
        qint64 offset = lists.front()->offset;
        qint64 size = 0;
        QByteArray bytes;
        for (Box const* ilst : lists) {
            offset = std::min(offset, ilst->offset);
            size += ilst->size;
            bytes.append(ilst->data);
        }
        info->setOffset(offset);
        info->setSize(int(std::min<qint64>(size, INT_MAX)));
        info->setBinaryData(bytes);
        if (mdat)
            info->setIsPrepended(offset < mdat->offset);
        tag->setInfo(info);
        result.append(tag);
    }
    result.append(readId3v2Tags(stream, root, mdat, options, &owner));
    for (AudioTag* read : qAsConst(result))
        read->setParent(parent);

    // The attributes need nothing of the user data, which holds the items.
    for (Box& box : state->root.children) {
        if (box.name == QLatin1String("moov"))
            box.children.erase(std::remove_if(box.children.begin(), box.children.end(),
                                              [](Box const& child) { return child.name == QLatin1String("udta"); }),
                               box.children.end());
    }
    kept = std::move(state);
    return result;
}

AudioAttributes Mp4StreamIo::readKeptAudioAttributes_E(IoStream* stream, ICodecIo const*, ReadState const& kept) const
{
    return readAudioAttributes_E(stream, static_cast<KeptTree const&>(kept).root);
}

QList<AudioTag*> Mp4StreamIo::readId3v2Tags(IoStream* stream, Box const& root, Box const* mdat,
                                            AudioTaggingOptions const* options, QObject* owner) const
{
    QList<AudioTag*> tags;
    std::vector<Box const*> boxes = Mp4BoxReader::findBoxes(root, QStringLiteral("moov.udta.meta.ID32"));
    std::vector<Box const*> const lower = Mp4BoxReader::findBoxes(root, QStringLiteral("moov.udta.meta.id32"));
    boxes.insert(boxes.end(), lower.begin(), lower.end());
    Id3v2TagIo const* const id3v2 = Id3v2TagIo::instance();
    for (Box const* box : boxes) {
        // Version and flags, a packed language code, then a whole ID3v2 tag. A box that holds
        // none, or one that cannot be read, adds nothing.
        try {
            if (box->data.size() < 6)
                continue;
            MemoryStream payload(box->data, QIODevice::ReadOnly);
            payload.setRelatedFilePath(stream->relatedFilePath());
            payload.seek_E(6);
            TagInfo* const located = id3v2->locateTag_E(&payload, owner);
            if (!located)
                continue;
            payload.seek_E(located->dataOffset());
            AudioTag* const tag = id3v2->readTag_E(&payload, located, options, owner);
            // Positions in the box's payload become positions in the file.
            auto* info = new TagInfo();
            QMap<TagInfoType, QVariant> const keys = tag->info() ? tag->info()->infoMap() : QMap<TagInfoType, QVariant>();
            for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
                if (it.key() != TagInfoType::IsPrepended)
                    info->setInfo(it.key(), it.value());
            }
            qint64 const base = box->offset + box->headerSize;
            info->setOffset(info->offset() + base);
            info->setDataOffset(info->dataOffset() + base);
            if (mdat)
                info->setIsPrepended(box->offset < mdat->offset);
            tag->setInfo(info);
            if (!tag->tagItems().isEmpty())
                tags.append(tag);
        } catch (Exception const&) {
            // logged where it was raised
        }
    }
    return tags;
}

// --- Writing tags -------------------------------------------------------------------------------

void Mp4StreamIo::deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                               AudioTaggingOptions const* options) const
{
    static_cast<IAudioStreamIo const*>(this)->writeTags_E(stream, nullptr, types, options);
}

void Mp4StreamIo::checkWritable_E(IoStream const* stream, Mp4Box const* root) const
{
    QString const id = stream->identifier();
    forEachBox(root, [&id](Mp4Box const* box) {
        if (box->truncated)
            throw Exception(damagedBoxId, {id, box->name, box->offset});
    });
    // Fragments address their media data with offsets of their own, which a move would break.
    if (!findBoxes(root, QStringLiteral("moof")).isEmpty() || !findBoxes(root, QStringLiteral("mfra")).isEmpty()
        || !findBoxes(root, QStringLiteral("moov.mvex")).isEmpty())
        throw Exception(fragmentedId, {id});
}

Mp4Box* Mp4StreamIo::createItemList_E(IoStream const* stream, Mp4Box* root) const
{
    QString const path = QStringLiteral("moov.udta.meta.ilst");
    if (!findBoxes(root, path).isEmpty())
        throw Exception(boxExistsId, {stream->identifier(), path});
    QStringList const components = path.split(QLatin1Char('.'));
    Mp4Box* parent = root;
    Mp4Box* created = nullptr;
    QString prefix;
    for (QString const& component : components) {
        if (component.size() != 4)
            throw Exception(invalidBoxPathId, {stream->identifier(), path});
        prefix = prefix.isEmpty() ? component : prefix + QLatin1Char('.') + component;
        QList<Mp4Box*> const found = findBoxes(root, prefix);
        if (!found.isEmpty()) {
            parent = found.first();
            continue;
        }
        bool const meta = component == QLatin1String("meta");
        created = new Mp4Box(component, meta ? QByteArray(4, '\0') : QByteArray(), nullptr);
        if (meta)
            created->appendChild(new Mp4Box(QStringLiteral("hdlr"), metadataHandlerPayload(), nullptr));
        if (parent == root) {
            // A new top-level box goes before the bytes that follow the last box: placed after
            // them it could not be found again.
            int index = root->children.size();
            while (index > 0 && root->children.at(index - 1)->raw)
                --index;
            root->insertChild(index, created);
        } else {
            parent->appendChild(created);
        }
        parent = created;
    }
    return created;
}

void Mp4StreamIo::writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                              AudioTaggingOptions const* options) const
{
    if (!types.isEmpty() && !types.contains(AudioTagType::Mp4))
        return;
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    QString const id = stream->identifier();
    qint64 const start = stream->device()->pos();

    QObject owner;
    Mp4Box* const root = Mp4BoxReader::readTree_E(stream, &owner);
    checkWritable_E(stream, root);

    QList<Mp4Box*> dropped;
    for (QString const& path : removedPaths())
        dropped.append(findBoxes(root, path));
    // The top-level boxes as read, for the chunk offsets that point into them.
    struct OldBox
    {
        Mp4Box* box; // null once dropped
        qint64 begin;
        qint64 end;
        int headerSize;
    };
    QList<OldBox> oldBoxes;
    for (Mp4Box* box : qAsConst(root->children))
        oldBoxes.append({dropped.contains(box) ? nullptr : box, box->offset, box->offset + box->size, box->headerSize});
    removeBoxes(root, dropped);

    Mp4Box* ilst = nullptr;
    if (tag) {
        ilst = createItemList_E(stream, root);
        QMap<TagItemType, QList<TagItem*>> const groups = tag->tagItemGroups();
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            try {
                encodeMetadataBox_E(ilst, tag, options, it.key(), it.value());
            } catch (Exception const& e) {
                // Pictures without bytes carry nothing to lose; any other group that cannot be
                // encoded fails the save, which has not touched the file yet.
                if (e.id() != noValidCoverId)
                    throw;
            }
        }
    }

    // Lays the tree out from start and returns where the written file ends.
    auto const layOut = [root, start] {
        qint64 position = start;
        for (Mp4Box* box : qAsConst(root->children))
            box->prepareToWrite(position);
        return position;
    };

    QList<Mp4Box*> const mediaData = findBoxes(root, QStringLiteral("mdat"));
    if (!mediaData.isEmpty()) {
        Mp4Box* const mdat = mediaData.first();
        // The bytes freed before the media data, less those the new boxes take there.
        layOut();
        qint64 const padding = TagPadding::size(mdat->offset, mdat->expectedOffset, options->mp4.preferredPaddingSize,
                                                options->mp4.maximumPaddingSize, 8);
        // Only a preferred size gives a box too small for its header.
        if (padding < 0 || (padding >= 1 && padding <= 7))
            throw Exception(invalidPaddingId, {padding});
        if (padding > 0) {
            auto* free = new Mp4Box(QStringLiteral("free"), QByteArray(int(padding - 8), '\0'), nullptr);
            int const mdatIndex = root->children.indexOf(mdat);
            Mp4Box const* const ilstTop = ilst ? topLevelAncestor(root, ilst) : nullptr;
            if (ilstTop && root->children.indexOf(const_cast<Mp4Box*>(ilstTop)) < mdatIndex) {
                QList<Mp4Box*> const metas = findBoxes(root, QStringLiteral("moov.udta.meta"));
                if (metas.isEmpty()) {
                    delete free;
                    throw Exception(metaMissingId, {id});
                }
                metas.first()->appendChild(free);
            } else {
                root->insertChild(mdatIndex, free);
            }
        }
    }

    // Lay the tree out; every box that stays in the file but has to move is read into memory, and
    // the tree is laid out again, until every remaining one keeps its place. A box whose size
    // field says "to the end of the file" must be rewritten with its size unless it still ends
    // the file: anything behind it would become part of it on the next read, and a box inside
    // another one reaches only to the end of its parent, which a reader takes as its size.
    for (;;) {
        qint64 const end = layOut();
        QList<Mp4Box*> toLoad;
        forEachBox(root, [&toLoad](Mp4Box* box) {
            if (!box->loaded && box->expectedOffset != box->offset)
                toLoad.append(box);
        });
        QList<Mp4Box*> toEnd;
        forEachBox(root, [&](Mp4Box* box) {
            if (box != root && !box->loaded && !box->raw && !toLoad.contains(box)
                && box->expectedOffset + box->size != end)
                toEnd.append(box);
        });
        for (Mp4Box* box : qAsConst(toEnd)) {
            if (sizeFieldIsZero_E(stream, box))
                toLoad.append(box);
        }
        if (toLoad.isEmpty())
            break;
        for (Mp4Box* box : qAsConst(toLoad)) {
            if (box->raw) {
                if (box->size > maxMovedPayloadSize)
                    throw Exception(boxTooLargeId, {id, box->size, box->offset});
                stream->seek_E(box->offset);
                box->data = stream->read_E(box->size);
                box->loaded = true;
            } else {
                loadBox_E(stream, box);
            }
        }
    }

    // Chunk offsets follow the media data they point into. A box without children is written
    // again with its payload as it was, which moves by the difference of the new and the old
    // payload start; the payload of a box with children is rebuilt, and a dropped box is gone.
    QList<Mp4ChunkOffsets::Range> ranges;
    for (OldBox const& old : qAsConst(oldBoxes)) {
        Mp4Box const* const box = old.box;
        bool const kept = box && box->children.isEmpty();
        qint64 const delta =
            kept ? (box->expectedOffset + box->writtenHeaderSize()) - (old.begin + old.headerSize) : 0;
        ranges.append({old.begin, old.end, kept, delta});
    }
    for (QString const& path :
         {QStringLiteral("moov.trak.mdia.minf.stbl.stco"), QStringLiteral("moov.trak.mdia.minf.stbl.co64")}) {
        for (Mp4Box* table : findBoxes(root, path))
            Mp4ChunkOffsets::shift_E(stream, table, ranges);
    }

    stream->seek_E(start);
    for (Mp4Box const* box : qAsConst(root->children))
        box->writeToStream_E(stream);
    stream->resize_E(stream->device()->pos());
}
