#include "tests/support/TestSupport.h"

#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/xml/Settings.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// The one save of the settings document that every command and page uses.
class TestBrindletuneAppSettings : public QObject
{
    Q_OBJECT

    static int errorsWithId(BufferedLogger const& logger, unsigned int id)
    {
        int count = 0;
        for (LogEvent const& event : logger.events())
            count += event.id() == id && event.type() == MessageType::Error ? 1 : 0;
        return count;
    }

private slots:
    void cleanup() { Settings::remove(QStringLiteral("test/savedValue")); }

    // A missing folder is made first; nothing is logged.
    void savesIntoANewFolder()
    {
        QTemporaryDir home;
        QString const path = home.filePath(QStringLiteral("config/more/settings.xml"));
        Settings::setValue(QStringLiteral("test/savedValue"), QStringLiteral("Quarry"));
        BufferedLogger logger;
        QVERIFY(BrindletuneAppSettings::saveSettingsFile(path, 0x5afe0001));
        QVERIFY(logger.events().isEmpty());
        QVERIFY(TestSupport::readFile(path).contains("Quarry"));
    }

    // A file where the folder should be: false, and the caller's error is logged once.
    void failureIsLoggedWithTheCallersId()
    {
        QTemporaryDir home;
        QString const blocker = home.filePath(QStringLiteral("config"));
        TestSupport::writeFile(blocker, "not a folder");
        BufferedLogger logger;
        QVERIFY(!BrindletuneAppSettings::saveSettingsFile(blocker + QStringLiteral("/settings.xml"), 0x5afe0002));
        QCOMPARE(errorsWithId(logger, 0x5afe0002), 1);
        QCOMPARE(TestSupport::readFile(blocker), QByteArray("not a folder"));
    }

    // The related-file suffixes leave out empty entries (an emptied list is one empty entry).
    void relatedFileSuffixes()
    {
        QString const key = BrindletuneAppSettings::relatedFileSuffixesSetting;
        QDomDocument const before = Settings::copyOfSettings();
        Settings::removeChilds(QStringLiteral("relatedFiles"));
        Settings::setValue(key, QStringLiteral("jpg"), 0);
        Settings::setValue(key, QString(), 1);
        Settings::setValue(key, QStringLiteral("cue"), 2);
        QStringList const suffixes = BrindletuneAppSettings::relatedFileSuffixes();
        Settings::replaceSettings(before);
        QCOMPARE(suffixes, (QStringList{QStringLiteral("jpg"), QStringLiteral("cue")}));
    }
};

BRINDLE_TEST(TestBrindletuneAppSettings)
#include "TestBrindletuneAppSettings.moc"
