#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslError>

class CombinedProgressObject;
class IoStream;

// Wraps one Qt reply: streams the answer into a sink, restarts an inactivity timer on every
// chunk, bounds the whole transfer to totalTimeFactor times the inactivity time-out (so a server
// that trickles bytes cannot hold a caller for ever), reports progress, keeps the first error and collects readable error texts. The outcome
// is the first of finished() and errorOccurred(); after an error no finished() follows. Lives
// in the caller's thread.
class ExtNetworkReply : public QObject
{
    Q_OBJECT

public:
    // The reply becomes a Qt child of the wrapper. With a progress object (which must have no
    // children yet), the waiting and the receiving count half each. timeoutMs -1: no time-out and no
    // total limit.
    ExtNetworkReply(QNetworkReply* reply, int timeoutMs, IoStream* sink, CombinedProgressObject* progress,
                    QObject* parent);

    QNetworkReply* reply() const { return _reply; }
    IoStream* sink() const { return _sink; }
    CombinedProgressObject* progress() const { return _progress; }

    // The first error recorded, 0 for none.
    int error() const { return _error; }
    QStringList const& errorStrings() const { return _errorStrings; }
    // The error texts joined by " | "; empty when there are none. Addresses in them are shown
    // without their user information.
    QString errorString() const;

    // The answer's bytes beyond this many fail the reply (also when its Content-Length announces
    // more); -1, as built, for no limit.
    qint64 maxBodySize() const { return _maxBodySize; }
    void setMaxBodySize(qint64 maxBodySize) { _maxBodySize = maxBodySize; }
    qint64 bytesReceived() const { return _bytesReceived; }

    // Finished without an error.
    bool succeeded() const;

    // Milliseconds from the request's sending (this wrapper is made right after it) to the end of
    // its answer or its first error; while it runs, to now.
    qint64 elapsedMs() const;

    // Aborts a reply that still runs, without a signal, and records it as canceled (without a
    // text) unless an error was recorded before.
    void abortIfRunning();

    // The whole transfer may take this many inactivity time-outs; beyond, it fails as timed out.
    inline static int const totalTimeFactor = 4;

    inline static unsigned int const timeoutErrorId = 0x785e6c60;
    inline static unsigned int const cipherDetailsId = 0x80e4bbd3;
    inline static unsigned int const bodyTooLargeId = 0xabdb8d74;

signals:
    void finished();
    void errorOccurred(QNetworkReply::NetworkError code);
    void dataArrived(QByteArray const& bytes);

public slots:
    void onReadyRead();
    void onFinished();
    void onErrorOccurred(QNetworkReply::NetworkError code);
    void onSslErrors(QList<QSslError> const& errors);
    void onTimeout();

private:
    // Aborts the reply without a signal, then records the error as the first one.
    void fail(QNetworkReply::NetworkError code, QString const& text);
    void recordError(QNetworkReply::NetworkError code, QString const& text);
    // An error text as it is kept: every address in it without its user information.
    QString shownText(QString const& text) const;

    QNetworkReply* _reply;
    QTimer _inactivityTimer;
    QTimer _totalTimer;
    IoStream* _sink;
    CombinedProgressObject* _progress;
    int _error = 0;
    QStringList _errorStrings;
    qint64 _maxBodySize = -1;
    qint64 _bytesReceived = 0;
    QElapsedTimer _clock;
    qint64 _endMs = -1;
};
