/*
 * Builds ASF files in memory from nested byte strings. The number helpers and guid() write single
 * fields, object() puts an id and a size before a body, and the functions after it fill the bodies
 * of particular objects. file() combines them into a complete file whose stated size matches its
 * bytes. Sizes and counts are derived from the content passed in, except where a parameter such as
 * the count of header() or the file size of fileProperties() lets a test state another number.
 */
#pragma once

// Byte-level ASF files for the tests: every object is built from its fields, so that a test shows
// exactly which bytes it feeds the reader.

#include "quillkit/containers/asf/AsfUuids.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QtEndian>

namespace AsfFixtures {

inline QByteArray u16(quint16 value)
{
    // qToLittleEndian() writes into existing memory, so the array needs its full length first.
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray u64(quint64 value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The GUID in the byte order of ASF files.
inline QByteArray guid(QUuid const& id)
{
    // The first three parts are little-endian numbers and the last eight bytes keep their order:
    // 0xABD3D211 becomes 11 D2 D3 AB.
    QByteArray bytes = u32(id.data1) + u16(id.data2) + u16(id.data3);
    bytes.append(reinterpret_cast<char const*>(id.data4), 8);
    return bytes;
}

// UTF-16LE, with the two-byte terminator unless told otherwise.
inline QByteArray utf16(QString const& text, bool terminated = true)
{
    // The length is given because Latin text has zero bytes that would end a C string. size()
    // counts code units, so "AB" takes 4 bytes, or 6 with the terminator.
    QByteArray bytes(reinterpret_cast<char const*>(text.utf16()), text.size() * 2);
    if (terminated)
        bytes.append(2, '\0');
    return bytes;
}

inline QByteArray object(QUuid const& id, QByteArray const& body)
{
    // The size includes the object's own 24 bytes, 16 for the id and 8 for the size field, so an
    // empty body states 24.
    return guid(id) + u64(quint64(24 + body.size())) + body;
}

inline QByteArray joined(QList<QByteArray> const& parts)
{
    QByteArray bytes;
    for (QByteArray const& part : parts)
        bytes += part;
    return bytes;
}

// The reserved bytes of the Header's prefix are 1 and 2 in every real file.
inline QByteArray header(QList<QByteArray> const& children, int count = -1)
{
    // A count of 0 or more is written as given, even if it disagrees with the children; a negative
    // one means their real number.
    return object(AsfUuids::uuidHeader,
                  u32(quint32(count < 0 ? children.size() : count)) + QByteArray("\x01\x02", 2) + joined(children));
}

inline QByteArray extendedHeader(QList<QByteArray> const& children = {})
{
    QUuid const reserved(0xABD3D211, 0xA9BA, 0x11CF, 0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65);
    QByteArray const body = joined(children);
    // The 32-bit size covers the children alone, not the 22 bytes of fields before them. Without
    // children the object is 46 bytes long.
    return object(AsfUuids::uuidExtendedHeader, guid(reserved) + u16(6) + u32(quint32(body.size())) + body);
}

// Durations in 100-nanosecond units, the preroll in milliseconds.
inline QByteArray fileProperties(quint64 fileSize, quint64 playDuration, quint64 preroll, quint32 flags = 2)
{
    // The body is 80 bytes whatever the values, 104 with the object's prefix; file() relies on
    // this. The one duration fills both duration fields.
    return object(AsfUuids::uuidFileProperties, QByteArray(16, '\x11') + u64(fileSize) + u64(0) + u64(1)
                                                    + u64(playDuration) + u64(playDuration) + u64(preroll)
                                                    + u32(flags) + u32(1000) + u32(1000) + u32(64000));
}

inline QByteArray streamProperties(QUuid const& type, quint16 formatTag, quint16 channels, quint32 sampleRate,
                                   quint32 bytesPerSecond)
{
    // These fields make an 18-byte wave format; the final 0 says that no extra format bytes
    // follow.
    QByteArray const format = u16(formatTag) + u16(channels) + u32(sampleRate) + u32(bytesPerSecond) + u16(1000)
                              + u16(16) + u16(0);
    return object(AsfUuids::uuidStreamProperties, guid(type) + QByteArray(16, '\0') + u64(0)
                                                      + u32(quint32(format.size())) + u32(0) + u16(1) + u32(0)
                                                      + format);
}

inline QByteArray bitrateProperties(QList<quint32> const& bitrates)
{
    QByteArray body = u16(quint16(bitrates.size()));
    // Each record takes 6 bytes and names stream 1, the stream number that streamProperties()
    // writes.
    for (quint32 bitrate : bitrates)
        body += u16(1) + u32(bitrate);
    return object(AsfUuids::uuidBitrateProperties, body);
}

// Start and end time in milliseconds.
inline QByteArray extendedStreamProperties(quint64 start, quint64 end)
{
    return object(AsfUuids::uuidExtendedStreamProperties, u64(start) + u64(end) + QByteArray(48, '\0'));
}

inline QByteArray dataObject(int payloadSize)
{
    // 50 bytes come before the payload: the 24 of the prefix and 26 of fields.
    return object(AsfUuids::uuidData, QByteArray(16, '\x11') + u64(1) + u16(0x0101)
                                          + QByteArray(payloadSize, '\x5a'));
}

inline QByteArray padding(int size)
{
    // The size is that of the whole object and should be at least 24: padding(100) holds 76 zero
    // bytes.
    return object(AsfUuids::uuidPadding, QByteArray(size - 24, '\0'));
}

inline QByteArray descriptor(QString const& name, int type, QByteArray const& value)
{
    QByteArray const n = utf16(name);
    // Both lengths are in bytes and 16 bits wide, the name's including its terminator. A value
    // above 65535 bytes would state a wrapped length.
    return u16(quint16(n.size())) + n + u16(quint16(type)) + u16(quint16(value.size())) + value;
}

inline QByteArray extendedContentDescription(QList<QByteArray> const& descriptors)
{
    return object(AsfUuids::uuidExtendedContentDescription,
                  u16(quint16(descriptors.size())) + joined(descriptors));
}

inline QByteArray libraryRecord(int language, int stream, QString const& name, int type, QByteArray const& value)
{
    QByteArray const n = utf16(name);
    // Unlike in descriptor(), the fixed fields all come first, then name and value, and the
    // value's length has 32 bits.
    return u16(quint16(language)) + u16(quint16(stream)) + u16(quint16(n.size())) + u16(quint16(type))
           + u32(quint32(value.size())) + n + value;
}

inline QByteArray metadataLibrary(QList<QByteArray> const& records)
{
    return object(AsfUuids::uuidMetadataLibrary, u16(quint16(records.size())) + joined(records));
}

inline QByteArray metadata(QList<QByteArray> const& records)
{
    // The layout is that of metadataLibrary(); only the object id differs.
    return object(AsfUuids::uuidMetadata, u16(quint16(records.size())) + joined(records));
}

inline QByteArray contentDescription(QString const& title, QString const& author, QString const& copyright,
                                     QString const& description, QString const& rating)
{
    QList<QByteArray> const texts = {utf16(title), utf16(author), utf16(copyright), utf16(description),
                                     utf16(rating)};
    QByteArray body;
    // All five lengths come before the first text, in the same order as the texts. An empty text
    // still counts 2 bytes for its terminator.
    for (QByteArray const& text : texts)
        body += u16(quint16(text.size()));
    return object(AsfUuids::uuidContentDescription, body + joined(texts));
}

inline QByteArray branding(QByteArray const& banner, QByteArray const& bannerUrl, QByteArray const& copyrightUrl)
{
    // The three parts are written as passed, each after its 32-bit size, so a terminator in a URL
    // is up to the caller.
    return object(AsfUuids::uuidBranding, u32(1) + u32(quint32(banner.size())) + banner
                                              + u32(quint32(bannerUrl.size())) + bannerUrl
                                              + u32(quint32(copyrightUrl.size())) + copyrightUrl);
}

// A small audio file: File Properties stating the file's size, a Header Extension, one WMA stream
// and the given objects in the Header, then a Data object.
inline QByteArray file(QList<QByteArray> const& headerObjects, QList<QByteArray> const& extensionObjects = {},
                       int payloadSize = 200)
{
    // The empty first entry keeps the place of the File Properties, which can be built only once
    // the total size is known.
    QList<QByteArray> children = {QByteArray(), extendedHeader(extensionObjects),
                                  streamProperties(AsfUuids::uuidAudioMedia, 0x161, 1, 8000, 4000)};
    children += headerObjects;
    QByteArray const data = dataObject(payloadSize);
    // The size field holds the final size: the File Properties object has a fixed size.
    int const fileSize = header(children).size() + fileProperties(0, 0, 0).size() + data.size();
    // With the defaults and no extra objects the size is 172 + 104 + 250 = 526 bytes. The duration
    // of 20000000 units is 2 seconds.
    children[0] = fileProperties(quint64(fileSize), 20000000, 0);
    return header(children) + data;
}

} // namespace AsfFixtures
