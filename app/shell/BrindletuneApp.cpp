#include "app/shell/BrindletuneApp.h"

#include "app/library/pages/InterruptedRelocationQuestion.h"
#include "app/library/pages/StartupWizard.h"

#include "app/editors/TagEditorWidgetEventFilter.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/ModelDataProvider.h"
#include "app/settings/SettingsDialog.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/CommonActionCode.h"
#include "app/shell/FileActions.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/StagedFileCommit.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/StreamLogger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/StyleIcons.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutexLocker>
#include <QtCore/QStandardPaths>
#include <QtCore/QSysInfo>
#include <QtCore/QTranslator>
#include <QtGui/QFontDatabase>
#include <QtGui/QPalette>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

BrindletuneApp::BrindletuneApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

BrindletuneApp::~BrindletuneApp() = default;

bool BrindletuneApp::hasArg(int argc, char** argv, QString const& arg)
{
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == arg)
            return true;
    }
    return false;
}

static QString appDataPath(QString const& relativePath)
{
    return FileSystem::joinPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), relativePath);
}

QString BrindletuneApp::logFile()
{
    return Static::constant([] {
        QString const stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
        return appDataPath(QStringLiteral("log/%1.txt").arg(stamp));
    });
}

QString BrindletuneApp::lastBrowsingPath()
{
    QString const path = FileSystem::cleanPath(Settings::stringValue(lastBrowsingPathSetting));
    if (!path.isEmpty() && FileSystem::isDir(path))
        return path;
    // A new account may have no music folder yet: a folder dialog started in a missing folder
    // offers nothing to choose, so it starts in the home folder then.
    QString const music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return FileSystem::isDir(music) ? music : QDir::homePath();
}

void BrindletuneApp::storeLastBrowsingPath(QString const& folder)
{
    Settings::setValue(lastBrowsingPathSetting, folder);
    // A failure is not reported: the folder is remembered for this run all the same.
    trySaveConfigFile();
}

int BrindletuneApp::compileTimeYear()
{
    static char const date[] = __DATE__; // "Mmm dd yyyy"
    return QString::fromLatin1(date).right(4).toInt();
}

QString BrindletuneApp::uiFontFamily(QString const& productVersion)
{
#ifdef Q_OS_WIN
    QVersionNumber const version = QVersionNumber::fromString(productVersion);
    return version < QVersionNumber(11) ? QStringLiteral("Segoe UI") : QStringLiteral("Segoe UI Variable");
#else
    Q_UNUSED(productVersion)
    QString const family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return family.isEmpty() ? QStringLiteral("DejaVu Sans") : family;
#endif
}

QString BrindletuneApp::globalStyleSheet(QString const& baseColor, QString const& gridColor)
{
    QString sheet = QStringLiteral(
        "QGroupBox {font-weight: bold;}"
        "QTableView QTableCornerButton::section {background-color: $baseColor;border: none;"
        "border-bottom: 1px solid $hGradient;border-right: 1px solid $vGradient;}"
        "QHeaderView {background-color: $baseColor;}"
        "QHeaderView::section {background-color: $baseColor;padding: 4px;border: none;}"
        "QHeaderView::section:hover {background-color: #d9ebf9;}"
        "QHeaderView::section:horizontal {border-bottom: 1px solid $gridColor;border-right: 1px solid $vGradient;}"
        "QHeaderView::section:vertical {border-bottom: 1px solid $hGradient;border-right: 1px solid $gridColor;}");
    QString const hGradient =
        QStringLiteral("qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 %1, stop: 1 %2)").arg(baseColor, gridColor);
    QString const vGradient =
        QStringLiteral("qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 %1, stop: 1 %2)").arg(baseColor, gridColor);
    sheet.replace(QStringLiteral("$baseColor"), baseColor);
    sheet.replace(QStringLiteral("$gridColor"), gridColor);
    sheet.replace(QStringLiteral("$hGradient"), hGradient);
    sheet.replace(QStringLiteral("$vGradient"), vGradient);
    return sheet;
}

void BrindletuneApp::setGlobalGuiStyles()
{
    QFont font(uiFontFamily(QSysInfo::productVersion()), 9);
    QApplication::setFont(font);

    QString const baseColor = QApplication::palette().color(QPalette::Base).name();
    QStyleOption option;
    option.palette = QApplication::palette();
    QRgb const grid = QRgb(QApplication::style()->styleHint(QStyle::SH_Table_GridLineColor, &option, nullptr));
    QString const gridColor = QColor::fromRgb(grid).name();
    qApp->setStyleSheet(globalStyleSheet(baseColor, gridColor));
}

// Q_INIT_RESOURCE declares its function in the enclosing namespace, so it stays at file scope.
static void initResourceTrees()
{
    Q_INIT_RESOURCE(basalkit);
    Q_INIT_RESOURCE(facetkit);
    Q_INIT_RESOURCE(quillkit);
    Q_INIT_RESOURCE(brindletune_app);
}

void BrindletuneApp::registerResources()
{
    initResourceTrees();
}

void BrindletuneApp::loadUserSettings(QString const& configFile)
{
    if (!FileSystem::exists(configFile))
        return;
    BufferedLogger loadLogger;
    try {
        Settings::load_E(configFile);
        return;
    } catch (Exception const&) {
        Logger::logWarning(settingsLoadFailedId, {QDir::toNativeSeparators(configFile)});
    }
    // The file would be overwritten by the first save of the settings: keep what the user had.
    QString const stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    QString const copy = FileSystem::joinPath(FileSystem::parentDirPath(configFile),
                                              QStringLiteral("settings-unreadable-%1.xml").arg(stamp));
    if (QFile::exists(copy) || QFile::copy(configFile, copy))
        Logger::logInfo(settingsCopyKeptId, {QDir::toNativeSeparators(copy)});
    else
        Logger::logWarning(settingsCopyFailedId, {QDir::toNativeSeparators(configFile)});
    LogMessageDialog::showDialog(&loadLogger, nullptr);
}

int BrindletuneApp::run(QStringList const& arguments)
{
    QApplication::setApplicationName(appName);
    QApplication::setApplicationVersion(appVersion);
    QApplication::setOrganizationDomain(appWebsite);
    QGuiApplication::setDesktopFileName(desktopFileName);
    if (auto* app = qobject_cast<BrindletuneApp*>(qApp))
        app->useTestserver = arguments.contains(useTestserverArg);

    int exitCode = 0;
    // Keeps every event of the run; shown when start-up or the event loop fails.
    BufferedLogger startupLogger;
    try {
        QString const log = logFile();
        QString const logDir = FileSystem::parentDirPath(log);
        if (!FileSystem::isDir(logDir))
            FileSystem::createDir_E(logDir);
        auto* fileLogger = new FileLogger(qApp);
        fileLogger->open(log);
        fileLogger->setEnabled(true);
        if (arguments.contains(stdoutLoggingArg))
            (new ConsoleLogger(qApp))->setEnabled(true);

        registerResources();
        if (!IconProvider::_iconRootPaths.contains(QStringLiteral(":/icons")))
            IconProvider::_iconRootPaths.append(QStringLiteral(":/icons"));
        StyleIcons::install();
        QApplication::setWindowIcon(IconProvider::icon("appIcon"));
        // What start-up logs before the user's language is known is logged in English.
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);

        {
            QMutexLocker lock(&Settings::_mutex);
            Settings::_cache.clear();
            Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(defaultsFile);
        }
        QString const config = configFile();
        QString const configDir = FileSystem::parentDirPath(config);
        if (!FileSystem::isDir(configDir))
            FileSystem::createDir_E(configDir);
        loadUserSettings(config);
        // Saves that were killed while they moved a file's bytes in place are rolled back.
        StagedFileCommit::recoverInterruptedSaves();

        QLocale const locale = guiLocale();
        // Built again only for a language that picks other texts: the tables are the largest part
        // of start-up, and the C locale (no language) picks the English ones.
        bool const englishTexts = locale == english || locale.language() == QLocale::C
                                  || locale.language() == QLocale::AnyLanguage;
        if (!englishTexts)
            UiString::createTranslations_E(locale, english);
        ModelDataProvider::setUiLocale(locale);
        if (locale.language() != QLocale::English && locale.language() != QLocale::C) {
            auto* translator = new QTranslator(qApp);
            if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QStringLiteral(":/translations")))
                QApplication::installTranslator(translator);
            else
                Logger::logInfo(noQtTranslationId, {locale.name()});
        }

        setGlobalGuiStyles();
        TagEditorWidgetEventFilter::instance()->install();
        // A relocation of a library that was killed is finished or put back, so that the library's
        // root names the folder that holds its files; a record the start does not act on is put
        // to the user, in the user's language, before the window shows.
        InterruptedRelocationQuestion::askAtStart(config);

        AppMainWindow* window = AppMainWindow::instance();
        // The hint after a load names the automatic tagger's command.
        AudioFileHandler::setAutoTaggerAction(FileActions::autoTaggerAction());
        // Yes to the internet-access question opens the settings at that page.
        CommonActionCode::internetAccessPageOpener = [](QWidget*, QString const& pageId) {
            SettingsDialog::openFromCommand(pageId);
        };
        // The first start runs the start-up wizard, which marks the first start done whether it is
        // finished or canceled; no version check is made on that start.
        bool const firstStart = Settings::boolValue(firstStartSetting);
        window->showMaximized();
        Logger::logInfo(startedId, {appName, appVersion});
        QCoreApplication::processEvents();
        if (firstStart) {
            StartupWizard wizard(window);
            IUserPrompt::instance()->exec(&wizard);
        } else {
            CommonActionCode::runVersionCheck(false);
        }

        exitCode = QApplication::exec();
        if (exitCode != 0)
            Logger::logError(stoppingWithExitCodeId, {appName, appVersion, exitCode});
        else
            Logger::logInfo(stoppedId, {appName, appVersion});
    } catch (Exception const&) {
        LogMessageDialog::showDialog(&startupLogger, nullptr);
        exitCode = 1;
    }
    return exitCode;
}
