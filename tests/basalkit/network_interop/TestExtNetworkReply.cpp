#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/network/ExtNetworkAccessManager.h"
#include "basalkit/network/ExtNetworkReply.h"
#include "basalkit/network/ExtNetworkRequest.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <memory>

namespace {

struct Outcome
{
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    ExtNetworkReply* reply = nullptr;
    qint64 elapsedMs = 0;

    QByteArray answer() const { return reply->sink() ? reply->sink()->data_E() : QByteArray(); }
};

Outcome run(ExtNetworkRequest const& request,
            ExtNetworkAccessManager::Operation operation = ExtNetworkAccessManager::Operation::Get)
{
    Outcome outcome;
    QElapsedTimer clock;
    clock.start();
    outcome.reply = ExtNetworkAccessManager::runRequest(request, operation, outcome.owner.get());
    outcome.elapsedMs = clock.elapsed();
    return outcome;
}

} // namespace

class TestExtNetworkReply : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void postSendsBodyAndUserAgent();
    void inactivityTimeout_data();
    void inactivityTimeout();
    void totalTimeLimit();
    void progressCountsWaitingAndReceiving();
    void progressWithoutTimeout();
    void cancelAbortsTheReply();
    void failingSinkFailsTheRequest();
    void bodySizeLimit_data();
    void bodySizeLimit();
    void errorStatus_data();
    void errorStatus();
    void certificates();
    void requestsFromWorkerThreads();

private:
    LoopbackServer _server;
    QHash<unsigned int, UiString> _savedTranslations;
};

void TestExtNetworkReply::initTestCase()
{
    Q_INIT_RESOURCE(basalkit);
    _savedTranslations = UiString::_translations;
    UiString::_translations.insert(ExtNetworkReply::timeoutErrorId, UiString(QStringLiteral("Network timeout error")));
    UiString::_translations.insert(ExtNetworkReply::cipherDetailsId,
                                   UiString(QStringLiteral("Cipher details: %1,%2,%3,%4,%5")));
    UiString::_translations.insert(ExtNetworkReply::bodyTooLargeId,
                                   UiString(QStringLiteral("The answer is larger than the limit of %1 bytes.")));
    QString const failure = _server.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestExtNetworkReply::cleanupTestCase()
{
    _server.stop();
    UiString::_translations = _savedTranslations;
}

void TestExtNetworkReply::postSendsBodyAndUserAgent()
{
    ExtNetworkRequest request(QUrl(_server.http(QStringLiteral("/echo"))));
    request.body = "<request>42</request>";
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/xml; charset=UTF-8"));
    Outcome const outcome = run(request, ExtNetworkAccessManager::Operation::Post);
    QVERIFY2(outcome.reply->succeeded(), qPrintable(outcome.reply->errorString()));
    QCOMPARE(outcome.answer(), request.body);
    QCOMPARE(QString::fromLatin1(outcome.reply->reply()->rawHeader("X-Seen-User-Agent")), ExtNetworkRequest::userAgent);
    QCOMPARE(ExtNetworkAccessManager::instance()->thread(), nullptr);
}

void TestExtNetworkReply::inactivityTimeout_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("bytes");

    // 1.6 s in all, never 700 ms without data.
    QTest::newRow("steady drip") << "/drip?first=400&interval=400&count=4&chunk=10&length=40" << 0 << 40;
    QTest::newRow("silent before the first byte") << "/drip?first=4000&count=1&chunk=10&length=10"
                                                  << int(QNetworkReply::TimeoutError) << 0;
    QTest::newRow("silent after some bytes") << "/drip?count=2&interval=200&chunk=10&length=100&silence=4000"
                                             << int(QNetworkReply::TimeoutError) << 20;
}

void TestExtNetworkReply::inactivityTimeout()
{
    QFETCH(QString, path);
    QFETCH(int, error);
    QFETCH(int, bytes);

    ExtNetworkRequest request(QUrl(_server.http(path)));
    request.timeoutMs = 700;
    Outcome const outcome = run(request);
    QCOMPARE(outcome.reply->error(), error);
    QCOMPARE(outcome.answer().size(), bytes);
    if (error == 0) {
        QVERIFY(outcome.reply->succeeded());
        QVERIFY(outcome.elapsedMs > 1000);
    } else {
        QVERIFY(!outcome.reply->succeeded());
        QCOMPARE(outcome.reply->errorString(), QStringLiteral("Network timeout error"));
        QVERIFY(outcome.reply->reply()->isFinished());
        QVERIFY2(outcome.elapsedMs < 3000, qPrintable(QString::number(outcome.elapsedMs)));
    }
}

void TestExtNetworkReply::totalTimeLimit()
{
    // Never 300 ms without data, but 4 s in all: the transfer ends at four time-outs.
    ExtNetworkRequest request(QUrl(_server.http(QStringLiteral("/drip?interval=200&count=20&chunk=10&length=200"))));
    request.timeoutMs = 300;
    Outcome const outcome = run(request);
    QCOMPARE(outcome.reply->error(), int(QNetworkReply::TimeoutError));
    QCOMPARE(outcome.reply->errorString(), QStringLiteral("Network timeout error"));
    QVERIFY(outcome.answer().size() > 0);
    QVERIFY(outcome.answer().size() < 200);
    QVERIFY2(outcome.elapsedMs < 3500, qPrintable(QString::number(outcome.elapsedMs)));
}

void TestExtNetworkReply::progressCountsWaitingAndReceiving()
{
    // The wrapper on a manager of its own: the reply stays running while the test looks at it.
    QNetworkAccessManager manager;
    CombinedProgressObject progress;
    QNetworkReply* const qtReply = manager.get(
        ExtNetworkRequest(QUrl(_server.http(QStringLiteral("/drip?count=1&chunk=250&length=1000&silence=4000")))));
    MemoryStream sink;
    ExtNetworkReply reply(qtReply, 10000, &sink, &progress, nullptr);
    QCOMPARE(progress.childProgresses().size(), 2);
    QCOMPARE(progress.childProgresses().at(0).weight, 0.5);

    QSignalSpy arrived(&reply, &ExtNetworkReply::dataArrived);
    QTRY_COMPARE_WITH_TIMEOUT(reply.bytesReceived(), qint64(250), 5000);
    QCOMPARE(progress.currentProgress(), 0.625);
    QCOMPARE(sink.data_E().size(), 250);
    QVERIFY(!arrived.isEmpty());
    qtReply->abort();
}

void TestExtNetworkReply::progressWithoutTimeout()
{
    QNetworkAccessManager manager;
    CombinedProgressObject progress;
    QNetworkReply* const qtReply =
        manager.get(ExtNetworkRequest(QUrl(_server.http(QStringLiteral("/drip?first=600&count=1&chunk=10")))));
    ExtNetworkReply reply(qtReply, -1, nullptr, &progress, nullptr);
    QTest::qWait(300);
    QCOMPARE(progress.currentProgress(), 0.0);
    QSignalSpy finished(&reply, &ExtNetworkReply::finished);
    QVERIFY(finished.wait(5000));
    QCOMPARE(reply.error(), 0);
    QCOMPARE(progress.state(), ProgressObject::Finished);
    QCOMPARE(progress.currentProgress(), 1.0);
}

void TestExtNetworkReply::cancelAbortsTheReply()
{
    CombinedProgressObject progress;
    ExtNetworkRequest request(QUrl(_server.http(QStringLiteral("/drip?count=1&chunk=10&length=100&silence=5000"))));
    request.progress = &progress;
    QTimer::singleShot(300, &progress, &ProgressObject::cancel);
    Outcome const outcome = run(request);

    QVERIFY(outcome.elapsedMs < 3000);
    QVERIFY(!outcome.reply->succeeded());
    QCOMPARE(outcome.reply->error(), int(QNetworkReply::OperationCanceledError));
    QVERIFY(outcome.reply->errorString().isEmpty());
    // Aborted before the manager was let go, not left running.
    QVERIFY(outcome.reply->reply()->isFinished());
    QVERIFY(!outcome.reply->reply()->isRunning());
    QCOMPARE(ExtNetworkAccessManager::instance()->thread(), nullptr);

    // The manager serves the next request.
    Outcome const next = run(ExtNetworkRequest(QUrl(_server.http(QStringLiteral("/html")))));
    QVERIFY2(next.reply->succeeded(), qPrintable(next.reply->errorString()));
}

void TestExtNetworkReply::failingSinkFailsTheRequest()
{
    // A sink that takes no bytes, as a full disk would.
    MemoryStream sink(QByteArray(), QIODevice::ReadOnly, nullptr);
    unsigned int writeFailedId = 0;
    try {
        sink.write_E(QByteArray("x"));
    } catch (Exception const& e) {
        writeFailedId = e.id();
    }
    QVERIFY(writeFailedId != 0);
    UiString::_translations.insert(writeFailedId, UiString(QStringLiteral("Sink refused %1 bytes")));
    ExtNetworkRequest request(QUrl(_server.http(QStringLiteral("/drip?count=1&chunk=10&length=100&silence=5000"))));
    request.sinkType = 2;
    request.sinkStream = &sink;
    Outcome const outcome = run(request);

    QVERIFY(!outcome.reply->succeeded());
    QCOMPARE(outcome.reply->error(), int(QNetworkReply::UnknownContentError));
    QCOMPARE(outcome.reply->errorString(), QStringLiteral("Sink refused 10 bytes"));
    QVERIFY(outcome.reply->reply()->isFinished());
    QVERIFY(outcome.elapsedMs < 3000);

    // Also when the whole answer arrives in one piece.
    MemoryStream other(QByteArray(), QIODevice::ReadOnly, nullptr);
    request.setUrl(QUrl(_server.http(QStringLiteral("/html"))));
    request.sinkStream = &other;
    QVERIFY(!run(request).reply->succeeded());
}

void TestExtNetworkReply::bodySizeLimit_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("at the limit") << "/big?size=100000" << true;
    QTest::newRow("announced above") << "/big?size=100001" << false;
    QTest::newRow("unannounced above") << "/big?size=300000&length=0" << false;
}

void TestExtNetworkReply::bodySizeLimit()
{
    QFETCH(QString, path);
    QFETCH(bool, succeeds);

    ExtNetworkRequest request(QUrl(_server.http(path)));
    request.maxBodySize = 100000;
    Outcome const outcome = run(request);
    QCOMPARE(outcome.reply->succeeded(), succeeds);
    if (succeeds) {
        QCOMPARE(outcome.answer().size(), 100000);
        return;
    }
    QCOMPARE(outcome.reply->error(), int(QNetworkReply::UnknownContentError));
    QCOMPARE(outcome.reply->errorString(), QStringLiteral("The answer is larger than the limit of 100000 bytes."));
    QVERIFY(outcome.answer().size() <= 100000);
}

void TestExtNetworkReply::errorStatus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("error");

    QTest::newRow("404") << "/status/404" << int(QNetworkReply::ContentNotFoundError);
    QTest::newRow("500") << "/status/500" << int(QNetworkReply::InternalServerError);
}

void TestExtNetworkReply::errorStatus()
{
    QFETCH(QString, path);
    QFETCH(int, error);

    QObject owner;
    QNetworkAccessManager manager;
    QNetworkReply* const qtReply = manager.get(ExtNetworkRequest(QUrl(_server.http(path))));
    ExtNetworkReply reply(qtReply, 10000, nullptr, nullptr, &owner);
    QSignalSpy errors(&reply, &ExtNetworkReply::errorOccurred);
    QSignalSpy finished(&reply, &ExtNetworkReply::finished);
    QTRY_VERIFY_WITH_TIMEOUT(qtReply->isFinished(), 5000);
    QTest::qWait(50);

    // One error and no finished(), although Qt finished the reply after its error.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(finished.size(), 0);
    QCOMPARE(reply.error(), error);
    QCOMPARE(reply.errorString(), qtReply->errorString());
    QVERIFY(!reply.succeeded());

    // A later error changes nothing.
    reply.onErrorOccurred(QNetworkReply::TimeoutError);
    QCOMPARE(reply.error(), error);
    QCOMPARE(errors.size(), 1);
}

void TestExtNetworkReply::certificates()
{
    // Trusted through the same folder mechanism as the shipped authorities.
    Outcome const trusted = run(ExtNetworkRequest(QUrl(_server.https(QStringLiteral("/html")))));
    QVERIFY2(trusted.reply->succeeded(), qPrintable(trusted.reply->errorString()));
    QVERIFY(trusted.answer().contains("Not a picture"));

    // Never ignored: the handshake error first, then each TLS error, then the cipher.
    Outcome const untrusted = run(ExtNetworkRequest(QUrl(_server.untrusted(QStringLiteral("/html")))));
    QVERIFY(!untrusted.reply->succeeded());
    QCOMPARE(untrusted.reply->error(), int(QNetworkReply::SslHandshakeFailedError));
    QVERIFY(untrusted.answer().isEmpty());
    QStringList const texts = untrusted.reply->errorStrings();
    QVERIFY2(texts.size() >= 2, qPrintable(untrusted.reply->errorString()));
    QCOMPARE(texts.first(), untrusted.reply->reply()->errorString());
    QVERIFY(texts.contains(QSslError(QSslError::SelfSignedCertificate).errorString()));
    static QRegularExpression const cipher(QStringLiteral("^Cipher details: [^,]*,[^,]*,[^,]*,[^,]+,[^,]+$"));
    QVERIFY2(texts.last().contains(cipher), qPrintable(untrusted.reply->errorString()));
    QCOMPARE(untrusted.reply->errorString(), texts.join(QStringLiteral(" | ")));
}

void TestExtNetworkReply::requestsFromWorkerThreads()
{
    // Each thread pulls the one manager in for its requests and lets it go again.
    QAtomicInt succeeded = 0;
    QList<QThread*> threads;
    for (int t = 0; t < 3; ++t) {
        QString const url = _server.http(QStringLiteral("/drip?count=3&interval=20&chunk=5&length=15&thread=%1").arg(t));
        threads.append(QThread::create([url, &succeeded] {
            for (int i = 0; i < 3; ++i) {
                Outcome const outcome = run(ExtNetworkRequest(QUrl(url)));
                if (outcome.reply->succeeded() && outcome.answer() == QByteArray(15, 'x'))
                    ++succeeded;
            }
        }));
    }
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        QVERIFY(thread->wait(30000));
        delete thread;
    }
    QCOMPARE(int(succeeded), 9);
    QCOMPARE(ExtNetworkAccessManager::instance()->thread(), nullptr);
    QVERIFY(run(ExtNetworkRequest(QUrl(_server.http(QStringLiteral("/html"))))).reply->succeeded());
}

BRINDLE_TEST(TestExtNetworkReply)
#include "TestExtNetworkReply.moc"
