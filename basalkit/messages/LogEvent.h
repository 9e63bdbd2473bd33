#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>

// The level of a log event.
enum class MessageType : int {
    Info = 0,
    Warning = 1,
    Error = 2,
    Question = 3,
    None = 4, // the empty event: no text, no log line
};

// One logged message: an id with arguments (or, with id 0, a raw text), a level and the time.
class LogEvent
{
public:
    // The empty event: id 0, no text, type None, time now.
    LogEvent();
    // Arguments holding a text longer than 1024 characters (or bytes longer than 1024 bytes) are
    // cut to their first 1024.
    LogEvent(unsigned int id, MessageType type, QList<QVariant> const& arguments);
    LogEvent(QString const& text, MessageType type);

    unsigned int id() const { return _id; }
    QString const& text() const { return _text; }
    MessageType type() const { return _type; }
    QList<QVariant> const& arguments() const { return _arguments; }
    // Milliseconds since the Unix epoch (UTC).
    qint64 time() const { return _time; }

    // The filled text: empty for type None, the raw text for id 0, else the id's text.
    QString message() const;
    // The filled text as plain text (UiString::plainMessage): what a log file holds.
    QString plainMessage() const;
    // "[yyyy-MM-dd hh:mm:ss.zzz] [id8] [LEVEL] message", each part but the message optional, the
    // message as plain text; empty for type None. No line break.
    QString toString(bool showTime, bool showId, bool showType) const;

    // An equal event whose texts (its raw text, its string and byte array arguments) and argument
    // list are new blocks of the calling thread; a text equal to one in `texts` shares that one,
    // and an argument list equal to the one in `argumentLists` under its first text (the first
    // list copied with that text) shares that one. The new copies are added to both.
    LogEvent copyInOwnBlocks(QSet<QString>& texts, QHash<QString, QList<QVariant>>& argumentLists) const;

    static int const maxArgumentLength = 1024;

private:
    unsigned int _id;
    QString _text;
    MessageType _type;
    QList<QVariant> _arguments;
    qint64 _time;
};

Q_DECLARE_METATYPE(MessageType)
Q_DECLARE_METATYPE(LogEvent)
