/*
 * Runs API calls against a local server and checks the exchange as a whole: error ids and texts,
 * the log, limits on time, size and nesting, cancelling, and that exchanges take turns. A test
 * sets the server's behaviour where it needs a special one, for a command or under "*", and has to
 * do so before the call starts. runCall turns a thrown Exception into an id and a message, with id
 * 0 for success. The server's own record of requests then shows what really went over the wire,
 * and init() empties it before every test and data row.
 */
#include "tests/support/TestSupport.h"

#include "app/server/GetAppVersionApiCall.h"
#include "app/server/PingApiCall.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/network/ExtNetworkAccessManager.h"
#include "basalkit/network/ExtNetworkReply.h"
#include "basalkit/network/ImageDownloader.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "tests/support/LoopbackServer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <QtTest/QtTest>

#include <atomic>
#include <memory>

namespace {

// A call of the ping's command with a time-out of the test's choosing.
class QuickCall : public ServerApiCall
{
public:
    explicit QuickCall(int timeoutMs) : ServerApiCall(QStringLiteral("5d81fc49")), _timeoutMs(timeoutMs) {}
    // The limit is handed on in milliseconds, so a time-out row can end after 300 ms while the
    // others get 5000.
    void execute_E(CombinedProgressObject* progress) override { executeHelper_E(progress, _timeoutMs); }

private:
    int _timeoutMs;
};

// An id of 0 means that no exception was thrown; the message is then left empty.
struct CallOutcome
{
    unsigned int id = 0;
    QString message;
};

// Makes success and failure comparable as plain values. An Exception also ends here when the call
// runs on a worker thread, where it must not leave the thread's function. Other exception types
// pass through.
CallOutcome runCall(ServerApiCall& call, CombinedProgressObject* progress = nullptr)
{
    CallOutcome outcome;
    try {
        call.execute_E(progress);
    } catch (Exception const& e) {
        outcome.id = e.id();
        outcome.message = e.message();
    }
    return outcome;
}

// The result is an empty object when the text is not a JSON object, so a typing error in a row
// shows as a wrong outcome and not as a parse error.
QJsonObject behaviour(QByteArray const& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestServerExchange : public QObject
{
    Q_OBJECT

    LoopbackServer server;

private slots:
    void initTestCase()
    {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        QString const failure = server.start();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        // downloadInsideTheWait recognises this picture by its size of 40 by 40.
        TestSupport::writeFile(server.fileRoot() + QStringLiteral("/cover.png"),
                               TestSupport::imageBytes(Qt::red, "PNG", 40, 40));
    }

    void init()
    {
        server.resetApi();
        // Set anew each time because some tests point the setting at another address, such as a
        // closed port.
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
    }

    void cleanupTestCase()
    {
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
        server.stop();
    }

    void pingAndVersion()
    {
        PingApiCall ping;
        QCOMPARE(runCall(ping).id, 0u);
        GetAppVersionApiCall version;
        // Applies to the version command alone; the ping before it got the answer the server gives
        // without being told anything.
        server.setBehaviour(QStringLiteral("74008092"), behaviour(R"({"document": "version-newer.xml"})"));
        QCOMPARE(runCall(version).id, 0u);
        QCOMPARE(version.latestReleaseVersion(), VersionInfo(3, 5, 0));
        QCOMPARE(version.latestReleaseDate(), QDate(2027, 3, 14));

        // The server found both requests sound, one after the other.
        QJsonArray const requests = server.apiRequests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0)[QStringLiteral("command")].toString(), QStringLiteral("5d81fc49"));
        QCOMPARE(requests.at(1)[QStringLiteral("command")].toString(), QStringLiteral("74008092"));
        for (QJsonValue const& request : requests) {
            QVERIFY2(request[QStringLiteral("fault")].isNull(), qPrintable(request[QStringLiteral("fault")].toString()));
            QCOMPARE(request[QStringLiteral("key")].toString(), ServerApiCall::clientKey());
        }
        // Spaced on the wire too: the second arrived a quarter second after the first ended.
        double const gap = requests.at(1)[QStringLiteral("arrival")].toDouble() - requests.at(0)[QStringLiteral("end")].toDouble();
        // The bound leaves 10 ms of play below the quarter second. Both times come from the
        // server's record, so the gap runs from the end of the first exchange to the arrival of
        // the second.
        QVERIFY2(gap >= 240, qPrintable(QString::number(gap)));
    }

    // The success line gives the time the exchange took from sending to the answer, not the
    // service's own figure in the answer (3 ms): here the server holds the answer for 1.5 s.
    void successNamesTheTimeTaken()
    {
        server.setBehaviour(QStringLiteral("*"), behaviour(R"({"delay": 1500})"));
        // In place before the call, since the events it collects are the subject of the test.
        BufferedLogger logger;
        QElapsedTimer clock;
        clock.start();
        PingApiCall call;
        QCOMPARE(runCall(call).id, 0u);
        qint64 const wholeCall = clock.elapsed();
        // A successful call leaves exactly one event, so the first one is the success line.
        QCOMPARE(logger.events().size(), 1);
        LogEvent const success = logger.events().first();
        QCOMPARE(success.id(), ServerApiCall::executedId);
        qint64 const logged = success.arguments().value(1).toLongLong();
        // The clock was started before the call was even constructed, so wholeCall also holds any
        // waiting before the request is sent and is an upper bound. With a whole call of 1530 ms,
        // a logged time from 1500 to 1530 passes, while the 3 ms of the answer would not.
        QVERIFY2(logged >= 1500 && logged <= wholeCall, qPrintable(QStringLiteral("%1 of %2").arg(logged).arg(wholeCall)));
        QCOMPARE(success.message(), QStringLiteral("Successfully executed API 5d81fc49 in %1 ms.").arg(logged));
    }

    void failures_data()
    {
        // A row holds the server's behaviour, the time limit of the call, the expected id with 0
        // for success, and a piece of text that the message must contain.
        QTest::addColumn<QByteArray>("behaviourJson");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<uint>("id");
        QTest::addColumn<QString>("detail");
        QString const timeout = UiString::message(ExtNetworkReply::timeoutErrorId, {});
        // The server stays silent for 8000 ms, far longer than the limit of 300 ms, so the row can
        // only pass by the time-out.
        QTest::newRow("silence") << QByteArray(R"({"mode": "stall", "stall": 8000})") << 300
                                 << ServerApiCall::executeFailedId << timeout;
        // Two bytes arrive every 100 ms, so the line is never quiet for 300 ms. A limit on
        // inactivity alone would not end this; the limit has to cover the whole transfer.
        QTest::newRow("drip beyond the total limit")
            << QByteArray(R"({"mode": "answer", "interval": 100, "chunk": 2})") << 300 << ServerApiCall::executeFailedId
            << timeout;
        QTest::newRow("500") << QByteArray(R"({"mode": "status", "status": 500})") << 5000
                             << ServerApiCall::executeFailedId << "Internal Server Error";
        QTest::newRow("503") << QByteArray(R"({"mode": "status", "status": 503})") << 5000
                             << ServerApiCall::executeFailedId << "Service Unavailable";
        QTest::newRow("closed mid-body") << QByteArray(R"({"mode": "close"})") << 5000 << ServerApiCall::executeFailedId
                                         << "";
        // Following the redirect would reach a valid ping answer and give id 0, so the row fails
        // if the call ever does so. The message has to name the status 302 instead.
        QTest::newRow("302 to http, a valid answer behind it")
            << QByteArray(R"({"mode": "redirect", "document": "ping.xml"})") << 5000 << ServerApiCall::executeFailedId
            << UiString::message(ServerApiCall::httpStatusId, {302});
        // 9 * 1024 * 1024 bytes are refused and the 1024 * 1024 bytes of the next row are
        // accepted, so maxAnswerSize has to lie between the two.
        QTest::newRow("9 MiB") << QByteArray(R"({"mode": "big", "size": 9437184})") << 5000
                               << ServerApiCall::executeFailedId
                               << UiString::message(ExtNetworkReply::bodyTooLargeId, {ServerApiCall::maxAnswerSize});
        QTest::newRow("1 MiB passes") << QByteArray(R"({"mode": "big", "size": 1048576})") << 5000 << 0u << "";
        // From here on the failing rows expect other ids than executeFailedId, so the checks in
        // failures() that are bound to that id, the command in the message and the null response
        // document, do not apply to them.
        QTest::newRow("HTML error page") << QByteArray(R"({"document": "html-error-page.html"})") << 5000 << 0x5dca8c39u
                                         << "";
        QTest::newRow("empty") << QByteArray(R"({"mode": "empty"})") << 5000 << 0x5dca8c39u << "";
        QTest::newRow("binary") << QByteArray(R"({"mode": "binary"})") << 5000 << 0x5dca8c39u << "";
        QTest::newRow("truncated") << QByteArray(R"({"mode": "truncate", "document": "version-newer.xml"})") << 5000
                                   << 0x5dca8c39u << "";
        QTest::newRow("entity bomb") << QByteArray(R"({"document": "entity-bomb.xml"})") << 5000 << 0x5dca8c39u << "";
        // Nested as deep as a 7 MB answer can be, and just beyond what is read.
        QString const tooDeep = UiString::message(XmlUtil::tooDeepId, {XmlUtil::maxDepth});
        QTest::newRow("nested 1,000,000 levels") << QByteArray(R"({"mode": "nested", "depth": 1000000})") << 5000
                                                 << 0x5dca8c39u << tooDeep;
        // Together with the next row this pins the limit from both sides: 255 levels are refused,
        // 254 are read. A change of XmlUtil::maxDepth has to move both numbers.
        QTest::newRow("nested 255 levels in the data") << QByteArray(R"({"mode": "nested", "depth": 255})") << 5000
                                                       << 0x5dca8c39u << tooDeep;
        QTest::newRow("nested 254 levels in the data passes") << QByteArray(R"({"mode": "nested", "depth": 254})")
                                                              << 5000 << 0u << "";
        QTest::newRow("temporarily unavailable") << QByteArray(R"({"document": "status-unavailable.xml"})") << 5000
                                                 << 0x8ccbf554u << "";
    }

    void failures()
    {
        QFETCH(QByteArray, behaviourJson);
        QFETCH(int, timeoutMs);
        QFETCH(uint, id);
        QFETCH(QString, detail);
        server.setBehaviour(QStringLiteral("*"), behaviour(behaviourJson));
        BufferedLogger logger;
        QuickCall call(timeoutMs);
        CallOutcome const outcome = runCall(call);
        QCOMPARE(outcome.id, id);
        // A failure has to show twice under the same id, once as the thrown exception and once in
        // the log.
        if (id != 0)
            QVERIFY(logger.containsId(id));
        QVERIFY2(outcome.message.contains(detail), qPrintable(outcome.message));
        // When the exchange itself fails, the message names the command and the call keeps no
        // document that a caller could take for an answer.
        if (id == ServerApiCall::executeFailedId) {
            QVERIFY(outcome.message.contains(QStringLiteral("5d81fc49")));
            QVERIFY(call.responseDocument().isNull());
        }
    }

    // A service address may carry a user name and a password; neither is ever logged or shown,
    // also where the network library's error text names the address.
    void userInformationIsNeverShown_data()
    {
        QTest::addColumn<QByteArray>("behaviourJson");
        QTest::addColumn<uint>("id");
        QTest::newRow("500") << QByteArray(R"({"mode": "status", "status": 500})") << ServerApiCall::executeFailedId;
        QTest::newRow("404") << QByteArray(R"({"mode": "status", "status": 404})") << ServerApiCall::executeFailedId;
        QTest::newRow("broken answer") << QByteArray(R"({"mode": "truncate", "document": "version-newer.xml"})")
                                       << 0x5dca8c39u;
    }

    void userInformationIsNeverShown()
    {
        QFETCH(QByteArray, behaviourJson);
        QFETCH(uint, id);
        QString const address = server.apiUrl().replace(QLatin1String("http://"), QLatin1String("http://ad%20min:s3cr%40t@"));
        Settings::setValue(ServerApiCall::liveApiUrlSetting, address);
        server.setBehaviour(QStringLiteral("*"), behaviour(behaviourJson));
        BufferedLogger logger;
        QuickCall call(5000);
        CallOutcome const outcome = runCall(call);
        QCOMPARE(outcome.id, id);
        // Shows that the address with the user information did reach the server, so the texts
        // below stem from a real exchange.
        QCOMPARE(server.apiRequests().size(), 1);
        QStringList texts{outcome.message};
        for (LogEvent const& event : logger.events())
            texts << event.message();
        for (QString const& text : texts) {
            // The user name is looked for encoded, decoded and without its blank. For the password
            // the letters before its encoded character are enough, as they are the same in both
            // spellings.
            for (char const* secret : {"s3cr", "ad%20min", "ad min", "admin"})
                QVERIFY2(!text.contains(QLatin1String(secret)), qPrintable(text));
        }
        // The address without the user information has to remain in the message; dropping the
        // address altogether would not pass.
        if (id == ServerApiCall::executeFailedId)
            QVERIFY2(outcome.message.contains(server.apiUrl()), qPrintable(outcome.message));
    }

    void unreachable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("closed port") << "closed";
        QTest::newRow("untrusted certificate") << "untrusted";
    }

    void unreachable()
    {
        QFETCH(QString, kind);
        QString url;
        if (kind == QLatin1String("closed")) {
            // Listening lets the system choose a free port, and the end of this block closes the
            // socket again. The call below therefore meets a port on which nobody listens; with
            // the probe still alive the connection would be accepted.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            url = QStringLiteral("http://127.0.0.1:%1/api.php").arg(probe.serverPort());
        } else {
            url = server.untrusted(QStringLiteral("/api.php"));
        }
        Settings::setValue(ServerApiCall::liveApiUrlSetting, url);
        PingApiCall call;
        QCOMPARE(runCall(call).id, ServerApiCall::executeFailedId);
        // The untrusted server has to be turned down before any request is sent, so its record
        // stays empty.
        QCOMPARE(server.apiRequests().size(), 0);
    }

    // The counterpart of the untrusted row: the same path over TLS works once the certificate is
    // trusted, so the failure there is due to the certificate.
    void httpsWithTrustedCertificate()
    {
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.https(QStringLiteral("/api.php")));
        PingApiCall call;
        QCOMPARE(runCall(call).id, 0u);
    }

    void cancelFromAnotherThread()
    {
        server.setBehaviour(QStringLiteral("*"), behaviour(R"({"mode": "stall", "stall": 20000})"));
        CombinedProgressObject progress;
        // Needs a thread of its own, since runCall blocks this one. It looks up to 1000 times at
        // intervals of 10 ms and cancels after about 10 s in any case, so the thread ends even if
        // no request arrives.
        std::unique_ptr<QThread> canceller(QThread::create([this, &progress] {
            // Cancels as soon as the server holds the request.
            for (int i = 0; i < 1000 && server.apiRequests().isEmpty(); ++i)
                QThread::msleep(10);
            progress.cancel();
        }));
        canceller->start();
        QElapsedTimer clock;
        clock.start();
        PingApiCall call;
        CallOutcome const outcome = runCall(call, &progress);
        // The thread uses progress by reference, so it has to be finished before progress goes out
        // of scope.
        QVERIFY(canceller->wait(20000));
        QCOMPARE(outcome.id, ServerApiCall::executeFailedId);
        // Sitting out the stall would take 20 s, so a time below 15 s means that the call was
        // broken off.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));

        // Ends the stall, so that the next call can show that a cancelled exchange does not block
        // the ones after it.
        server.resetApi();
        PingApiCall next;
        QCOMPARE(runCall(next).id, 0u);
    }

    void oneExchangeAtATime()
    {
        // Each answer takes a while, so that overlapping exchanges would show.
        server.setBehaviour(QStringLiteral("*"), behaviour(R"({"delay": 60})"));
        // Counted up by the three workers and by this thread at the same time, hence atomic.
        std::atomic<int> succeeded{0};
        std::vector<std::unique_ptr<QThread>> workers;
        for (int t = 0; t < 3; ++t) {
            workers.emplace_back(QThread::create([&succeeded] {
                for (int i = 0; i < 2; ++i) {
                    PingApiCall call;
                    if (runCall(call).id == 0)
                        ++succeeded;
                }
            }));
            workers.back()->start();
        }
        int images = 0;
        for (int i = 0; i < 2; ++i) {
            PingApiCall call;
            if (runCall(call).id == 0)
                ++succeeded;
            // Without this the second round would take the picture from the cache and put no
            // download between the API calls.
            ImageDownloader::clearCache();
            if (!ImageDownloader::downloadImage_E(server.http(QStringLiteral("/files/cover.png"))).data().isEmpty())
                ++images;
        }
        for (auto& worker : workers)
            QVERIFY(worker->wait(60000));
        // Three workers with two pings each and two pings from this thread make 8. The two image
        // downloads are counted apart and do not appear among the API requests.
        QCOMPARE(succeeded.load(), 8);
        QCOMPARE(images, 2);
        QCOMPARE(server.apiRequests().size(), 8);
        // Prints the recorded requests before the comparison below ends the test, so that the
        // overlap can be found in their times.
        if (server.maxApiRequestsInFlight() != 1)
            qDebug().noquote() << QJsonDocument(server.apiRequests()).toJson(QJsonDocument::Compact);
        QCOMPARE(server.maxApiRequestsInFlight(), 1);
    }

    void downloadInsideTheWait()
    {
        // A timer of the GUI thread downloads an image while the call waits for its answer.
        server.setBehaviour(QStringLiteral("*"), behaviour(R"({"delay": 400})"));
        ImageDownloader::clearCache();
        CodedImage image;
        // Fires 50 ms into a wait of at least 400 ms. It can only run if the waiting call lets
        // this thread handle events, and no event loop runs after the call that could still fill
        // the image. The exception is caught inside because Qt does not support exceptions thrown
        // through its event handling.
        QTimer::singleShot(50, [&image, this] {
            try {
                image = ImageDownloader::downloadImage_E(server.http(QStringLiteral("/files/cover.png")));
            } catch (Exception const&) {
                // Shows as the missing picture below.
            }
        });
        PingApiCall call;
        QCOMPARE(runCall(call).id, 0u);
        QCOMPARE(image.size(), QSize(40, 40));
        // The shared manager has to be left without a thread after use: a QObject can be pulled
        // into the current thread only if it belongs to none or to that thread.
        QVERIFY(ExtNetworkAccessManager::instance()->thread() == nullptr);
    }
};

BRINDLE_TEST(TestServerExchange)
#include "TestServerExchange.moc"
