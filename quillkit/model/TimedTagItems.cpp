/*
 * Implements copying, comparison and the emptiness test for two items whose values are lists of
 * time-stamped records. Registration makes a default instance of each, which TagItem::create
 * clones, so an item made by kind starts without records until its public fields are filled.
 */
#include "quillkit/model/TimedTagItems.h"

void registerTimedTagItems()
{
    // The temporary is gone at once; the prototype stays, being a static inside the constructor.
    TagItem::Prototype<SynchronizedLyricsTagItem>{};
    TagItem::Prototype<EventTimingTagItem>{};
}

SynchronizedLyricsTagItem::SynchronizedLyricsTagItem(QObject* parent)
    : TagItem(parent)
{
}

TagItem* SynchronizedLyricsTagItem::clone(QObject* parent) const
{
    auto* item = new SynchronizedLyricsTagItem(parent);
    // isEqual ignores the language, so a comparison would not reveal a clone that lost it.
    item->language = language;
    item->description = description;
    item->contentType = contentType;
    item->timeStampFormat = timeStampFormat;
    item->phrases = phrases;
    return item;
}

bool SynchronizedLyricsTagItem::isEqual(TagItem const* other) const
{
    auto const* lyrics = sameKind<SynchronizedLyricsTagItem>(other);
    // QList compares its shared data first, so copies of one list are equal at once.
    return lyrics && description == lyrics->description && contentType == lyrics->contentType
        && timeStampFormat == lyrics->timeStampFormat && phrases == lyrics->phrases;
}

bool SynchronizedLyricsTagItem::isEmpty() const
{
    return phrases.isEmpty();
}

bool SynchronizedLyricsTagItem::hasStringRepresentation() const
{
    return true;
}

QString SynchronizedLyricsTagItem::toString(QString const&) const
{
    QString text;
    for (SynchronizedLyricsTextPhrase const& phrase : phrases) {
        text += phrase.text;
        text += QLatin1Char('\n');
    }
    // Trimming also removes blank phrases at either end: the phrases "", "a" and "b" give "a" and
    // "b" on two lines.
    return text.trimmed();
}

TagItemType SynchronizedLyricsTagItem::type() const
{
    return TagItemType::SynchronizedLyrics;
}

EventTimingTagItem::EventTimingTagItem(QObject* parent)
    : TagItem(parent)
{
}

TagItem* EventTimingTagItem::clone(QObject* parent) const
{
    auto* item = new EventTimingTagItem(parent);
    item->timeStampFormat = timeStampFormat;
    item->events = events;
    return item;
}

bool EventTimingTagItem::isEqual(TagItem const* other) const
{
    auto const* timing = sameKind<EventTimingTagItem>(other);
    // The null test comes first because sameKind gives null for another kind.
    return timing && timeStampFormat == timing->timeStampFormat && events == timing->events;
}

bool EventTimingTagItem::isEmpty() const
{
    return events.isEmpty();
}

TagItemType EventTimingTagItem::type() const
{
    return TagItemType::EventTiming;
}
