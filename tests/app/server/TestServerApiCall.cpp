/*
 * Exercises what the server calls have in common: the request envelope and its settings, the pause
 * between requests, the outcome of an answer, and the choice of address. Most tests hand bytes
 * straight to the reading code through readAnswer(), which turns a thrown exception into a
 * comparable id and arguments; the two that execute a call expect it to fail before anything is
 * sent. Settings, default locale, pinned clock and the test server property are shared by the
 * whole process, so cleanup() resets them after every test. The time of the last request is shared
 * too, and the test that changes it puts it back itself.
 */
#include "tests/support/TestSupport.h"

#include "app/model/BrindletuneAppSettings.h"
#include "app/server/DbRecords.h"
#include "app/server/GetAppVersionApiCall.h"
#include "app/server/ManualLookupApiCall.h"
#include "app/server/PingApiCall.h"
#include "app/server/ReleaseGroupLookupApiCall.h"
#include "app/server/ServerApi.h"
#include "app/server/TrackLookupApiCall.h"
#include "basalkit/common/DateTimeUtil.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/platform/PlatformUtil.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtTest/QtTest>

// Lets VersionInfo travel through QVariant, which the version column and its QFETCH need. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(VersionInfo)

namespace {

QByteArray serverAnswer(QString const& name)
{
    return TestSupport::readFile(TestSupport::dataPath(QStringLiteral("server/") + name));
}

// Visits child elements only, skipping text and comments, and keeps document order, so comparing
// the list checks the order of the elements as well as their presence.
QStringList childNames(QDomElement const& element)
{
    QStringList names;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName();
    return names;
}

// The time the answers below took to arrive.
qint64 const answerMs = 25;

// The exception's id and arguments, or 0 when the answer was a success.
struct AnswerOutcome
{
    unsigned int id = 0;
    QList<QVariant> arguments;
};

// Only Exception is caught; anything else travels on to Qt Test and fails the run. The id and
// arguments are copied out because the exception ends with the handler.
AnswerOutcome readAnswer(ServerApiCall& call, QByteArray const& bytes)
{
    AnswerOutcome outcome;
    try {
        call.readAnswer_E(bytes, answerMs);
    } catch (Exception const& e) {
        outcome.id = e.id();
        outcome.arguments = e.arguments();
    }
    return outcome;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and the
// slot with the same name without that ending then runs once per row, fetching the columns by
// name.
class TestServerApiCall : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. The translations have to exist before messages are compared with
    // English text, and the version set here is the one envelope() expects back in the request.
    void initTestCase()
    {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        QCoreApplication::setApplicationVersion(QStringLiteral("3.4.11"));
    }

    // Qt Test calls this after every test function and every data row, even when a check failed
    // and left the test early. That is why the resets stand here and not at the end of the tests
    // that change the values.
    void cleanup()
    {
        DateTimeUtil::unpinClock();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Settings::setValue(BrindletuneAppSettings::preferredLocaleSetting, QString());
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
        Settings::setValue(ServerApiCall::testApiUrlSetting, QString());
        // An invalid QVariant removes the dynamic property, which differs from setting it to
        // false.
        qApp->setProperty("useTestserver", QVariant());
    }

    void envelope()
    {
        QVERIFY(ServerApi::instance() == ServerApi::instance());
        PingApiCall call;
        QByteArray const bytes = call.requestBytes();
        // The root has to follow the XML declaration directly, with no line break or blank between
        // them.
        QVERIFY2(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><c "), bytes.constData());
        QVERIFY(!bytes.contains('\n'));

        QDomElement const root = call.requestDocument().documentElement();
        QCOMPARE(childNames(root), QStringList({"c", "a", "s", "d"}));
        QDomElement const client = root.firstChildElement(QStringLiteral("c"));
        QCOMPARE(client.attribute(QStringLiteral("v")), QStringLiteral("3.4.11"));
        QCOMPARE(client.attribute(QStringLiteral("o")), PlatformUtil::operatingSystemIdentifier());
        QVERIFY(client.hasAttribute(QStringLiteral("k")));
        QString const key = client.attribute(QStringLiteral("k"));
        // The attribute must be present even when its value is empty; any other value has exactly
        // 48 lower-case hexadecimal digits.
        QVERIFY(key.isEmpty() || QRegularExpression(QStringLiteral("^[0-9a-f]{48}$")).match(key).hasMatch());
        QDomElement const command = root.firstChildElement(QStringLiteral("a"));
        QCOMPARE(command.attribute(QStringLiteral("i")), QStringLiteral("5d81fc49"));
        QCOMPARE(command.attribute(QStringLiteral("v")), QStringLiteral("3"));
        // Nothing was added to this call, so ploc is the one setting a request carries by itself.
        QCOMPARE(childNames(root.firstChildElement(QStringLiteral("s"))), QStringList({"ploc"}));
        // The data element exists even for a command that sends no data; it is just left empty.
        QVERIFY(call.requestDataElement().isElement());
        QVERIFY(!call.requestDataElement().hasChildNodes());
        QCOMPARE(GetAppVersionApiCall().commandId(), QStringLiteral("74008092"));
    }

    // Added settings come after ploc, in the order they were added. One with an empty value is
    // left out, here "anf", while "0" is a value like any other and is sent.
    void settingsFollowPloc()
    {
        PingApiCall call;
        call.addSetting_E(QStringLiteral("ord"), QStringLiteral("1"));
        call.addSetting_E(QStringLiteral("anf"), QString());
        call.addSetting_E(QStringLiteral("lan"), QStringLiteral("0"));
        QDomElement const settings = call.requestDocument().documentElement().firstChildElement(QStringLiteral("s"));
        QCOMPARE(childNames(settings), QStringList({"ploc", "ord", "lan"}));
        QCOMPARE(settings.firstChildElement(QStringLiteral("lan")).text(), QStringLiteral("0"));
    }

    // A country is sent only when it is not the main one of the language: de_DE becomes "de",
    // de_AT becomes "de-AT", with a hyphen in place of the underscore. A preferred locale that is
    // set wins over the system's.
    void preferredLocale_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("systemLocale");
        QTest::addColumn<QString>("ploc");
        QTest::newRow("empty: the system's") << "" << "de_DE" << "de";
        QTest::newRow("empty, a country of its own") << "" << "de_AT" << "de-AT";
        QTest::newRow("set, the language's main country") << "en_US" << "de_DE" << "en";
        QTest::newRow("set, another country") << "fr_CA" << "de_DE" << "fr-CA";
    }

    void preferredLocale()
    {
        QFETCH(QString, setting);
        QFETCH(QString, systemLocale);
        QFETCH(QString, ploc);
        // The default locale plays the part of the system's locale. It and the setting have to be
        // in place before the call builds its request.
        QLocale::setDefault(QLocale(systemLocale));
        Settings::setValue(BrindletuneAppSettings::preferredLocaleSetting, setting);
        PingApiCall call;
        QDomElement const settings = call.requestDocument().documentElement().firstChildElement(QStringLiteral("s"));
        QCOMPARE(settings.firstChildElement().tagName(), QStringLiteral("ploc"));
        QCOMPARE(settings.firstChildElement().text(), ploc);
    }

    // Requests keep 250 ms apart, so 100 ms after the last one 150 ms remain. If the clock went
    // back 5000 ms, the wait is limited to 250 ms; plain subtraction would give 250 + 5000 = 5250
    // ms.
    void spacing_data()
    {
        QTest::addColumn<qint64>("sinceLast");
        QTest::addColumn<qint64>("wait");
        QTest::newRow("first request of the process") << qint64(-1) << qint64(0);
        QTest::newRow("100 ms after") << qint64(100) << qint64(150);
        QTest::newRow("250 ms after") << qint64(250) << qint64(0);
        QTest::newRow("a minute after") << qint64(60000) << qint64(0);
        QTest::newRow("clock went back") << qint64(-5000) << qint64(250);
    }

    void spacing()
    {
        QFETCH(qint64, sinceLast);
        QFETCH(qint64, wait);
        qint64 const now = qint64(1798000000000);
        // Without the pinned clock, time passing between the store below and the calculation would
        // shift the result by some milliseconds.
        DateTimeUtil::pinClock(now);
        qint64 const saved = ServerApiCall::_lastRequestTimestamp.load();
        // -1 marks the row without an earlier request, which the call recognises by a stored 0.
        // For -5000 the stored time lies 5000 ms ahead of now.
        ServerApiCall::_lastRequestTimestamp.store(sinceLast == -1 ? 0 : now - sinceLast);
        qint64 const delay = ServerApiCall::spacingDelayMs();
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the changed time to the following tests.
        ServerApiCall::_lastRequestTimestamp.store(saved);
        QCOMPARE(delay, wait);
    }

    // An id of 0 stands for success. The failures fall into two groups: an answer that does not
    // parse as XML gives 0x5dca8c39, while one that parses but has no status the call understands
    // gives 0x15d06d63. The detail is the second argument of the log event or of the exception.
    void answerStatus_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<uint>("id");
        QTest::addColumn<QString>("detail");
        // A success names the time the answer took to arrive, not the service's own figure ("t").
        QTest::newRow("success") << serverAnswer("ping.xml") << 0u << "25";
        QTest::newRow("success without time") << serverAnswer("status-without-time.xml") << 0u << "25";
        QTest::newRow("unavailable, upper case") << serverAnswer("status-unavailable.xml") << 0x8ccbf554u << "";
        // The same outcome as the row above: the case of the hexadecimal error code must not
        // matter.
        QTest::newRow("unavailable, lower case")
            << QByteArray("<r><s c=\"1\" e=\"1127aea6\"/></r>") << 0x8ccbf554u << "";
        QTest::newRow("server error code") << serverAnswer("status-server-error.xml") << 0x73ab8d00u << "2a";
        QTest::newRow("rejected") << serverAnswer("status-rejected.xml") << 0x22029c65u << "";
        QTest::newRow("unknown status") << serverAnswer("status-unknown.xml") << 0x15d06d63u << "";
        QTest::newRow("status not a number") << serverAnswer("status-not-a-number.xml") << 0x15d06d63u << "";
        QTest::newRow("no status") << serverAnswer("status-missing.xml") << 0x15d06d63u << "";
        QTest::newRow("another root") << QByteArray("<x><s c=\"0\"/></x>") << 0x15d06d63u << "";
        // This HTML happens to be well-formed XML, so it passes the parser and fails only for want
        // of a status. The page in the next row does not parse and ends with the other id.
        QTest::newRow("well-formed page")
            << QByteArray("<!DOCTYPE html><html><body><p>Not a picture</p></body></html>") << 0x15d06d63u << "";
        QTest::newRow("page with <br> and &nbsp;") << serverAnswer("html-error-page.html") << 0x5dca8c39u << "";
        QTest::newRow("empty") << QByteArray() << 0x5dca8c39u << "";
        QTest::newRow("truncated") << serverAnswer("version-newer.xml").left(60) << 0x5dca8c39u << "";
        // The length is given because the bytes contain zeros; without it QByteArray would stop at
        // the first one.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 0x5dca8c39u << "";
        QTest::newRow("entity bomb") << serverAnswer("entity-bomb.xml") << 0x5dca8c39u << "";
        // One entity of 4000 characters used 1000 times would grow an answer of about 7 KB to
        // 4,000,000 characters. No entity refers to another here, so a limit on nesting alone
        // would not catch it.
        QTest::newRow("entity repeated a thousandfold")
            << QByteArray("<!DOCTYPE r [<!ENTITY a \"" + QByteArray(4000, 'a') + "\">]><r><s c=\"0\"/><d><v a=\"" +
                          QByteArray("&a;").repeated(1000) + "\"/></d></r>")
            << 0x5dca8c39u << "";
    }

    void answerStatus()
    {
        QFETCH(QByteArray, answer);
        QFETCH(uint, id);
        QFETCH(QString, detail);
        // Has to exist before the answer is read, since the checks below look for events logged
        // during the reading.
        BufferedLogger logger;
        PingApiCall call;
        AnswerOutcome const outcome = readAnswer(call, answer);
        QCOMPARE(outcome.id, id);
        if (id == 0) {
            QVERIFY(logger.containsId(ServerApiCall::executedId));
            // The success event must be the last one logged. Its second argument is the 25 ms that
            // readAnswer() passes in, whatever time the answer itself states.
            QCOMPARE(logger.events().last().arguments().value(1).toString(), detail);
            return;
        }
        // Every failure is logged where it is made, naming the command.
        QVERIFY(logger.containsId(id));
        // The first argument is the command's id, except for a parse failure, whose arguments are
        // arranged differently.
        if (id != 0x5dca8c39u)
            QCOMPARE(outcome.arguments.value(0).toString(), QStringLiteral("5d81fc49"));
        if (!detail.isEmpty())
            QCOMPARE(outcome.arguments.value(1).toString(), detail);
        // A refusing answer is kept; one that did not parse leaves none.
        QCOMPARE(call.responseDocument().isNull(), id == 0x5dca8c39u);
    }

    // A successful answer nested to the depth (r and d count), with the elements every reader
    // reads in turn, read by each reader: the deepest the program reads is read to its end; one
    // level more, and any deeper, is refused before it is built, so that no reader, nor the
    // document's destruction with the call, walks more than that.
    void nestedAnswers_data()
    {
        QTest::addColumn<int>("depth");
        for (int depth : {256, 257, 10000, 200000, 1000000})
            QTest::addRow("%d levels", depth) << depth;
    }

    void nestedAnswers()
    {
        QFETCH(int, depth);
        // The loops start at level 3 because r and d are levels 1 and 2. Names are picked by level
        // modulo 11, so level 3 is "m" and level 4 is "t"; at depth 256 the innermost is "m"
        // again, as 256 % 11 = 3. The closing loop uses the same formula downwards, which keeps
        // the tags paired.
        QList<QByteArray> const names{"a", "rg", "r", "m", "t", "g", "f", "x", "v", "i", "d"};
        QByteArray answer = "<r><s c=\"0\" t=\"1\"/><d>";
        for (int level = 3; level <= depth; ++level)
            answer += "<" + names.at(level % names.size()) + " i=\"1\" n=\"x\" k=\"1\" v=\"y\" p=\"1\" t=\"1\">";
        for (int level = depth; level >= 3; --level)
            answer += "</" + names.at(level % names.size()) + ">";
        answer += "</d></r>";
        // Taken from the limit itself, so raising or lowering maxDepth changes which rows have to
        // succeed without an edit here.
        bool const read = depth <= XmlUtil::maxDepth;
        QString const refusal = UiString::message(XmlUtil::tooDeepId, {XmlUtil::maxDepth});

        // QCOMPARE inside the lambda returns from the lambda only: a failure is recorded, but the
        // readers after it are still tried. The data is read only after a success, since a refused
        // answer leaves no document to walk.
        auto check = [&](ServerApiCall& call, std::function<void()> const& readData) {
            AnswerOutcome const outcome = readAnswer(call, answer);
            if (read) {
                QCOMPARE(outcome.id, 0u);
                readData();
            } else {
                QCOMPARE(outcome.id, 0x5dca8c39u);
                QCOMPARE(outcome.arguments.value(2).toString(), refusal);
                QVERIFY(call.responseDocument().isNull());
            }
        };
        GetAppVersionApiCall version;
        check(version, [&] { version.latestReleaseVersion(); });
        // Declared before the call that is given its address, and so destroyed after it. The same
        // holds for group further down.
        QObject records;
        ManualLookupApiCall manual(QStringLiteral("a"), QStringLiteral("r"), QStringLiteral("t"), &records);
        check(manual, [&] { manual.readResponse(); });
        ManualImageLookupApiCall covers(QString(), QStringLiteral("r"), QString());
        check(covers, [&] { covers.readEntries(); });
        DbAlbumGroup group;
        ReleaseGroupLookupApiCall releases(&group);
        check(releases, [&] { releases.readResponse(); });
        TrackLookupApiCall tracks;
        check(tracks, [&] {
            // The loop uses the TagItem pointers in release again, so the object passed as their
            // owner must live until the loop is done.
            QObject owner;
            QMap<TagItemType, QList<TagItem*>> const release = tracks.readReleaseMetadata(false, &owner);
            for (TrackLookupApiCall::TrackElement const& track : tracks.trackElements())
                tracks.readTrackMetadata(track.element, release, false, &owner);
        });
    }

    // The answers' numbers, read as QString::toInt reads them.
    void decimalValue_data()
    {
        QTest::addColumn<QString>("text");
        for (char const* text : {"0", "7", "-7", "007", "-0", "123456789", "-123456789", "1234567890", "2147483647",
                                 "2147483648", "-2147483648", "-2147483649", "99999999999", "", "-", "+5", " 5", "5 ",
                                 "1e3", "12a", "0x1f", "\xd9\xa3", "\xef\xbc\x95"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }

    // QString::toInt is the reference, so the table needs no expected numbers. A refused text has
    // to match in value too: "12a" must give 0 as well as a false flag.
    void decimalValue()
    {
        QFETCH(QString, text);
        bool expectedOk = false;
        int const expected = text.toInt(&expectedOk, 10);
        // Starts as the opposite of the expected flag, so the test passes only if decimalValue()
        // really writes it, for success and for failure.
        bool ok = !expectedOk;
        QCOMPARE(ServerApiCall::decimalValue(text, &ok), expected);
        QCOMPARE(ok, expectedOk);
    }

    // An external entity does not make the answer fail: the version beside it is still read, and
    // the x element comes out with no text.
    void externalEntityReadsNothing()
    {
        GetAppVersionApiCall call;
        QCOMPARE(readAnswer(call, serverAnswer("external-entity.xml")).id, 0u);
        QCOMPARE(call.latestReleaseVersion(), VersionInfo(3, 9, 0));
        QCOMPARE(call.responseDataElement().firstChildElement(QStringLiteral("x")).text(), QString());
    }

    // The data element is null before any answer and also after a successful answer that carries
    // no data. Looking up children and attributes on a null QDomElement yields null elements and
    // empty strings, so a chain like the last one needs no check in between.
    void responseWithoutData()
    {
        PingApiCall call;
        QVERIFY(call.responseDataElement().isNull());
        QCOMPARE(readAnswer(call, serverAnswer("status-without-time.xml")).id, 0u);
        QVERIFY(call.responseDataElement().isNull());
        QCOMPARE(call.responseDataElement().firstChildElement(QStringLiteral("v")).attribute(QStringLiteral("a")),
                 QString());
    }

    void version_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<VersionInfo>("version");
        QTest::addColumn<QDate>("date");
        QTest::newRow("newer") << "version-newer.xml" << VersionInfo(3, 5, 0) << QDate(2027, 3, 14);
        QTest::newRow("current") << "version-current.xml" << VersionInfo(3, 4, 11) << QDate(2026, 11, 2);
        // Missing attributes are no error; they leave a default VersionInfo and a null date.
        QTest::newRow("no attributes") << "version-without-attributes.xml" << VersionInfo() << QDate();
    }

    void version()
    {
        QFETCH(QString, answer);
        QFETCH(VersionInfo, version);
        QFETCH(QDate, date);
        GetAppVersionApiCall call;
        QCOMPARE(readAnswer(call, serverAnswer(answer)).id, 0u);
        QCOMPARE(call.latestReleaseVersion(), version);
        QCOMPARE(call.latestReleaseDate(), date);
    }

    // Plain http is accepted only for this computer, whether given as a loopback address or as
    // localhost; elsewhere https is required. The whole host decides: a longer name that merely
    // begins like a loopback address is refused. Other schemes are refused even for this computer.
    void allowedAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://api.example.org/api.php" << true;
        QTest::newRow("http, loopback address") << "http://127.0.0.1:8080/api.php" << true;
        QTest::newRow("http, another loopback address") << "http://127.0.0.2/api.php" << true;
        QTest::newRow("http, localhost") << "http://localhost:81/api.php" << true;
        QTest::newRow("http, IPv6 loopback") << "http://[::1]:81/api.php" << true;
        QTest::newRow("http, a host") << "http://api.example.org/api.php" << false;
        QTest::newRow("http, a private address") << "http://10.0.0.1/api.php" << false;
        QTest::newRow("http, a name that starts like loopback") << "http://127.0.0.1.example.org/api.php" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/api.php" << false;
        QTest::newRow("file") << "file:///tmp/api.php" << false;
        QTest::newRow("no address") << "" << false;
    }

    void allowedAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(ServerApiCall::isAllowedApiUrl(QUrl(url)), allowed);
    }

    // The useTestserver property picks the test or the live side, and a setting on that side
    // replaces its built-in address. Both settings are given different addresses, so taking the
    // wrong one shows up at once.
    void addressChoice()
    {
        QCOMPARE(ServerApiCall::apiUrl(), QUrl(ServerApiCall::liveApiUrl));
        QCOMPARE(ServerApiCall::apiUrl().scheme(), QStringLiteral("https"));
        qApp->setProperty("useTestserver", true);
        QCOMPARE(ServerApiCall::apiUrl(), QUrl(ServerApiCall::testApiUrl));
        Settings::setValue(ServerApiCall::testApiUrlSetting, QStringLiteral("http://127.0.0.1:9/api.php"));
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QStringLiteral("https://live.example.org/api.php"));
        QCOMPARE(ServerApiCall::apiUrl(), QUrl(QStringLiteral("http://127.0.0.1:9/api.php")));
        qApp->setProperty("useTestserver", false);
        QCOMPARE(ServerApiCall::apiUrl(), QUrl(QStringLiteral("https://live.example.org/api.php")));
    }

    void plainHttpElsewhereIsRefusedUnsent()
    {
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QStringLiteral("http://192.0.2.1/api.php"));
        // Compared again at the end: an unchanged time of the last request shows that the call was
        // refused before the sending stage.
        qint64 const before = ServerApiCall::_lastRequestTimestamp.load();
        BufferedLogger logger;
        PingApiCall call;
        try {
            call.execute_E(nullptr);
            // Reached only if execute_E() returns normally; it fails the test, which would
            // otherwise pass without having checked anything.
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), ServerApiCall::executeFailedId);
            QVERIFY2(e.message().contains(QStringLiteral("http://192.0.2.1/api.php")), qPrintable(e.message()));
        }
        QVERIFY(logger.containsId(ServerApiCall::executeFailedId));
        QCOMPARE(ServerApiCall::_lastRequestTimestamp.load(), before);
    }

    // The built-in addresses stand for an address the user has to set: hosts under the reserved
    // top-level domain "example", which no name server knows.
    void placeholderAddresses_data()
    {
        // The host is compared by its last label, ignoring case and a final dot, so "EXAMPLE."
        // counts as a placeholder but "counterexample" does not. A setting of blanks only is
        // treated like an empty one.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("testServer");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("nothing set: the built-in address") << "" << false << true;
        QTest::newRow("nothing set, test server: its built-in address") << "" << true << true;
        QTest::newRow("blanks only") << "  " << false << true;
        QTest::newRow("a host under example") << "https://api.example/api.php" << false << true;
        QTest::newRow("the domain itself, absolute") << "https://EXAMPLE./api.php" << false << true;
        QTest::newRow("a real host") << "https://live.example.org/api.php" << false << false;
        QTest::newRow("this computer") << "http://127.0.0.1:9/api.php" << false << false;
        QTest::newRow("a name ending like it") << "https://counterexample/api.php" << false << false;
    }
    void placeholderAddresses()
    {
        QFETCH(QString, setting);
        QFETCH(bool, testServer);
        QFETCH(bool, placeholder);
        qApp->setProperty("useTestserver", testServer);
        // The value goes to the side that the property selected; written to the other one, it
        // would have no effect on the check.
        Settings::setValue(testServer ? ServerApiCall::testApiUrlSetting : ServerApiCall::liveApiUrlSetting, setting);
        QCOMPARE(ServerApiCall::hasApiUrl(), !placeholder);
        // Spelled out instead of using the constants, because these keys are what the user types
        // into the settings file and must not change unnoticed.
        QCOMPARE(ServerApiCall::apiUrlSetting(),
                 testServer ? QStringLiteral("server/testApiUrl") : QStringLiteral("server/liveApiUrl"));
    }

    // A call to the placeholder is not sent: it fails at once and names the setting to fill.
    void placeholderIsNotAsked()
    {
        // No setting is written first: cleanup() has left the addresses empty, so the call falls
        // back on the built-in placeholder.
        qint64 const before = ServerApiCall::_lastRequestTimestamp.load();
        BufferedLogger logger;
        PingApiCall call;
        try {
            call.execute_E(nullptr);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), ServerApiCall::executeFailedId);
            QVERIFY2(e.message().contains(QStringLiteral("Details: No address of the online music database is set (\"server/liveApiUrl\" in the settings file)")),
                     qPrintable(e.message()));
        }
        QCOMPARE(ServerApiCall::_lastRequestTimestamp.load(), before);
    }

    // Before a lookup the user reads why the service was not reached: with no address set, that
    // none is set, the setting and the settings file; otherwise the caller's message.
    void accessErrorSaysWhatHappened()
    {
        QString const help = QStringLiteral("help/server-access-error-en.txt");
        {
            // The inner block ends this logger before the second half creates its own, so the
            // events of the two cases do not mix.
            BufferedLogger logger;
            ServerApiCall::logAccessError(0x83e8d6ee, help);
            LogEvent const error = logger.lastError();
            QCOMPARE(error.id(), ServerApiCall::noApiUrlErrorId);
            QCOMPARE(error.arguments().value(0).toString(), QStringLiteral("server/liveApiUrl"));
            QCOMPARE(error.arguments().value(1).toString(), QDir::toNativeSeparators(Settings::filePath()));
            QCOMPARE(error.arguments().value(2).toString(), help);
            QString const text = error.message();
            QVERIFY2(text.startsWith(QStringLiteral("No address of the online music database is set: enter it as "
                                                    "\"server/liveApiUrl\" in the settings file ")),
                     qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("<a href='%1'>").arg(help)));
            // The caller's message is replaced, not joined, by the one about the missing address.
            QVERIFY(!logger.containsId(0x83e8d6ee));
        }
        // With a real address set, the same call logs the caller's own id, with the help file as
        // its only argument.
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QStringLiteral("https://live.example.org/api.php"));
        BufferedLogger logger;
        ServerApiCall::logAccessError(0x83e8d6ee, help);
        QCOMPARE(logger.lastError().id(), 0x83e8d6eeu);
        QCOMPARE(logger.lastError().arguments(), QList<QVariant>{help});
    }
};

BRINDLE_TEST(TestServerApiCall)
#include "TestServerApiCall.moc"
