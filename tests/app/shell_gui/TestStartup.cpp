#include "tests/support/TestSupport.h"

#include "app/library/LibraryRelocationJournal.h"
#include "app/library/pages/InterruptedRelocationQuestion.h"
#include "app/library/pages/StartupWizard.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowCommandBars.h"
#include "app/shell/AppMainWindowDocks.h"
#include "app/shell/BrindletuneApp.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "facetkit/ribbon/RibbonBar.h"
#include "facetkit/ribbon/RibbonPage.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

namespace {

// A run of the program's start-up in this process, in a home folder of its own. While the event
// loop runs, the driver is called every few milliseconds until the loop ends.
struct StartupRun
{
    QTemporaryDir home;
    ScriptedUserPrompt prompt;
    QString config;
    bool windowExistedAtFirstDialog = true;

    StartupRun()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        QCoreApplication::setApplicationName(BrindletuneApp::appName);
        config = BrindletuneApp::configFile();
        prompt.dialogHandler = [this](QDialog* dialog) {
            if (prompt.requestsOf(QStringLiteral("exec")).size() == 1)
                windowExistedAtFirstDialog = AppMainWindow::exists();
            // The start-up wizard of a first start is canceled, which marks the first start done.
            if (qobject_cast<StartupWizard*>(dialog)) {
                prompt.buttonAnswers.enqueue(QMessageBox::Yes);
                dialog->reject();
                return dialog->result();
            }
            return 1;
        };
    }

    void writeConfig(QByteArray const& bytes)
    {
        QDir().mkpath(QFileInfo(config).path());
        TestSupport::writeFile(config, bytes);
    }

    int run(std::function<void()> const& driver, QStringList const& arguments = {})
    {
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, driver);
        timer.start();
        return BrindletuneApp::run(QStringList{QStringLiteral("brindletune")} + arguments);
    }

    QString logText() const
    {
        return QString::fromUtf8(TestSupport::readFile(BrindletuneApp::logFile()));
    }
};

QByteArray settingsWithLocale(QString const& locale)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"3.4.11\"><locale>%1</locale></settings>\n")
        .arg(locale)
        .toUtf8();
}

// A start-up with a settings file that cannot be read: the box comes before the window, the run
// goes on with the defaults, a copy of the file is kept; an event loop ending with a code returns
// it.
void checkStartWithUnreadableSettings(QByteArray const& contents)
{
    StartupRun startup;
    startup.writeConfig(contents);
    int const code = startup.run([] {
        if (AppMainWindow::exists())
            qApp->exit(3);
    });
    QCOMPARE(code, 3);
    QList<ScriptedUserPrompt::Request> const dialogs = startup.prompt.requestsOf(QStringLiteral("exec"));
    // The log first, before the window; then the defaults make it a first start.
    QCOMPARE(dialogs.size(), 2);
    QCOMPARE(dialogs.first().dialogClass, QStringLiteral("LogMessageDialog"));
    QCOMPARE(dialogs.last().dialogClass, QStringLiteral("StartupWizard"));
    QVERIFY(!startup.windowExistedAtFirstDialog);
    // The defaults hold: English, ribbon.
    QVERIFY(AppMainWindow::instance()->commandBars()->ribbonBar());
    QCOMPARE(AppMainWindow::instance()->commandBars()->ribbonBar()->page(0)->title(), QStringLiteral("File"));
    QString const log = startup.logText();
    QVERIFY2(log.contains(QStringLiteral("[20f41137] [WARNING] Failed to load the settings file ")), qPrintable(log.left(4000)));
    QVERIFY(log.contains(QStringLiteral("[7ff5536d] [ERROR] Stopping Brindletune version 3.4.11 with exit code 3.")));
    QStringList const copies =
        QDir(QFileInfo(startup.config).path()).entryList({QStringLiteral("settings-unreadable-*.xml")});
    QCOMPARE(copies.size(), 1);
    QVERIFY(log.contains(copies.first()));
    QVERIFY(TestSupport::readFile(QFileInfo(startup.config).path() + QLatin1Char('/') + copies.first()) == contents);
    QCOMPARE(QApplication::font().pointSize(), 9);
    QVERIFY(!qApp->styleSheet().isEmpty());
    QVERIFY(!QApplication::windowIcon().availableSizes().isEmpty());
}

} // namespace

class TestStartupBrokenSettings : public QObject
{
    Q_OBJECT

private slots:
    void run() { checkStartWithUnreadableSettings("<settings><locale>de_DE</loc"); }
};

// A settings file nested far deeper than any the program writes, which every later save of the
// settings would have had to walk, is refused when it is read.
class TestStartupDeepSettings : public QObject
{
    Q_OBJECT

private slots:
    void run()
    {
        checkStartWithUnreadableSettings("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"3.4.11\">" +
                                         QByteArray("<a>").repeated(10000) + QByteArray("</a>").repeated(10000) +
                                         "</settings>\n");
    }
};

// A German user interface: Qt's own texts in German, the window in German; closing the window
// ends the run with 0 and saves the window's state, and the start-up wizard marks the first start
// done.
class TestStartupGerman : public QObject
{
    Q_OBJECT

private slots:
    void run()
    {
        StartupRun startup;
        startup.writeConfig(settingsWithLocale(QStringLiteral("de_DE")));
        bool wasMaximized = false;
        int const code = startup.run([&wasMaximized] {
            if (!AppMainWindow::exists())
                return;
            AppMainWindow* window = AppMainWindow::instance();
            if (window->isVisible()) {
                wasMaximized = window->isMaximized();
                window->close();
            } else {
                qApp->exit(0);
            }
        });
        QCOMPARE(code, 0);
        // A settings file without "firstStart": the start-up wizard runs, over the window.
        QList<ScriptedUserPrompt::Request> const dialogs = startup.prompt.requestsOf(QStringLiteral("exec"));
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first().dialogClass, QStringLiteral("StartupWizard"));
        QVERIFY(startup.windowExistedAtFirstDialog);
        QVERIFY(wasMaximized);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
        QCOMPARE(AppMainWindow::instance()->commandBars()->ribbonBar()->page(0)->title(), QStringLiteral("Datei"));
        QVERIFY(startup.logText().contains(QStringLiteral("[2fe52668] [INFO] ")));
        Settings::settings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
        Settings::_cache.clear();
        Settings::load_E(startup.config);
        QVERIFY(!Settings::boolValue(BrindletuneApp::firstStartSetting));
        QVERIFY(!Settings::stringValue(AppMainWindow::windowGeometrySetting).isEmpty());
        QVERIFY(!Settings::stringValue(AppMainWindow::windowStateSetting).isEmpty());
    }
};

// A start after the first: no start-up wizard (and, with internet access off, no version check).
// The running program names its desktop entry, the one the install puts in place.
class TestStartupAfterFirst : public QObject
{
    Q_OBJECT

private slots:
    void run()
    {
        StartupRun startup;
        startup.writeConfig("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"3.4.11\">"
                            "<firstStart>false</firstStart><internetAccess>false</internetAccess></settings>\n");
        bool shown = false;
        int const code = startup.run([&shown] {
            if (!AppMainWindow::exists() || !AppMainWindow::instance()->isVisible())
                return;
            shown = true;
            qApp->exit(0);
        });
        QCOMPARE(code, 0);
        QVERIFY(shown);
        QVERIFY(startup.prompt.requests.isEmpty());
        QCOMPARE(QGuiApplication::desktopFileName(), BrindletuneApp::desktopFileName);
    }
};

// A start after the first whose window was never closed (no saved window state, no address of the
// service): the docks as at the first start, not Qt's own layout with the program log and the
// search results sharing the table's height; with the built-in placeholder the version check asks
// nothing and logs where to set the address, as plain text, without markup.
class TestStartupWithoutWindowState : public QObject
{
    Q_OBJECT

private slots:
    void run()
    {
        StartupRun startup;
        startup.writeConfig("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"3.4.11\">"
                            "<firstStart>false</firstStart><internetAccess>true</internetAccess>"
                            "<versionCheck>true</versionCheck></settings>\n");
        QElapsedTimer clock;
        clock.start();
        bool logDockShown = true;
        bool resultsDockShown = true;
        bool tagEditorShown = false;
        int const code = startup.run([&] {
            if (clock.elapsed() > 30000)
                qApp->exit(9);
            if (!AppMainWindow::exists() || !AppMainWindow::instance()->isVisible())
                return;
            if (!startup.logText().contains(QStringLiteral("[ebf2ac3d]")))
                return;
            AppMainWindowDocks* docks = AppMainWindow::instance()->docks();
            logDockShown = docks->logDock()->isVisible();
            resultsDockShown = docks->findReplaceDock()->isVisible();
            tagEditorShown = docks->tagEditorDock()->isVisible();
            qApp->exit(0);
        });
        QCOMPARE(code, 0);
        QVERIFY(!logDockShown);
        QVERIFY(!resultsDockShown);
        QVERIFY(tagEditorShown);

        QString const log = startup.logText();
        // One message says that no address is set and where to set it; its link is plain text.
        QVERIFY2(log.contains(QStringLiteral("[ebf2ac3d] [ERROR] No address of the online music database is set: enter "
                                             "it as \"server/liveApiUrl\" in the settings file ")),
                 qPrintable(log));
        // Nothing was asked: no failed call and no failed check besides that one message.
        QVERIFY2(!log.contains(QStringLiteral("[e998cb2c]")) && !log.contains(QStringLiteral("[2ea1bf92]")),
                 qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral(" while the program is closed. This support article (")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("<a ")) && !log.contains(QStringLiteral("</")), qPrintable(log));
    }
};

// A language without Qt texts is logged and the run goes on.
class TestStartupFrench : public QObject
{
    Q_OBJECT

private slots:
    void run()
    {
        StartupRun startup;
        startup.writeConfig(settingsWithLocale(QStringLiteral("fr_FR")));
        int const code = startup.run([] {
            if (AppMainWindow::exists())
                qApp->exit(0);
        });
        QCOMPARE(code, 0);
        QVERIFY(startup.logText().contains(
            QStringLiteral("[ca3f1081] [INFO] No Qt translation file for locale fr_FR available.")));
    }
};

// A step that fails (a file where the settings folder belongs) shows the run's log and ends the
// run with 1, without a window.
class TestStartupFailure : public QObject
{
    Q_OBJECT

private slots:
    void run()
    {
        StartupRun startup;
        QString const folder = QFileInfo(startup.config).path();
        QDir().mkpath(QFileInfo(folder).path());
        TestSupport::writeFile(folder, "not a folder");
        int const code = startup.run([] { qApp->exit(5); });
        QCOMPARE(code, 1);
        QList<ScriptedUserPrompt::Request> const dialogs = startup.prompt.requestsOf(QStringLiteral("exec"));
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first().dialogClass, QStringLiteral("LogMessageDialog"));
        QVERIFY(!AppMainWindow::exists());
        QVERIFY(startup.logText().contains(QStringLiteral("[bcd351a7]")));
    }
};

// A relocation that was killed with the content in its detour folder is finished at the next
// start, before the window shows: the settings name the new root and the log says so.
class TestStartupFinishesARelocation : public QObject
{
    Q_OBJECT

private slots:
    void run()
    {
        StartupRun startup;
        QString const music = startup.home.filePath(QStringLiteral("music"));
        QString const oldRoot = music + QStringLiteral("/lib");
        QString const newRoot = oldRoot + QStringLiteral("/Sorted");
        QString const detour = music + QStringLiteral("/0123456789abcdef0123456789abcdef");
        QDir().mkpath(detour + QStringLiteral("/Artists"));
        TestSupport::writeFile(detour + QStringLiteral("/Artists/song.mp3"), "music");
        startup.writeConfig(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"3.4.11\">"
                                           "<firstStart>false</firstStart><internetAccess>false</internetAccess>"
                                           "<libraries><library><id>1</id><type>fs</type><name>Mine</name>"
                                           "<rootPath>%1</rootPath></library><nextId>2</nextId></libraries></settings>\n")
                                .arg(oldRoot)
                                .toUtf8());
        LibraryRelocationJournal::Record record;
        record.libraryId = 1;
        record.oldRoot = oldRoot;
        record.newRoot = newRoot;
        record.strategy = LibraryRelocationThread::Strategy::Nested;
        record.detour = detour;
        record.step = LibraryRelocationJournal::Step::Detoured;
        LibraryRelocationJournal::write_E(LibraryRelocationJournal::pathBeside(startup.config), record);
        int const code = startup.run([] {
            if (AppMainWindow::exists() && AppMainWindow::instance()->isVisible())
                qApp->exit(0);
        });
        QCOMPARE(code, 0);
        QCOMPARE(TestSupport::readFile(newRoot + QStringLiteral("/Artists/song.mp3")), QByteArray("music"));
        QVERIFY(!QFileInfo::exists(detour));
        QVERIFY(!QFileInfo::exists(LibraryRelocationJournal::pathBeside(startup.config)));
        QVERIFY(QString::fromUtf8(TestSupport::readFile(startup.config)).contains(QStringLiteral("<rootPath>%1</rootPath>").arg(newRoot)));
        QVERIFY2(startup.logText().contains(QStringLiteral("[810441f4] [INFO] The relocation of the destination folder \"Mine\"")),
                 qPrintable(startup.logText()));
    }
};

// A relocation record the start does not act on is put to the user, in the user's language:
// nothing moves until the answer, and the answer is carried out.
class TestStartupAsksAboutARelocation : public QObject
{
    Q_OBJECT

private slots:
    void run_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QString>("answer");
        QTest::newRow("one folder twice, decided later") << "en" << "sameFolder" << "later";
        QTest::newRow("one folder twice, discarded") << "en" << "sameFolder" << "discard";
        QTest::newRow("one folder twice, in German") << "de" << "sameFolder" << "later";
        QTest::newRow("another root, finished") << "en" << "foreignRoot" << "finish";
    }

    void run()
    {
        QFETCH(QString, locale);
        QFETCH(QString, journal);
        QFETCH(QString, answer);
        StartupRun startup;
        QString const music = startup.home.filePath(QStringLiteral("music"));
        QString const root = music + QStringLiteral("/lib");
        QString const other = music + QStringLiteral("/other");
        QDir().mkpath(root);
        QDir().mkpath(other);
        TestSupport::writeFile(root + QStringLiteral("/song.mp3"), "music");
        TestSupport::writeFile(other + QStringLiteral("/tune.mp3"), "tune");
        startup.writeConfig(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"3.4.11\">"
                                           "<locale>%2</locale><firstStart>false</firstStart><internetAccess>false</internetAccess>"
                                           "<libraries><library><id>1</id><type>fs</type><name>Mine</name>"
                                           "<rootPath>%1</rootPath></library><nextId>2</nextId></libraries></settings>\n")
                                .arg(root, locale)
                                .toUtf8());
        LibraryRelocationJournal::Record record;
        record.libraryId = 1;
        record.oldRoot = journal == QLatin1String("foreignRoot") ? other : root;
        record.newRoot = root;
        record.strategy = LibraryRelocationThread::Strategy::EntryByEntry;
        QString const path = LibraryRelocationJournal::pathBeside(startup.config);
        LibraryRelocationJournal::write_E(path, record);
        QString text;
        QStringList buttons;
        startup.prompt.dialogHandler = [&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (!box || box->windowTitle() != UiString(InterruptedRelocationQuestion::titleId).toString(true))
                return 1;
            text = box->text() + QLatin1Char('\n') + box->informativeText();
            for (QAbstractButton* button : box->buttons())
                buttons << button->objectName();
            if (auto* chosen = box->findChild<QPushButton*>(answer))
                chosen->click();
            return box->result();
        };
        int const code = startup.run([] {
            if (AppMainWindow::exists() && AppMainWindow::instance()->isVisible())
                qApp->exit(0);
        });
        QCOMPARE(code, 0);
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
        QVERIFY2(text.contains(locale == QLatin1String("de") ? QStringLiteral("Zielordners „Mine“") : QStringLiteral("destination folder \"Mine\"")),
                 qPrintable(text));
        QStringList expected{QStringLiteral("discard"), QStringLiteral("later")};
        if (journal == QLatin1String("foreignRoot"))
            expected = QStringList{QStringLiteral("finish")} + expected;
        buttons.sort();
        expected.sort();
        QCOMPARE(buttons, expected);
        QCOMPARE(QFileInfo::exists(path), answer == QLatin1String("later"));
        QCOMPARE(TestSupport::readFile(root + QStringLiteral("/song.mp3")), QByteArray("music"));
        // Only the chosen finish moves anything.
        bool const moved = answer == QLatin1String("finish");
        QCOMPARE(TestSupport::readFile(root + QStringLiteral("/tune.mp3")), moved ? QByteArray("tune") : QByteArray());
        QCOMPARE(QFileInfo::exists(other + QStringLiteral("/tune.mp3")), !moved);
        QVERIFY(QString::fromUtf8(TestSupport::readFile(startup.config)).contains(QStringLiteral("<rootPath>%1</rootPath>").arg(root)));
    }
};

BRINDLE_TEST(TestStartupBrokenSettings)
BRINDLE_TEST(TestStartupDeepSettings)
BRINDLE_TEST(TestStartupGerman)
BRINDLE_TEST(TestStartupFrench)
BRINDLE_TEST(TestStartupAfterFirst)
BRINDLE_TEST(TestStartupWithoutWindowState)
BRINDLE_TEST(TestStartupFailure)
BRINDLE_TEST(TestStartupFinishesARelocation)
BRINDLE_TEST(TestStartupAsksAboutARelocation)
#include "TestStartup.moc"
