/*
 * Holds a message as an id with arguments, or as raw text under id 0, and puts the wording
 * together when a text method is called. The constructors stamp the time, and the one taking
 * arguments also bounds their size. For a logger that keeps events from other threads,
 * copyInOwnBlocks() rebuilds the data in new blocks, with two caches the caller passes from event
 * to event so that equal texts and lists are stored once.
 */
#include "basalkit/messages/LogEvent.h"

#include "basalkit/messages/UiString.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

LogEvent::LogEvent()
    : LogEvent(QString(), MessageType::None)
{
}

LogEvent::LogEvent(unsigned int id, MessageType type, QList<QVariant> const& arguments)
    : _id(id)
    , _type(type)
    , _arguments(arguments)
    , _time(QDateTime::currentMSecsSinceEpoch())
{
    // Iterating by non-const reference detaches the list, so the cut leaves the caller's arguments
    // whole. A string of 1500 characters keeps its first 1024; one nested inside a list argument
    // is not cut.
    for (QVariant& argument : _arguments) {
        if (argument.userType() == QMetaType::QString) {
            QString const text = argument.toString();
            if (text.size() > maxArgumentLength)
                argument = text.left(maxArgumentLength);
        } else if (argument.userType() == QMetaType::QByteArray) {
            QByteArray const bytes = argument.toByteArray();
            if (bytes.size() > maxArgumentLength)
                argument = bytes.left(maxArgumentLength);
        }
    }
}

LogEvent::LogEvent(QString const& text, MessageType type)
    : _id(0)
    , _text(text)
    , _type(type)
    , _time(QDateTime::currentMSecsSinceEpoch())
{
}

namespace {

QString copyOfText(QString const& text, QSet<QString>& texts)
{
    if (text.isEmpty())
        return text; // the shared null or empty string: no block of its own
    auto const found = texts.constFind(text);
    if (found != texts.constEnd())
        return *found;
    // Building from pointer and length allocates a new block; copying the QString itself would
    // only share the old one.
    QString const copy(text.constData(), text.size());
    texts.insert(copy);
    return copy;
}

} // namespace

LogEvent LogEvent::copyInOwnBlocks(QSet<QString>& texts, QHash<QString, QList<QVariant>>& argumentLists) const
{
    LogEvent copy(*this);
    copy._text = copyOfText(_text, texts);
    // A file's reading logs several events with the same arguments (its path), many events apart
    // when threads read side by side. The lists are found by their first text (the first list
    // copied with that text).
    bool const keyed = !_arguments.isEmpty() && _arguments.first().userType() == QMetaType::QString;
    QString const key = keyed ? _arguments.first().toString() : QString();
    if (keyed) {
        auto const found = argumentLists.constFind(key);
        // The key is only the first text, so the whole list must be compared: (path, 1) and (path,
        // 2) meet under one key but need separate lists.
        if (found != argumentLists.constEnd() && *found == _arguments) {
            copy._arguments = *found;
            return copy;
        }
    }
    QList<QVariant> arguments;
    arguments.reserve(_arguments.size());
    for (QVariant const& argument : _arguments) {
        if (argument.userType() == QMetaType::QString) {
            arguments.append(copyOfText(argument.toString(), texts));
        } else if (argument.userType() == QMetaType::QByteArray) {
            QByteArray const bytes = argument.toByteArray();
            arguments.append(bytes.isEmpty() ? bytes : QByteArray(bytes.constData(), bytes.size()));
        } else {
            // Other types are plain QVariant copies, which may still share their data with the
            // original.
            arguments.append(argument);
        }
    }
    copy._arguments = arguments;
    // The first list under a key stays: after (a, 1) and (a, 2), a further (a, 1) still finds its
    // match.
    if (keyed && !argumentLists.contains(key))
        argumentLists.insert(key, arguments);
    return copy;
}

QString LogEvent::message() const
{
    if (_type == MessageType::None)
        return QString();
    // With id 0 the arguments are ignored, so an event made from id 0 and arguments gives an empty
    // text.
    if (_id == 0)
        return _text;
    return UiString::message(_id, _arguments);
}

QString LogEvent::plainMessage() const
{
    if (_type == MessageType::None)
        return QString();
    if (_id == 0)
        return _text;
    return UiString::plainMessage(_id, _arguments);
}

QString LogEvent::toString(bool showTime, bool showId, bool showType) const
{
    if (_type == MessageType::None)
        return QString();
    QString line;
    if (showTime) {
        // The C locale keeps the digits of the time stamp ASCII whatever the system locale is.
        QDateTime const time = QDateTime::fromMSecsSinceEpoch(_time);
        line += QLatin1Char('[') + QLocale::c().toString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
            + QLatin1String("] ");
    }
    // Hexadecimal, padded with zeros to eight digits: id 42 gives [0000002a].
    if (showId)
        line += QStringLiteral("[%1] ").arg(_id, 8, 16, QLatin1Char('0'));
    if (showType) {
        switch (_type) {
        case MessageType::Info:
            line += QLatin1String("[INFO] ");
            break;
        case MessageType::Warning:
            line += QLatin1String("[WARNING] ");
            break;
        case MessageType::Error:
            line += QLatin1String("[ERROR] ");
            break;
        case MessageType::Question:
            line += QLatin1String("[QUESTION] ");
            break;
        case MessageType::None:
            break;
        }
    }
    return line + plainMessage();
}
