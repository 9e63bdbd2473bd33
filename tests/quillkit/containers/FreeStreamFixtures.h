#pragma once

#include "basalkit/io/IoStream.h"
#include "quillkit/containers/free/FreeStreamTagManager.h"
#include "quillkit/model/TagInfo.h"
#include "tests/quillkit/containers/CodecFixtures.h"

#include <QtCore/QStringList>

// Tag blocks built byte by byte, for the free-stream tests, and a description of the blocks a
// manager lists.
namespace FreeStreamFixtures {

inline QByteArray syncSafe(quint32 value)
{
    return Bytes()
        .u8((value >> 21) & 0x7f)
        .u8((value >> 14) & 0x7f)
        .u8((value >> 7) & 0x7f)
        .u8(value & 0x7f);
}

// An ID3v2.3 tag with one title frame and zero padding.
inline QByteArray id3v2(QByteArray const& title, int padding = 0)
{
    QByteArray const frame = Bytes().text("TIT2").be32(1 + title.size()).zeros(2).u8(0).raw(title);
    return Bytes()
        .text("ID3")
        .u8(3).u8(0)                         // version 2.3.0
        .u8(0)                               // flags
        .raw(syncSafe(frame.size() + padding))
        .raw(frame)
        .zeros(padding);
}

// An ID3v2.4 tag with a footer, which makes it findable from its end.
inline QByteArray id3v24WithFooter(QByteArray const& title)
{
    QByteArray const frame =
        Bytes().text("TIT2").raw(syncSafe(1 + title.size())).zeros(2).u8(3).raw(title);
    QByteArray const size = syncSafe(frame.size());
    return Bytes()
        .text("ID3").u8(4).u8(0).u8(0x10).raw(size)
        .raw(frame)
        .text("3DI").u8(4).u8(0).u8(0x10).raw(size);
}

// An APEv2 tag with a header and a footer and one title item.
inline QByteArray ape(QByteArray const& title)
{
    QByteArray const item = Bytes().le32(title.size()).le32(0).text("Title").u8(0).raw(title);
    auto record = [&item](quint32 flags) {
        return Bytes().text("APETAGEX").le32(2000).le32(item.size() + 32).le32(1).le32(flags).zeros(8).bytes();
    };
    return record(0xa0000000) + item + record(0x80000000);
}

// A Lyrics3 version 2 block with lyrics and a title field.
inline QByteArray lyrics3(QByteArray const& lyrics, QByteArray const& title)
{
    QByteArray const fields = QByteArray("LYRICSBEGIN") + "IND00002" + "10" + "LYR"
                              + QByteArray::number(lyrics.size()).rightJustified(5, '0') + lyrics + "ETT"
                              + QByteArray::number(title.size()).rightJustified(5, '0') + title;
    return fields + QByteArray::number(fields.size()).rightJustified(6, '0') + "LYRICS200";
}

// An ID3v1 tag with a title.
inline QByteArray id3v1(QByteArray const& title)
{
    return Bytes().text("TAG").raw(title.left(30)).padTo(33).padTo(127).u8(0xff);
}

// Bytes that no format takes for a tag.
inline QByteArray audio(int size = 1000)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

inline QString typeName(AudioTagType type)
{
    switch (type) {
    case AudioTagType::Id3v1:
        return QStringLiteral("v1");
    case AudioTagType::Id3v2:
        return QStringLiteral("v2");
    case AudioTagType::Lyrics3:
        return QStringLiteral("ly");
    case AudioTagType::Ape:
        return QStringLiteral("ape");
    default:
        return QString::number(int(type));
    }
}

// The blocks by type, the prepended ones before "|": "v2 ape | ape ly v1".
inline QString layout(QList<TagInfo*> const& infos)
{
    QStringList head;
    QStringList tail;
    for (TagInfo const* info : infos)
        (info->isPrepended() ? head : tail) << typeName(info->tagType());
    return (head + QStringList{QStringLiteral("|")} + tail).join(QLatin1Char(' '));
}

// What is wrong with the manager's descriptions of the stream, or an empty text: each side's blocks
// lie one after the other (the head from 0, the tail up to the end), each description holds the
// bytes at its place, the list is in file order, and a manager built anew finds the same blocks.
inline QString inconsistency(FreeStreamTagManager const& manager)
{
    IoStream* stream = manager.stream();
    QByteArray const bytes = stream->data_E();
    qint64 headEnd = 0;
    qint64 tailStart = -1;
    qint64 previous = -1;
    for (TagInfo const* info : manager.tagInfos()) {
        if (info->offset() < previous)
            return QStringLiteral("offsets decrease at %1").arg(info->offset());
        previous = info->offset();
        if (bytes.mid(int(info->offset()), info->size()) != info->binaryData())
            return QStringLiteral("the bytes at %1 are not the block's").arg(info->offset());
        if (info->isPrepended()) {
            if (info->offset() != headEnd)
                return QStringLiteral("gap before the head block at %1").arg(info->offset());
            headEnd += info->size();
        } else {
            if (tailStart >= 0 && info->offset() != tailStart)
                return QStringLiteral("gap before the tail block at %1").arg(info->offset());
            tailStart = info->offset() + info->size();
        }
    }
    if (tailStart >= 0 && tailStart != bytes.size())
        return QStringLiteral("the tail ends at %1 of %2").arg(tailStart).arg(bytes.size());
    FreeStreamTagManager const fresh(stream);
    QStringList mine;
    QStringList found;
    for (TagInfo const* info : manager.tagInfos())
        mine << QStringLiteral("%1@%2+%3").arg(typeName(info->tagType())).arg(info->offset()).arg(info->size());
    for (TagInfo const* info : fresh.tagInfos())
        found << QStringLiteral("%1@%2+%3").arg(typeName(info->tagType())).arg(info->offset()).arg(info->size());
    if (mine != found)
        return QStringLiteral("listed %1, found %2").arg(mine.join(QLatin1Char(' ')), found.join(QLatin1Char(' ')));
    return QString();
}

// The bytes between the blocks.
inline QByteArray audioRange(FreeStreamTagManager const& manager)
{
    QByteArray const bytes = manager.stream()->data_E();
    return bytes.mid(int(manager.audioDataBegin()), int(manager.audioDataEnd() - manager.audioDataBegin()));
}

} // namespace FreeStreamFixtures
