/*
 * Builds ID3v2 blocks byte by byte and turns the tags read from them into text lines that can be
 * compared. The frame builders make the pieces of a payload, block() puts a header before it,
 * read_E() locates and parses the result in memory, and describe() flattens the tag to one line
 * per item. In the other direction, options() and write_E() give the bytes the writer makes of a
 * tag. The helpers share no state.
 */
#pragma once

#include "basalkit/io/MemoryStream.h"
#include "basalkit/text/LocaleUtil.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TimedTagItems.h"
#include "quillkit/model/UnknownTagItems.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <initializer_list>
#include <memory>

// Byte fixtures of ID3v2 blocks and a readable summary of the items read from them.
namespace Id3v2Test {

// Takes ints so that values above 127, such as 0xff, can be listed without a narrowing error; each
// is cut to its low eight bits.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// The text followed by one zero byte.
inline QByteArray z(QByteArray const& text)
{
    return text + '\0';
}

// An encoding byte.
inline QByteArray enc(int encoding)
{
    return QByteArray(1, char(encoding));
}

// Most significant byte first: 200 becomes 00 00 00 C8.
inline QByteArray be32(unsigned int value)
{
    return bytes({int(value >> 24) & 0xff, int(value >> 16) & 0xff, int(value >> 8) & 0xff, int(value) & 0xff});
}

// Seven bits to a byte with the top bit clear: 200 is 1 * 128 + 72 and becomes 00 00 01 48. Bits
// from 2^28 upwards are dropped, so the value has to stay below that.
inline QByteArray syncSafe(unsigned int value)
{
    return bytes({int(value >> 21) & 0x7f, int(value >> 14) & 0x7f, int(value >> 7) & 0x7f, int(value) & 0x7f});
}

// Version 2.2 has a three-byte size and no flag bytes, so mid(1) drops the top byte of the four.
// The id has to be three characters long and the body shorter than 2^24 bytes.
inline QByteArray frame22(QByteArray const& id, QByteArray const& body)
{
    return id + be32(unsigned(body.size())).mid(1) + body;
}

// The size counts the body alone, without the ten header bytes. The flags are only stored:
// whatever extra bytes they announce must already be in the body.
inline QByteArray frame23(QByteArray const& id, QByteArray const& body, int status = 0, int format = 0)
{
    return id + be32(unsigned(body.size())) + bytes({status, format}) + body;
}

// Differs from frame23() in the sync-safe size only. Both give the same size bytes up to a body of
// 127 bytes, so only a longer one shows which of the two readings a parser uses.
inline QByteArray frame24(QByteArray const& id, QByteArray const& body, int status = 0, int format = 0)
{
    return id + syncSafe(unsigned(body.size())) + bytes({status, format}) + body;
}

// A frame of the version with plain ISO 8859-1 values.
inline QByteArray textFrame(int version, QByteArray const& id, QList<QByteArray> const& values)
{
    QByteArray body = enc(0);
    // The zero byte separates values and does not end the last one: "a" and "b" give 00 61 00 62.
    // An empty list leaves just the encoding byte.
    for (int i = 0; i < values.size(); ++i)
        body += i + 1 < values.size() ? z(values[i]) : values[i];
    if (version == 2)
        return frame22(id, body);
    return version == 3 ? frame23(id, body) : frame24(id, body);
}

// A whole block: header with the flags, the payload (extended header, frames, padding).
inline QByteArray block(int version, QByteArray const& payload, int flags = 0)
{
    // The size leaves out the ten header bytes. The flags do not change the payload, so the caller
    // has to pass one that already matches them.
    return QByteArray("ID3") + bytes({version, 0, flags}) + syncSafe(unsigned(payload.size())) + payload;
}

// Locates and reads a block at the start of the bytes; null when it is not located.
inline std::unique_ptr<AudioTag> read_E(QByteArray const& data, AudioTaggingOptions const* options = nullptr)
{
    MemoryStream stream(data, QIODevice::ReadOnly);
    TagInfo* info = Id3v2TagIo::instance()->locateTag_E(&stream, true, nullptr);
    if (!info)
        return nullptr;
    // The frames are read from the offset the locating step reported, wherever that step left the
    // stream.
    stream.seek_E(info->dataOffset());
    return std::unique_ptr<AudioTag>(Id3v2TagIo::instance()->readTag_E(&stream, info, options, nullptr));
}

inline QByteArray write_E(AudioTag const* tag, AudioTaggingOptions const& options,
                          TagWriteRequest const& request = TagWriteRequest())
{
    MemoryStream stream;
    Id3v2TagIo::instance()->writeTag_E(&stream, tag, &options, request);
    return stream.data_E();
}

// Options of the version with no padding and the encoding setting.
inline AudioTaggingOptions options(int version, int textEncoding = 6)
{
    AudioTaggingOptions o;
    o.id3v2.version = version;
    o.id3v2.textEncoding = textEncoding;
    o.id3v2.preferredPaddingSize = 0;
    return o;
}

// Names only the flags that are set, in a fixed order, as in "readOnly,group=5"; a frame without
// flags gives an empty text.
inline QString flagsText(Id3v2FrameHeaderFlagData const& f)
{
    QStringList set;
    if (f.tagAlterPreservation)
        set << QStringLiteral("tagAlter");
    if (f.fileAlterPreservation)
        set << QStringLiteral("fileAlter");
    if (f.readOnly)
        set << QStringLiteral("readOnly");
    if (f.groupingIdentity)
        set << QStringLiteral("group=%1").arg(f.groupId);
    if (f.compression)
        set << QStringLiteral("compressed");
    if (f.encryption)
        set << QStringLiteral("encrypted=%1").arg(f.encryptionMethod);
    if (f.dataLengthIndicator)
        set << QStringLiteral("length=%1").arg(f.dataLength);
    return set.join(QLatin1Char(','));
}

inline QString language(QLocale::Language language)
{
    return LocaleUtil::languageToCode(language, LocaleUtil::Iso639Part2T);
}

// "kind number:value" of one item; the fields of a record are joined with '|'.
inline QString describe(TagItem const* item)
{
    // The first cast that succeeds decides the layout, so a class derived from another one tested
    // here has to come before its base.
    QString value;
    if (auto const* c = dynamic_cast<CommentTagItem const*>(item))
        value = c->value() + '|' + c->description + '|' + language(c->language);
    else if (auto const* l = dynamic_cast<LyricsTagItem const*>(item))
        value = l->value() + '|' + l->description + '|' + language(l->language);
    else if (auto const* t = dynamic_cast<UserDefinedTextTagItem const*>(item))
        value = t->description + '=' + t->value();
    else if (auto const* u = dynamic_cast<UserDefinedLinkTagItem const*>(item))
        value = u->description + '=' + u->value();
    else if (auto const* d = dynamic_cast<UnknownId3v2DataTagItem const*>(item))
        value = d->key + '|' + QString::fromLatin1(d->data.toHex(' ')) + '|' + flagsText(d->flags);
    else if (auto const* s = dynamic_cast<UnknownStringTagItem const*>(item))
        value = s->key + '=' + s->value();
    else if (auto const* a = dynamic_cast<ArtworkTagItem const*>(item))
        value = QStringLiteral("%1|%2|%3|%4")
                    .arg(int(a->artworkType))
                    .arg(a->description, a->fileName.isEmpty() ? a->image.format() : QStringLiteral("-->") + a->fileName)
                    .arg(a->image.data().size());
    else if (auto const* e = dynamic_cast<EventTimingTagItem const*>(item)) {
        // An event of type 3 at time 500 adds "|3@500"; without events only the time stamp format
        // remains.
        value = QString::number(int(e->timeStampFormat));
        for (EventTimingEvent const& event : e->events)
            value += QStringLiteral("|%1@%2").arg(event.eventType).arg(event.timeStamp);
    } else if (auto const* y = dynamic_cast<SynchronizedLyricsTagItem const*>(item)) {
        value = QStringLiteral("%1|%2|%3|%4").arg(language(y->language), y->description).arg(y->contentType)
                    .arg(int(y->timeStampFormat));
        for (SynchronizedLyricsTextPhrase const& phrase : y->phrases)
            value += QStringLiteral("|%1@%2").arg(phrase.text).arg(phrase.timeStamp);
    } else if (auto const* o = dynamic_cast<EncapsulatedObjectTagItem const*>(item))
        value = o->mimeType + '|' + o->fileName + '|' + o->description + '|' + QString::fromLatin1(o->data);
    else if (auto const* f = dynamic_cast<FileIdentifierTagItem const*>(item))
        value = f->owner + '|' + QString::fromLatin1(f->identifier.toHex());
    else if (auto const* p = dynamic_cast<PrivateTagItem const*>(item))
        value = p->owner + '|' + QString::fromLatin1(p->data.toHex());
    else if (auto const* v = dynamic_cast<VolumeAdjustmentTagItem const*>(item))
        value = QStringLiteral("%1|%2|%3|%4").arg(v->trackGain).arg(v->trackPeak).arg(v->albumGain).arg(v->albumPeak);
    else if (auto const* i = dynamic_cast<InvolvedPeopleListTagItem const*>(item)) {
        // Each person becomes "m/role/name", with "-" in place of "m" for someone who is not a
        // musician.
        QStringList people;
        for (auto const& person : i->people)
            people << QStringLiteral("%1/%2/%3").arg(person.musician ? "m" : "-", person.role, person.name);
        value = people.join(QLatin1Char('|'));
    } else {
        // Kinds without a layout of their own use the text format Id3v2TagIo names for the item,
        // or the general data format when it names none.
        QString const format = Id3v2TagIo::textFormatForTagItem(item);
        value = item->toString(format.isEmpty() ? TagItem::dataFormat : format);
    }
    return QStringLiteral("%1:%2").arg(int(item->type())).arg(value);
}

// Lines keep the order of the tag's items, so comparing lists also checks the order. A null tag
// gives an empty list just as a tag without items does; a test that must tell them apart has to
// check the pointer.
inline QStringList describe(AudioTag const* tag)
{
    QStringList lines;
    if (tag) {
        for (TagItem const* item : tag->tagItems())
            lines << describe(item);
    }
    return lines;
}

// The expected line of a plain item.
inline QString line(TagItemType type, QString const& value)
{
    // Has the same shape as the result of describe(), with the number taken from the enum, so
    // expected lines stay right if the kinds are renumbered.
    return QStringLiteral("%1:%2").arg(int(type)).arg(value);
}

} // namespace Id3v2Test
