/*
 * Calls static functions of the shell directly and compares their results with fixed values,
 * mostly from data tables; no main window or dialog is opened. Several of the functions read the
 * global settings, so init() puts the defaults and an empty user document back before each test,
 * and a test may change settings without undoing it. The font, the style sheet and HOME are
 * outside that reset.
 */
#include "tests/support/TestSupport.h"

#include "app/shell/AboutDialog.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/common/LegalInfoDialog.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtTest/QtTest>

// The shell's pure functions: window sizes, the style sheet, the licence-agreement sections and
// the settings it reads.
class TestShellFunctions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
    }

    // Qt Test calls this before each data row as well. The cache is cleared last, so that no value
    // read from the previous documents is answered again.
    void init()
    {
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(BrindletuneApp::defaultsFile);
        Settings::settings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
        Settings::_cache.clear();
    }

    // The expected window is three quarters of the screen, kept within 1200 to 1920 wide and 800
    // to 1350 high. Full HD gives 1440 x 810 unchanged; 4K would give 2880 x 1620 and is cut to
    // the upper bounds. 1602 x 1402 gives 1201.5 x 1051.5, which fixes the rounding. An empty
    // QSize is -1 x -1 and ends at the lower bounds.
    void firstStartSize_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::newRow("full hd") << QSize(1920, 1080) << QSize(1440, 810);
        QTest::newRow("4k clamped down") << QSize(3840, 2160) << QSize(1920, 1350);
        QTest::newRow("720p clamped up") << QSize(1280, 720) << QSize(1200, 800);
        QTest::newRow("laptop") << QSize(1366, 768) << QSize(1200, 800);
        QTest::newRow("half rounds up") << QSize(1602, 1402) << QSize(1202, 1052);
        QTest::newRow("no screen") << QSize() << QSize(1200, 800);
    }
    void firstStartSize()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QCOMPARE(AppMainWindow::firstStartSize(screen), window);
    }

    // Here it is half the screen, within 320 x 240 and 1920 x 1080: 600 x 400 would give 300 x 200
    // and is raised to the minimum.
    void aboutSizeHint_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("hint");
        QTest::newRow("720p") << QSize(1280, 720) << QSize(640, 360);
        QTest::newRow("4k") << QSize(3840, 2160) << QSize(1920, 1080);
        QTest::newRow("tiny") << QSize(600, 400) << QSize(320, 240);
        QTest::newRow("8k bounded") << QSize(7680, 4320) << QSize(1920, 1080);
        QTest::newRow("no screen") << QSize() << QSize(320, 240);
    }
    void aboutSizeHint()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, hint);
        QCOMPARE(AboutDialog::sizeHintForScreen(screen), hint);
    }

    // An empty path means a web link. Other links are looked up below ":/licenses/", with percent
    // escapes decoded, so "%2D" becomes a hyphen. The upper-case "HTTP" row shows that the
    // scheme's case does not matter.
    void licenseLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("path");
        QTest::newRow("web") << "https://www.qt.io" << QString();
        QTest::newRow("plain web") << "HTTP://example.org/x" << QString();
        QTest::newRow("relative") << "lgpl/lgpl-3.0.txt" << ":/licenses/lgpl/lgpl-3.0.txt";
        QTest::newRow("encoded") << "eula/eula%2Den.txt" << ":/licenses/eula/eula-en.txt";
    }
    void licenseLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, path);
        QCOMPARE(AboutDialog::licensePath(QUrl(link)), path);
    }

    // Every link of the credits lists and of the box itself opens a licence text that exists.
    void everyLicenseLinkExists_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("en") << "en";
        QTest::newRow("de") << "de";
    }
    void everyLicenseLinkExists()
    {
        QFETCH(QString, code);
        QString const html = AboutDialog::html(code);
        QVERIFY(html.contains(QStringLiteral("<ul>")));
        QVERIFY(html.contains(QStringLiteral("eula/eula-%1.txt").arg(code)));
        QVERIFY(html.contains(QStringLiteral("privacy-policy/privacy-policy-%1.txt").arg(code)));
        QRegularExpression const href(QStringLiteral("href='([^']*)'"));
        int local = 0;
        for (auto it = href.globalMatch(html); it.hasNext();) {
            QUrl const url(it.next().captured(1));
            QString const path = AboutDialog::licensePath(url);
            // A link without a licence path has to be a web address, so it needs a host.
            if (path.isEmpty()) {
                QVERIFY2(url.isValid() && !url.host().isEmpty(), qPrintable(url.toString()));
                continue;
            }
            ++local;
            QVERIFY2(QFile::exists(path), qPrintable(path));
        }
        // If the pattern stopped matching the markup, the loop would check nothing and pass; this
        // count prevents that.
        QVERIFY(local > 5);
    }

    // Without credits for the language the box still builds, without the list.
    void foreignLanguageHasNoCredits()
    {
        QString const html = AboutDialog::html(QStringLiteral("fr"));
        QVERIFY(!html.contains(QStringLiteral("<ul>")));
        QVERIFY(!QFile::exists(AboutDialog::licensePath(QUrl(QStringLiteral("eula/eula-fr.txt")))));
    }

    // A heading is a number, a dot and a title, and may be indented. "7.1 More" does not end
    // section 7: its own line is dropped, but "Still seven." stays in the text. Blank lines
    // between paragraphs are kept, those at the ends are not. Section 0 is what stands before the
    // first heading.
    void eulaSection_data()
    {
        QTest::addColumn<QString>("agreement");
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("text");
        QString const agreement = QStringLiteral("Title\n\n1. Scope\nOne.\n\n7. Websites\n\nFirst line.\n\nSecond line.\n\n"
                                                 "7.1 More\nStill seven.\n  8. Warranty\nNone.\n");
        QTest::newRow("section 7") << agreement << 7 << "First line.\n\nSecond line.\n\nStill seven.";
        QTest::newRow("section 1") << agreement << 1 << "One.";
        QTest::newRow("indented heading") << agreement << 8 << "None.";
        QTest::newRow("no such section") << agreement << 9 << "";
        QTest::newRow("preamble is section 0") << agreement << 0 << "Title";
        // An empty section gives the same empty text as a missing one, so a caller cannot tell
        // them apart.
        QTest::newRow("empty section") << "6. A\n7. B\n\n8. C\nx" << 7 << "";
    }
    void eulaSection()
    {
        QFETCH(QString, agreement);
        QFETCH(int, section);
        QFETCH(QString, text);
        QCOMPARE(LegalInfoDialog::eulaSection(agreement, section), text);
    }

    // The program's own agreements give section 7 its subject in both languages.
    void shippedEulaSection7()
    {
        // The agreement is chosen by the locale setting at the time of the call, so each call
        // follows its own change of the setting.
        Settings::setValue(BrindletuneApp::guiLocaleSetting, QStringLiteral("de_DE"));
        QString const german = LegalInfoDialog::readEulaSection_E(7);
        Settings::setValue(BrindletuneApp::guiLocaleSetting, QStringLiteral("en_US"));
        QString const english = LegalInfoDialog::readEulaSection_E(7);
        QVERIFY(!german.isEmpty());
        QVERIFY(!english.isEmpty());
        QVERIFY(german != english);
        QVERIFY(english.contains(QStringLiteral("website"), Qt::CaseInsensitive));
        Settings::setValue(BrindletuneApp::guiLocaleSetting, QStringLiteral("fr_FR"));
        // A language without an agreement throws; it does not fall back to another language.
        QVERIFY_EXCEPTION_THROWN(LegalInfoDialog::readEulaSection_E(7), Exception);
    }

    void styleSheet()
    {
        QString const sheet = BrindletuneApp::globalStyleSheet(QStringLiteral("#202020"), QStringLiteral("#505050"));
        // A dollar sign left in the sheet would be a placeholder that no colour has replaced.
        QVERIFY(!sheet.contains(QLatin1Char('$')));
        QVERIFY(sheet.startsWith(QStringLiteral("QGroupBox {font-weight: bold;}")));
        QVERIFY(sheet.contains(QStringLiteral("QHeaderView::section:hover {background-color: #d9ebf9;}")));
        QVERIFY(sheet.contains(QStringLiteral("QHeaderView {background-color: #202020;}")));
        QVERIFY(sheet.contains(QStringLiteral(
            "QHeaderView::section:horizontal {border-bottom: 1px solid #505050;border-right: 1px solid "
            "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #202020, stop: 1 #505050);}")));
        QVERIFY(sheet.contains(QStringLiteral(
            "QHeaderView::section:vertical {border-bottom: 1px solid "
            "qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 #202020, stop: 1 #505050);border-right: 1px solid #505050;}")));
    }

    void font()
    {
        BrindletuneApp::setGlobalGuiStyles();
        QCOMPARE(QApplication::font().pointSize(), 9);
        QVERIFY(!QApplication::font().family().isEmpty());
        QVERIFY(qApp->styleSheet().contains(QApplication::palette().color(QPalette::Base).name()));
        // The style sheet belongs to the whole application and init() does not reset it, so it is
        // removed here for the tests that follow.
        qApp->setStyleSheet(QString());
    }

    void relatedFileSuffixes()
    {
        QCOMPARE(BrindletuneApp::relatedFileSuffixes(),
                 (QStringList{"jpg", "jpeg", "png", "txt", "m3u"}));
        // The list the user emptied is one empty entry.
        Settings::removeChilds(QStringLiteral("relatedFiles"));
        // Splitting an empty string gives one empty entry, but the result has to be a list with no
        // entries.
        Settings::setValue(BrindletuneApp::relatedFileSuffixesSetting, QString());
        QCOMPARE(BrindletuneApp::relatedFileSuffixes(), QStringList());
        // Now neither document knows the setting. The cache has to go too, or the last call could
        // be answered from the value read just before.
        Settings::defaultSettings() = QDomDocument();
        Settings::settings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
        Settings::_cache.clear();
        QCOMPARE(BrindletuneApp::relatedFileSuffixes(), QStringList());
    }

    void guiLocale()
    {
        // With the defaults alone, the locale is the one Qt uses by default.
        QCOMPARE(BrindletuneApp::guiLocale(), QLocale());
        Settings::setValue(BrindletuneApp::guiLocaleSetting, QStringLiteral("de_DE"));
        QCOMPARE(BrindletuneApp::guiLocale().language(), QLocale::German);
    }

    // The folder last browsed while it exists; else the music folder, or the home folder of an
    // account that has none yet.
    void lastBrowsingPath()
    {
        QByteArray const oldHome = qgetenv("HOME");
        QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());
        QString const music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        // The fallback to the home folder can be tested only while the music folder does not
        // exist.
        QVERIFY(!QFileInfo::exists(music));
        QCOMPARE(BrindletuneApp::lastBrowsingPath(), QDir::homePath());
        QVERIFY(QDir().mkpath(music));
        QCOMPARE(BrindletuneApp::lastBrowsingPath(), music);
        QTemporaryDir dir;
        Settings::setValue(BrindletuneApp::lastBrowsingPathSetting, dir.path());
        QCOMPARE(BrindletuneApp::lastBrowsingPath(), dir.path());
        // This folder was never created, so the stored path has to be passed over.
        Settings::setValue(BrindletuneApp::lastBrowsingPathSetting, dir.path() + QStringLiteral("/gone"));
        QCOMPARE(BrindletuneApp::lastBrowsingPath(), music);
        // HOME counts for the whole process, so the old value goes back for later tests.
        qputenv("HOME", oldHome);
    }

    void compileTimeYear()
    {
        // Only a lower bound is possible, as the year moves on with later builds.
        QVERIFY(BrindletuneApp::compileTimeYear() >= 2024);
    }
};

BRINDLE_TEST(TestShellFunctions)
#include "TestShellFunctions.moc"
