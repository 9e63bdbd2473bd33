#pragma once

#include "quillkit/model/TagItem.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

// The table of contents of the audio CD a file was ripped from: the tracks with their start
// addresses and attributes, and the lead-out (track 0xAA) whose address marks the end of the disc.
//
// Tags carry it in a binary form, the TOC as a drive returns it to READ TOC/PMA/ATIP (big-endian
// 16-bit data length, first and last track number, then 8-byte descriptors), and in three text
// forms of hexadecimal or decimal addresses joined by '+'. The item converts between them; it
// has neither a display text nor a variant form. Two items are equal when their full text forms
// are, so addresses and their grouping into audio, data and lead-out count, the other attributes
// do not.
class DiscTocTagItem : public TagItem
{
public:
    // One track of the table.
    struct Entry
    {
        // Start address as the drive reported it; never converted.
        quint32 address = 0;
        // 1 to 99, or leadOutTrackNumber.
        int trackNumber = 0;
        // 4 for four-channel audio, else 2.
        int channelCount = 2;
        bool isAudio = true;
        bool isCopyPermitted = false;
        bool hasPreEmphasis = false;
        // The ADR nibble: the kind of Q sub-channel data.
        int adr = 1;
        // The reserved bytes before the ADR and control byte and after the track number, kept.
        int reserved1 = 0;
        int reserved2 = 0;

        // By track number alone.
        bool operator<(Entry const& other) const { return trackNumber < other.trackNumber; }
        bool operator==(Entry const& other) const;
        bool operator!=(Entry const& other) const { return !(*this == other); }
    };

    enum class StringFormat : int {
        // The audio track count, the audio track addresses and the end of the audio part, in
        // hexadecimal.
        AudioOnly = 0,
        // As AudioOnly, then the data tracks after the audio part and the lead-out, then the data
        // tracks before the end of the audio part marked "X". Every unknown value writes this form.
        Full = 1,
        // Disc id (hexadecimal), lead-out address, track count and track addresses (decimal).
        Cddb = 2,
    };

    inline static int const leadOutTrackNumber = 0xAA;

    explicit DiscTocTagItem(QObject* parent = nullptr);

    // All fields, the disc id included.
    TagItem* clone(QObject* parent) const override;
    bool isEqual(TagItem const* other) const override;
    // No entries; the track numbers and the disc id do not count.
    bool isEmpty() const override;
    TagItemType type() const override;

    // The binary form, or one of the text forms held in the bytes. Empty bytes give an empty item.
    // Bytes that are neither are logged as a warning, then an unlogged Exception with id 0 is
    // thrown.
    static DiscTocTagItem* fromBytes_E(QByteArray const& bytes, QObject* parent);
    // Any of the three text forms. An empty text gives an empty item; a text that is none is
    // logged as a warning, then an unlogged Exception with id 0 is thrown.
    static DiscTocTagItem* fromTocString_E(QString const& text, QObject* parent);

    // Empty for an empty item.
    QByteArray toBytes() const;
    QString toTocString(StringFormat format) const;

    int firstTrackNumber = -1;
    int lastTrackNumber = -1;
    // Sorted by track number when read from the binary form, by address when read from text.
    QList<Entry> entries;
    // The disc id of the Cddb text form; 0 when none.
    quint64 discId = 0;

private:
    // The binary form alone; null when the bytes are not one.
    static DiscTocTagItem* fromBinary(QByteArray const& bytes);
    // The parser of the text forms; throws an unlogged Exception with id 0 and logs nothing.
    static DiscTocTagItem* fromTocStringHelper_E(QString const& text, QObject* parent);
};

void registerDiscTocTagItems();
