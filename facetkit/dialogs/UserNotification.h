#pragma once

#include "basalkit/messages/LogEvent.h"

#include <QtCore/QString>

// One message of a dialog page to the user: its kind and a plain or rich text.
class UserNotification
{
public:
    UserNotification() = default;
    UserNotification(MessageType type, QString const& text)
        : type(type)
        , text(text)
    {
    }

    MessageType type = MessageType::Info;
    QString text;

    // One HTML paragraph: the icon of the kind and the text (escaped unless it is rich text).
    QString toRichText() const;

    bool operator==(UserNotification const& other) const { return type == other.type && text == other.text; }
};
