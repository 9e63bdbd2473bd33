/*
 * Turns tag items into lines of text, so that a test can compare a whole tag with a list of
 * strings and see in a failure which field differs. The overload for a tag calls the one for an
 * item on each of its items. That one tries the item classes in turn with dynamic_cast, and the
 * first match decides which fields are shown.
 */
#pragma once

#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TimedTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace AsfTestSupport {

// One line per item that shows its kind and everything the ASF code sets in it.
inline QString describe(TagItem const* item)
{
    // The type starts the line as its enum number, so items with equal content but different types
    // still differ.
    QString const type = QString::number(int(item->type()));
    // Binary content is shown as lower-case hex digits: the bytes 01 FF become "01ff".
    if (auto const* data = dynamic_cast<UnknownAsfDataTagItem const*>(item))
        return QStringLiteral("%1 %2 type=%3 lang=%4 stream=%5 %6")
            .arg(type, data->key)
            .arg(data->asfDataType)
            .arg(data->languageIndex)
            .arg(data->streamNumber)
            .arg(QString::fromLatin1(data->data.toHex()));
    if (auto const* text = dynamic_cast<UnknownAsfStringTagItem const*>(item))
        return QStringLiteral("%1 %2 lang=%3 stream=%4 %5")
            .arg(type, text->key)
            .arg(text->languageIndex)
            .arg(text->streamNumber)
            .arg(text->value());
    if (auto const* picture = dynamic_cast<ArtworkTagItem const*>(item))
        return QStringLiteral("%1 type=%2 desc=%3 %4")
            .arg(type)
            .arg(int(picture->artworkType))
            .arg(picture->description, QString::fromLatin1(picture->image.data().toHex()));
    if (auto const* lyrics = dynamic_cast<SynchronizedLyricsTagItem const*>(item)) {
        QStringList phrases;
        // Two phrases give for example "la@0|lo@1500", so their order and time stamps are compared
        // too.
        for (auto const& phrase : lyrics->phrases)
            phrases << QStringLiteral("%1@%2").arg(phrase.text).arg(phrase.timeStamp);
        return QStringLiteral("%1 content=%2 desc=%3 %4")
            .arg(type)
            .arg(lyrics->contentType)
            .arg(lyrics->description, phrases.join(QLatin1Char('|')));
    }
    if (auto const* comment = dynamic_cast<CommentTagItem const*>(item))
        return QStringLiteral("%1 %2 desc=%3 lang=%4").arg(type, comment->value(), comment->description)
            .arg(int(comment->language));
    if (auto const* lyrics = dynamic_cast<LyricsTagItem const*>(item))
        return QStringLiteral("%1 %2 desc=%3 lang=%4").arg(type, lyrics->value(), lyrics->description)
            .arg(int(lyrics->language));
    if (auto const* text = dynamic_cast<UserDefinedTextTagItem const*>(item))
        return QStringLiteral("%1 %2 desc=%3").arg(type, text->value(), text->description);
    if (auto const* link = dynamic_cast<UserDefinedLinkTagItem const*>(item))
        return QStringLiteral("%1 %2 desc=%3").arg(type, link->value(), link->description);
    // This cast comes after those to the more specific classes; earlier, it would catch any of
    // them that is also a StringTagItem and drop its description and language.
    if (auto const* string = dynamic_cast<StringTagItem const*>(item))
        return type + QLatin1Char(' ') + string->value();
    // Items of other classes are shown by their own toString().
    return type + QLatin1Char(' ') + item->toString(TagItem::dataFormat);
}

inline QStringList describe(AudioTag const* tag)
{
    QStringList lines;
    // A null tag gives an empty list, the same as a tag without items.
    if (tag) {
        for (TagItem const* item : tag->tagItems())
            lines << describe(item);
    }
    return lines;
}

} // namespace AsfTestSupport
