#include "tests/support/TestSupport.h"

#include "app/shell/BrindletuneApp.h"
#include "tests/support/ProgramRun.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtNetwork/QTcpServer>
#include <QtTest/QtTest>
#include <QtXml/QDomDocument>

namespace {

// The keys of the desktop entry's group, as written.
QMap<QString, QString> desktopEntry(QString const& path)
{
    QMap<QString, QString> keys;
    QString const text = QString::fromUtf8(TestSupport::readFile(path));
    bool inGroup = false;
    for (QString const& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        int const equals = line.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

// A loopback port that nothing listens on: a connection to it is refused at once.
quint16 refusingPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 1;
    quint16 const port = probe.serverPort();
    probe.close();
    return port;
}

// appstreamcli validate of the file. With the network, its checks fetch every address the file
// names, here through a proxy on this machine that refuses every connection: nothing leaves the
// machine, no check waits on a server, and every address counts as unreachable, as on a machine
// without an outside route.
TestSupport::ProgramRun validateMetainfo(QString const& path, bool network)
{
    QProcessEnvironment env = TestSupport::peerEnvironment();
    QString const proxy = QStringLiteral("http://127.0.0.1:%1").arg(refusingPort());
    for (char const* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ftp_proxy", "all_proxy", "ALL_PROXY"})
        env.insert(QString::fromLatin1(name), proxy);
    env.remove(QStringLiteral("no_proxy"));
    env.remove(QStringLiteral("NO_PROXY"));
    QStringList arguments{QStringLiteral("validate")};
    if (!network)
        arguments << QStringLiteral("--no-net");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("appstreamcli"), arguments << path);
    TestSupport::ProgramRun run;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    else
        process.kill();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

// The program installs as a desktop program of a Linux system: `cmake --install` of this build
// into a folder of its own puts the program, its icon in every size the resources hold, its
// desktop entry and its AppStream metainfo where a desktop looks for them; Debian's validators
// accept both files, and the installed program starts.
class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir prefix;

    QString installed(QString const& relativePath) const { return prefix.filePath(relativePath); }

private slots:
    void initTestCase()
    {
        QVERIFY(prefix.isValid());
        QString const cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        QVERIFY(!cmake.isEmpty());
        TestSupport::ProgramRun const install = TestSupport::runProgram(
            cmake, {QStringLiteral("--install"), TestSupport::binaryPath(), QStringLiteral("--prefix"), prefix.path()});
        QVERIFY2(install.succeeded(), install.err.constData());
    }

    void programStarts()
    {
        QString const program = installed(QStringLiteral("bin/brindletune"));
        QVERIFY(QFileInfo(program).isExecutable());
        QTemporaryDir home;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home.path());
        process.start(program, {QStringLiteral("--version")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(),
                 QStringLiteral("%1 %2\n").arg(BrindletuneApp::appName, BrindletuneApp::appVersion).toUtf8());
    }

    // One picture per size of the program's icon in the resources, at that size, named as the
    // desktop entry names its icon.
    void iconsInEverySize()
    {
        QStringList const sides = QDir(QStringLiteral(":/icons/appIcon")).entryList({QStringLiteral("*.png")});
        QVERIFY(sides.size() >= 4);
        for (QString const& name : sides) {
            int const side = QFileInfo(name).baseName().toInt();
            QString const path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png")
                                               .arg(side)
                                               .arg(BrindletuneApp::desktopFileName));
            QImage const picture(path);
            QVERIFY2(!picture.isNull(), qPrintable(path));
            QCOMPARE(picture.size(), QSize(side, side));
        }
        QStringList others;
        QDirIterator it(installed(QStringLiteral("share/icons")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            others << it.next();
        QCOMPARE(others.size(), sides.size());
    }

    void desktopEntryIsValid()
    {
        QString const path =
            installed(QStringLiteral("share/applications/%1.desktop").arg(BrindletuneApp::desktopFileName));
        TestSupport::ProgramRun const check = TestSupport::runProgram(QStringLiteral("desktop-file-validate"), {path});
        QVERIFY2(check.succeeded() && check.out.isEmpty(), (check.out + check.err).constData());
        QMap<QString, QString> const keys = desktopEntry(path);
        QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(keys.value(QStringLiteral("Exec")), QStringLiteral("brindletune"));
        QCOMPARE(keys.value(QStringLiteral("Icon")), BrindletuneApp::desktopFileName);
        QCOMPARE(keys.value(QStringLiteral("Categories")), QStringLiteral("Audio;AudioVideo;Qt;"));
        // On X11 the window's class (WM_CLASS) is the application's name: a desktop matches the
        // window to this entry and its icon by it.
        QCOMPARE(keys.value(QStringLiteral("StartupWMClass")), BrindletuneApp::appName);
        QCOMPARE(keys.value(QStringLiteral("Name")), BrindletuneApp::appName);
        for (char const* key : {"Name[de]", "Comment[de]", "Comment"})
            QVERIFY2(!keys.value(QString::fromLatin1(key)).isEmpty(), key);
        QVERIFY(keys.value(QStringLiteral("Comment[de]")) != keys.value(QStringLiteral("Comment")));
    }

    // Valid with the validator's network checks and without them: the file names no address that
    // does not exist (no homepage or screenshot until the project has real ones). The same file
    // with an address added fails the network checks, so they did run.
    void metainfoIsValid_data()
    {
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("address");
        QTest::newRow("without the network") << false << QString();
        QTest::newRow("with the network") << true << QString();
        QTest::newRow("with the network, a homepage added") << true << QStringLiteral("https://brindletune.example");
    }

    void metainfoIsValid()
    {
        QFETCH(bool, network);
        QFETCH(QString, address);
        QString path =
            installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(BrindletuneApp::desktopFileName));
        QDomDocument document;
        QVERIFY(document.setContent(TestSupport::readFile(path)));
        QDomElement root = document.documentElement();
        QVERIFY(root.elementsByTagName(QStringLiteral("url")).isEmpty());
        QVERIFY(root.elementsByTagName(QStringLiteral("screenshots")).isEmpty());
        QTemporaryDir changed;
        if (!address.isEmpty()) {
            QDomElement url = document.createElement(QStringLiteral("url"));
            url.setAttribute(QStringLiteral("type"), QStringLiteral("homepage"));
            url.appendChild(document.createTextNode(address));
            root.insertAfter(url, root.firstChildElement(QStringLiteral("provides")));
            path = changed.filePath(QFileInfo(path).fileName());
            TestSupport::writeFile(path, document.toByteArray(2));
        }
        TestSupport::ProgramRun const check = validateMetainfo(path, network);
        if (!address.isEmpty()) {
            QVERIFY2(!check.succeeded() && check.out.contains("url-not-reachable"), (check.out + check.err).constData());
            return;
        }
        QVERIFY2(check.succeeded(), (check.out + check.err).constData());
        QCOMPARE(root.firstChildElement(QStringLiteral("id")).text(), BrindletuneApp::desktopFileName);
        QCOMPARE(root.firstChildElement(QStringLiteral("launchable")).text(),
                 BrindletuneApp::desktopFileName + QStringLiteral(".desktop"));
        QCOMPARE(root.firstChildElement(QStringLiteral("releases")).firstChildElement(QStringLiteral("release")).attribute(
                     QStringLiteral("version")),
                 BrindletuneApp::appVersion);
        QStringList summaries;
        for (QDomElement summary = root.firstChildElement(QStringLiteral("summary")); !summary.isNull();
             summary = summary.nextSiblingElement(QStringLiteral("summary")))
            summaries << summary.attribute(QStringLiteral("xml:lang"), QStringLiteral("en"));
        QCOMPARE(summaries, (QStringList{QStringLiteral("en"), QStringLiteral("de")}));
    }
};

BRINDLE_TEST(TestInstall)
#include "TestInstall.moc"
