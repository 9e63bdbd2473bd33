// tagtool: the project's own way to look at and change audio files from the command line, for
// the interop tests and the benchmarks (not installed).
//
//   tagtool dump FILE...
//       one JSON object per file and line: the stream type, every tag block with its items, the
//       combined tag and the audio attributes; a file that cannot be read has its error there
//   tagtool set FILE [--tags TYPE,...] KIND=VALUE... [--remove KIND...]
//       sets items of the combined tag from text (a kind given twice gets two items), removes
//       kinds, and saves with the tagging options of the default settings; --tags writes just the
//       given tag formats (ID3v1, ID3v2, Lyrics3, APE, VorbisComment, ASF, MP4, RIFF, AIFF) and
//       removes the stream type's others; prints the file as dump does afterwards
//   tagtool strip FILE
//       deletes every tag of the file; prints the file as dump does afterwards
//
// KIND is a tag item class name (TitleTagItem) or the same without "TagItem" (Title), in any
// letter case, or a kind number. Exit status 1 on a usage error; 2 when set or strip did not
// save the file (its error is in the JSON); else 0 (dump: whatever the files' errors).
#include "TagItemClassNames.h"

#include "basalkit/io/FileStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TimedTagItems.h"
#include "quillkit/model/UnknownTagItems.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>
#include <QtCore/QTextStream>
#include <QtCore/QCoreApplication>

#include <cstdio>
#include <exception>
#include <optional>

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it global.
static void initResources()
{
    // Registers resource data compiled into the program so that ":/..." paths can be opened.
    // main() loads ":/settings/defaults.xml" directly after calling this, so the call has to stay
    // ahead of that.
    Q_INIT_RESOURCE(basalkit);
    Q_INIT_RESOURCE(quillkit);
    Q_INIT_RESOURCE(tagtool);
}

namespace {

// Taken from the array itself, so it follows when names are added. className() and kindFromName()
// use the numeric value of a TagItemType as index into the array, so the names must stay in the
// order of the enum; a shifted entry would make the tool print or edit another kind than the one
// named.
constexpr int tagItemTypeCount = int(sizeof(tagItemClassNames) / sizeof(tagItemClassNames[0]));

struct TagTypeName
{
    AudioTagType type;
    char const* name;
};

// Used in both directions: for the names in the JSON and for the names that --tags accepts. The
// lookups stop at the first match, so a type or a name should have one entry.
TagTypeName const tagTypeNames[] = {
    {AudioTagType::All, "combined"},
    {AudioTagType::Unknown, "unknown"},
    {AudioTagType::Id3v1, "ID3v1"},
    {AudioTagType::Id3v2, "ID3v2"},
    {AudioTagType::Lyrics3, "Lyrics3"},
    {AudioTagType::Ape, "APE"},
    {AudioTagType::VorbisComment, "VorbisComment"},
    {AudioTagType::Asf, "ASF"},
    {AudioTagType::Mp4, "MP4"},
    {AudioTagType::Riff, "RIFF"},
    {AudioTagType::Aiff, "AIFF"},
    {AudioTagType::Matroska, "Matroska"},
};

struct StreamTypeName
{
    AudioStreamType type;
    char const* name;
};

StreamTypeName const streamTypeNames[] = {
    {AudioStreamType::Other, "Other"},          {AudioStreamType::Mpeg, "MPEG"},
    {AudioStreamType::Ogg, "Ogg"},              {AudioStreamType::Flac, "FLAC"},
    {AudioStreamType::Speex, "Speex"},          {AudioStreamType::Asf, "ASF"},
    {AudioStreamType::Mp4, "MP4"},              {AudioStreamType::MonkeysAudio, "MonkeysAudio"},
    {AudioStreamType::MusePack, "MusePack"},    {AudioStreamType::WavPack, "WavPack"},
    {AudioStreamType::OptimFrog, "OptimFROG"},  {AudioStreamType::Tak, "TAK"},
    {AudioStreamType::TrueAudio, "TrueAudio"},  {AudioStreamType::Riff, "RIFF"},
    {AudioStreamType::Aiff, "AIFF"},            {AudioStreamType::RawAac, "RawAAC"},
};

// A type without an entry in the table comes out as its decimal number, so a block of such a type
// can still be told apart in the dump.
QString tagTypeName(AudioTagType type)
{
    for (TagTypeName const& entry : tagTypeNames) {
        if (entry.type == type)
            return QString::fromLatin1(entry.name);
    }
    return QString::number(int(type));
}

// Ignores letter case, so "ape" and "APE" are the same. The combined tag is left out on purpose:
// it is not a format that can be written, so "combined" gives nullopt and runEdit() reports it as
// an unknown tag type.
std::optional<AudioTagType> tagTypeFromName(QString const& name)
{
    for (TagTypeName const& entry : tagTypeNames) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0 && entry.type != AudioTagType::All)
            return entry.type;
    }
    return std::nullopt;
}

QString streamTypeName(AudioStreamType type)
{
    for (StreamTypeName const& entry : streamTypeNames) {
        if (entry.type == type)
            return QString::fromLatin1(entry.name);
    }
    return QString::number(int(type));
}

// The range check guards the array access; a value outside the table is shown as its number, a
// form that kindFromName() reads as a kind number.
QString className(TagItemType type)
{
    int const n = int(type);
    return n >= 0 && n < tagItemTypeCount ? QString::fromLatin1(tagItemClassNames[n]) : QString::number(n);
}

// Tries the text as a decimal number first. If it is one, the range check alone decides: a number
// outside the table gives nullopt and is not compared with the names. Only other text goes on to
// the name search.
std::optional<TagItemType> kindFromName(QString const& name)
{
    bool isNumber = false;
    int const number = name.toInt(&isNumber);
    if (isNumber)
        return number >= 0 && number < tagItemTypeCount ? std::optional<TagItemType>(TagItemType(number)) : std::nullopt;
    for (int i = 0; i < tagItemTypeCount; ++i) {
        QString const full = QString::fromLatin1(tagItemClassNames[i]);
        // Cuts seven characters off the end without looking at them, which relies on each table
        // entry ending in "TagItem". "TitleTagItem" has 12 characters, so 5 remain: "Title".
        QString const shortName = full.left(full.size() - int(qstrlen("TagItem")));
        if (name.compare(full, Qt::CaseInsensitive) == 0 || name.compare(shortName, Qt::CaseInsensitive) == 0)
            return TagItemType(i);
    }
    return std::nullopt;
}

QString hex(QByteArray const& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QString sha1(QByteArray const& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// JSON has no integer type of its own, and a double holds integers exactly only up to 2^53. Bytes
// become hex text because JSON strings cannot carry raw binary data. Types not listed go through
// QVariant's own text conversion, which gives an empty string where none exists.
QJsonValue variantToJson(QVariant const& value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return double(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QByteArray:
        return hex(value.toByteArray());
    default:
        return value.toString();
    }
}

// Writes the part common to the kinds first, then the fields of the concrete class found by the
// dynamic_cast chain. The first cast that succeeds ends the chain, so when one item class derives
// from another, the derived one has to be tested before its base or its extra fields would be
// lost.
QJsonObject itemToJson(TagItem const* item)
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), className(item->type()));
    if (item->hasStringRepresentation()) {
        json.insert(QStringLiteral("text"), item->toString(QString()));
        // The second rendering is added only where it differs from the display text, so a missing
        // "data" means that both are the same.
        QString const data = item->toString(TagItem::dataFormat);
        if (data != item->toString(QString()))
            json.insert(QStringLiteral("data"), data);
    }
    if (auto const* artwork = dynamic_cast<ArtworkTagItem const*>(item)) {
        json.insert(QStringLiteral("pictureType"), int(artwork->artworkType));
        json.insert(QStringLiteral("mimeType"), artwork->image.mimeType());
        // The picture bytes are not printed. Their count and their SHA-1 are enough to see whether
        // two files hold the same picture, and keep the line short.
        json.insert(QStringLiteral("size"), double(artwork->image.data().size()));
        json.insert(QStringLiteral("width"), artwork->image.size().width());
        json.insert(QStringLiteral("height"), artwork->image.size().height());
        json.insert(QStringLiteral("sha1"), sha1(artwork->image.data()));
        json.insert(QStringLiteral("description"), artwork->description);
        // Left out when empty, unlike the description, which is always written for a picture.
        if (!artwork->fileName.isEmpty())
            json.insert(QStringLiteral("fileName"), artwork->fileName);
    } else if (auto const* comment = dynamic_cast<CommentTagItem const*>(item)) {
        json.insert(QStringLiteral("description"), comment->description);
        json.insert(QStringLiteral("language"), int(comment->language));
    } else if (auto const* lyrics = dynamic_cast<LyricsTagItem const*>(item)) {
        json.insert(QStringLiteral("description"), lyrics->description);
        json.insert(QStringLiteral("language"), int(lyrics->language));
    } else if (auto const* text = dynamic_cast<UserDefinedTextTagItem const*>(item)) {
        json.insert(QStringLiteral("description"), text->description);
    } else if (auto const* link = dynamic_cast<UserDefinedLinkTagItem const*>(item)) {
        json.insert(QStringLiteral("description"), link->description);
    } else if (auto const* people = dynamic_cast<InvolvedPeopleListTagItem const*>(item)) {
        QJsonArray list;
        for (InvolvedPeopleListTagItem::InvolvedPerson const& person : people->people) {
            list.append(QJsonObject{{QStringLiteral("musician"), person.musician},
                                    {QStringLiteral("name"), person.name},
                                    {QStringLiteral("role"), person.role}});
        }
        json.insert(QStringLiteral("people"), list);
    } else if (auto const* object = dynamic_cast<EncapsulatedObjectTagItem const*>(item)) {
        json.insert(QStringLiteral("mimeType"), object->mimeType);
        json.insert(QStringLiteral("fileName"), object->fileName);
        json.insert(QStringLiteral("description"), object->description);
        json.insert(QStringLiteral("size"), double(object->data.size()));
        json.insert(QStringLiteral("sha1"), sha1(object->data));
    } else if (auto const* identifier = dynamic_cast<FileIdentifierTagItem const*>(item)) {
        json.insert(QStringLiteral("owner"), identifier->owner);
        json.insert(QStringLiteral("identifier"), hex(identifier->identifier));
    } else if (auto const* privateItem = dynamic_cast<PrivateTagItem const*>(item)) {
        json.insert(QStringLiteral("owner"), privateItem->owner);
        // Printed in full as hex, where encapsulated objects and unknown data give just size and
        // hash.
        json.insert(QStringLiteral("bytes"), hex(privateItem->data));
    } else if (auto const* gain = dynamic_cast<VolumeAdjustmentTagItem const*>(item)) {
        json.insert(QStringLiteral("trackGain"), gain->trackGain);
        json.insert(QStringLiteral("trackPeak"), gain->trackPeak);
        json.insert(QStringLiteral("albumGain"), gain->albumGain);
        json.insert(QStringLiteral("albumPeak"), gain->albumPeak);
    } else if (auto const* synced = dynamic_cast<SynchronizedLyricsTagItem const*>(item)) {
        json.insert(QStringLiteral("description"), synced->description);
        json.insert(QStringLiteral("language"), int(synced->language));
        json.insert(QStringLiteral("contentType"), synced->contentType);
        json.insert(QStringLiteral("timeStampFormat"), int(synced->timeStampFormat));
        QJsonArray phrases;
        for (SynchronizedLyricsTextPhrase const& phrase : synced->phrases)
            phrases.append(QJsonObject{{QStringLiteral("time"), phrase.timeStamp}, {QStringLiteral("text"), phrase.text}});
        json.insert(QStringLiteral("phrases"), phrases);
    } else if (auto const* timing = dynamic_cast<EventTimingTagItem const*>(item)) {
        json.insert(QStringLiteral("timeStampFormat"), int(timing->timeStampFormat));
        QJsonArray events;
        for (EventTimingEvent const& event : timing->events)
            events.append(QJsonObject{{QStringLiteral("event"), double(event.eventType)},
                                      {QStringLiteral("time"), double(event.timeStamp)}});
        json.insert(QStringLiteral("events"), events);
    } else if (auto const* toc = dynamic_cast<DiscTocTagItem const*>(item)) {
        json.insert(QStringLiteral("firstTrack"), toc->firstTrackNumber);
        json.insert(QStringLiteral("lastTrack"), toc->lastTrackNumber);
        json.insert(QStringLiteral("entries"), toc->entries.size());
        // Base 16 without padding: an id of 255 is printed as "ff", not "000000ff".
        json.insert(QStringLiteral("discId"), QString::number(toc->discId, 16));
    } else if (auto const* mp4 = dynamic_cast<UnknownMp4StringTagItem const*>(item)) {
        json.insert(QStringLiteral("key"), mp4->key);
        json.insert(QStringLiteral("mean"), mp4->mean);
        json.insert(QStringLiteral("name"), mp4->name);
    } else if (auto const* unknownText = dynamic_cast<UnknownStringTagItem const*>(item)) {
        json.insert(QStringLiteral("key"), unknownText->key);
    } else if (auto const* unknownData = dynamic_cast<UnknownDataTagItem const*>(item)) {
        json.insert(QStringLiteral("key"), unknownData->key);
        json.insert(QStringLiteral("size"), double(unknownData->data.size()));
        json.insert(QStringLiteral("sha1"), sha1(unknownData->data));
    } else if (item->hasVariantRepresentation() && !item->hasStringRepresentation()) {
        // Reached only by items that matched none of the classes above and have no text form; for
        // the others "text" already carries the value.
        json.insert(QStringLiteral("value"), variantToJson(item->toVariant()));
    }
    return json;
}

QJsonArray itemsToJson(AudioTag const* tag)
{
    QJsonArray items;
    // A null tag gives an empty array, so "combined" is [] for a stream without a combined tag and
    // readers of the JSON need no special case.
    if (tag) {
        for (TagItem const* item : tag->tagItems())
            items.append(itemToJson(item));
    }
    return items;
}

// Gives three states: true, false and null for not known. Without the null, a file of unknown
// compression would be reported as lossy.
QJsonValue optionalBool(bool known, bool value)
{
    return known ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// "valid" is just one more field here: the others are written whatever it says, so whoever reads
// the JSON has to look at it first.
QJsonObject attributesToJson(AudioAttributes const& a)
{
    QJsonObject json;
    json.insert(QStringLiteral("valid"), a.valid);
    json.insert(QStringLiteral("durationMs"), a.duration);
    json.insert(QStringLiteral("bitrate"), a.bitrate);
    json.insert(QStringLiteral("sampleRate"), a.sampleRate);
    json.insert(QStringLiteral("channels"), a.channels);
    json.insert(QStringLiteral("bitsPerSample"), a.bitsPerSample);
    json.insert(QStringLiteral("fileSize"), double(a.fileSize));
    json.insert(QStringLiteral("audioDataSize"), double(a.audioDataSize));
    json.insert(QStringLiteral("container"), toUiString(a.containerType).toString(false));
    json.insert(QStringLiteral("codec"), a.codecName);
    json.insert(QStringLiteral("codecDescription"), a.codecDescription);
    json.insert(QStringLiteral("lossless"), optionalBool(a.compression != CompressionType::Unknown,
                                                        a.compression == CompressionType::Lossless));
    json.insert(QStringLiteral("vbr"), optionalBool(a.bitrateMode != BitrateType::Unknown,
                                                   a.bitrateMode == BitrateType::Variable));
    return json;
}

// An exception without a message is still identified by its id, as eight hex digits filled up with
// zeros: id 42 gives "error 0x0000002a". The result is therefore never empty, which matters
// because applyEdit() returns an empty text for success.
QString errorText(Exception const& e)
{
    QString const text = e.message();
    return text.isEmpty() ? QStringLiteral("error 0x%1").arg(e.id(), 8, 16, QLatin1Char('0')) : text;
}

// The callers do not delete the stream; they pass a local QObject as its parent and let it go with
// that. The path is made absolute before the FileStream gets it, while the "file" entry of the
// JSON keeps the path as it was typed.
AudioStream* openStream(QString const& path, QObject* parent)
{
    QString const absolute = QFileInfo(path).absoluteFilePath();
    return new AudioStream(new FileStream(absolute), parent);
}

// Everything the file holds, as one JSON object; errors of the read and of the attributes go
// into "error".
QJsonObject describe(QString const& path)
{
    QJsonObject json;
    json.insert(QStringLiteral("file"), path);
    // Set at the start so that the key exists in every object; the end of the function overwrites
    // the null if anything failed.
    json.insert(QStringLiteral("error"), QJsonValue(QJsonValue::Null));
    // Declared outside the try block, so the stream lives until the function returns, also when
    // something in the block throws.
    QObject owner;
    QStringList errors;
    try {
        AudioStream* stream = openStream(path, &owner);
        // Written before the tags are read, so a file whose tags cannot be read still shows its
        // stream type. Null stands for a stream without a description.
        json.insert(QStringLiteral("streamType"),
                    stream->description() ? streamTypeName(stream->streamType()) : QJsonValue(QJsonValue::Null));
        stream->readTag_E();
        QJsonArray tags;
        for (auto it = stream->tags().constBegin(); it != stream->tags().constEnd(); ++it) {
            // The combined tag sits in the same map but is no block of the file; it gets its own
            // key below.
            if (it.key() == AudioTagType::All)
                continue;
            AudioTag const* tag = it.value();
            TagInfo const* info = tag->info();
            QJsonObject block;
            block.insert(QStringLiteral("tagType"), tagTypeName(it.key()));
            // A tag without position info gets -1 for offset and size, which cannot be confused
            // with a real tag at offset 0.
            block.insert(QStringLiteral("offset"), info ? double(info->offset()) : -1.0);
            block.insert(QStringLiteral("size"), info ? info->size() : -1);
            block.insert(QStringLiteral("version"), info ? info->version() : 0);
            block.insert(QStringLiteral("prepended"), info ? info->isPrepended() : false);
            block.insert(QStringLiteral("items"), itemsToJson(tag));
            tags.append(block);
        }
        json.insert(QStringLiteral("tags"), tags);
        json.insert(QStringLiteral("combined"), itemsToJson(stream->tag(AudioTagType::All)));
        // Has its own try so that a failure in the attributes costs only the "attributes" key: the
        // tags inserted above stay, and the message joins the list. An exception from readTag_E()
        // instead skips the tags, the combined tag and the attributes together.
        try {
            json.insert(QStringLiteral("attributes"), attributesToJson(stream->attributes_E()));
        } catch (Exception const& e) {
            errors.append(errorText(e));
        }
    } catch (Exception const& e) {
        errors.append(errorText(e));
    } catch (std::exception const& e) {
        errors.append(QString::fromLocal8Bit(e.what()));
    }
    if (!errors.isEmpty())
        json.insert(QStringLiteral("error"), errors.join(QStringLiteral("; ")));
    return json;
}

// Compact JSON contains no line breaks, since those within strings are escaped, so one line is
// exactly one object. The flush after each object lets a reading process have the finished files
// even if a later one ends the program.
void printLine(QJsonObject const& json)
{
    QByteArray const line = QJsonDocument(json).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Returns the exit status, so callers can write "return usage(...)". It prints to stderr to keep
// stdout for JSON alone. An empty message prints only the syntax.
int usage(QString const& message)
{
    if (!message.isEmpty())
        std::fprintf(stderr, "tagtool: %s\n", qPrintable(message));
    std::fprintf(stderr, "usage: tagtool dump FILE...\n"
                         "       tagtool set FILE [--tags TYPE,...] [--no-tagging-date] KIND=VALUE... [--remove KIND...]\n"
                         "       tagtool strip FILE\n");
    return 1;
}

// What the command line asks for, filled by runEdit() and carried out by applyEdit(). The order of
// application is fixed there: strip, then removals, then values, wherever they stood on the
// command line.
struct Edit
{
    // In the order given, duplicates included; a kind that appears twice becomes two items.
    QList<QPair<TagItemType, QString>> values;
    QList<TagItemType> removed;
    // Without a value there was no --tags and the settings decide what is written. A list that is
    // present but empty, as from "--tags ,", is different: it marks each format listed for the
    // stream type for removal.
    std::optional<QList<AudioTagType>> tagTypes;
    bool strip = false;
    // Whether the save stamps the tagging date (the setting); off, two equal saves write equal bytes.
    bool taggingDate = true;
};

// Applies the edit to the file and saves it; the error text on failure, else empty.
QString applyEdit(QString const& path, Edit const& edit)
{
    QObject owner;
    try {
        AudioStream* stream = openStream(path, &owner);
        // Reads the settings that main() has loaded, so main() must have done that before any edit
        // runs.
        AudioTaggingOptions options = AudioTaggingOptions::readFromSettings(QStringLiteral("tagging"));
        if (edit.tagTypes) {
            QList<WrittenTagType> written;
            // Starts from the formats known for this stream type, so those not asked for are
            // actively removed and not just left alone. For a stream type that lists ID3v2 and
            // APE, "--tags APE,ID3v1" gives ID3v2 Remove and APE Update here, and the next loop
            // adds ID3v1 Update.
            for (WrittenTagType const& type : AudioStream::writtenTagTypes(stream->streamType())) {
                bool const wanted = edit.tagTypes->contains(type.type);
                written.append(WrittenTagType{type.type, wanted ? WrittenTagUpdateType::Update : WrittenTagUpdateType::Remove});
            }
            // Adds requested formats that the stream type does not list. The check runs over the
            // growing list, so a format named twice is added once.
            for (AudioTagType type : *edit.tagTypes) {
                bool listed = false;
                for (WrittenTagType const& w : written)
                    listed = listed || w.type == type;
                if (!listed)
                    written.append(WrittenTagType{type, WrittenTagUpdateType::Update});
            }
            // Replaces the entry of this stream type only; the entries of the others keep what the
            // settings gave.
            options.writtenTagTypes[stream->streamType()] = written;
        }
        if (!edit.taggingDate)
            options.updateTaggingDate = false;
        stream->setOptions(options);
        stream->readTag_E();
        // The edits below touch only the combined tag in memory; carrying them over to the tag
        // formats is left to saveTag_E(). A stream without a combined tag gets an empty one first,
        // so that the rest can rely on the pointer.
        AudioTag* combined = stream->tag(AudioTagType::All);
        if (!combined) {
            combined = new AudioTag();
            stream->setTag(combined, AudioTagType::All);
        }
        if (edit.strip) {
            // keys() returns a list of its own, so removing items in the loop does not disturb the
            // iteration.
            for (TagItemType type : combined->tagItemGroups().keys())
                combined->removeTagItems(type);
        }
        // Runs before the values are set, so a kind that is both removed and set ends up with the
        // new value.
        for (TagItemType type : edit.removed)
            combined->removeTagItems(type);
        // Remembers the kinds already cleared, so that only the first value of a kind drops the
        // file's old items. With "Genre=Rock Genre=Pop", Rock clears the old genres and is
        // appended; Pop finds the kind in the list and is appended next to it.
        QList<TagItemType> replaced;
        for (auto const& [type, text] : edit.values) {
            if (!replaced.contains(type)) {
                combined->removeTagItems(type);
                replaced.append(type);
            }
            TagItem* item = TagItem::create(type, nullptr);
            // This return and the next one leave before saveTag_E(), so one bad value means that
            // nothing is saved, including the edits already made in memory.
            if (!item)
                return QStringLiteral("%1 cannot be made from text").arg(className(type));
            if (!item->setValue(text)) {
                // The item has not been appended to the tag yet, so it still belongs to this
                // function and would leak without the delete.
                delete item;
                return QStringLiteral("%1 refuses the value \"%2\"").arg(className(type), text);
            }
            combined->appendTagItem(item);
        }
        stream->saveTag_E();
    } catch (Exception const& e) {
        return errorText(e);
    } catch (std::exception const& e) {
        return QString::fromLocal8Bit(e.what());
    }
    return QString();
}

// Parses all arguments before the file is opened, so a usage error leaves the file untouched.
// After the edit it prints the file's new state, whether or not the save worked.
int runEdit(QStringList const& args, bool strip)
{
    if (args.isEmpty())
        return usage(QStringLiteral("no file given"));
    QString const path = args.first();
    Edit edit;
    edit.strip = strip;
    bool removing = false;
    for (int i = 1; i < args.size(); ++i) {
        QString const& arg = args[i];
        // The loop starts after the path, so getting here with strip means there is at least one
        // argument too many.
        if (strip)
            return usage(QStringLiteral("strip takes one file"));
        if (arg == QLatin1String("--tags")) {
            // Steps on to the list itself, so the loop does not read it as a KIND=VALUE
            // afterwards.
            if (++i >= args.size())
                return usage(QStringLiteral("--tags needs a list"));
            QList<AudioTagType> types;
            for (QString const& name : args[i].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                std::optional<AudioTagType> const type = tagTypeFromName(name.trimmed());
                if (!type)
                    return usage(QStringLiteral("unknown tag type %1").arg(name));
                types.append(*type);
            }
            // Replaces the list of an earlier --tags; the two are not merged.
            edit.tagTypes = types;
        } else if (arg == QLatin1String("--no-tagging-date")) {
            edit.taggingDate = false;
        } else if (arg == QLatin1String("--remove")) {
            // Stays on until the next KIND=VALUE, so several kinds can follow one --remove.
            // "--remove Title Artist Album=X" removes Title and Artist and sets Album; a bare kind
            // after that is a usage error again.
            removing = true;
        } else if (removing && !arg.contains(QLatin1Char('='))) {
            std::optional<TagItemType> const kind = kindFromName(arg);
            if (!kind)
                return usage(QStringLiteral("unknown kind %1").arg(arg));
            edit.removed.append(*kind);
        } else {
            int const equals = arg.indexOf(QLatin1Char('='));
            // Covers both a missing equals sign (-1) and a missing kind in front of it (0).
            if (equals <= 0)
                return usage(QStringLiteral("expected KIND=VALUE, got %1").arg(arg));
            std::optional<TagItemType> const kind = kindFromName(arg.left(equals));
            if (!kind)
                return usage(QStringLiteral("unknown kind %1").arg(arg.left(equals)));
            // Split at the first equals sign only, so "Title=a=b" sets "a=b". "Title=" passes an
            // empty text, and the item class decides whether it accepts that.
            edit.values.append({*kind, arg.mid(equals + 1)});
            removing = false;
        }
    }
    QString const error = applyEdit(path, edit);
    // Opens the file anew once the stream of applyEdit() is gone, so the JSON shows what is on
    // disk and not the edited objects in memory.
    QJsonObject json = describe(path);
    if (!error.isEmpty()) {
        // A null "error" reads as an empty string here. If both the edit and the reading failed,
        // the edit's message comes first.
        QString const readError = json.value(QStringLiteral("error")).toString();
        json.insert(QStringLiteral("error"), readError.isEmpty() ? error : error + QStringLiteral("; ") + readError);
    }
    printLine(json);
    // Only the edit decides the status: if the save worked but describe() reports an error, the
    // result is still 0, with the error in the JSON.
    return error.isEmpty() ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Images are decoded through QImage, which needs no window system.
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("BrindletuneTagTool"));
    // Nothing of the user's own program data is read or written.
    QStandardPaths::setTestModeEnabled(true);
    initResources();
    try {
        // Has to come after the resources are registered and before any command runs, because
        // applyEdit() takes its tagging options from these settings.
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(QStringLiteral(":/settings/defaults.xml"));
        // Fixed to US English in both places, so the translated texts in the output do not change
        // with the language of the machine and can be compared between runs.
        UiString::createTranslations_E(QLocale(QLocale::English, QLocale::UnitedStates),
                                       QLocale(QLocale::English, QLocale::UnitedStates));
    } catch (Exception const& e) {
        std::fprintf(stderr, "tagtool: %s\n", qPrintable(errorText(e)));
        return 1;
    }

    // Drops the program name; takeFirst() below then removes the command, so runEdit() gets the
    // file as its first argument.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage(QString());
    QString const command = args.takeFirst();
    if (command == QLatin1String("dump")) {
        if (args.isEmpty())
            return usage(QStringLiteral("no file given"));
        // Each file is opened, described and printed by itself, so an unreadable one does not keep
        // the next from being dumped.
        for (QString const& path : args)
            printLine(describe(path));
        return 0;
    }
    // Both editing commands share runEdit(); the flag makes it refuse further arguments and clear
    // the whole combined tag.
    if (command == QLatin1String("set"))
        return runEdit(args, false);
    if (command == QLatin1String("strip"))
        return runEdit(args, true);
    return usage(QStringLiteral("unknown command %1").arg(command));
}
