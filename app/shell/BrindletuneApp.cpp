#include "app/shell/BrindletuneApp.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/xml/Settings.h"

#include <QtCore/QDateTime>
#include <QtCore/QStandardPaths>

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

QString BrindletuneApp::configFile()
{
    return appDataPath(QStringLiteral("config/settings.xml"));
}

QLocale BrindletuneApp::guiLocale()
{
    QString const name = Settings::stringValue(guiLocaleSetting);
    return name.isEmpty() ? QLocale() : QLocale(name);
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
