#pragma once

#include "app/identification/IdWord.h"
#include "basalkit/messages/BufferedLogger.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

namespace IdTestUtil {

// The words of a text, children of the owner.
inline QList<IdWord*> words(QString const& text, QObject* owner)
{
    QList<IdWord*> list = IdWord::createWords(text, nullptr);
    for (IdWord* word : list)
        word->setParent(owner);
    return list;
}

// How often the logger kept an event of the id.
inline int countOf(BufferedLogger const& logger, unsigned int id)
{
    int count = 0;
    for (LogEvent const& event : logger.events())
        count += event.id() == id ? 1 : 0;
    return count;
}

} // namespace IdTestUtil
