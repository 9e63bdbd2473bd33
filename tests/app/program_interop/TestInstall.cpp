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
        QCOMPARE(keys.value(QStringLiteral("Name")), BrindletuneApp::appName);
        for (char const* key : {"Name[de]", "Comment[de]", "Comment"})
            QVERIFY2(!keys.value(QString::fromLatin1(key)).isEmpty(), key);
        QVERIFY(keys.value(QStringLiteral("Comment[de]")) != keys.value(QStringLiteral("Comment")));
    }

    void metainfoIsValid()
    {
        QString const path =
            installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(BrindletuneApp::desktopFileName));
        TestSupport::ProgramRun const check =
            TestSupport::runProgram(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), path});
        QVERIFY2(check.succeeded(), (check.out + check.err).constData());
        QDomDocument document;
        QVERIFY(document.setContent(TestSupport::readFile(path)));
        QDomElement const root = document.documentElement();
        QCOMPARE(root.firstChildElement(QStringLiteral("id")).text(), BrindletuneApp::desktopFileName);
        QCOMPARE(root.firstChildElement(QStringLiteral("launchable")).text(),
                 BrindletuneApp::desktopFileName + QStringLiteral(".desktop"));
        QCOMPARE(root.firstChildElement(QStringLiteral("releases")).firstChildElement(QStringLiteral("release")).attribute(
                     QStringLiteral("version")),
                 BrindletuneApp::appVersion);
        QDomElement const screenshot =
            root.firstChildElement(QStringLiteral("screenshots")).firstChildElement(QStringLiteral("screenshot"));
        QStringList captions;
        for (QDomElement caption = screenshot.firstChildElement(QStringLiteral("caption")); !caption.isNull();
             caption = caption.nextSiblingElement(QStringLiteral("caption")))
            captions << caption.attribute(QStringLiteral("xml:lang"), QStringLiteral("en"));
        QCOMPARE(captions, (QStringList{QStringLiteral("en"), QStringLiteral("de")}));
    }
};

BRINDLE_TEST(TestInstall)
#include "TestInstall.moc"
