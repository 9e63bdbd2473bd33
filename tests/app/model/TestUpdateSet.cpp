/*
 * Checks how update sets are parsed, printed, referenced and stored, by putting raw values at
 * settings paths and comparing what UpdateSet reads and writes there. The settings document, its
 * cache and the map of sets are static and shared by the whole process, so they are reset before
 * each test. The defaults document is loaded once and stays, which lets a test read a path it
 * never set. A test that writes set entries by hand has to reload the map before it asks for them.
 */
#include "app/model/UpdateSet.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/TagItemType.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// Wraps a tag item type as a key of updateTypes, whose keys also cover data that is no tag item,
// such as filePath or audioBitrate.
ModelDataType tag(TagItemType type)
{
    return ModelDataType::tagItem(int(type));
}

void resetSettings()
{
    Settings::settings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
    // The cache has to go together with the document, or a value read in an earlier test could
    // still be answered from it.
    Settings::_cache.clear();
    // Comes last because the map is rebuilt from the settings; run earlier, it would keep the sets
    // of the previous test.
    UpdateSet::reloadUpdateSetMap();
}

// readUpdateTypes takes a settings path, not the text itself, so the text is stored first and its
// path is returned. A second call overwrites the first.
QString data(QString const& text)
{
    Settings::setValue(QStringLiteral("test/set/data"), text);
    return QStringLiteral("test/set/data");
}

} // namespace

// The update-set strings, references and ids in the settings.
class TestUpdateSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fixes the language, since builtInSet compares a name in English.
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(QStringLiteral(":/settings/defaults.xml"));
    }

    void init() { resetSettings(); }

    void readsUpdateTypes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // Of four pieces only title:1 survives. The empty one, the unknown name and artist without
        // a colon are dropped without spoiling the rest.
        QTest::newRow("skips what it cannot read") << "title:1,,nosuchname:3,artist" << "title:1";
        QTest::newRow("any case, aliases") << "TITLE:3,albumartistsort:1,_path:1" << "albumArtistSortName:1,title:3,filePath:1";
        // A colon followed by something unreadable counts as 0, while a missing colon drops the
        // piece.
        QTest::newRow("no number is 0") << "title:x" << "title:0";
        QTest::newRow("no range check") << "title:7" << "title:7";
        QTest::newRow("the later entry wins") << "title:1,title:3" << "title:3";
        // The order is not alphabetical: by name, audioBitrate would come second, not last.
        QTest::newRow("order of data types") << "artwork:2,title:1,audioBitrate:1,fileName:3"
                                             << "artwork:2,title:1,fileName:3,audioBitrate:1";
        QTest::newRow("empty") << "" << "";
        // A piece with two colons is dropped whole; it is not cut down to title:1.
        QTest::newRow("three pieces") << "title:1:2" << "";
    }

    void readsUpdateTypes()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        UpdateSet set;
        set.readUpdateTypes(data(text));
        QCOMPARE(set.updateTypesString(), written);
        set.writeUpdateTypes(QStringLiteral("out"));
        QCOMPARE(Settings::stringValue(QStringLiteral("out")), written);
    }

    void builtInSet()
    {
        UpdateSet const& all = UpdateSet::updateAllSet();
        QCOMPARE(all.id, 0);
        QCOMPARE(all.name, QStringLiteral("Update all tags"));
        QVERIFY(all.updateTypes.isEmpty());
        QCOMPARE(UpdateSet::updateSetMap().keys(), QList<int>{0});
    }

    void defaultReferences()
    {
        // The test sets neither of these paths, so both answers rest on the defaults document: one
        // names the built-in set, the other spells out its update types and therefore has no id,
        // shown as -1.
        QCOMPARE(UpdateSet::readFromSettings(QStringLiteral("identification/updateSet")), UpdateSet::updateAllSet());
        UpdateSet const capitalization = UpdateSet::readFromSettings(QStringLiteral("identification/capitalization/updateSet"));
        QCOMPARE(capitalization.id, -1);
        QCOMPARE(capitalization.updateTypesString(), QStringLiteral("album:0,albumArtist:0,artist:0,title:0"));
    }

    void references()
    {
        Settings::setValue(QStringLiteral("ref/type"), 0);
        // With type 0 the data is an id. No set has id 7, so the built-in set is returned.
        Settings::setValue(QStringLiteral("ref/data"), 7);
        QCOMPARE(UpdateSet::readFromSettings(QStringLiteral("ref")), UpdateSet::updateAllSet());
        Settings::setValue(QStringLiteral("ref/type"), 5);
        QCOMPARE(UpdateSet::readFromSettings(QStringLiteral("ref")), UpdateSet::updateAllSet());

        UpdateSet inline_;
        inline_.updateTypes = {{tag(TagItemType::Title), UpdateType::UpdateAlways}, {tag(TagItemType::Artwork), UpdateType::UpdateIfBetter}};
        // This set was never stored under an id, so the reference has to carry its contents: type
        // 1 and the update types as text.
        UpdateSet::writeToSettings(inline_, QStringLiteral("ref"));
        QCOMPARE(Settings::stringValue(QStringLiteral("ref/type")), QStringLiteral("1"));
        QCOMPARE(Settings::stringValue(QStringLiteral("ref/data")), QStringLiteral("artwork:2,title:1"));
        UpdateSet const read = UpdateSet::readFromSettings(QStringLiteral("ref"));
        QCOMPARE(read, inline_);
        QVERIFY(read.name.isEmpty());

        UpdateSet named(3, QStringLiteral("Mine"), {{tag(TagItemType::Genre), UpdateType::UpdateIfEmpty}});
        // The set must be stored before it is referenced: the reference holds just the id 3, and
        // reading it needs an entry to find.
        named.writeToSettings();
        UpdateSet::writeToSettings(named, QStringLiteral("ref"));
        QCOMPARE(Settings::stringValue(QStringLiteral("ref/type")), QStringLiteral("0"));
        QCOMPARE(Settings::stringValue(QStringLiteral("ref/data")), QStringLiteral("3"));
        QCOMPARE(UpdateSet::readFromSettings(QStringLiteral("ref")), named);
    }

    void namedSetsGetIds()
    {
        UpdateSet first(0, QStringLiteral("First"));
        // An id of -1 asks writeToSettings for a new one. Id 0 belongs to the built-in set, so the
        // first set gets 1 and the counter moves on to 2.
        first.id = -1;
        first.writeToSettings();
        QCOMPARE(first.id, 1);
        QCOMPARE(Settings::intValue(UpdateSet::updateSetsNextIdSetting), 2);
        UpdateSet second(-1, QStringLiteral("Second"), {{tag(TagItemType::Title), UpdateType::UpdateAlways}});
        second.writeToSettings();
        QCOMPARE(second.id, 2);
        // Entries count from 0 and ids from 1, so id 2 sits in entry 1 here.
        QCOMPARE(UpdateSet::settingsKey(2), QStringLiteral("updateSets/updateSet[1]"));

        // An edited set keeps its entry.
        second.name = QStringLiteral("Renamed");
        second.writeToSettings();
        QCOMPARE(Settings::count(UpdateSet::updateSetsSetting), 2);
        QCOMPARE(Settings::stringValue(QStringLiteral("updateSets/updateSet[1]/name")), QStringLiteral("Renamed"));

        // Written and read again from the settings.
        UpdateSet::reloadUpdateSetMap();
        QCOMPARE(UpdateSet::updateSet(2), second);
        // Three, because the built-in set is in the map without having an entry in the settings.
        QCOMPARE(UpdateSet::updateSetMap().size(), 3);

        // Removing entry 0 moves the later ones down, so the key of id 2 changes from entry 1 to
        // entry 0. Look a key up again after a removal.
        first.removeFromSettings();
        QVERIFY(!UpdateSet::updateSetMap().contains(1));
        QCOMPARE(Settings::count(UpdateSet::updateSetsSetting), 1);
        QCOMPARE(UpdateSet::settingsKey(2), QStringLiteral("updateSets/updateSet[0]"));
        // Ids are not handed out twice.
        UpdateSet third(-1, QStringLiteral("Third"));
        third.writeToSettings();
        // The counter stood at 3 and the removal did not lower it, so the free id 1 is not used
        // again.
        QCOMPARE(third.id, 3);
        UpdateSet::updateAllSet().removeFromSettings();
        QVERIFY(UpdateSet::updateSetMap().contains(0));
    }

    void duplicateIds()
    {
        for (int i = 0; i < 2; ++i) {
            QString const key = QStringLiteral("updateSets/updateSet[%1]").arg(i);
            Settings::setValue(key + QStringLiteral("/id"), 4);
            Settings::setValue(key + QStringLiteral("/name"), QStringLiteral("Set %1").arg(i));
            Settings::setValue(key + QStringLiteral("/data"), QStringLiteral("title:1"));
        }
        UpdateSet::reloadUpdateSetMap();
        // With id 4 in both entries the two lookups differ: the key is that of the first entry,
        // while the map holds the contents of the last.
        QCOMPARE(UpdateSet::settingsKey(4), QStringLiteral("updateSets/updateSet[0]"));
        QCOMPARE(UpdateSet::updateSet(4).name, QStringLiteral("Set 1"));
    }

    void nextIdBelowOneIsRaised()
    {
        // Counting on from -5 would run into -1, the mark of a set without an id, and 0, the
        // built-in set.
        Settings::setValue(UpdateSet::updateSetsNextIdSetting, -5);
        UpdateSet set(-1, QStringLiteral("x"));
        set.writeToSettings();
        QCOMPARE(set.id, 1);
    }
};

BRINDLE_TEST(TestUpdateSet)
#include "TestUpdateSet.moc"
