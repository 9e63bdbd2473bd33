#include "quillkit/formats/id3v2/Id3v2TagIo.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/io/StreamBytes.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/formats/id3v2/Id3v2Messages.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"

#include <QtCore/QSet>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

// The block layout: locating a block, the header fields, sync-safe integers, unsynchronisation
// and the frame identifier syntax. Reading is in Id3v2TagReader.cpp and Id3v2TextFrameReader.cpp,
// writing in Id3v2FrameWriter.cpp and Id3v2TagWriter.cpp.

namespace {

constexpr int headerSize = 10;
constexpr unsigned char flagUnsynchronisation = 0x80;
constexpr unsigned char flagExtendedHeaderOrCompression = 0x40;
constexpr unsigned char flagExperimental = 0x20;
constexpr unsigned char flagFooter = 0x10;

unsigned int bigEndian32(char const* bytes)
{
    auto const b = [bytes](int i) { return static_cast<unsigned int>(static_cast<unsigned char>(bytes[i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

unsigned int bigEndian32(QByteArray const& bytes, int offset)
{
    return bigEndian32(bytes.constData() + offset);
}

bool allZero(char const* bytes, qint64 size)
{
    // Eight bytes at a time: the padding of a tag is often kilobytes long.
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word = 0;
        std::memcpy(&word, bytes + i, 8);
        if (word != 0)
            return false;
    }
    return std::all_of(bytes + i, bytes + size, [](char c) { return c == '\0'; });
}

// Whether the frames from `at` on, with their sizes taken as plain numbers, end exactly at the end
// of the bytes or in zero padding.
bool plainSizesFit(char const* bytes, qint64 size, qint64 at, Id3v2TagIo const* io)
{
    while (size - at >= headerSize) {
        if (!io->isValidFrameId(QString::fromLatin1(bytes + at, 4), Id3v2Version::V24))
            return allZero(bytes + at, size - at);
        qint64 const next = at + 8 + 2 + bigEndian32(bytes + at + 4);
        if (next > size)
            return false;
        at = next;
    }
    return allZero(bytes + at, size - at);
}

} // namespace

UiString toUiString(Id3v2Version version)
{
    switch (version) {
    case Id3v2Version::V22:
        return UiString(0xe5f3c246);
    case Id3v2Version::V23:
        return UiString(0x347bd730);
    case Id3v2Version::V24:
        return UiString(0xf8d6c5c7);
    }
    return UiString();
}

UiString toUiString(Id3v2TextEncoding encoding)
{
    switch (encoding) {
    case Id3v2TextEncoding::Utf8:
        return UiString(0xf709a3f5);
    case Id3v2TextEncoding::Utf16Le:
        return UiString(0x0ab02446);
    case Id3v2TextEncoding::Utf16Be:
        return UiString(0xaca592af);
    case Id3v2TextEncoding::Latin1OrUtf8:
        return UiString(0x95253045);
    case Id3v2TextEncoding::Latin1OrUtf16Le:
        return UiString(0xe185da9f);
    case Id3v2TextEncoding::Latin1OrUtf16Be:
        return UiString(0x36fbfb67);
    case Id3v2TextEncoding::Latin1:
        break;
    }
    return UiString(0x363c8f2e);
}

Id3v2TagIo const* Id3v2TagIo::instance()
{
    static Id3v2TagIo const object;
    return &object;
}

AudioTagType Id3v2TagIo::audioTagType() const
{
    return AudioTagType::Id3v2;
}

bool Id3v2TagIo::isTagByDefaultPrepended() const
{
    return true;
}

QList<TagItemType> Id3v2TagIo::supportedTags() const
{
    return Static::constant([] {
        // Fields the format has no frame for, and the unknown kinds of the other formats.
        QSet<TagItemType> const unsupported = {
            TagItemType::EncoderSettings,    TagItemType::ExplicitContent,   TagItemType::GaplessPlayback,
            TagItemType::RecordingDate,      TagItemType::RecordingLocation, TagItemType::UnknownApeData,
            TagItemType::UnknownAsfData,     TagItemType::UnknownAsfString,  TagItemType::UnknownLyrics3String,
            TagItemType::UnknownMatroskaData, TagItemType::UnknownMp4Data,   TagItemType::UnknownMp4String,
            TagItemType::UnknownRiffData,    TagItemType::UnknownRiffString,
        };
        QList<TagItemType> types;
        for (int i = 0; i <= int(TagItemType::Writer); ++i) {
            if (!unsupported.contains(TagItemType(i)))
                types.append(TagItemType(i));
        }
        return types;
    });
}

TagInfo* Id3v2TagIo::locateTag_E(IoStream* stream, QObject* parent) const
{
    return locateTag_E(stream, true, parent);
}

TagInfo* Id3v2TagIo::locateTag_E(IoStream* stream, bool prepended, QObject* parent) const
{
    QIODevice* const device = stream->device();
    qint64 const position = device->pos();
    qint64 const streamSize = device->size();

    QByteArray header;
    if (prepended) {
        if (position + headerSize > streamSize)
            return nullptr;
        header = stream->read_E(headerSize);
        if (!header.startsWith("ID3"))
            return nullptr;
    } else {
        if (position < headerSize || position > streamSize)
            return nullptr;
        stream->seek_E(position - headerSize);
        header = stream->read_E(headerSize);
        if (!header.startsWith("3DI"))
            return nullptr;
    }

    int const major = static_cast<unsigned char>(header.at(3));
    int const revision = static_cast<unsigned char>(header.at(4));
    unsigned char const flags = static_cast<unsigned char>(header.at(5));
    unsigned int const size = fromSyncSafeInt(bigEndian32(header, 6));
    if (major < 2 || major > 4)
        return nullptr;
    qint64 const total = qint64(headerSize) + size + (major == 4 && (flags & flagFooter) ? headerSize : 0);
    if (total > streamSize || total > std::numeric_limits<int>::max())
        return nullptr;

    // Owned by a guard until it is complete, so that a stream error leaves nothing behind.
    QObject guard;
    auto* info = new TagInfo(&guard);
    info->setTagType(AudioTagType::Id3v2);
    info->setSize(int(total));
    info->setDataSize(int(size));
    info->setInfo(TagInfoType::Version, major);
    info->setInfo(TagInfoType::Revision, revision);
    info->setInfo(TagInfoType::IsUnsynchronized, bool(flags & flagUnsynchronisation));
    info->setInfo(TagInfoType::IsCompressed, major == 2 && (flags & flagExtendedHeaderOrCompression));
    info->setInfo(TagInfoType::HasHeader, true);
    info->setInfo(TagInfoType::HasExtendedHeader, major >= 3 && (flags & flagExtendedHeaderOrCompression));
    info->setInfo(TagInfoType::IsExperimental, major >= 3 && (flags & flagExperimental));
    info->setInfo(TagInfoType::HasFooter, major == 4 && (flags & flagFooter));

    if (prepended) {
        // A header whose size does not fit the bytes after it is a damaged header, not a stream
        // failure: there is no block here.
        if (position + total > streamSize)
            return nullptr;
        stream->seek_E(position);
        info->setBinaryData(StreamBytes::read_E(stream, total));
        info->setOffset(position);
        info->setDataOffset(position + headerSize);
        info->setIsPrepended(true);
    } else {
        if (total > position)
            return nullptr;
        qint64 const start = position - total;
        stream->seek_E(start);
        // The footer must belong to a block whose header is where the footer says.
        TagInfo* const nested = static_cast<ITagIo const*>(this)->locateTag_E(stream, true, &guard);
        // A header that tells another size or version than the footer belongs to another block,
        // or the block is damaged: its bytes are not taken for this one.
        if (!nested || nested->size() != total || nested->version() != major)
            return nullptr;
        info->setBinaryData(nested->binaryData());
        info->setOffset(start);
        info->setDataOffset(start + headerSize);
        info->setIsPrepended(false);
        delete nested;
    }
    info->setParent(parent);
    return info;
}

bool Id3v2TagIo::isValidFrameId(QString const& id, Id3v2Version version) const
{
    int length = 0;
    switch (version) {
    case Id3v2Version::V22:
        length = 3;
        break;
    case Id3v2Version::V23:
    case Id3v2Version::V24:
        length = 4;
        break;
    default:
        return false;
    }
    if (id.size() != length)
        return false;
    for (QChar const c : id) {
        ushort const u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' '))
            return false;
    }
    return true;
}

void Id3v2TagIo::deUnsynchronize(QByteArray& data) const
{
    int const size = data.size();
    if (size == 0)
        return;
    char* const bytes = data.data();
    int out = 0;
    for (int in = 0; in < size; ++in) {
        bytes[out++] = bytes[in];
        if (static_cast<unsigned char>(bytes[in]) == 0xff && in + 1 < size && bytes[in + 1] == '\0')
            ++in;
    }
    data.truncate(out);
}

bool Id3v2TagIo::unsynchronize(QByteArray& data) const
{
    int const size = data.size();
    auto const at = [&](int i) { return static_cast<unsigned char>(data.at(i)); };
    bool falseSync = false;
    for (int i = 0; i < size && !falseSync; ++i)
        falseSync = at(i) == 0xff && (i + 1 == size || at(i + 1) >= 0xe0);
    if (!falseSync)
        return false;

    QByteArray result;
    result.reserve(size + size / 16 + 1);
    for (int i = 0; i < size; ++i) {
        result.append(data.at(i));
        if (at(i) == 0xff && (i + 1 == size || at(i + 1) == 0x00 || at(i + 1) >= 0xe0))
            result.append('\0');
    }
    data = result;
    return true;
}

unsigned int Id3v2TagIo::fromSyncSafeInt(unsigned int value) const
{
    if (value & 0x80808080u)
        return value;
    return ((value >> 24) & 0x7f) << 21 | ((value >> 16) & 0x7f) << 14 | ((value >> 8) & 0x7f) << 7 | (value & 0x7f);
}

unsigned int Id3v2TagIo::toSyncSafeInt_E(int value) const
{
    if (value < 0 || value > 0x0fffffff)
        throw Exception(Id3v2Messages::syncSafeRangeId, {value});
    unsigned int const v = unsigned(value);
    return (v & 0x7f) | ((v >> 7) & 0x7f) << 8 | ((v >> 14) & 0x7f) << 16 | ((v >> 21) & 0x7f) << 24;
}

bool Id3v2TagIo::isSyncSafeVersion4Tag_E(IoStream* stream) const
{
    // The frames are walked in the bytes from the position to the end, taken in one piece (from a
    // memory stream without a copy); the position stays where it is.
    QIODevice* const device = stream->device();
    qint64 const start = device->pos();
    QByteArray keeper;
    QByteArray const rest = StreamBytes::view_E(stream, device->size() - start, keeper);
    stream->seek_E(start);
    char const* const bytes = rest.constData();
    qint64 const size = rest.size();

    qint64 at = 0;
    while (size - at >= headerSize) {
        for (int i = 4; i < 8; ++i) {
            if (bytes[at + i] & 0x80)
                return false;
        }
        if (!isValidFrameId(QString::fromLatin1(bytes + at, 4), Id3v2Version::V24)) {
            // Padding or garbage: the sizes seen so far were sync-safe when only zero bytes follow.
            return allZero(bytes + at, size - at);
        }
        qint64 const next = at + 8 + 2 + fromSyncSafeInt(bigEndian32(bytes + at + 4));
        // A frame that runs past the end of the payload is cut off, as in a truncated tag: the
        // sizes are sync-safe and the frame walk reads what is left of it. Unless the sizes are
        // plain and the walk has landed inside a frame's text: then the plain sizes fit.
        if (next > size)
            return !plainSizesFit(bytes, size, 0, this);
        at = next;
    }
    return allZero(bytes + at, size - at);
}

QString Id3v2TagIo::textFormatForTagItem(TagItem const* item)
{
    switch (item->type()) {
    case TagItemType::Language:
        return LanguageTagItem::iso639Part2T;
    case TagItemType::ReleaseCountry:
        return ReleaseCountryTagItem::iso3166Part1Alpha2;
    case TagItemType::Script:
        return ScriptTagItem::iso15924;
    default:
        return QString();
    }
}
