#pragma once

#include "basalkit/network/ExtNetworkAccessManager.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

// The loopback test server (tests/tools/testserver) for one test class: started on 127.0.0.1 with
// a fresh test authority, which the program then trusts the way it trusts its own authorities.
class LoopbackServer
{
public:
    // The folder whose files the server serves under /files/.
    QString fileRoot() const { return _files.path(); }

    // An empty text when it runs, else why not.
    QString start()
    {
        if (!_work.isValid() || !_files.isValid())
            return QStringLiteral("no temporary folder");
        _process.setProgram(QStringLiteral("/usr/bin/python3"));
        _process.setArguments({TestSupport::sourcePath(QStringLiteral("tests/tools/testserver/testserver.py")),
                               _work.path(), _files.path()});
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start();
        if (!_process.waitForStarted(10000))
            return QStringLiteral("cannot start the test server: ") + _process.errorString();
        while (!_process.canReadLine()) {
            if (!_process.waitForReadyRead(30000))
                return QStringLiteral("the test server reported no ports");
        }
        QJsonObject const ports = QJsonDocument::fromJson(_process.readLine()).object();
        _http = ports.value(QStringLiteral("http")).toInt();
        _https = ports.value(QStringLiteral("https")).toInt();
        _untrusted = ports.value(QStringLiteral("untrusted")).toInt();
        if (!_http || !_https || !_untrusted)
            return QStringLiteral("the test server reported no ports");
        QString const authority = ports.value(QStringLiteral("authority")).toString();
        ExtNetworkAccessManager::instance();
        ExtNetworkAccessManager::addCaCertificates_E(QFileInfo(authority).path());
        return QString();
    }

    void stop()
    {
        if (_process.state() == QProcess::NotRunning)
            return;
        // The server ends when its input is closed.
        _process.closeWriteChannel();
        if (!_process.waitForFinished(5000)) {
            _process.kill();
            _process.waitForFinished(5000);
        }
    }

    ~LoopbackServer() { stop(); }

    QString http(QString const& path) const { return url(QStringLiteral("http"), _http, path); }
    QString https(QString const& path) const { return url(QStringLiteral("https"), _https, path); }
    QString untrusted(QString const& path) const { return url(QStringLiteral("https"), _untrusted, path); }

    // How often the server was asked for the path (with its query).
    int hits(QString const& path) const
    {
        return exchange(http(QStringLiteral("/hits?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path))))
            .toInt();
    }

    // The web service's endpoint on the plain port.
    QString apiUrl() const { return http(QStringLiteral("/api.php")); }

    // Sets how the endpoint answers a command ("*" for every command without its own behaviour);
    // see the server's description of the modes.
    void setBehaviour(QString const& command, QJsonObject behaviour) const
    {
        behaviour.insert(QStringLiteral("command"), command);
        exchange(http(QStringLiteral("/control")), QJsonDocument(behaviour).toJson(QJsonDocument::Compact));
    }
    // Forgets every behaviour and every recorded request.
    void resetApi() const
    {
        exchange(http(QStringLiteral("/control")), QByteArrayLiteral("{\"reset\": true}"));
    }
    // The requests the endpoint received, in arrival order, and the most that were open at once.
    QJsonArray apiRequests() const { return apiState().value(QStringLiteral("requests")).toArray(); }
    int maxApiRequestsInFlight() const { return apiState().value(QStringLiteral("maxInFlight")).toInt(); }

private:
    QJsonObject apiState() const
    {
        return QJsonDocument::fromJson(exchange(http(QStringLiteral("/requests")))).object();
    }

    // A GET, or a POST of the body, through a manager of its own (never the program's, whose lock
    // a test may hold).
    static QByteArray exchange(QString const& address, QByteArray const& postBody = QByteArray())
    {
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(address)};
        QNetworkReply* reply = nullptr;
        if (postBody.isNull()) {
            reply = manager.get(request);
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            reply = manager.post(request, postBody);
        }
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        QByteArray const answer = reply->readAll();
        delete reply;
        return answer;
    }

    static QString url(QString const& scheme, int port, QString const& path)
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port).arg(path);
    }

    QTemporaryDir _work;
    QTemporaryDir _files;
    QProcess _process;
    int _http = 0;
    int _https = 0;
    int _untrusted = 0;
};
