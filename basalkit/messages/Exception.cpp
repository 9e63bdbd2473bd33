/*
 * Carries an error as an id with arguments, logs it on construction when asked, and fills its text
 * on request.
 */
#include "basalkit/messages/Exception.h"

#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"

Exception::Exception(unsigned int id, QList<QVariant> const& arguments, bool log)
    : _id(id)
    , _arguments(arguments)
    , _logged(log)
{
    if (log)
        Logger::logError(id, arguments);
}

QString Exception::message() const
{
    return UiString::message(_id, _arguments);
}
