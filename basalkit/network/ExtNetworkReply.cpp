/*
 * Drives one running Qt reply to a single outcome. Each chunk passes the size limit, goes into the
 * sink, moves the progress on and leaves through dataArrived. A finish, an error from Qt, a
 * time-out, an oversized body, a failing sink and a cancel compete to end the exchange. _error
 * decides between them: recordError accepts the first code alone, and onFinished stays silent once
 * one is set. Failures raised here go through fail, which stops Qt first; those Qt raises go
 * straight to recordError.
 */
#include "basalkit/network/ExtNetworkReply.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/network/UrlUtil.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/progress/TimeoutProgressObject.h"

#include <QtNetwork/QSslCipher>
#include <QtNetwork/QSslConfiguration>

#include <limits>

ExtNetworkReply::ExtNetworkReply(QNetworkReply* reply, int timeoutMs, IoStream* sink,
                                 CombinedProgressObject* progress, QObject* parent)
    : QObject(parent)
    , _reply(reply)
    , _sink(sink)
    , _progress(progress)
{
    // Started even when there is no reply, so that elapsedMs has a valid clock to read.
    _clock.start();
    if (!_reply)
        return;
    _reply->setParent(this);
    connect(_reply, &QNetworkReply::readyRead, this, &ExtNetworkReply::onReadyRead);
    connect(_reply, &QNetworkReply::finished, this, &ExtNetworkReply::onFinished);
    connect(_reply, &QNetworkReply::errorOccurred, this, &ExtNetworkReply::onErrorOccurred);
    connect(_reply, &QNetworkReply::sslErrors, this, &ExtNetworkReply::onSslErrors);
    connect(&_inactivityTimer, &QTimer::timeout, this, &ExtNetworkReply::onTimeout);
    connect(&_totalTimer, &QTimer::timeout, this, &ExtNetworkReply::onTimeout);

    if (_progress) {
        // The waiting part is the first child, the receiving part the second. Both are added
        // before the waiting starts: a running progress object takes no more children.
        auto* const waiting = new TimeoutProgressObject;
        auto* const receiving = new LinearProgressObject;
        _progress->addChildProgress(waiting, 0.5, true);
        _progress->addChildProgress(receiving, 0.5, true);
        // A part that did not become a child of the progress object still belongs to this
        // constructor and is deleted here.
        if (receiving->parent() != _progress)
            delete receiving;
        if (waiting->parent() != _progress)
            delete waiting;
        else
            waiting->start(timeoutMs);
    }

    if (timeoutMs != -1) {
        _inactivityTimer.setSingleShot(true);
        _inactivityTimer.start(timeoutMs);
        _totalTimer.setSingleShot(true);
        // Multiplied in 64 bits, then capped at what a timer takes: 10000 ms gives 40000 ms, while
        // 600000000 ms would give 2400000000, above the int maximum, and is cut to 2147483647.
        // Unlike the inactivity timer, this one is not restarted by arriving data.
        _totalTimer.start(int(qMin<qint64>(qint64(timeoutMs) * totalTimeFactor, std::numeric_limits<int>::max())));
    }
}

QString ExtNetworkReply::errorString() const
{
    return _errorStrings.join(QStringLiteral(" | "));
}

bool ExtNetworkReply::succeeded() const
{
    // A missing reply and one still running have no error recorded either, so the error alone
    // would not tell.
    return _reply && !_reply->isRunning() && _error == 0;
}

qint64 ExtNetworkReply::elapsedMs() const
{
    // The end is -1 until an outcome is recorded; 0 is a real end time, hence the comparison with
    // >=.
    return _endMs >= 0 ? _endMs : _clock.elapsed();
}

void ExtNetworkReply::abortIfRunning()
{
    if (!_reply || !_reply->isRunning())
        return;
    fail(QNetworkReply::OperationCanceledError, QString());
}

void ExtNetworkReply::onReadyRead()
{
    if (!_reply)
        return;
    // With a time-out of -1 the timer was never started and its interval is still 0; starting it
    // here would fail the reply at once.
    if (_inactivityTimer.isActive())
        _inactivityTimer.start();

    QByteArray const bytes = _reply->readAll();

    if (_maxBodySize >= 0) {
        bool lengthOk = false;
        qint64 const announced = _reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&lengthOk);
        // A limit of 100 with 80 bytes received lets a chunk of 20 through and fails one of 21.
        // The chunk that fails is neither counted nor written. Without a readable Content-Length
        // only the counted bytes decide.
        if ((lengthOk && announced > _maxBodySize) || _bytesReceived + bytes.size() > _maxBodySize) {
            fail(QNetworkReply::UnknownContentError, UiString::message(bodyTooLargeId, {_maxBodySize}));
            return;
        }
    }
    _bytesReceived += bytes.size();

    if (_sink) {
        try {
            _sink->write_E(bytes);
        } catch (Exception const& e) {
            // A sink that cannot take the answer fails the request: never a short answer that
            // looks complete.
            fail(QNetworkReply::UnknownContentError, e.message());
            return;
        }
    }

    if (_progress) {
        // The parts are found by position, in the order in which the constructor added them.
        QList<CombinedProgressObject::ChildProgress> const children = _progress->childProgresses();
        if (!children.isEmpty())
            children.at(0).child->finish();
        if (children.size() >= 2) {
            if (auto* receiving = qobject_cast<LinearProgressObject*>(children.at(1).child)) {
                if (receiving->state() != ProgressObject::Running) {
                    bool ok = false;
                    int const length = _reply->header(QNetworkRequest::ContentLengthHeader).toInt(&ok);
                    // A length that is missing, zero or too large for an int sets no target; the
                    // bytes are still added below.
                    if (ok && length > 0)
                        receiving->setTargetValue(length);
                }
                receiving->increaseCurrentValue(bytes.size());
            }
        }
    }

    // Emitted last, so a listener finds the chunk already counted and in the sink.
    emit dataArrived(bytes);
}

void ExtNetworkReply::onFinished()
{
    // Qt emits finished after an error too; by then the wrapper has already reported its outcome.
    if (_error != 0)
        return;
    _endMs = _clock.elapsed();
    _inactivityTimer.stop();
    _totalTimer.stop();
    if (_progress)
        _progress->finish();
    emit finished();
}

void ExtNetworkReply::onErrorOccurred(QNetworkReply::NetworkError code)
{
    if (_error != 0 || code == QNetworkReply::NoError)
        return;
    QString text;
    if (code == QNetworkReply::TimeoutError)
        text = UiString::message(timeoutErrorId, {});
    else if (_reply)
        text = _reply->errorString();
    // Qt is already ending the reply by itself, so there is nothing to abort.
    recordError(code, text);
}

void ExtNetworkReply::onSslErrors(QList<QSslError> const& errors)
{
    // These texts only add detail and leave _error at 0; the handshake error that follows sets it
    // and puts its own text in front.
    for (QSslError const& error : errors) {
        if (error.error() != QSslError::NoError)
            _errorStrings.append(shownText(error.errorString()));
    }
    if (!_reply)
        return;
    QSslCipher const cipher = _reply->sslConfiguration().sessionCipher();
    if (!cipher.isNull())
        _errorStrings.append(UiString::message(cipherDetailsId,
                                               {cipher.authenticationMethod(), cipher.encryptionMethod(),
                                                cipher.keyExchangeMethod(), cipher.name(), cipher.protocolString()}));
    // The errors are never ignored: Qt fails the reply with its handshake error next.
}

void ExtNetworkReply::onTimeout()
{
    if (!_reply || _reply->isFinished())
        return;
    fail(QNetworkReply::TimeoutError, UiString::message(timeoutErrorId, {}));
}

void ExtNetworkReply::fail(QNetworkReply::NetworkError code, QString const& text)
{
    if (_reply && _reply->isRunning()) {
        // Aborting makes Qt emit errorOccurred and finished. Unblocked, onErrorOccurred would
        // record the cancellation first, and the code passed in, such as a time-out, would be
        // lost.
        bool const blocked = _reply->blockSignals(true);
        _reply->abort();
        _reply->blockSignals(blocked);
    }
    recordError(code, text);
}

void ExtNetworkReply::recordError(QNetworkReply::NetworkError code, QString const& text)
{
    if (_error != 0)
        return;
    _error = code;
    // The error, end time and texts are all in place before the signal, because its listeners may
    // read them.
    _endMs = _clock.elapsed();
    _inactivityTimer.stop();
    _totalTimer.stop();
    if (!text.isEmpty())
        _errorStrings.prepend(shownText(text));
    emit errorOccurred(code);
}

QString ExtNetworkReply::shownText(QString const& text) const
{
    // Qt's texts name the address in full, with the user name and password it may carry.
    if (!_reply)
        return UrlUtil::withoutUserInfo(text);
    return UrlUtil::withoutUserInfo(text, {_reply->url(), _reply->request().url()});
}

// Compiled here rather than with every other class of the library, so that a program that does not
// use the network links without the network library.
#include "moc_ExtNetworkReply.cpp"
