#pragma once

// Byte-level MP4 fixtures for the container tests: box builders, a small but complete audio file
// whose chunk offsets point into its media data, and an independent walker that finds boxes in
// written bytes without the code under test.

#include "quillkit/containers/mp4/Mp4Box.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Mp4Fixtures {

inline QByteArray u8(int value)
{
    return QByteArray(1, char(value & 0xff));
}

inline QByteArray u16(quint32 value)
{
    return u8(int(value >> 8)) + u8(int(value));
}

inline QByteArray u24(quint32 value)
{
    return u8(int(value >> 16)) + u16(value & 0xffff);
}

inline QByteArray u32(quint32 value)
{
    return u16(value >> 16) + u16(value & 0xffff);
}

inline QByteArray u64(quint64 value)
{
    return u32(quint32(value >> 32)) + u32(quint32(value & 0xffffffffu));
}

// A box name given with "\xa9" for "©".
inline QByteArray box(QByteArray const& type, QByteArray const& payload)
{
    return u32(quint32(8 + payload.size())) + type + payload;
}

inline QByteArray dataBox(int typeCode, QByteArray const& value)
{
    return box("data", u8(0) + u24(quint32(typeCode)) + u32(0) + value);
}

inline QByteArray textItem(QByteArray const& name, QByteArray const& utf8)
{
    return box(name, dataBox(1, utf8));
}

inline QByteArray freeForm(QByteArray const& mean, QByteArray const& name, QByteArray const& data)
{
    return box("----", box("mean", u32(0) + mean) + box("name", u32(0) + name) + data);
}

inline QByteArray freeFormText(QByteArray const& name, QByteArray const& utf8)
{
    return freeForm("com.apple.iTunes", name, dataBox(1, utf8));
}

inline QByteArray metadataHandler()
{
    return box("hdlr", QByteArray(8, '\0') + "mdirappl" + QByteArray(10, '\0'));
}

// An "esds" box: ES descriptor with the decoder config (object type 0x40, audio stream) and the
// audio specific configuration bytes.
inline QByteArray esds(quint32 maxBitrate, quint32 avgBitrate, QByteArray const& audioConfig)
{
    QByteArray const specific = audioConfig.isEmpty() ? QByteArray() : u8(5) + u8(audioConfig.size()) + audioConfig;
    QByteArray const config = u8(0x40) + u8(0x15) + u24(0) + u32(maxBitrate) + u32(avgBitrate) + specific;
    QByteArray const decoder = u8(4) + u8(config.size()) + config;
    QByteArray const es = u16(1) + u8(0) + decoder;
    return box("esds", u32(0) + u8(3) + u8(es.size()) + es);
}

// An audio sample entry: 6 reserved bytes, data reference index, version, revision, vendor, the
// channel count, sample size, compression id, packet size and the 16.16 sample rate, then boxes.
inline QByteArray audioSampleEntry(QByteArray const& type, int channels, int sampleRate, QByteArray const& children)
{
    return box(type, QByteArray(6, '\0') + u16(1) + u16(0) + u16(0) + u32(0) + u16(quint32(channels)) + u16(16)
                         + u16(0) + u16(0) + u16(quint32(sampleRate)) + u16(0) + children);
}

inline QByteArray mediaHeader(quint32 timeScale, quint32 duration)
{
    return box("mdhd", u32(0) + u32(0) + u32(0) + u32(timeScale) + u32(duration) + u16(0x55c4) + u16(0));
}

// What goes into the small file.
struct Layout
{
    bool moovFirst = true;
    QByteArray items;       // the children of the old "ilst"; no "ilst" when null
    bool withUdta = true;   // "moov.udta.meta" with its handler
    int metaFree = 0;       // size of a "free" box after the "ilst", 0 for none
    int topFree = 0;        // size of a top-level "free" box right before the "mdat"
    bool co64 = false;      // 64-bit chunk offsets
    QByteArray metaExtra;   // further children of "meta" (for example "ID32" boxes)
    QByteArray stblExtra;   // further children of "stbl"
    QByteArray topExtra;    // top-level boxes appended at the end
};

inline int const chunkSize = 100;
inline int const chunkCount = 3;

// The media data: chunkCount chunks of chunkSize bytes, each with a pattern of its own.
inline QByteArray mediaPayload()
{
    QByteArray bytes;
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int i = 0; i < chunkSize; ++i)
            bytes.append(char((chunk * 37 + i * 11) & 0xff));
    return bytes;
}

inline QByteArray chunkOffsetTable(bool wide, qint64 first)
{
    QByteArray entries = u32(0) + u32(chunkCount);
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        entries += wide ? u64(quint64(first + chunk * chunkSize)) : u32(quint32(first + chunk * chunkSize));
    return box(wide ? "co64" : "stco", entries);
}

inline QByteArray movie(Layout const& layout, qint64 firstChunk)
{
    QByteArray const stsd = box("stsd", u32(0) + u32(1)
                                          + audioSampleEntry("mp4a", 2, 44100,
                                                             esds(128000, 128000, QByteArray::fromHex("1210"))));
    QByteArray const stts = box("stts", u32(0) + u32(1) + u32(3) + u32(1024));
    QByteArray const stbl =
        box("stbl", stsd + stts + chunkOffsetTable(layout.co64, firstChunk) + layout.stblExtra);
    QByteArray const mdia = box("mdia", mediaHeader(44100, 3072) + box("minf", stbl));
    QByteArray const trak = box("trak", box("tkhd", QByteArray(84, '\0')) + mdia);
    QByteArray udta;
    if (layout.withUdta) {
        QByteArray meta = u32(0) + metadataHandler();
        if (!layout.items.isNull())
            meta += box("ilst", layout.items);
        meta += layout.metaExtra;
        if (layout.metaFree > 0)
            meta += box("free", QByteArray(layout.metaFree - 8, '\0'));
        udta = box("udta", box("meta", meta));
    }
    return box("moov", box("mvhd", QByteArray(100, '\0')) + trak + udta);
}

inline QByteArray fileType()
{
    return box("ftyp", QByteArray("M4A ") + u32(0) + "M4A mp42isom");
}

inline QByteArray file(Layout const& layout)
{
    QByteArray const ftyp = fileType();
    QByteArray const free = layout.topFree > 0 ? box("free", QByteArray(layout.topFree - 8, '\0')) : QByteArray();
    QByteArray const mdat = box("mdat", mediaPayload());
    if (layout.moovFirst) {
        qint64 const moovSize = movie(layout, 0).size();
        qint64 const first = ftyp.size() + moovSize + free.size() + 8;
        return ftyp + movie(layout, first) + free + mdat + layout.topExtra;
    }
    qint64 const first = ftyp.size() + free.size() + 8;
    return ftyp + free + mdat + movie(layout, first) + layout.topExtra;
}

// --- An independent walker ----------------------------------------------------------------------

struct Found
{
    qint64 offset = -1;
    qint64 size = 0;
    int headerSize = 8;
};

inline QList<Found> walk(QByteArray const& bytes, qint64 begin, qint64 end)
{
    QList<Found> boxes;
    qint64 at = begin;
    while (end - at >= 8) {
        auto const byte = [&](qint64 i) { return quint64(quint8(bytes.at(int(i)))); };
        quint64 size = (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
        int header = 8;
        if (size == 1) {
            size = 0;
            for (int i = 0; i < 8; ++i)
                size = (size << 8) | byte(at + 8 + i);
            header = 16;
        } else if (size == 0) {
            size = quint64(end - at);
        }
        if (size < quint64(header) || at + qint64(size) > end)
            break;
        boxes.append({at, qint64(size), header});
        at += qint64(size);
    }
    return boxes;
}

inline QByteArray typeAt(QByteArray const& bytes, Found const& found)
{
    return bytes.mid(int(found.offset + 4), 4);
}

// The boxes of a dotted path ("moov.udta.meta.free"), descending with the prefixes the format
// gives "meta" (4 bytes) and "stsd" (8 bytes).
inline QList<Found> find(QByteArray const& bytes, QByteArray const& path)
{
    QList<QByteArray> const names = path.split('.');
    QList<Found> level = walk(bytes, 0, bytes.size());
    QList<Found> result;
    for (int depth = 0; depth < names.size(); ++depth) {
        QList<Found> matched;
        for (Found const& found : level)
            if (typeAt(bytes, found) == names.at(depth))
                matched.append(found);
        if (depth + 1 == names.size())
            return matched;
        level.clear();
        for (Found const& found : matched) {
            qint64 prefix = names.at(depth) == "meta" ? 4 : names.at(depth) == "stsd" ? 8 : 0;
            level.append(walk(bytes, found.offset + found.headerSize + prefix, found.offset + found.size));
        }
    }
    return result;
}

inline QByteArray payloadOf(QByteArray const& bytes, Found const& found)
{
    return bytes.mid(int(found.offset + found.headerSize), int(found.size - found.headerSize));
}

// The chunk offsets of every "stco" and "co64" table in the bytes.
inline QList<qint64> chunkOffsets(QByteArray const& bytes)
{
    QList<qint64> offsets;
    for (QByteArray const& type : {QByteArray("stco"), QByteArray("co64")}) {
        for (Found const& table : find(bytes, "moov.trak.mdia.minf.stbl." + type)) {
            QByteArray const payload = payloadOf(bytes, table);
            int const width = type == "co64" ? 8 : 4;
            int const count = int(quint32(quint8(payload.at(4))) << 24 | quint8(payload.at(5)) << 16
                                  | quint8(payload.at(6)) << 8 | quint8(payload.at(7)));
            for (int i = 0; i < count; ++i) {
                qint64 value = 0;
                for (int b = 0; b < width; ++b)
                    value = (value << 8) | quint8(payload.at(8 + i * width + b));
                offsets.append(value);
            }
        }
    }
    return offsets;
}

// --- Items as text ------------------------------------------------------------------------------

// One item as "kind=text", with the fields that tell items of one kind apart.
inline QString describe(TagItem const* item)
{
    QString const kind = QString::number(int(item->type()));
    switch (item->type()) {
    case TagItemType::UnknownMp4Data: {
        auto const* unknown = static_cast<UnknownMp4DataTagItem const*>(item);
        return kind + QLatin1Char('=') + unknown->key + QLatin1Char(':') + QString::fromLatin1(unknown->data.toHex());
    }
    case TagItemType::UnknownMp4String: {
        auto const* unknown = static_cast<UnknownMp4StringTagItem const*>(item);
        return kind + QLatin1Char('=') + unknown->key + QLatin1Char(':') + unknown->mean + QLatin1Char(':')
               + unknown->name + QLatin1Char(':') + unknown->value();
    }
    case TagItemType::UserDefinedText:
        return kind + QLatin1Char('=') + static_cast<UserDefinedTextTagItem const*>(item)->description
               + QLatin1Char(':') + item->toString(QString());
    case TagItemType::UserDefinedLink:
        return kind + QLatin1Char('=') + static_cast<UserDefinedLinkTagItem const*>(item)->description
               + QLatin1Char(':') + item->toString(QString());
    case TagItemType::Artwork: {
        auto const* picture = static_cast<ArtworkTagItem const*>(item);
        return kind + QLatin1Char('=') + picture->image.format() + QLatin1Char(':')
               + QString::number(picture->image.data().size()) + QLatin1Char(':')
               + QString::number(int(picture->artworkType));
    }
    case TagItemType::Language:
    case TagItemType::ReleaseCountry:
    case TagItemType::Script:
        return kind + QLatin1Char('=') + static_cast<StringTagItem const*>(item)->value();
    default:
        return kind + QLatin1Char('=') + item->toString(TagItem::dataFormat);
    }
}

inline QStringList describe(AudioTag const* tag)
{
    QStringList items;
    if (tag)
        for (TagItem const* item : tag->tagItems())
            items << describe(item);
    return items;
}

} // namespace Mp4Fixtures
