/*
 * Builds tag blocks byte by byte from keys and values, and turns blocks and parsed tags back into
 * text that a test can compare with literals. Items are made first, then joined by apeBlock, which
 * works out the size and count for the records around them. There are two separate ways back:
 * parseApeItems walks the raw bytes without the library's reader, while describe prints the items
 * of a tag object. The helpers keep no state between calls.
 */
#pragma once

// Byte builders for APE blocks and a compact text form of tag items, shared by the unit and the
// interop tests of the tag formats.

#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TimedTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "tests/tools/tagtool/TagItemClassNames.h"

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace TagTestSupport {

// Least significant byte first, whatever the byte order of the host: 1000 (0x3e8) becomes e8 03 00
// 00.
inline QByteArray u32(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
    return bytes;
}

inline quint32 u32At(QByteArray const& bytes, int offset)
{
    quint32 value = 0;
    // Starts at the highest byte, so each step shifts up what was gathered before. The cast to
    // quint8 keeps a byte such as 0x80 from being sign-extended over the upper bits.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

// One APE item: value size, flags (the type in bits 1 and 2), key, zero byte, value.
inline QByteArray apeItem(QByteArray const& key, QByteArray const& value, int type = 0)
{
    // Type 1 gives flags 2 and type 2 gives flags 4. A plain string literal passed as value ends
    // at its first zero byte, so a value holding zeros must come as a QByteArray with its length.
    return u32(quint32(value.size())) + u32(quint32(type) << 1) + key + '\0' + value;
}

// A 32-byte header or footer record.
inline QByteArray apeRecord(quint32 version, quint32 tagSize, quint32 itemCount, quint32 flags)
{
    // The version lies at offset 8, the tag size at 12, the item count at 16 and the flags at 20;
    // tests patch and check records at these offsets.
    return QByteArray("APETAGEX") + u32(version) + u32(tagSize) + u32(itemCount) + u32(flags) + QByteArray(8, '\0');
}

// A block of the items with a footer, and a header before them unless withHeader is false.
inline QByteArray apeBlock(QList<QByteArray> const& items, bool withHeader = true, quint32 version = 2000)
{
    QByteArray body;
    for (QByteArray const& item : items)
        body += item;
    // The tag size counts the items and the footer but not the header: one item of 18 bytes gives
    // 50, in a block of 82 bytes with a header.
    quint32 const size = quint32(body.size() + 32);
    quint32 const count = quint32(items.size());
    QByteArray block;
    // Bit 31 says that the block has a header, bit 29 that this record is the header, so the two
    // records differ in their flags alone.
    if (withHeader)
        block += apeRecord(version, size, count, 0xA0000000u);
    return block + body + apeRecord(version, size, count, withHeader ? 0x80000000u : 0u);
}

// The items of a block made by our writer (header and footer of 32 bytes), parsed on their own.
struct ApeItem
{
    QByteArray key;
    quint32 flags = 0;
    QByteArray value;
};

inline QList<ApeItem> parseApeItems(QByteArray const& block)
{
    QList<ApeItem> items;
    // Both records are taken for granted and not looked at. In an empty block of 64 bytes,
    // position and end are both 32 and the loop does not run.
    int position = 32;
    int const end = block.size() - 32;
    while (position + 8 < end) {
        ApeItem item;
        quint32 const size = u32At(block, position);
        item.flags = u32At(block, position + 4);
        int const keyEnd = block.indexOf('\0', position + 8);
        item.key = block.mid(position + 8, keyEnd - position - 8);
        item.value = block.mid(keyEnd + 1, int(size));
        // The step uses the stored size, so zero bytes inside a value do not end it.
        position = keyEnd + 1 + int(size);
        items.append(item);
    }
    return items;
}

// "Kind: value" of one item: the data text of value items, the fields of structured ones.
inline QString describe(TagItem const* item)
{
    // Drops the seven letters of "TagItem", so ArtworkTagItem becomes Artwork.
    QString const kind = QString::fromLatin1(tagItemClassNames[int(item->type())]).chopped(7);
    QString value;
    switch (item->type()) {
    case TagItemType::Artwork: {
        auto const* picture = static_cast<ArtworkTagItem const*>(item);
        value = QStringLiteral("type %1, %2 bytes").arg(int(picture->artworkType)).arg(picture->image.data().size());
        if (!picture->fileName.isEmpty())
            value += QStringLiteral(", file ") + picture->fileName;
        if (!picture->description.isEmpty())
            value += QStringLiteral(", ") + picture->description;
        break;
    }
    case TagItemType::InvolvedPeopleList: {
        // A star marks a musician, and a missing role leaves the brackets empty: "*Bo Sample []".
        QStringList people;
        for (auto const& person : static_cast<InvolvedPeopleListTagItem const*>(item)->people)
            people << QStringLiteral("%1%2 [%3]").arg(person.musician ? "*" : "", person.name, person.role);
        value = people.join(QStringLiteral("; "));
        break;
    }
    case TagItemType::VolumeAdjustment: {
        auto const* volume = static_cast<VolumeAdjustmentTagItem const*>(item);
        // Values that were not set show as 0, as in "-6.5 0.988831 0 0".
        value = QStringLiteral("%1 %2 %3 %4").arg(volume->trackGain).arg(volume->trackPeak).arg(volume->albumGain).arg(volume->albumPeak);
        break;
    }
    case TagItemType::UserDefinedText:
        value = static_cast<UserDefinedTextTagItem const*>(item)->description + QLatin1Char('=') + item->toString(QString());
        break;
    case TagItemType::UserDefinedLink:
        value = static_cast<UserDefinedLinkTagItem const*>(item)->description + QLatin1Char('=') + item->toString(QString());
        break;
    case TagItemType::Language:
        value = item->toString(LanguageTagItem::iso639Part2T);
        break;
    case TagItemType::ReleaseCountry:
        value = item->toString(ReleaseCountryTagItem::iso3166Part1Alpha2);
        break;
    case TagItemType::Script:
        value = item->toString(ScriptTagItem::iso15924);
        break;
    case TagItemType::DiscToc:
        value = static_cast<DiscTocTagItem const*>(item)->toTocString(DiscTocTagItem::StringFormat::Full);
        break;
    case TagItemType::SynchronizedLyrics: {
        QStringList phrases;
        for (auto const& phrase : static_cast<SynchronizedLyricsTagItem const*>(item)->phrases)
            phrases << QStringLiteral("%1 %2").arg(phrase.timeStamp).arg(phrase.text);
        value = phrases.join(QStringLiteral("; "));
        break;
    }
    // Unknown items are told by their class and not by their type, and come out with their key in
    // front; binary data is shown in hex.
    default:
        if (auto const* unknown = dynamic_cast<UnknownDataTagItem const*>(item))
            value = unknown->key + QLatin1Char('=') + QString::fromLatin1(unknown->data.toHex());
        else if (auto const* unknownText = dynamic_cast<UnknownStringTagItem const*>(item))
            value = unknownText->key + QLatin1Char('=') + item->toString(QString());
        else
            value = item->toString(TagItem::dataFormat);
        break;
    }
    return kind + QStringLiteral(": ") + value;
}

// Keeps the order of the tag's items, so comparing the lines checks the order too.
inline QStringList describe(AudioTag const* tag)
{
    QStringList lines;
    for (TagItem const* item : tag->tagItems())
        lines << describe(item);
    return lines;
}

} // namespace TagTestSupport
