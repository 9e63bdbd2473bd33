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

} // namespace IdTestUtil
