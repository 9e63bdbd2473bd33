/*
 * Builds one map of libraries by id from the settings and shares it through the whole process.
 * map() fills it on first use and rebuild() replaces its contents, both under one mutex, while
 * newId() looks at the settings and the map to find an id not yet taken.
 */
#include "app/library/MusicLibraryRegistry.h"

#include "app/library/MusicLibrary.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/xml/Settings.h"

#include <QtCore/QMutex>

#include <algorithm>

namespace {

QString registryEntryKey(int index)
{
    return QStringLiteral("%1[%2]").arg(MusicLibrary::librariesSetting).arg(index);
}

QMutex& registryMutex()
{
    static QMutex mutex;
    return mutex;
}

// Null means not loaded yet; a loaded map without libraries is empty, not null.
QMap<int, MusicLibrary*>*& registryMapPointer()
{
    static QMap<int, MusicLibrary*>* map = nullptr;
    return map;
}

} // namespace

// Runs with the mutex held by its callers, so it must not call map() or newId(), which would lock
// it a second time.
void MusicLibraryRegistry::fill(QMap<int, MusicLibrary*>& map)
{
    int const count = Settings::count(MusicLibrary::librariesSetting);
    for (int i = 0; i < count; ++i) {
        QString const key = registryEntryKey(i);
        QString const type = Settings::stringValue(key + QLatin1Char('/') + MusicLibrary::typeSetting);
        if (type != FsMusicLibrary::typeIdConstant) {
            Logger::logWarning(unsupportedTypeId, {type});
            continue;
        }
        auto* library = new FsMusicLibrary();
        library->readData(key);
        // Two entries of one id would share one place in the settings: the first one keeps it.
        if (map.contains(library->id)) {
            Logger::logWarning(duplicateIdId, {library->id, library->name});
            delete library;
            continue;
        }
        map.insert(library->id, library);
    }
}

QMap<int, MusicLibrary*>& MusicLibraryRegistry::map()
{
    QMutexLocker locker(&registryMutex());
    QMap<int, MusicLibrary*>*& map = registryMapPointer();
    if (!map) {
        map = new QMap<int, MusicLibrary*>();
        fill(*map);
    }
    return *map;
}

// The map object stays the same, but its libraries are deleted, so pointers taken from it earlier
// must not be used after this call.
void MusicLibraryRegistry::rebuild()
{
    QMutexLocker locker(&registryMutex());
    QMap<int, MusicLibrary*>*& map = registryMapPointer();
    if (!map)
        map = new QMap<int, MusicLibrary*>();
    qDeleteAll(*map);
    map->clear();
    fill(*map);
}

int MusicLibraryRegistry::newId()
{
    int next = 1;
    if (Settings::count(MusicLibrary::librariesNextIdSetting) > 0)
        next = std::max(1, Settings::intValue(MusicLibrary::librariesNextIdSetting));
    // Never an id a stored entry or a registered library has: a new library would take its place.
    int const count = Settings::count(MusicLibrary::librariesSetting);
    // Reads the stored entries themselves, as fill() leaves some out of the map. With a next id of
    // 4 and stored ids 2 and 7, next becomes 8.
    for (int i = 0; i < count; ++i)
        next = std::max(next, Settings::intValue(registryEntryKey(i) + QLatin1Char('/') + MusicLibrary::idSetting) + 1);
    QMap<int, MusicLibrary*> const& registered = map();
    if (!registered.isEmpty())
        next = std::max(next, registered.lastKey() + 1);
    return next;
}
