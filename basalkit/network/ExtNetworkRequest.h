#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkRequest>

class CombinedProgressObject;
class IoStream;

// A request with the fixed User-Agent and the options of one exchange. Qt's default redirect
// policy holds: redirections are not followed.
class ExtNetworkRequest : public QNetworkRequest
{
public:
    explicit ExtNetworkRequest(QUrl const& url);

    // 1: the answer goes into a new memory stream that the reply owns; 2: into sinkStream;
    // any other value: nowhere.
    int sinkType = 1;
    // The caller's sink for type 2; not owned.
    IoStream* sinkStream = nullptr;
    // The body of a POST.
    QByteArray body;
    // The caller waits until the reply ends.
    bool synchronous = true;
    // Inactivity time-out in milliseconds; -1 for none.
    int timeoutMs = 10000;
    // Receives the progress of the reply; not owned; must have no children yet.
    CombinedProgressObject* progress = nullptr;
    // The most bytes of the answer taken; a longer answer fails the request. -1 for no limit.
    qint64 maxBodySize = defaultMaxBodySize;

    inline static qint64 const defaultMaxBodySize = 0x4000000;
    inline static QString const userAgent = QStringLiteral(
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:100.0) Gecko/20100101 Firefox/100.0");
};
