#pragma once

#include "app/identification/IdSegment.h"
#include "app/identification/IdString.h"
#include "app/identification/IdVersionItem.h"

#include <QtCore/QMap>
#include <QtCore/QObject>

// A file's string lists under a plain parent object, and segments cut from them as the segment
// creation makes them.
class IdSegmentFixture
{
public:
    // Appends a cut string to the list of the type (made on first use).
    IdString* addString(IdStringType type, QString const& text)
    {
        IdStringList*& list = _lists[type];
        if (!list)
            list = new IdStringList(type, &file);
        auto* string = new IdString(text, list);
        list->strings.append(string);
        string->createSections();
        return string;
    }

    // A segment of words first to last of the string (all words when last is -1).
    IdSegment* segment(IdString* string, int first = 0, int last = -1)
    {
        QList<IdWord*> const all = string->words();
        auto* made = new IdSegment(&file);
        made->string = string;
        made->words = all.mid(first, last < 0 ? -1 : last - first + 1);
        made->versionItem = new IdVersionItem(made->words, made);
        made->artistName.setName(made->versionItem->remainingText);
        return made;
    }

    // A segment of a whole new string.
    IdSegment* segment(IdStringType type, QString const& text) { return segment(addString(type, text)); }

    QObject file;

private:
    QMap<IdStringType, IdStringList*> _lists;
};
