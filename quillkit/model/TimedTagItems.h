#pragma once

#include "quillkit/model/TagItem.h"

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>

// Items whose value is a list of time-stamped records. The readers fill the public fields right
// after construction; the items check nothing about the values they are given.

// The unit of the time stamps, numbered as the ID3v2 frames number it. Kept with the item so
// that a writer stores the unit the numbers were read in.
enum class TimeStampFormat : int {
    MpegFrames = 1,
    Milliseconds = 2,
};

// One phrase of synchronised text.
struct SynchronizedLyricsTextPhrase
{
    QString text;
    // The position in the audio, in the item's time stamp unit. Signed: stamps of 0x80000000 and
    // above sort before 0.
    int timeStamp = 0;

    bool operator==(SynchronizedLyricsTextPhrase const& other) const
    {
        return timeStamp == other.timeStamp && text == other.text;
    }
    bool operator!=(SynchronizedLyricsTextPhrase const& other) const { return !(*this == other); }
    // By time stamp alone; phrases of one time stamp are equivalent.
    bool operator<(SynchronizedLyricsTextPhrase const& other) const { return timeStamp < other.timeStamp; }
};

// Text synchronised with the audio: song lyrics or another content type of the ID3v2
// synchronised lyrics frame, shown as its phrases one per line.
class SynchronizedLyricsTagItem : public TagItem
{
public:
    explicit SynchronizedLyricsTagItem(QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // Same description, content type, time stamp unit and phrases in the same order; the
    // language does not count.
    bool isEqual(TagItem const* other) const override;
    // No phrases.
    bool isEmpty() const override;
    bool hasStringRepresentation() const override;
    // The phrases, each followed by a line feed, trimmed at both ends; whatever the format.
    QString toString(QString const& format) const override;
    TagItemType type() const override;

    QLocale::Language language = QLocale::AnyLanguage;
    QString description;
    // 1 lyrics, 2 text transcription, 3 movement or part name, 4 events, 5 chords, 6 trivia,
    // 7 web page URLs, 8 image URLs, 0 other; carried through, never interpreted.
    int contentType = 1;
    TimeStampFormat timeStampFormat = TimeStampFormat::Milliseconds;
    // In the order the creator left them; readers sort them by time stamp.
    QList<SynchronizedLyricsTextPhrase> phrases;
};

// One event timing code.
struct EventTimingEvent
{
    // The event type; readers store one byte, writers write the low byte.
    quint32 eventType = 0;
    quint32 timeStamp = 0;

    bool operator==(EventTimingEvent const& other) const
    {
        return eventType == other.eventType && timeStamp == other.timeStamp;
    }
    bool operator!=(EventTimingEvent const& other) const { return !(*this == other); }
};

// Event timing codes, in the order read. No text form.
class EventTimingTagItem : public TagItem
{
public:
    explicit EventTimingTagItem(QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // Same time stamp unit and the same events in the same order.
    bool isEqual(TagItem const* other) const override;
    // No events.
    bool isEmpty() const override;
    TagItemType type() const override;

    TimeStampFormat timeStampFormat = TimeStampFormat::Milliseconds;
    QList<EventTimingEvent> events;
};

void registerTimedTagItems();
