#pragma once

#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryRegistry.h"
#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtTest/QtTest>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

// What the library tests share: settings of the program's defaults and the state of folders.
namespace LibraryTestUtil {

// The program's defaults under an empty user document, the registry read again, English texts.
inline void resetSettings()
{
    QLocale const english(QLocale::English, QLocale::UnitedStates);
    UiString::createTranslations_E(english, english);
    {
        QMutexLocker locker(&Settings::_mutex);
        Settings::_cache.clear();
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(BrindletuneAppSettings::defaultsFile);
        Settings::settings()
            = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
    }
    MusicLibraryRegistry::rebuild();
}

// Every file below the folder (links not followed), relative path to the MD5 of its content.
inline QMap<QString, QByteArray> treeState(QString const& folder)
{
    QMap<QString, QByteArray> state;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        QFile file(path);
        QByteArray hash = "unreadable";
        if (file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
        state.insert(QDir(folder).relativeFilePath(path), hash);
    }
    return state;
}

// Set in the child process that runs a test in a mount namespace of its own.
inline char const privateMountsVariable[] = "BRINDLETUNE_TEST_PRIVATE_MOUNTS";

// Whether this process runs in the mount namespace of its own that runInPrivateMountNamespace made.
inline bool inPrivateMountNamespace()
{
    return qEnvironmentVariableIsSet(privateMountsVariable);
}

// Runs the test function (with its data row, "function:row") of the test class again in a child
// process with a mount namespace of its own, so that it can mount a file system for the library
// that nothing else sees; skips where that is not permitted.
inline void runInPrivateMountNamespace(QString const& testClass, QString const& functionAndRow)
{
    if (!TestSupport::runningAsRoot())
        QSKIP("needs root rights to mount a file system in a mount namespace of its own");
    QString const unshare = TestSupport::findProgram(QStringLiteral("unshare"));
    if (unshare.isEmpty() || TestSupport::findProgram(QStringLiteral("mount")).isEmpty())
        QSKIP("needs unshare and mount (util-linux)");
    QStringList const isolated{QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private")};
    TestSupport::ProgramRun const probe = TestSupport::runProgram(unshare, isolated + QStringList{QStringLiteral("true")});
    if (!probe.succeeded())
        QSKIP(qPrintable(QStringLiteral("no mount namespace of its own here: %1").arg(QString::fromLocal8Bit(probe.err).trimmed())));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(privateMountsVariable), QStringLiteral("1"));
    // The parent process checks for leaks on the same paths; the child's tracer would need its own rerun.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(unshare, isolated + QStringList{QCoreApplication::applicationFilePath(), testClass, functionAndRow});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(240000));
    QByteArray const output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QString const function = functionAndRow.section(QLatin1Char(':'), 0, 0);
    QVERIFY2(output.contains(QStringLiteral("PASS   : %1::%2(").arg(testClass, function).toUtf8()), output.constData());
}

// A small tmpfs mounted on a folder while the object lives (in a mount namespace of its own).
struct SmallFileSystem
{
    QString path;
    bool mount(QString const& folder, QString const& size = QStringLiteral("2m"))
    {
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                        QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder})
            != 0)
            return false;
        path = folder;
        return true;
    }
    ~SmallFileSystem()
    {
        if (!path.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {path});
    }
};

} // namespace LibraryTestUtil
