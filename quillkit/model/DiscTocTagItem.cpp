/*
 * Converts a CD's table of contents between a list of entries, a binary table and three text
 * forms. Reading from bytes tries the binary layout first and falls back to text. Both public
 * readers share one text parser, which throws without logging, so that each reader logs a warning
 * with its own input and then throws again. The binary table keeps the attributes of each entry
 * but not the disc id; of the text forms only the Cddb one carries that id, and none carries flags
 * such as copy permission.
 */
#include "quillkit/model/DiscTocTagItem.h"

#include "basalkit/common/ListUtil.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/TextCodec.h"

#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <memory>

void registerDiscTocTagItems()
{
    TagItem::Prototype<DiscTocTagItem>{};
}

namespace {

unsigned int const parseStringWarning = 0xac61c9e3;
unsigned int const parseBytesWarning = 0xb3fdaf6b;

int const descriptorSize = 8;
int const tocHeaderSize = 4;
// The data length field of the shortest binary table accepted: first and last track number and
// two descriptors, so at least one track besides the lead-out.
int const minimumDataLength = 2 + 2 * descriptorSize;

// Control bits of the ADR and control byte.
int const fourChannelBit = 0x08;
int const dataTrackBit = 0x04;
int const copyPermittedBit = 0x02;
int const preEmphasisBit = 0x01;

// Needs four readable bytes at data. The unsigned view keeps a byte such as 0x96 from being
// sign-extended, and widening to quint32 before the shift keeps the top byte out of an int's sign
// bit.
quint32 tocUInt32(char const* data)
{
    auto const* bytes = reinterpret_cast<unsigned char const*>(data);
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
}

void appendBigEndian16(QByteArray& bytes, int value)
{
    bytes.append(char((value >> 8) & 0xFF));
    bytes.append(char(value & 0xFF));
}

void appendTocUInt32(QByteArray& bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// The bytes for a message: "0x" and at most 128 hexadecimal digits, "..." when cut.
QString hexForMessage(QByteArray const& bytes)
{
    int const maxDigits = 128;
    QString hex = QString::fromLatin1(bytes.toHex());
    if (hex.size() > maxDigits)
        hex = hex.left(maxDigits) + QStringLiteral("...");
    return QStringLiteral("0x") + hex;
}

// Marked noreturn so that the functions ending in a call to it need no return value after it.
[[noreturn]] void throwSilently()
{
    throw Exception(0, QList<QVariant>(), false);
}

} // namespace

// Compares every field, whereas operator< looks at the track number alone, so two entries can be
// unequal with neither less than the other. Equality of whole items does not go through here.
bool DiscTocTagItem::Entry::operator==(Entry const& other) const
{
    return address == other.address && trackNumber == other.trackNumber
        && channelCount == other.channelCount && isAudio == other.isAudio
        && isCopyPermitted == other.isCopyPermitted && hasPreEmphasis == other.hasPreEmphasis
        && adr == other.adr && reserved1 == other.reserved1 && reserved2 == other.reserved2;
}

DiscTocTagItem::DiscTocTagItem(QObject* parent)
    : TagItem(parent)
{
}

TagItem* DiscTocTagItem::clone(QObject* parent) const
{
    // Field by field: the binary form would lose the disc id and cannot hold a table of a
    // lead-out alone.
    auto* item = new DiscTocTagItem(parent);
    item->firstTrackNumber = firstTrackNumber;
    item->lastTrackNumber = lastTrackNumber;
    item->entries = entries;
    item->discId = discId;
    return item;
}

// Compares the Full texts, so items that differ only in disc id or track flags are equal, and so
// are two empty items. An item of another kind is unequal.
bool DiscTocTagItem::isEqual(TagItem const* other) const
{
    auto const* toc = sameKind<DiscTocTagItem>(other);
    return toc && toTocString(StringFormat::Full) == toc->toTocString(StringFormat::Full);
}

bool DiscTocTagItem::isEmpty() const
{
    return entries.isEmpty();
}

TagItemType DiscTocTagItem::type() const
{
    return TagItemType::DiscToc;
}

QByteArray DiscTocTagItem::toBytes() const
{
    QByteArray bytes;
    if (isEmpty())
        return bytes;
    bytes.reserve(tocHeaderSize + descriptorSize * entries.size());
    // The length counts what follows it: two track number bytes and the descriptors. Two tracks
    // and a lead-out give 2 + 3 * 8 = 26 in a table of 28 bytes, which is the size - 2 that
    // fromBinary checks.
    appendBigEndian16(bytes, 2 + descriptorSize * entries.size());
    bytes.append(char(firstTrackNumber & 0xFF));
    bytes.append(char(lastTrackNumber & 0xFF));
    for (Entry const& entry : entries) {
        // ADR goes in the high nibble, the flags in the low one. A data track with adr 1 and
        // copying permitted gives 0x10 | 0x04 | 0x02 = 0x16.
        int control = (entry.adr << 4) & 0xFF;
        if (entry.channelCount == 4)
            control |= fourChannelBit;
        if (!entry.isAudio)
            control |= dataTrackBit;
        if (entry.isCopyPermitted)
            control |= copyPermittedBit;
        if (entry.hasPreEmphasis)
            control |= preEmphasisBit;
        bytes.append(char(entry.reserved1 & 0xFF));
        bytes.append(char(control));
        bytes.append(char(entry.trackNumber & 0xFF));
        bytes.append(char(entry.reserved2 & 0xFF));
        appendTocUInt32(bytes, entry.address);
    }
    return bytes;
}

DiscTocTagItem* DiscTocTagItem::fromBinary(QByteArray const& bytes)
{
    int const size = bytes.size();
    if (size < 2)
        return nullptr;
    auto const* data = reinterpret_cast<unsigned char const*>(bytes.constData());
    int const dataLength = (data[0] << 8) | data[1];
    // The length must match exactly, which also tells the table from text: bytes starting with
    // "1+" would announce 0x312B = 12587 bytes. Passing this check means at least 20 bytes, so the
    // header reads below stay in range.
    if (dataLength < minimumDataLength || dataLength != size - 2)
        return nullptr;
    auto item = std::make_unique<DiscTocTagItem>();
    item->firstTrackNumber = data[2];
    item->lastTrackNumber = data[3];
    if (item->lastTrackNumber < item->firstTrackNumber)
        return nullptr;
    for (int position = tocHeaderSize; position < size; position += descriptorSize) {
        // Refuses a table whose last descriptor is cut short; the unique_ptr frees the item on
        // this and the other early returns.
        if (size - position < descriptorSize)
            return nullptr;
        Entry entry;
        entry.reserved1 = data[position];
        int const adrAndControl = data[position + 1];
        entry.adr = adrAndControl >> 4;
        entry.channelCount = adrAndControl & fourChannelBit ? 4 : 2;
        entry.isAudio = !(adrAndControl & dataTrackBit);
        entry.isCopyPermitted = adrAndControl & copyPermittedBit;
        entry.hasPreEmphasis = adrAndControl & preEmphasisBit;
        entry.trackNumber = data[position + 2];
        entry.reserved2 = data[position + 3];
        entry.address = tocUInt32(bytes.constData() + position + 4);
        if (entry.trackNumber != leadOutTrackNumber
            && (entry.trackNumber < item->firstTrackNumber || entry.trackNumber > item->lastTrackNumber))
            return nullptr;
        item->entries.append(entry);
    }
    // Descriptors may come in any order. The lead-out's number 170 puts it behind tracks 1 to 99.
    ListUtil::sort(item->entries, ListUtil::SortOrder::Ascending);
    return item.release();
}

DiscTocTagItem* DiscTocTagItem::fromBytes_E(QByteArray const& bytes, QObject* parent)
{
    if (bytes.isEmpty())
        return new DiscTocTagItem(parent);
    if (DiscTocTagItem* item = fromBinary(bytes)) {
        item->setParent(parent);
        return item;
    }
    try {
        TextCodec const* codec = TextCodec::likelyCodecOfData(bytes);
        QString const text = codec->decode_E(bytes, -1, true, TextCodec::ThrowException);
        // Calls the helper and not fromTocString_E, which would log a second warning for the same
        // input. A decoding failure ends in the same catch as a parsing failure.
        return fromTocStringHelper_E(text, parent);
    } catch (Exception const&) {
        Logger::logWarning(parseBytesWarning, {hexForMessage(bytes)});
        throwSilently();
    }
}

DiscTocTagItem* DiscTocTagItem::fromTocString_E(QString const& text, QObject* parent)
{
    if (text.isEmpty())
        return new DiscTocTagItem(parent);
    try {
        return fromTocStringHelper_E(text, parent);
    } catch (Exception const&) {
        Logger::logWarning(parseStringWarning, {text});
        throwSilently();
    }
}

// The first number, in hexadecimal, selects the form: 1 to 99 is the audio track count of the
// AudioOnly and Full forms, anything else the disc id of the Cddb form. Empty parts are kept so
// that a doubled or trailing '+' fails as a number instead of passing unnoticed.
DiscTocTagItem* DiscTocTagItem::fromTocStringHelper_E(QString const& text, QObject* parent)
{
    QStringList parts = text.trimmed().split(QLatin1Char('+'), Qt::KeepEmptyParts);
    bool ok = false;
    quint64 const first = parts.takeFirst().toULongLong(&ok, 16);
    if (!ok)
        throwSilently();

    auto item = std::make_unique<DiscTocTagItem>();
    int base = 16;
    qint64 audioTracksLeft = 0;
    if (first >= 1 && first <= 99) {
        audioTracksLeft = qint64(first);
    } else {
        // disc id + lead-out + track count + track addresses, in decimal
        item->discId = first;
        if (parts.size() < 2)
            throwSilently();
        // Moves the lead-out to the end, which leaves the track count in front.
        // "a50b+9000+2+150+5000" becomes 2, 150, 5000, 9000 once the id is taken, and then the
        // count is taken too.
        parts.append(parts.takeFirst());
        audioTracksLeft = parts.takeFirst().toInt(&ok, 10);
        if (!ok)
            throwSilently();
        base = 10;
    }

    // Address to whether it was given as an audio address; a repeated address keeps its last kind.
    QMap<quint32, bool> addresses;
    for (QString const& part : qAsConst(parts)) {
        bool const isData = part.startsWith(QLatin1Char('x'), Qt::CaseInsensitive);
        quint32 const address = isData ? part.mid(1).trimmed().toUInt(&ok, base) : part.toUInt(&ok, base);
        if (!ok)
            throwSilently();
        addresses.insert(address, !isData);
    }
    // A count or id without addresses is refused here, before lastKey() needs a key. A single
    // address passes and gives a lead-out alone, with last track number 0.
    if (addresses.isEmpty())
        throwSilently();

    item->firstTrackNumber = 1;
    item->lastTrackNumber = 0;
    quint32 const leadOutAddress = addresses.lastKey();
    // The text has no track numbers, so tracks are numbered from 1 in the map's ascending address
    // order. The highest address becomes the lead-out wherever it stood in the text.
    for (auto it = addresses.constBegin(); it != addresses.constEnd(); ++it) {
        Entry entry;
        entry.address = it.key();
        if (it.key() == leadOutAddress) {
            entry.trackNumber = leadOutTrackNumber;
            entry.isAudio = false;
        } else {
            entry.trackNumber = ++item->lastTrackNumber;
            // Unmarked addresses are audio until the count is used up, then data; those marked "X"
            // are data and use up none of it. In "2+96+5000+8000+9000" the tracks at 96 and 5000
            // are audio, 8000 is data and 9000 the lead-out.
            entry.isAudio = it.value() && audioTracksLeft > 0;
            if (entry.isAudio)
                --audioTracksLeft;
        }
        item->entries.append(entry);
    }
    item->setParent(parent);
    return item.release();
}

QString DiscTocTagItem::toTocString(StringFormat format) const
{
    if (isEmpty())
        return QString();

    bool hasLeadOut = false;
    quint32 leadOutAddress = 0;
    QList<quint32> audioAddresses;
    QList<quint32> dataAddresses;
    quint32 highestAudioAddress = 0;
    for (Entry const& entry : entries) {
        if (entry.trackNumber == leadOutTrackNumber) {
            hasLeadOut = true;
            leadOutAddress = entry.address;
        } else if (entry.isAudio) {
            audioAddresses.append(entry.address);
            highestAudioAddress = qMax(highestAudioAddress, entry.address);
        } else {
            dataAddresses.append(entry.address);
        }
    }

    // The first data track after the audio part, or the lead-out when that comes first.
    bool hasAudioEnd = false;
    // Keeps this top value when there is neither a lead-out nor a data track after the audio.
    quint32 audioEnd = 0xFFFFFFFF;
    for (quint32 address : qAsConst(dataAddresses)) {
        // Entries need not be in address order, so the lowest data address beyond the last audio
        // track is searched for.
        if (address > highestAudioAddress && (!hasAudioEnd || address < audioEnd)) {
            audioEnd = address;
            hasAudioEnd = true;
        }
    }
    if (hasLeadOut && (!hasAudioEnd || leadOutAddress < audioEnd))
        audioEnd = leadOutAddress;

    QStringList parts;
    if (format == StringFormat::Cddb) {
        // The count leaves out the lead-out, whose address has its own place before it, but
        // includes data tracks. Nothing marks those here, so they read back as audio.
        parts << QString::number(discId, 16) << QString::number(hasLeadOut ? leadOutAddress : 0)
              << QString::number(entries.size() - (hasLeadOut ? 1 : 0));
        for (Entry const& entry : entries) {
            if (entry.trackNumber != leadOutTrackNumber)
                parts << QString::number(entry.address);
        }
        return parts.join(QLatin1Char('+'));
    }

    parts << QString::number(audioAddresses.size(), 16);
    for (quint32 address : qAsConst(audioAddresses))
        parts << QString::number(address, 16);
    if (format == StringFormat::AudioOnly) {
        // The end address takes the lead-out's place. With audio at 96 and 5000, data at 8000 and
        // the lead-out at 9000, this gives "2+96+5000+8000", and parsing that makes 8000 the
        // lead-out.
        parts << QString::number(audioEnd, 16);
        return parts.join(QLatin1Char('+'));
    }
    for (quint32 address : qAsConst(dataAddresses)) {
        if (address >= audioEnd)
            parts << QString::number(address, 16);
    }
    if (hasLeadOut)
        parts << QString::number(leadOutAddress, 16);
    // Data tracks before the audio end need the mark, or the parser would count them as audio.
    // Data at 96, audio at 3000 and the lead-out at 9000 give "1+3000+9000+X96"; the parser sorts
    // by address, so 96 becomes track 1 again.
    for (quint32 address : qAsConst(dataAddresses)) {
        if (address < audioEnd)
            parts << QStringLiteral("X") + QString::number(address, 16);
    }
    return parts.join(QLatin1Char('+'));
}
