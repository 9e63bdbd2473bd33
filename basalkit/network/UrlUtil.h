#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

// Addresses as the program shows and logs them. An address may carry a user name and a password
// for the server's authentication (a configured service address, an address from an answer); they
// never reach a log or a message.
class UrlUtil
{
public:
    // The address for a log or a message: without its user information, decoded for reading.
    static QString displayText(QUrl const& url);
    // The same for an address as text (read tolerantly); an address without user information stays
    // as it was written.
    static QString displayText(QString const& url);

    // A text about an exchange (an error text of the network library, which names addresses in
    // full): every form of the given addresses replaced by its display text, and the user
    // information of any other address in it removed.
    static QString withoutUserInfo(QString const& text, QList<QUrl> const& urls = {});
};
