#include "quillkit/containers/ogg/OggStreamIo.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/ogg/OggFlacStreamIo.h"
#include "quillkit/containers/ogg/OggPage.h"
#include "quillkit/containers/ogg/OpusStreamIo.h"
#include "quillkit/containers/ogg/SpeexStreamIo.h"
#include "quillkit/containers/ogg/VorbisStreamIo.h"
#include "quillkit/formats/vorbis/VorbisCommentTagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The size of the page whose header stands at p, given the bytes of it that are at hand and the
// bytes the stream holds from there; -1 unless a whole page of version 0 lies there. Unlike the
// page decoder it throws nothing, so that probing damaged bytes logs nothing.
qint64 pageSizeAt(char const* p, qint64 available, qint64 remaining)
{
    if (available < OggPage::fixedHeaderSize)
        return -1;
    if (p[0] != 'O' || p[1] != 'g' || p[2] != 'g' || p[3] != 'S' || p[4] != 0)
        return -1;
    int const segments = quint8(p[26]);
    if (available < OggPage::fixedHeaderSize + segments)
        return -1;
    qint64 size = OggPage::fixedHeaderSize + segments;
    for (int i = 0; i < segments; ++i)
        size += quint8(p[OggPage::fixedHeaderSize + i]);
    return size <= remaining ? size : -1;
}

// The offset of the last "OggS" that starts before `before` in the bytes, or -1.
int findCaptureBefore(QByteArray const& bytes, int before)
{
    char const* const data = bytes.constData();
    for (int i = std::min(before, bytes.size() - 3) - 1; i >= 0; --i) {
        void const* const found = ::memrchr(data, 'O', size_t(i + 1));
        if (!found)
            return -1;
        i = int(static_cast<char const*>(found) - data);
        if (std::memcmp(data + i, "OggS", 4) == 0)
            return i;
    }
    return -1;
}

// The size of the whole page at offset in the bytes, or -1.
qint64 probePage(QByteArray const& bytes, int offset)
{
    qint64 const available = bytes.size() - offset;
    return pageSizeAt(bytes.constData() + offset, available, available);
}

// The size of the whole page at the position of the stream before end, or -1; the stream
// position afterwards is not defined.
qint64 probePage(IoStream* stream, qint64 position, qint64 end)
{
    qint64 const available =
        std::min<qint64>(end - position, OggPage::fixedHeaderSize + OggPage::maximumSegmentCount);
    if (available < OggPage::fixedHeaderSize)
        return -1;
    stream->seek_E(position);
    QByteArray const header = stream->read_E(available);
    return pageSizeAt(header.constData(), available, end - position);
}

// The value truncated towards zero; 0 when it does not fit an int (granule positions from a
// damaged file can be anything).
int truncatedOrZero(double value)
{
    return value >= 0 && value < 2147483647.0 ? int(value) : 0;
}

quint32 uint32Le(char const* p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16
           | quint32(quint8(p[3])) << 24;
}

} // namespace

namespace {

// What a read of the tags keeps for the attributes of the chosen stream.
struct KeptHeader : IAudioStreamIo::ReadState
{
    OggAudioStreamId id;
    qint64 start = 0;
    qint64 end = 0;
    QList<QByteArray> packets;
};

} // namespace

struct OggStreamIo::HeaderPackets
{
    OggAudioStreamId id;
    qint64 start = 0;         // the first byte of the Ogg data
    qint64 end = 0;           // the end of the last header page of the chosen stream
    QList<OggPage*> pages;    // the header region, pages of other streams included
    QList<OggPage*> ownPages; // the chosen stream's pages in it
    QList<QByteArray> packets;
};

OggStreamIo* OggStreamIo::instance()
{
    static OggStreamIo object;
    return &object;
}

void OggStreamIo::setFlushBlockSizeForTests(qint64 size)
{
    _flushBlockSize.store(size > 0 ? size : flushBlockSize, std::memory_order_relaxed);
}

QList<TagItemType> OggStreamIo::supportedTags() const
{
    return VorbisCommentTagIo::instance()->supportedTags();
}

QList<IOggAudioStreamIo const*> OggStreamIo::streamKinds() const
{
    return Static::constant([] {
        return QList<IOggAudioStreamIo const*>{OpusStreamIo::instance(), VorbisStreamIo::instance(),
                                               OggFlacStreamIo::instance(), SpeexStreamIo::instance()};
    });
}

OggAudioStreamId OggStreamIo::findAudioStream_E(IoStream* stream) const
{
    QList<IOggAudioStreamIo const*> const kinds = streamKinds();
    for (;;) {
        if (stream->device()->pos() >= stream->device()->size())
            throw Exception(0x066b80be, {stream->identifier()});
        std::unique_ptr<OggPage> page(OggPage::decodePageHeader_E(stream, nullptr));
        if (!(page->headerType & OggPage::firstPage))
            throw Exception(0x066b80be, {stream->identifier()});
        QByteArray const data = stream->read_E(page->dataSize);
        for (IOggAudioStreamIo const* kind : kinds) {
            QByteArray const identifier = kind->oggStreamIdentifier();
            if (!identifier.isEmpty() && data.startsWith(identifier))
                return OggAudioStreamId{kind, page->serialNumber};
        }
    }
}

QList<OggPage*> OggStreamIo::decodeMuxedHeaderPages_E(IoStream* stream, OggAudioStreamId const& id,
                                                     QObject* parent) const
{
    QObject owner;
    QList<OggPage*> pages;
    int completed = 0;
    qint64 held = 0;
    while (stream->device()->pos() < stream->device()->size()) {
        OggPage* page = OggPage::decodePageHeader_E(stream, &owner);
        held += page->pageSize();
        if (held > maximumHeaderSize)
            throw Exception(0x8bd55c66, {stream->identifier(), maximumHeaderSize});
        page->data = stream->read_E(page->dataSize);
        if (page->serialNumber == id.serialNumber) {
            if (!id.oggStreamIo->isOggHeaderPage(completed, page))
                break;
            completed += page->completedPacketCount();
        }
        pages.append(page);
    }
    while (!pages.isEmpty() && pages.last()->serialNumber != id.serialNumber)
        pages.removeLast();
    if (!pages.isEmpty())
        stream->seek_E(pages.last()->offset + pages.last()->pageSize());
    for (OggPage* page : pages)
        page->setParent(parent);
    return pages;
}

QList<QByteArray> OggStreamIo::decodePackets(QList<OggPage*> const& pages) const
{
    QList<QByteArray> packets;
    if (pages.isEmpty())
        return packets;
    QByteArray lacing;
    QByteArray bytes;
    for (OggPage const* page : pages) {
        lacing += page->segmentTable;
        bytes += page->data;
    }
    bool skip = pages.first()->headerType & OggPage::continuedPacket;
    int length = 0;
    int position = 0;
    for (char value : lacing) {
        length += quint8(value);
        if (quint8(value) == 255)
            continue;
        if (!skip)
            packets.append(bytes.mid(position, length));
        position += length;
        length = 0;
        skip = false;
    }
    return packets;
}

QList<OggPage*> OggStreamIo::encodePackets_E(QList<QByteArray> const& packets, OggAudioStreamId const& id,
                                             int firstSequenceNumber, int previousPageCount, QObject* parent) const
{
    QByteArray lacing;
    bool fitsOnePage = true;
    for (QByteArray const& packet : packets) {
        int const full = packet.size() / 255;
        lacing.append(QByteArray(full, char(255)));
        lacing.append(char(packet.size() % 255));
        fitsOnePage = fitsOnePage && full + 1 <= OggPage::maximumSegmentCount;
    }
    bool const onePacketPerPage = packets.size() <= previousPageCount && fitsOnePage;

    QObject owner;
    QList<OggPage*> pages;
    int index = 0;
    int packet = 0;
    int packetOffset = 0;
    bool continued = false;
    quint32 sequenceNumber = quint32(firstSequenceNumber);
    while (index < lacing.size()) {
        int count = 0;
        if (onePacketPerPage) {
            while (index + count < lacing.size() && quint8(lacing[index + count]) == 255)
                ++count;
            ++count; // the value that ends the packet
            count = std::min(count, int(lacing.size()) - index);
        } else {
            count = std::min(OggPage::maximumSegmentCount, int(lacing.size()) - index);
        }
        if (count > OggPage::maximumSegmentCount)
            throw Exception(0xf09f3c6c, {count});

        auto* page = new OggPage(&owner);
        page->headerType = quint8((sequenceNumber == 0 ? OggPage::firstPage : 0)
                                  | (continued ? OggPage::continuedPacket : 0));
        page->serialNumber = id.serialNumber;
        page->sequenceNumber = sequenceNumber++;
        page->segmentTable = lacing.mid(index, count);
        page->headerSize = OggPage::fixedHeaderSize + count;
        bool packetEnds = false;
        for (char value : page->segmentTable) {
            int const v = quint8(value);
            QByteArray const& bytes = packets.at(packet);
            int const take = std::min(v, int(bytes.size()) - packetOffset);
            page->data.append(bytes.constData() + packetOffset, take);
            packetOffset += take;
            if (v < 255) {
                packetEnds = true;
                ++packet;
                packetOffset = 0;
            }
        }
        page->granulePosition = packetEnds ? 0 : -1;
        page->dataSize = page->data.size();
        continued = quint8(page->segmentTable.at(count - 1)) == 255;
        index += count;
        pages.append(page);
    }
    for (OggPage* page : pages)
        page->setParent(parent);
    return pages;
}

void OggStreamIo::readHeader_E(IoStream* stream, HeaderPackets& header, QObject* owner) const
{
    header.start = stream->device()->pos();
    header.id = findAudioStream_E(stream);
    stream->seek_E(header.start);
    header.pages = decodeMuxedHeaderPages_E(stream, header.id, owner);
    header.end = header.pages.isEmpty() ? header.start : stream->device()->pos();
    for (OggPage* page : header.pages) {
        if (page->serialNumber == header.id.serialNumber)
            header.ownPages.append(page);
    }
    header.packets = decodePackets(header.ownPages);
}

QList<AudioTag*> OggStreamIo::readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                         AudioTaggingOptions const* options, QObject* parent) const
{
    std::unique_ptr<ReadState> kept;
    return readTagsKeeping_E(stream, types, options, parent, kept);
}

QList<AudioTag*> OggStreamIo::readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                                AudioTaggingOptions const* options, QObject* parent,
                                                std::unique_ptr<ReadState>& kept) const
{
    if (!types.isEmpty() && !types.contains(AudioTagType::VorbisComment))
        return {};
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    QObject owner;
    HeaderPackets header;
    readHeader_E(stream, header, &owner);
    QList<AudioTag*> const tags = header.id.oggStreamIo->readOggTags_E(stream, header.packets, types, options, &owner);
    for (AudioTag* tag : tags)
        tag->setParent(parent);

    auto state = std::make_unique<KeptHeader>();
    state->id = header.id;
    state->start = header.start;
    state->end = header.end;
    state->packets = header.packets;
    // Only the FLAC mapping reads its attributes from more than the identification packet; the
    // others leave the comment and setup packets, which can be large, out.
    if (header.id.oggStreamIo != OggFlacStreamIo::instance()) {
        for (int i = 1; i < state->packets.size(); ++i)
            state->packets[i] = QByteArray();
    }
    kept = std::move(state);
    return tags;
}

void OggStreamIo::writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                              AudioTaggingOptions const* options) const
{
    if (!types.isEmpty() && !types.contains(AudioTagType::VorbisComment))
        return;
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    QObject owner;
    HeaderPackets header;
    readHeader_E(stream, header, &owner);
    OggAudioStreamId const& id = header.id;
    // The new pages end with the header's last packet; a page after the header region that
    // continued a packet of the old last header page would lose its beginning. (Pages without
    // segments end nothing.)
    QByteArray lastLacing;
    for (OggPage const* page : header.ownPages) {
        if (!page->segmentTable.isEmpty())
            lastLacing = page->segmentTable;
    }
    if (lastLacing.isEmpty() || quint8(lastLacing.back()) == 255)
        throw Exception(0x766f1e7a, {stream->identifier()});

    QList<QByteArray> packets = header.packets;
    id.oggStreamIo->writeOggTags_E(stream, packets, tag, types, options);

    // The first packet alone on the first page, then the others: one page each where the old
    // header had room for that.
    QList<OggPage*> newPages = encodePackets_E(packets.mid(0, 1), id, 0, 1, &owner);
    newPages += encodePackets_E(packets.mid(1), id, 1, int(header.ownPages.size()) - 1, &owner);

    QList<OggPage*> merged;
    int next = 0;
    for (OggPage* old : header.pages) {
        if (old->serialNumber != id.serialNumber) {
            merged.append(old);
        } else if (next < newPages.size()) {
            merged.append(newPages.at(next++));
        } else {
            // Fewer pages than before: empty pages keep the numbering of the pages after them.
            auto* empty = new OggPage(&owner);
            empty->serialNumber = id.serialNumber;
            empty->sequenceNumber = old->sequenceNumber;
            merged.append(empty);
        }
    }
    while (next < newPages.size())
        merged.append(newPages.at(next++));
    for (int i = 0; i < std::min(merged.size(), header.pages.size()); ++i) {
        if (merged.at(i)->sequenceNumber != header.pages.at(i)->sequenceNumber)
            throw Exception(0xf0bca94b, {stream->identifier(), qint64(merged.at(i)->sequenceNumber),
                                         qint64(header.pages.at(i)->sequenceNumber)});
    }

    QByteArray bytes;
    quint32 nextSequenceNumber = 0;
    for (OggPage const* page : merged) {
        bytes += page->encodePage_E();
        if (page->serialNumber == id.serialNumber)
            nextSequenceNumber = page->sequenceNumber + 1;
    }
    if (merged.size() == header.pages.size()) {
        stream->seek_E(header.start);
        stream->replace_E(header.end - header.start, bytes);
    } else {
        rewriteWithNewSequence_E(stream, header.start, header.end, bytes, id.serialNumber, nextSequenceNumber);
    }
}

void OggStreamIo::deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                               AudioTaggingOptions const* options) const
{
    static_cast<IAudioStreamIo const*>(this)->writeTags_E(stream, nullptr, types, options);
}

void OggStreamIo::rewriteWithNewSequence_E(IoStream* stream, qint64 start, qint64 oldHeaderEnd,
                                           QByteArray const& header, quint32 serialNumber,
                                           quint32 nextSequenceNumber) const
{
    qint64 const size = stream->device()->size();
    // First walk every page without writing: the pages end where the first byte that does not
    // begin a whole page stands, and whatever follows (an appended tag block, a cut page) is kept
    // byte for byte. Nothing read in the second walk can then fail but the device itself.
    qint64 oggEnd = oldHeaderEnd;
    while (oggEnd < size) {
        qint64 const pageSize = probePage(stream, oggEnd, size);
        if (pageSize < 0)
            break;
        oggEnd += pageSize;
    }

    qint64 const block = _flushBlockSize.load(std::memory_order_relaxed);
    QByteArray buffer = header;
    qint64 readPosition = oldHeaderEnd;
    qint64 writePosition = start;
    auto flush = [&]() {
        while (buffer.size() >= block && readPosition >= writePosition + block) {
            stream->seek_E(writePosition);
            stream->write_E(buffer.constData(), block);
            buffer.remove(0, int(block));
            writePosition += block;
        }
    };
    quint32 sequenceNumber = nextSequenceNumber;
    while (readPosition < oggEnd) {
        stream->seek_E(readPosition);
        std::unique_ptr<OggPage> page(OggPage::decodePageHeader_E(stream, nullptr));
        if (page->serialNumber == serialNumber) {
            page->data = stream->read_E(page->dataSize);
            page->sequenceNumber = sequenceNumber++;
            buffer += page->encodePage_E();
        } else {
            stream->seek_E(readPosition);
            buffer += stream->read_E(page->pageSize());
        }
        readPosition += page->pageSize();
        flush();
    }
    while (readPosition < size) {
        qint64 const chunk = std::min(size - readPosition, block);
        stream->seek_E(readPosition);
        buffer += stream->read_E(chunk);
        readPosition += chunk;
        flush();
    }
    stream->seek_E(writePosition);
    stream->write_E(buffer);
    writePosition += buffer.size();
    if (writePosition < stream->device()->size())
        stream->resize_E(writePosition);
}

qint64 OggStreamIo::lastGranulePosition_E(IoStream* stream, qint64 start, quint32 serialNumber) const
{
    qint64 const size = stream->device()->size();
    qint64 const fullStart = std::max(start, size - lastPageSearchSize);
    if (fullStart >= size)
        return -1;
    // The search starts with the last few KiB and widens only when they hold no page of the
    // stream: any page of the stream found in a tail of the window is followed by no other page
    // of the stream that the whole window would show, so the answer is the same.
    for (qint64 searchSize = 8192;; searchSize *= 2) {
        qint64 const windowStart = std::max(fullStart, size - searchSize);
        stream->seek_E(windowStart);
        QByteArray const window = stream->read_E(size - windowStart);
        // Every whole page with a correct checksum counts, so that a cut last page or bytes after
        // the last page (an appended tag block) leave the pages before them usable. The window is
        // searched from its end: the last such page of the stream is the answer, and the pages
        // before it need no checksum.
        qint64 last = -1;
        for (int i = findCaptureBefore(window, window.size() - OggPage::fixedHeaderSize + 1); i >= 0;
             i = findCaptureBefore(window, i)) {
            qint64 const pageSize = probePage(window, i);
            if (pageSize <= 0)
                continue;
            QByteArray const page = QByteArray::fromRawData(window.constData() + i, int(pageSize));
            if (uint32Le(page.constData() + 14) != serialNumber
                || OggPage::pageChecksum(page) != uint32Le(page.constData() + OggPage::checksumOffset))
                continue;
            qint64 const granule = qFromLittleEndian<qint64>(page.constData() + 6);
            if (granule != -1) {
                last = granule;
                break;
            }
        }
        if (last != -1 || windowStart == fullStart)
            return last;
    }
}

AudioAttributes OggStreamIo::readAudioAttributes_E(IoStream* stream, ICodecIo const*) const
{
    QObject owner;
    HeaderPackets header;
    readHeader_E(stream, header, &owner);
    return readAudioAttributes_E(stream, header.id, header.start, header.end, header.packets);
}

AudioAttributes OggStreamIo::readKeptAudioAttributes_E(IoStream* stream, ICodecIo const*, ReadState const& kept) const
{
    auto const& header = static_cast<KeptHeader const&>(kept);
    return readAudioAttributes_E(stream, header.id, header.start, header.end, header.packets);
}

AudioAttributes OggStreamIo::readAudioAttributes_E(IoStream* stream, OggAudioStreamId const& id, qint64 start,
                                                   qint64 end, QList<QByteArray> const& packets) const
{
    qint64 const fileSize = stream->device()->size();
    qint64 const audioSize = fileSize - end;
    IOggAudioStreamIo const* kind = id.oggStreamIo;
    AudioAttributes attributes = kind->readOggAudioAttributes_E(packets, fileSize, audioSize);

    if (attributes.duration == 0) {
        // Granule positions count samples from the start of the stream; Opus counts at 48 kHz
        // whatever rate its header reports, and begins with the pre-skip samples the decoder drops.
        bool const opus = kind == OpusStreamIo::instance();
        int const rate = opus ? OpusStreamIo::granuleRate : attributes.sampleRate;
        qint64 samples = lastGranulePosition_E(stream, start, id.serialNumber);
        if (opus && samples > 0)
            samples -= OpusStreamIo::preSkip_E(stream, packets);
        if (rate > 0 && samples > 0)
            attributes.duration = truncatedOrZero(double(samples) / (rate / 1000.0));
    }
    if (attributes.bitrate == 0 && attributes.duration > 0)
        attributes.bitrate = truncatedOrZero(double(audioSize) * 8 / (attributes.duration / 1000.0));
    return attributes;
}
