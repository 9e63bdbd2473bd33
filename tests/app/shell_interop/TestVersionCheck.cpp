/*
 * Tests the check for a newer version against a loopback service: when it runs unasked, what it
 * logs, shows and stores, and how the user's own command differs. The first class calls the check
 * directly; its init() pins the clock, resets service and settings and makes a new prompt, and
 * cleanup() takes the prompt, the page hook and the pinned clock away again. Outcomes are
 * recognised by the ids of logged events, and dialogs by the text of their labels. The second
 * class starts the whole program with a prepared settings file and watches it from a timer until
 * it can be closed.
 */
#include "tests/support/TestSupport.h"

#include "app/server/ServerApiCall.h"
#include "app/shell/AppMenuActions.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/CommonActionCode.h"
#include "basalkit/common/DateTimeUtil.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtCore/QJsonArray>
#include <QtWidgets/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtTest/QtTest>

#include <functional>

namespace {

// A day number, in the unit in which the last check is stored. It is 64 bits wide because init()
// multiplies it into milliseconds, which would overflow an int.
qint64 const checkDay = 20500;

// Text that is not valid JSON gives an empty object and no error.
QJsonObject answerWith(QByteArray const& json)
{
    return QJsonDocument::fromJson(json).object();
}

// The arguments of the last event with the id, or nothing.
QList<QVariant> lastArgumentsOf(BufferedLogger const& logger, unsigned int id)
{
    QList<LogEvent> const events = logger.events();
    // Searching from the end finds the latest event first. With an empty log the index starts at
    // -1 and the loop is skipped.
    for (int i = events.size() - 1; i >= 0; --i) {
        if (events.at(i).id() == id)
            return events.at(i).arguments();
    }
    // Callers read the result with value(), which gives an invalid QVariant for a missing entry,
    // so a missing event fails a comparison and does not crash.
    return {};
}

} // namespace

// The check for a newer version against the loopback service, in a home folder of its own.
class TestVersionCheck : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    LoopbackServer server;
    // Made anew by init() and deleted by cleanup(), so neither requests nor unused answers pass
    // from one test to another.
    ScriptedUserPrompt* prompt = nullptr;
    // One entry for each dialog, with the texts of its labels joined by line breaks.
    QStringList shownTexts;

private slots:
    void initTestCase()
    {
        // Must come before configFile() is asked for, so that settings are written to the
        // temporary home.
        qputenv("HOME", home.path().toLocal8Bit());
        QVERIFY(QDir().mkpath(QFileInfo(BrindletuneApp::configFile()).path()));
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        // These are set by hand because this class calls the check directly and not through
        // BrindletuneApp::run().
        QCoreApplication::setApplicationVersion(BrindletuneApp::appVersion);
        QCoreApplication::setOrganizationDomain(BrindletuneApp::appWebsite);
        QString const failure = server.start();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
    }

    void init()
    {
        server.resetApi();
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
        Settings::setValue(BrindletuneApp::internetAccessSetting, true);
        Settings::setValue(BrindletuneApp::versionCheckSetting, true);
        Settings::setValue(BrindletuneApp::guiLocaleSetting, QStringLiteral("en_US"));
        // Without the setting its value reads as 0, the state of a program that has never checked.
        Settings::remove(BrindletuneApp::lastVersionCheckSetting);
        // Noon of the fixed day: 20500 * 86400000 + 43200000 = 1771243200000 milliseconds. From
        // the middle of the day, a shift of some hours either way still gives day 20500.
        DateTimeUtil::pinClock(checkDay * 86400000 + 12 * 3600000);
        shownTexts.clear();
        prompt = new ScriptedUserPrompt;
        // What a shown message dialog says in its labels.
        prompt->dialogHandler = [this](QDialog* dialog) {
            QStringList texts;
            for (QLabel const* label : dialog->findChildren<QLabel*>())
                texts << label->text();
            shownTexts << texts.join(QLatin1Char('\n'));
            return int(QMessageBox::Ok);
        };
    }

    // This runs after a failed test too, so a hook that refers to a test's local variable, or a
    // pinned clock, cannot reach the next one.
    void cleanup()
    {
        delete prompt;
        prompt = nullptr;
        CommonActionCode::internetAccessPageOpener = nullptr;
        DateTimeUtil::unpinClock();
    }

    void cleanupTestCase() { server.stop(); }

    // Each row describes one unasked check. A daysSinceLast of -1 leaves the setting out, and an
    // outcomeId of 0 means that no outcome is looked for.
    void automatic_data()
    {
        QTest::addColumn<bool>("internetAccess");
        QTest::addColumn<bool>("versionCheck");
        QTest::addColumn<int>("daysSinceLast");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<uint>("outcomeId");
        QTest::addColumn<bool>("shown");
        QByteArray const current = R"({"document": "version-current.xml"})";
        QByteArray const newer = R"({"document": "version-newer.xml"})";
        // This row and the next mark the limit: with day 20494 stored no check is due on day
        // 20500, with day 20493 it is.
        QTest::newRow("six days after the last") << true << true << 6 << current << false << 0u << false;
        QTest::newRow("seven days, up to date") << true << true << 7 << current << true << 0x2e70a30au << false;
        QTest::newRow("never checked") << true << true << -1 << current << true << 0x2e70a30au << false;
        QTest::newRow("newer") << true << true << 30 << newer << true << 0xc31ce124u << true;
        // An answer without version attributes ends with the same event as an up-to-date one.
        QTest::newRow("no version attributes") << true << true << 7
                                               << QByteArray(R"({"document": "version-without-attributes.xml"})")
                                               << true << 0x2e70a30au << false;
        // The failure is logged but not shown, since the user did not ask for this check.
        QTest::newRow("server down") << true << true << 7 << QByteArray(R"({"mode": "status", "status": 503})")
                                     << true << 0x2ea1bf92u << false;
        // In this row and the next the check is long due and a newer version waits, so just the
        // setting that is off can hold it back.
        QTest::newRow("internet access off") << false << true << 30 << newer << false << 0u << false;
        QTest::newRow("check off") << true << false << 30 << newer << false << 0u << false;
    }

    void automatic()
    {
        QFETCH(bool, internetAccess);
        QFETCH(bool, versionCheck);
        QFETCH(int, daysSinceLast);
        QFETCH(QByteArray, answer);
        QFETCH(bool, asks);
        QFETCH(uint, outcomeId);
        QFETCH(bool, shown);
        Settings::setValue(BrindletuneApp::internetAccessSetting, internetAccess);
        Settings::setValue(BrindletuneApp::versionCheckSetting, versionCheck);
        if (daysSinceLast >= 0)
            Settings::setValue(BrindletuneApp::lastVersionCheckSetting, int(checkDay - daysSinceLast));
        server.setBehaviour(QStringLiteral("74008092"), answerWith(answer));
        // The logger has to exist before the check runs, or it would miss the events.
        BufferedLogger logger;

        CommonActionCode::runVersionCheck(false);

        QCOMPARE(server.apiRequests().size(), asks ? 1 : 0);
        // This event marks that a request is made, so it must be absent when nothing is asked.
        QCOMPARE(logger.containsId(0xb97cd368), asks);
        if (outcomeId)
            QVERIFY(logger.containsId(outcomeId));
        QCOMPARE(prompt->requestsOf(QStringLiteral("exec")).size(), shown ? 1 : 0);
        QVERIFY(prompt->requestsOf(QStringLiteral("message")).isEmpty());
        // A check that asks stores today, even when the service fails. Otherwise the old day
        // stays: 20494 for six days ago, or 0 if none was stored.
        int const expectedDay = asks ? int(checkDay) : daysSinceLast >= 0 ? int(checkDay - daysSinceLast) : 0;
        QCOMPARE(Settings::intValue(BrindletuneApp::lastVersionCheckSetting), expectedDay);
        // The file is read back, because the value in memory alone would not outlast the program.
        if (asks) {
            // The day is saved with the settings.
            QDomDocument const saved = XmlUtil::createDocumentFromFile_E(BrindletuneApp::configFile());
            QCOMPARE(saved.documentElement().firstChildElement(BrindletuneApp::lastVersionCheckSetting).text(),
                     QString::number(checkDay));
        }
    }

    // Unlike the automatic rows, each outcome here is shown, including up to date.
    void userInitiated_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<uint>("outcomeId");
        QTest::newRow("up to date") << QByteArray(R"({"document": "version-current.xml"})") << 0x2e70a30au;
        QTest::newRow("newer") << QByteArray(R"({"document": "version-newer.xml"})") << 0xc31ce124u;
        // A service that keeps the caller waiting has to end in the same failure event as one that
        // answers with an error.
        QTest::newRow("server down") << QByteArray(R"({"mode": "stall", "stall": 6000})") << 0x2ea1bf92u;
        QTest::newRow("server error with markup") << QByteArray(R"({"document": "status-markup-error.xml"})")
                                                  << 0x2ea1bf92u;
    }

    void userInitiated()
    {
        QFETCH(QByteArray, answer);
        QFETCH(uint, outcomeId);
        // Checked yesterday: the command asks all the same.
        Settings::setValue(BrindletuneApp::lastVersionCheckSetting, int(checkDay - 1));
        server.setBehaviour(QStringLiteral("74008092"), answerWith(answer));
        BufferedLogger logger;

        QObject owner;
        (new AppMenuActions(&owner))->updateActions();
        // trigger() does nothing on a disabled action, so the state is checked first; otherwise a
        // failure would look like a missing request.
        QVERIFY(AppMenuActions::checkForUpdatesAction()->isEnabled());
        AppMenuActions::checkForUpdatesAction()->trigger();

        QCOMPARE(server.apiRequests().size(), 1);
        QVERIFY(logger.containsId(outcomeId));
        // Exactly one dialog, whatever the outcome.
        QCOMPARE(shownTexts.size(), 1);
        QCOMPARE(Settings::intValue(BrindletuneApp::lastVersionCheckSetting), int(checkDay));
        // What the service says is shown as text, never as markup.
        QVERIFY2(!shownTexts.first().contains(QStringLiteral("<b>click")), qPrintable(shownTexts.first()));
        // When the service cannot help, the message names the website as the other place to look.
        if (outcomeId == 0x2ea1bf92u)
            QVERIFY(shownTexts.first().contains(BrindletuneApp::appWebsite));
    }

    // With the built-in placeholder address (none set), nothing is asked and one error says that
    // no address is set and where to set it, shown when the user asked, as the lookups say it.
    void placeholderAddress_data()
    {
        QTest::addColumn<bool>("userInitiated");
        QTest::newRow("automatic") << false;
        QTest::newRow("user-initiated") << true;
    }
    void placeholderAddress()
    {
        QFETCH(bool, userInitiated);
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
        QVERIFY(!ServerApiCall::hasApiUrl());
        // A newer version is ready on the server, so a request sent by mistake would have
        // something to report.
        server.setBehaviour(QStringLiteral("74008092"), answerWith(R"({"document": "version-newer.xml"})"));
        BufferedLogger logger;

        CommonActionCode::runVersionCheck(userInitiated);

        QCOMPARE(server.apiRequests().size(), 0);
        // All errors are gathered, so a second one fails the comparison too. The ids are in
        // hexadecimal, as they are written in the code, which makes a failure easier to read.
        QStringList errors;
        for (LogEvent const& event : logger.events()) {
            if (event.type() == MessageType::Error)
                errors << QString::number(event.id(), 16);
        }
        QCOMPARE(errors, QStringList{QString::number(ServerApiCall::noApiUrlErrorId, 16)});
        // The first argument names the setting that has to be filled in.
        QCOMPARE(lastArgumentsOf(logger, ServerApiCall::noApiUrlErrorId).value(0).toString(),
                 ServerApiCall::liveApiUrlSetting);
        QCOMPARE(shownTexts.size(), userInitiated ? 1 : 0);
        if (userInitiated) {
            QVERIFY2(shownTexts.first().contains(ServerApiCall::liveApiUrlSetting), qPrintable(shownTexts.first()));
            // The cause is a missing setting, so here the message must not send the user to the
            // website.
            QVERIFY(!shownTexts.first().contains(BrindletuneApp::appWebsite));
        }
        // The day is stored although no request was made.
        QCOMPARE(Settings::intValue(BrindletuneApp::lastVersionCheckSetting), int(checkDay));
    }

    // Both rows expect the same day from the same answer, written in the manner of each language.
    void releaseDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::newRow("English") << "en_US" << "March 14, 2027";
        QTest::newRow("German") << "de_DE" << "14. März 2027";
    }

    void releaseDate()
    {
        QFETCH(QString, locale);
        QFETCH(QString, date);
        // The date follows the program's own language setting, which init() puts back to en_US for
        // the next test.
        Settings::setValue(BrindletuneApp::guiLocaleSetting, locale);
        server.setBehaviour(QStringLiteral("74008092"), answerWith(R"({"document": "version-newer.xml"})"));
        BufferedLogger logger;
        CommonActionCode::runVersionCheck(true);
        // The arguments compared are the running version at 1, the offered one at 2 and the
        // formatted date at 3.
        QList<QVariant> const arguments = lastArgumentsOf(logger, 0xc31ce124);
        QCOMPARE(arguments.value(1).toString(), BrindletuneApp::appVersion);
        QCOMPARE(arguments.value(2).toString(), QStringLiteral("3.5.0"));
        QCOMPARE(arguments.value(3).toString(), date);
    }

    // The automatic check stays silent when internet access is off, whereas the user's command
    // asks and, on Yes, opens the settings page. No request is sent even then.
    void internetAccessOffAsks()
    {
        Settings::setValue(BrindletuneApp::internetAccessSetting, false);
        QStringList opened;
        // The hook refers to a local list; cleanup() clears it, also when a comparison below
        // returns early.
        CommonActionCode::internetAccessPageOpener = [&opened](QWidget*, QString const& page) { opened << page; };
        prompt->buttonAnswers.enqueue(QMessageBox::Yes);
        CommonActionCode::runVersionCheck(true);
        QList<ScriptedUserPrompt::Request> const asked = prompt->requestsOf(QStringLiteral("message"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, UiString(0x76559428).toString(true));
        QCOMPARE(opened, QStringList{QStringLiteral("internetAccess")});
        QCOMPARE(server.apiRequests().size(), 0);
        QVERIFY(prompt->requestsOf(QStringLiteral("exec")).isEmpty());
    }

    void failedSaveIsLogged()
    {
        // A folder where the settings file belongs cannot be replaced by the file.
        QString const config = BrindletuneApp::configFile();
        // The file has to go first, because mkpath() cannot make a folder where a file stands. The
        // inner folder keeps the outer one from being empty, so it cannot simply give way to the
        // file.
        QFile::remove(config);
        QVERIFY(QDir().mkpath(config + QStringLiteral("/blocked")));
        BufferedLogger logger;
        CommonActionCode::runVersionCheck(false);
        // Removed before the comparisons, as a failing one would return and leave the blocked path
        // to later tests.
        QDir(config).removeRecursively();
        QCOMPARE(server.apiRequests().size(), 1);
        QVERIFY(logger.containsId(0xf2a57aa8));
        // The failed save does not undo the check: the new day still holds in memory.
        QCOMPARE(Settings::intValue(BrindletuneApp::lastVersionCheckSetting), int(checkDay));
    }
};

// A start that is not the first runs the automatic check once the window is shown, here against
// the loopback service.
class TestStartupVersionCheck : public QObject
{
    Q_OBJECT

private slots:
    void laterStart()
    {
        QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());
        LoopbackServer server;
        QString const failure = server.start();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        ScriptedUserPrompt prompt;
        QCoreApplication::setApplicationName(BrindletuneApp::appName);
        QString const config = BrindletuneApp::configFile();
        QVERIFY(QDir().mkpath(QFileInfo(config).path()));
        // The settings describe a later start and hold no day of a last check, so a check is due.
        // The %1 takes the address of the loopback service.
        TestSupport::writeFile(config, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"3.4.11\">"
                                                      "<locale>en_US</locale><firstStart>false</firstStart>"
                                                      "<server><liveApiUrl>%1</liveApiUrl></server></settings>\n")
                                           .arg(server.apiUrl())
                                           .toUtf8());
        // run() returns only when the program ends, so the timer is started before it and does its
        // watching inside the program's event loop.
        QTimer timer;
        timer.setInterval(20);
        // -1 stands for not counted yet; the number is taken once, on the first tick after the day
        // is stored.
        int requests = -1;
        connect(&timer, &QTimer::timeout, [&server, &requests] {
            // Once the check has stored its day: an exit during its wait would end that wait too.
            if (!AppMainWindow::exists() || Settings::intValue(BrindletuneApp::lastVersionCheckSetting) == 0)
                return;
            if (requests == -1)
                requests = server.apiRequests().size();
            // Closing and leaving happen on separate ticks: one closes the window, and a later one
            // that finds it hidden ends the event loop with code 0.
            if (AppMainWindow::instance()->isVisible())
                AppMainWindow::instance()->close();
            else
                qApp->exit(0);
        });
        timer.start();
        QCOMPARE(BrindletuneApp::run({QStringLiteral("brindletune")}), 0);
        // If the count is wrong, the program's log is printed with the failure.
        QVERIFY2(requests == 1, TestSupport::readFile(BrindletuneApp::logFile()).constData());
        // The clock is not pinned here, so the stored day is the real one and can only be tested
        // for being set.
        QVERIFY(Settings::intValue(BrindletuneApp::lastVersionCheckSetting) > 0);
        // An automatic check that finds the version current shows nothing.
        QVERIFY(prompt.requestsOf(QStringLiteral("exec")).isEmpty());
    }
};

BRINDLE_TEST(TestVersionCheck)
BRINDLE_TEST(TestStartupVersionCheck)
#include "TestVersionCheck.moc"
