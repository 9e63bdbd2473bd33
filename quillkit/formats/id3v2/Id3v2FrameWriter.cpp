/*
 * Builds ID3v2 frames and writes them to the target stream. Items are first turned into strings, a
 * codec is chosen for all strings of a frame together, and the body is collected in memory by
 * Id3v2FrameBody. Only then does writeFrame_E put the header in front, since the header holds the
 * size of the finished body. Identifiers are translated to the written version at this last step,
 * so the earlier steps work with the identifier they were given.
 */
#include "quillkit/formats/id3v2/Id3v2FrameWriter.h"

#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/formats/id3v2/Id3v2Messages.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <algorithm>

// The frame layer of the writer: frame headers of each version, the common frame bodies, the
// choice of text codec and the user-defined entries.

namespace {

// The largest size that the three size bytes of a version 2.2 frame header can hold, 16,777,215
// bytes.
constexpr int maximumVersion22FrameSize = 0xffffff;

void appendBigEndian32(QByteArray& bytes, unsigned int value)
{
    bytes.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

} // namespace

// Only the related file path is taken from the target; the body's bytes stay in its own memory
// stream until the caller fetches them.
Id3v2FrameBody::Id3v2FrameBody(IoStream const* target)
{
    _stream.setRelatedFilePath(target->relatedFilePath());
    // Every line break of a text becomes a single line feed.
    _stream.setWriteLineBreakType(LineBreakType::Lf);
}

void Id3v2FrameBody::writeText_E(QString const& text, TextCodec const* codec, bool withBom)
{
    // A text of several values joined by U+0000 is written value by value: in UTF-16 every
    // value needs its own byte-order mark, or readers take the later ones in the wrong order.
    for (QString const& value : text.split(QChar(0)))
        _stream.writeString_E(value, codec, NoSizeField, -1, -1, withBom, true);
}

QByteArray Id3v2FrameBody::bytes_E()
{
    return _stream.data_E();
}

// Null flags mean that all header flags are clear. The version check comes first, so an unknown
// version throws before a byte is written. A frame that has no form in the version, or is too
// large for it, is dropped without an exception.
void Id3v2TagIo::writeFrame_E(IoStream* stream, QString const& id, QByteArray const& data, Options const* options,
                              Id3v2FrameHeaderFlagData const* flags) const
{
    int const version = options->version;
    if (version < 2 || version > 4)
        throw Exception(Id3v2Messages::unknownWriteVersionId, {version});

    QString target;
    // A matching row decides alone, even with an empty cell: "TRDA" in version 4 is left out and
    // its syntax is not consulted. Only identifiers without a row are judged by isValidFrameId.
    if (std::optional<QString> const cell = Id3v2FrameIdentifiers::versionIdentifier(id, version))
        target = *cell;
    else if (isValidFrameId(id, Id3v2Version(version)))
        target = id;
    // No form in this version: the frame is left out.
    if (target.isEmpty())
        return;

    Id3v2FrameHeaderFlagData const none;
    Id3v2FrameHeaderFlagData const& f = flags ? *flags : none;
    QByteArray header = target.toLatin1();

    if (version == 2) {
        // Version 2.2 headers have no flag bytes, so the flags are not used here. The size is
        // tested before the header is written, so a skipped frame leaves no partial bytes in the
        // stream.
        if (data.size() > maximumVersion22FrameSize)
            return;
        header.append(char(data.size() >> 16)).append(char(data.size() >> 8)).append(char(data.size()));
        stream->write_E(header);
        stream->write_E(data);
        return;
    }

    QByteArray body;
    unsigned char status = 0;
    unsigned char format = 0;
    if (version == 3) {
        // The optional fields go before the data in the fixed order of version 2.3: decompressed
        // size, encryption method, group. They count towards the frame size, so 10 data bytes with
        // a group identifier give a size of 11.
        if (f.compression)
            appendBigEndian32(body, f.dataLength);
        if (f.encryption)
            body.append(char(f.encryptionMethod));
        if (f.groupingIdentity)
            body.append(char(f.groupId));
        body.append(data);
        status = (f.tagAlterPreservation ? 0x80 : 0) | (f.fileAlterPreservation ? 0x40 : 0) | (f.readOnly ? 0x20 : 0);
        format = (f.compression ? 0x80 : 0) | (f.encryption ? 0x40 : 0) | (f.groupingIdentity ? 0x20 : 0);
        appendBigEndian32(header, unsigned(body.size()));
    } else {
        // Version 2.4 orders the optional fields differently: group, encryption method, data
        // length. The status and format bits also sit at other positions than in 2.3.
        if (f.groupingIdentity)
            body.append(char(f.groupId));
        if (f.encryption)
            body.append(char(f.encryptionMethod));
        // The cap keeps the unsigned length within the range of int, so that the cast cannot turn
        // it negative.
        if (f.dataLengthIndicator)
            appendBigEndian32(body, toSyncSafeInt_E(int(std::min<unsigned int>(f.dataLength, 0x7fffffff))));
        body.append(data);
        // This must come after the optional fields are in the body and before its size is taken
        // for the header. The flag bit follows the result of this call, not the unsynchronisation
        // field of the passed flags.
        bool const unsynchronised = options->useUnsync && unsynchronize(body);
        status = (f.tagAlterPreservation ? 0x40 : 0) | (f.fileAlterPreservation ? 0x20 : 0) | (f.readOnly ? 0x10 : 0);
        format = (f.groupingIdentity ? 0x40 : 0) | (f.compression ? 0x08 : 0) | (f.encryption ? 0x04 : 0)
                 | (unsynchronised ? 0x02 : 0) | (f.dataLengthIndicator ? 0x01 : 0);
        // Version 2.4 sizes carry 7 bits per byte: 200 is stored as 00 00 01 48, where version 2.3
        // stores 00 00 00 C8.
        appendBigEndian32(header, toSyncSafeInt_E(body.size()));
    }
    header.append(char(status)).append(char(format));
    stream->write_E(header);
    stream->write_E(body);
}

// A frame has a single encoding byte, so the codec is chosen over all values at once and one value
// can change it for the others. No values means no frame.
void Id3v2TagIo::writeTextFrame_E(IoStream* stream, QString const& id, QStringList const& values,
                                  Options const* options) const
{
    if (values.isEmpty())
        return;
    bool withBom = false;
    TextCodec const* codec = textEncoding_E(values, withBom, options);
    Id3v2FrameBody body(stream);
    body.writeByte_E(byteFromEncoding_E(stream, codec));
    for (QString const& value : values)
        body.writeText_E(value, codec, withBom);
    writeFrame_E(stream, id, body.bytes_E(), options, nullptr);
}

void Id3v2TagIo::writeTextFrame_E(IoStream* stream, QString const& id, QList<TagItem*> const& items,
                                  Options const* options) const
{
    QStringList values;
    for (TagItem const* item : items)
        values.append(item->toString(textFormatForTagItem(item)));
    writeTextFrame_E(stream, id, values, options);
}

void Id3v2TagIo::writeTimestampFrame_E(IoStream* stream, QString const& id, QList<TagItem*> const& items,
                                       Options const* options) const
{
    QStringList values;
    for (TagItem const* item : items) {
        // Items that are not dates, or have no year, are passed over; when none remains, the empty
        // list writes no frame. The milliseconds are changed on a copy, so the item keeps its own.
        auto const* date = dynamic_cast<DateTimeTagItem const*>(item);
        if (!date || date->value().year == -1)
            continue;
        PartialDateTime value = date->value();
        value.msec = -1;
        values.append(value.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss:zzz")));
    }
    writeTextFrame_E(stream, id, values, options);
}

void Id3v2TagIo::writeLinkFrame_E(IoStream* stream, QString const& id, QList<TagItem*> const& items,
                                  Options const* options) const
{
    QStringList urls;
    for (TagItem const* item : items)
        urls.append(item->toString(QString()));
    Id3v2FrameWriter::writeLinkFrame_E(this, stream, id, urls, options);
}

// The identifier must arrive in its 2.3 spelling, because the test for the encoding byte compares
// it with "WFED" before writeFrame_E translates it.
void Id3v2FrameWriter::writeLinkFrame_E(Id3v2TagIo const* io, IoStream* stream, QString const& id,
                                        QStringList const& urls, Id3v2TagIo::Options const* options)
{
    if (urls.isEmpty())
        return;
    // Links are ISO 8859-1 by nature; UTF-8 only for one that ISO 8859-1 cannot hold.
    bool const latin1 = std::all_of(urls.begin(), urls.end(),
                                    [](QString const& url) { return TextCodec::latin1->canEncodeString(url); });
    TextCodec const* codec = latin1 ? TextCodec::latin1 : TextCodec::utf8;
    Id3v2FrameBody body(stream);
    // Of the link frames only the podcast feed has an encoding byte.
    if (id == QLatin1String("WFED"))
        body.writeByte_E(io->byteFromEncoding_E(stream, codec));
    for (QString const& url : urls)
        body.writeText_E(url, codec, false);
    io->writeFrame_E(stream, id, body.bytes_E(), options, nullptr);
}

// With joined set, all texts become one entry: "a" and "b" accumulate to "a", U+0000, "b", U+0000,
// and the last separator is cut off. Otherwise each text becomes its own entry with the same
// description. Blank texts are skipped either way, and the others are kept untrimmed.
void Id3v2TagIo::addUserDefinedItem(QList<UserDefinedItem>& list, QString const& description,
                                    QList<TagItem*> const& items, bool joined) const
{
    QString accumulator;
    for (TagItem const* item : items) {
        QString const text = item->toString(textFormatForTagItem(item));
        if (text.trimmed().isEmpty())
            continue;
        if (joined)
            accumulator += text + QChar(0);
        else
            list.append({description, text});
    }
    if (!joined)
        return;
    accumulator.chop(1);
    if (!accumulator.isEmpty())
        list.append({description, accumulator});
}

void Id3v2TagIo::addInvolvedPerson(QList<InvolvedPeopleListTagItem::InvolvedPerson>& list, bool musician,
                                   QString const& role, QList<TagItem*> const& items) const
{
    for (TagItem const* item : items) {
        QString const name = item->toString(QString()).trimmed();
        // The entry takes the name before the role, the reverse of the parameter order here.
        if (!name.isEmpty())
            list.append({musician, name, role});
    }
}

// Sets withBom in every case, whatever the caller passed. The fixed encodings are returned without
// looking at the texts. The mixed ones use Latin-1 only when it holds every text: "abc" with a
// Greek word makes both UTF-8 or UTF-16.
TextCodec const* Id3v2TagIo::textEncoding_E(QStringList const& texts, bool& withBom, Options const* options) const
{
    withBom = false;
    int const encoding = options->textEncoding;
    switch (Id3v2TextEncoding(encoding)) {
    case Id3v2TextEncoding::Latin1:
        return TextCodec::latin1;
    case Id3v2TextEncoding::Utf8:
        return TextCodec::utf8;
    case Id3v2TextEncoding::Utf16Le:
        withBom = true;
        return TextCodec::utf16Le;
    case Id3v2TextEncoding::Utf16Be:
        withBom = true;
        return TextCodec::utf16Be;
    case Id3v2TextEncoding::Latin1OrUtf8:
    case Id3v2TextEncoding::Latin1OrUtf16Le:
    case Id3v2TextEncoding::Latin1OrUtf16Be: {
        bool const latin1 = std::all_of(texts.begin(), texts.end(),
                                        [](QString const& text) { return TextCodec::latin1->canEncodeString(text); });
        if (latin1)
            return TextCodec::latin1;
        if (encoding == int(Id3v2TextEncoding::Latin1OrUtf8))
            return TextCodec::utf8;
        withBom = true;
        return encoding == int(Id3v2TextEncoding::Latin1OrUtf16Le) ? TextCodec::utf16Le : TextCodec::utf16Be;
    }
    }
    // Reached only by a setting that matches none of the cases above.
    throw Exception(Id3v2Messages::unknownTextEncodingId, {encoding});
}

// Codecs are compared by address, so the codec must be one of the shared TextCodec objects. Both
// UTF-16 byte orders give 1, which leaves the byte-order mark to tell them apart. A null codec
// ends in the exception, with an empty name.
char Id3v2TagIo::byteFromEncoding_E(IoStream const* stream, TextCodec const* codec) const
{
    if (codec == TextCodec::latin1)
        return 0;
    if (codec == TextCodec::utf16 || codec == TextCodec::utf16Le || codec == TextCodec::utf16Be)
        return 1;
    if (codec == TextCodec::utf8)
        return 3;
    throw Exception(Id3v2Messages::unsupportedEncodingId, {stream->identifier(), codec ? codec->name() : QString()});
}
