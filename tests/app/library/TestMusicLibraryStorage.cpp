/*
 * Checks how music libraries are numbered, written to the settings and read back through
 * MusicLibraryRegistry::rebuild(). A test either puts raw entries into the settings with
 * storeEntry() or lets an FsMusicLibrary write itself, then compares the stored text with the
 * objects in libraryMap(). Settings and registry are shared state: init() resets the settings, and
 * entries stored by hand reach the map through rebuild(). Tests of what a later start reads go
 * through an XML file in a temporary folder, with the settings reset between saving and loading.
 */
#include "tests/support/TestSupport.h"

#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryRegistry.h"
#include "app/model/ModelDataType.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/xml/Settings.h"
#include "tests/app/library/LibraryTestUtil.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// The number in the brackets is the position of the entry, counted from 0, and says nothing about
// the library's id.
QString const entry0 = QStringLiteral("libraries/library[0]");

// Bypasses MusicLibrary, so a test can store an unknown type or one id twice. Position and id are
// independent: storeEntry(0, 4, ...) puts id 4 into library[0].
void storeEntry(int index, int id, QString const& type, QString const& name)
{
    QString const key = QStringLiteral("libraries/library[%1]").arg(index);
    Settings::setValue(key + QStringLiteral("/id"), id);
    Settings::setValue(key + QStringLiteral("/type"), type);
    Settings::setValue(key + QStringLiteral("/name"), name);
}

// Looks through the whole buffer, because one rebuild can log several events and the wanted one
// need not be the last.
bool logged(BufferedLogger const& logger, unsigned int id)
{
    for (LogEvent const& event : logger.events()) {
        if (event.id() == id)
            return true;
    }
    return false;
}

// Saves the settings and reads them back as a new start of the program does.
void reloadSettings(QString const& file)
{
    // The order matters: saving after the reset would write the reset settings, and rebuilding
    // before the load would fill the registry from them.
    Settings::save_E(file);
    LibraryTestUtil::resetSettings();
    Settings::load_E(file);
    MusicLibraryRegistry::rebuild();
}

} // namespace

class TestMusicLibraryStorage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row too, so a next id stored by one row does not reach
    // the following one.
    void init() { LibraryTestUtil::resetSettings(); }

    // The rows give the stored next id as text, the ids in entry order, and the id a new library
    // must get. That id is at least 1 and lies above the stored ids, whatever the next id says.
    void newIds_data()
    {
        QTest::addColumn<QString>("nextId");
        QTest::addColumn<QList<int>>("storedIds");
        QTest::addColumn<int>("expectedId");
        // A null text means that newIds() does not store the setting, unlike the row with the text
        // 0.
        QTest::newRow("no libraries") << QString() << QList<int>{} << 1;
        QTest::newRow("next id 0") << QStringLiteral("0") << QList<int>{} << 1;
        QTest::newRow("next id -3") << QStringLiteral("-3") << QList<int>{} << 1;
        QTest::newRow("next id 7") << QStringLiteral("7") << QList<int>{} << 7;
        // With 5 and 2 stored, the next id 3 is free but too low, and the result is 5 + 1 = 6. The
        // larger id stands first, so counting on from the last entry would give 3 and fail.
        QTest::newRow("next id below a stored id") << QStringLiteral("3") << QList<int>{5, 2} << 6;
        // Text that is no number contributes nothing; the stored id 1 leads to 2.
        QTest::newRow("next id not a number") << QStringLiteral("x") << QList<int>{1} << 2;
    }

    void newIds()
    {
        QFETCH(QString, nextId);
        QFETCH(QList<int>, storedIds);
        QFETCH(int, expectedId);
        if (!nextId.isNull())
            Settings::setValue(MusicLibrary::librariesNextIdSetting, nextId);
        for (int i = 0; i < storedIds.size(); ++i)
            storeEntry(i, storedIds.at(i), QStringLiteral("fs"), QStringLiteral("Stored %1").arg(i));
        MusicLibraryRegistry::rebuild();
        // This holds because no row stores an id twice; a repeated id would make the map smaller
        // than the list.
        QCOMPARE(MusicLibrary::libraryMap().size(), storedIds.size());
        QCOMPARE(MusicLibrary::defaultLibrary(), nullptr);

        // Created on the heap because writeToSettings() enters this very object into libraryMap(),
        // as the pointer comparison below shows. A local object would leave a dangling pointer
        // there.
        auto* library = new FsMusicLibrary();
        library->name = QStringLiteral("New");
        library->writeToSettings();
        // Writing gives the library its id and moves the stored next id on: the row with 7 ends
        // with id 7 and next id 8.
        QCOMPARE(library->id, expectedId);
        QCOMPARE(Settings::intValue(MusicLibrary::librariesNextIdSetting), expectedId + 1);
        QCOMPARE(MusicLibrary::libraryMap().value(expectedId), library);
        // No stored library lost its entry or its place in the registry.
        QCOMPARE(Settings::count(MusicLibrary::librariesSetting), storedIds.size() + 1);
        for (int i = 0; i < storedIds.size(); ++i) {
            QCOMPARE(MusicLibrary::libraryMap().value(storedIds.at(i))->name, QStringLiteral("Stored %1").arg(i));
            // settingsKey() has to find the entry by id, not by position: with the ids 5 and 2, id
            // 2 leads to library[1].
            QCOMPARE(Settings::stringValue(MusicLibrary::settingsKey(storedIds.at(i)) + QStringLiteral("/name")),
                     QStringLiteral("Stored %1").arg(i));
        }
        QCOMPARE(Settings::stringValue(MusicLibrary::settingsKey(expectedId) + QStringLiteral("/name")),
                 QStringLiteral("New"));
    }

    // Entries the registry cannot use are missing from the map but stay in the settings. The type
    // is matched by case, so FS is not fs, and of two entries with one id the first wins.
    void unknownTypesAndSecondEntriesAreLeftOut()
    {
        storeEntry(0, 1, QStringLiteral("FS"), QStringLiteral("Capitals"));
        storeEntry(1, 2, QStringLiteral("fs"), QStringLiteral("First"));
        storeEntry(2, 2, QStringLiteral("fs"), QStringLiteral("Second"));
        // Has to exist before rebuild(), whose events the two checks below look for.
        BufferedLogger logger;
        MusicLibraryRegistry::rebuild();
        QVERIFY(logged(logger, MusicLibraryRegistry::unsupportedTypeId));
        QVERIFY(logged(logger, MusicLibraryRegistry::duplicateIdId));
        QCOMPARE(MusicLibrary::libraryMap().keys(), QList<int>{2});
        MusicLibrary* first = MusicLibrary::libraryMap().value(2);
        QCOMPARE(first->name, QStringLiteral("First"));
        first->name = QStringLiteral("First, renamed");
        // The library is the first in the map but the second in the settings. Its new name must go
        // to library[1], leaving the unsupported entry before it and the repeated id after it
        // untouched.
        first->writeToSettings();
        QCOMPARE(Settings::stringValue(entry0 + QStringLiteral("/type")), QStringLiteral("FS"));
        QCOMPARE(Settings::stringValue(entry0 + QStringLiteral("/name")), QStringLiteral("Capitals"));
        QCOMPARE(Settings::stringValue(QStringLiteral("libraries/library[1]/name")), QStringLiteral("First, renamed"));
        QCOMPARE(Settings::stringValue(QStringLiteral("libraries/library[2]/name")), QStringLiteral("Second"));
    }

    void defaultLibrary()
    {
        storeEntry(0, 4, QStringLiteral("fs"), QStringLiteral("Four"));
        MusicLibraryRegistry::rebuild();
        // The setting is looked up when defaultLibrary() is called, so no rebuild is needed after
        // changing it. Id 9 belongs to no library and gives a null pointer; id 4 then gives the
        // stored one.
        Settings::setValue(MusicLibrary::librariesDefaultLibrarySetting, 9);
        QCOMPARE(MusicLibrary::defaultLibrary(), nullptr);
        Settings::setValue(MusicLibrary::librariesDefaultLibrarySetting, 4);
        QCOMPARE(MusicLibrary::defaultLibrary()->name, QStringLiteral("Four"));
    }

    void defaultsOfANewLibrary()
    {
        // A local object will do here: it is not written, so it gets no id and keeps -1.
        FsMusicLibrary library;
        library.restoreDefaultSettings();
        QCOMPARE(library.id, -1);
        QCOMPARE(library.name, QStringLiteral("My Sorted Music Folder"));
        // Just the end is compared, as the folder above it depends on the machine and the user.
        QVERIFY(library.rootPath.endsWith(QStringLiteral("/My Sorted Music Folder")));
        QVERIFY(library.retagFiles);
        QCOMPARE(library.duplicateDetectionStrategy, 1);
        QCOMPARE(library.duplicateResolutionStrategy, 1);
        QCOMPARE(library.duplicateSubfolderPath, QStringLiteral("Duplicates"));
        QCOMPARE(library.duplicateResolutionConditions.size(), 1);
        QCOMPARE(library.duplicateResolutionConditions.at(0).dataType, ModelDataType::fileAttribute(8));
        QCOMPARE(library.duplicateResolutionConditions.at(0).type, 1);
        QCOMPARE(library.singleArtistAlbumsPattern.subfolderPath, QStringLiteral("Artists"));
        QCOMPARE(library.singleArtistAlbumsPattern.folder.levels.size(), 3);
        QCOMPARE(library.variousArtistAlbumsPattern.subfolderPath, QStringLiteral("Compilations"));

        // The folder name is derived from the default name: the leading space, slash, colon,
        // question mark and final dot go, the inner space stays, which leaves RockPop Best. The
        // slash in the expected ending shows that no space is left in front.
        Settings::setValue(MusicLibrary::libraryDefaultSettingsSetting + QStringLiteral("/name"),
                           QStringLiteral(" Rock/Pop: Best?."));
        library.restoreDefaultSettings();
        QVERIFY(library.rootPath.endsWith(QStringLiteral("/RockPop Best")));
    }

    // readBack may differ in type from value, since the stored type number decides what is read:
    // an int goes out with number 4 and comes back as a qlonglong.
    void preferredValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<int>("storedType");
        QTest::addColumn<QVariant>("readBack");
        PartialDateTime yearMonth;
        yearMonth.year = 2001;
        yearMonth.month = 3;
        QVariant const date = QVariant::fromValue(yearMonth);
        QTest::newRow("date") << 2 << date << QStringLiteral("2001-03") << 1025 << date;
        QTest::newRow("int") << 2 << QVariant(128) << QStringLiteral("128") << 4 << QVariant(qlonglong(128));
        QTest::newRow("unsigned") << 2 << QVariant(uint(7)) << QStringLiteral("7") << 4 << QVariant(qlonglong(7));
        // Numbers with a fraction are stored with six decimals and read as double, a float
        // included. 1.5 and 2.25 are exact in binary, so the comparison needs no tolerance.
        QTest::newRow("double") << 2 << QVariant(1.5) << QStringLiteral("1.500000") << 6 << QVariant(1.5);
        QTest::newRow("float") << 2 << QVariant(2.25f) << QStringLiteral("2.250000") << 6 << QVariant(2.25);
        QTest::newRow("text") << 2 << QVariant(QStringLiteral("Live")) << QStringLiteral("Live") << 10
                              << QVariant(QStringLiteral("Live"));
        // A bool has no text form here: its type number is stored with an empty text, and an int 0
        // comes back.
        QTest::newRow("other kind") << 2 << QVariant(true) << QString() << int(QMetaType::Bool) << QVariant(0);
        // For a condition of type 1 the value 5 is dropped: the text is empty and no type number
        // is written. The storedType 0 of this row is not compared.
        QTest::newRow("keep larger") << 1 << QVariant(5) << QString() << 0 << QVariant(0);
    }

    void preferredValues()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QString, storedText);
        QFETCH(int, storedType);
        QFETCH(QVariant, readBack);
        auto* library = new FsMusicLibrary();
        DuplicateResolutionCondition condition;
        condition.dataType = ModelDataType::tagItem(94);
        condition.type = type;
        condition.preferredValue = value;
        library->duplicateResolutionConditions = {condition, DuplicateResolutionCondition()};
        library->writeToSettings();
        QString const c = MusicLibrary::settingsKey(library->id) + QStringLiteral("/duplicate/resolution/conditions/condition[0]");
        QCOMPARE(Settings::stringValue(c + QStringLiteral("/preferredValue")), storedText);
        // Counting tells a missing entry from one that holds an empty text or 0.
        QCOMPARE(Settings::count(c + QStringLiteral("/preferredValueType")), type == 2 ? 1 : 0);
        if (type == 2)
            QCOMPARE(Settings::intValue(c + QStringLiteral("/preferredValueType")), storedType);

        // A new start of the program reads what this one stored.
        QTemporaryDir dir;
        // Copied now, because the reload replaces the library object and the pointer must not be
        // used after it.
        int const id = library->id;
        reloadSettings(dir.filePath(QStringLiteral("settings.xml")));
        MusicLibrary const* read = MusicLibrary::libraryMap().value(id);
        QVERIFY(read);
        QCOMPARE(read->duplicateResolutionConditions.size(), 2);
        DuplicateResolutionCondition const& back = read->duplicateResolutionConditions.at(0);
        QCOMPARE(back.dataType, condition.dataType);
        QCOMPARE(back.type, type);
        // The type is checked by itself, since QVariant compares numbers of different types by
        // value: an int 128 would equal the expected qlonglong 128.
        QCOMPARE(back.preferredValue.userType(), readBack.userType());
        QCOMPARE(back.preferredValue, readBack);
    }

    void aStoredDateKeepsItsTypeNumber()
    {
        // Files written so far carry the number the variant system gave dates then.
        QCOMPARE(DuplicateResolutionCondition::storedPartialDateTimeType, 1025);
        // The number 1025 has to lead to a date whatever number the meta type system gives
        // PartialDateTime in this run. A text with just a year leaves the month at -1.
        QVariant const read = DuplicateResolutionCondition::decodePreferredValue(QStringLiteral("1999"), 1025);
        QCOMPARE(read.userType(), qMetaTypeId<PartialDateTime>());
        QCOMPARE(read.value<PartialDateTime>().year, 1999);
        QCOMPARE(read.value<PartialDateTime>().month, -1);
    }

    void fieldsRoundTrip()
    {
        auto* library = new FsMusicLibrary();
        library->restoreDefaultSettings();
        // These values differ from the defaults, for instance retagFiles false instead of true and
        // strategy 3 instead of 1, so a field that was not stored would show up as its default.
        library->name = QStringLiteral("Sorted");
        library->rootPath = QStringLiteral("/music/sorted");
        library->retagFiles = false;
        library->duplicateResolutionStrategy = 3;
        library->duplicateSubfolderPath = QStringLiteral("Twice");
        library->nonAlbumTracksPattern.subfolderPath = QStringLiteral("Singles");
        library->writeToSettings();
        // A shorter condition list leaves no entry of the longer one behind.
        library->duplicateResolutionConditions.clear();
        // The defaults bring one condition, which the first write stored. If this write left it in
        // place, the reload would find 1 condition instead of 0.
        library->writeToSettings();
        int const id = library->id;
        // Copies, not references, as the patterns are compared after the library object is gone.
        NamingPattern const single = library->singleArtistAlbumsPattern;
        NamingPattern const tracks = library->nonAlbumTracksPattern;
        QTemporaryDir dir;
        // The registry is read again: the library object is replaced.
        reloadSettings(dir.filePath(QStringLiteral("settings.xml")));
        MusicLibrary const* read = MusicLibrary::libraryMap().value(id);
        QVERIFY(read);
        QCOMPARE(read->typeId(), QStringLiteral("fs"));
        QCOMPARE(read->name, QStringLiteral("Sorted"));
        QCOMPARE(read->rootPath, QStringLiteral("/music/sorted"));
        QCOMPARE(read->retagFiles, false);
        QCOMPARE(read->duplicateResolutionStrategy, 3);
        QCOMPARE(read->duplicateSubfolderPath, QStringLiteral("Twice"));
        QCOMPARE(read->duplicateResolutionConditions.size(), 0);
        QVERIFY(read->singleArtistAlbumsPattern == single);
        QVERIFY(read->nonAlbumTracksPattern == tracks);
    }

    void anImportRebuildsTheRegistry()
    {
        QTemporaryDir dir;
        QString const imported = dir.filePath(QStringLiteral("imported.xml"));
        storeEntry(0, 1, QStringLiteral("fs"), QStringLiteral("Imported"));
        Settings::setValue(MusicLibrary::librariesNextIdSetting, 2);
        Settings::save_E(imported);

        LibraryTestUtil::resetSettings();
        // After the reset the count starts again, so this library also gets id 1, the id of the
        // one in the file. After the import the name tells which of the two the map holds.
        auto* own = new FsMusicLibrary();
        own->name = QStringLiteral("Own");
        own->writeToSettings();
        QCOMPARE(own->id, 1);
        // Loading replaces the settings instead of adding to them, so one library is left. The
        // pointer own must not be used after the rebuild.
        Settings::load_E(imported);
        MusicLibraryRegistry::rebuild();
        QCOMPARE(MusicLibrary::libraryMap().size(), 1);
        MusicLibrary* library = MusicLibrary::libraryMap().value(1);
        QCOMPARE(library->name, QStringLiteral("Imported"));
        library->name = QStringLiteral("Imported, renamed");
        library->writeToSettings();
        // The renamed library has to go back into its own entry; a second one would make the count
        // 2.
        QCOMPARE(Settings::count(MusicLibrary::librariesSetting), 1);
        QCOMPARE(Settings::stringValue(entry0 + QStringLiteral("/name")), QStringLiteral("Imported, renamed"));
    }
};

BRINDLE_TEST(TestMusicLibraryStorage)
#include "TestMusicLibraryStorage.moc"
