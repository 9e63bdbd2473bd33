/*
 * Reads, keeps and stores the sets that say how each data type is updated. The settings hold the
 * named sets as an indexed list, and a map by id mirrors them in memory together with the built-in
 * set. Writing or removing a named set changes both the list and the map, so lookups need not read
 * the settings again. Elsewhere in the settings a set is referred to by its id, or written out
 * inline when it has none.
 */
#include "app/model/UpdateSet.h"

#include "app/model/ModelDataTypeNames.h"
#include "basalkit/common/Static.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"

#include <QtCore/QMutexLocker>

namespace {

QString child(QString const& key, QString const& name)
{
    return QStringLiteral("%1/%2").arg(key, name);
}

// Index 2 gives "updateSets/updateSet[2]", and child() then makes "updateSets/updateSet[2]/id"
// from it.
QString entryKey(int index)
{
    return QStringLiteral("%1[%2]").arg(UpdateSet::updateSetsSetting).arg(index);
}

QMap<int, UpdateSet> readUpdateSetMap()
{
    QMap<int, UpdateSet> map;
    // The built-in set is put in first, so the map has an entry for id 0 even when the settings
    // list no sets.
    map.insert(0, UpdateSet::updateAllSet());
    int const count = Settings::count(UpdateSet::updateSetsSetting);
    for (int i = 0; i < count; ++i) {
        QString const key = entryKey(i);
        UpdateSet set(Settings::intValue(child(key, UpdateSet::idSetting)),
                      Settings::stringValue(child(key, UpdateSet::nameSetting)));
        set.readUpdateTypes(child(key, UpdateSet::dataSetting));
        // A later entry with the same id wins.
        map.insert(set.id, set);
    }
    return map;
}

} // namespace

UpdateSet::UpdateSet(int setId, QString const& setName, QMap<ModelDataType, UpdateType> const& types)
    : id(setId)
    , name(setName)
    , updateTypes(types)
{
}

UpdateSet const& UpdateSet::updateAllSet()
{
    return Static::constant([] { return UpdateSet(0, UiString(updateAllTagsId).toString(true)); });
}

QMap<int, UpdateSet>& UpdateSet::updateSetMap()
{
    return Static::variable([] { return readUpdateSetMap(); });
}

void UpdateSet::reloadUpdateSetMap()
{
    // The content is replaced in place: references to the map itself stay good, but iterators and
    // references to its values do not.
    updateSetMap() = readUpdateSetMap();
}

UpdateSet UpdateSet::updateSet(int setId)
{
    return updateSetMap().value(setId, updateAllSet());
}

QString UpdateSet::settingsKey(int setId)
{
    int const count = Settings::count(updateSetsSetting);
    for (int i = 0; i < count; ++i) {
        QString const key = entryKey(i);
        if (Settings::intValue(child(key, idSetting)) == setId)
            return key;
    }
    return QString();
}

void UpdateSet::readUpdateTypes(QString const& key)
{
    updateTypes.clear();
    for (QString const& part : Settings::stringValue(key, 0).split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        // "title:1" splits into two pieces and is used. An empty string or a trailing comma yields
        // an empty part with one piece, which is skipped.
        QStringList const pieces = part.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        if (pieces.size() != 2)
            continue;
        ModelDataType const type = ModelDataTypeNames::modelDataTypeFromName(pieces.at(0).toLower());
        if (!type.isValid())
            continue;
        // No range check: a number outside the enumeration is kept as it is, anything else is 0.
        updateTypes.insert(type, UpdateType(pieces.at(1).toInt(nullptr, 10)));
    }
}

QString UpdateSet::updateTypesString() const
{
    QMap<ModelDataType, QString> const& names = ModelDataTypeNames::nameForModelDataTypeMap();
    QString text;
    for (auto it = updateTypes.constBegin(); it != updateTypes.constEnd(); ++it) {
        // A type without a script name is left out, since the reader could not map it back.
        QString const typeName = names.value(it.key());
        if (!typeName.isEmpty())
            text += QStringLiteral("%1:%2,").arg(typeName).arg(int(it.value()));
    }
    // Drops the comma after the last entry: "title:1,artwork:2," becomes "title:1,artwork:2". With
    // no entries the text is empty and chop() does nothing.
    text.chop(1);
    return text;
}

void UpdateSet::writeUpdateTypes(QString const& key) const
{
    Settings::setValue(key, updateTypesString(), 0);
}

UpdateSet UpdateSet::readFromSettings(QString const& key)
{
    switch (Settings::intValue(child(key, typeSetting))) {
    case 0:
        return updateSet(Settings::intValue(child(key, dataSetting)));
    case 1: {
        // An inline set keeps the default id -1 and has no name, so writing it back as a reference
        // stores it inline again.
        UpdateSet set;
        set.readUpdateTypes(child(key, dataSetting));
        return set;
    }
    default:
        return updateAllSet();
    }
}

void UpdateSet::writeToSettings(UpdateSet const& set, QString const& key)
{
    // The lock spans the removal and the writes, so another thread that takes it does not meet a
    // half-written reference.
    QMutexLocker locker(&Settings::_mutex);
    Settings::removeChilds(key);
    // Id 0 is stored by number like the named sets; only a negative id needs the types written
    // out.
    if (set.id < 0) {
        Settings::setValue(child(key, typeSetting), 1);
        set.writeUpdateTypes(child(key, dataSetting));
    } else {
        Settings::setValue(child(key, typeSetting), 0);
        Settings::setValue(child(key, dataSetting), set.id);
    }
}

void UpdateSet::writeToSettings()
{
    QMutexLocker locker(&Settings::_mutex);
    QString key;
    if (id < 1) {
        // With 4 stored as the next id, this set gets 4 and 5 is stored; with nothing stored it
        // gets 1 and 2 is stored. Id 0 also counts as new, so saving a copy of the built-in set
        // does not replace the original in the map.
        id = Settings::count(updateSetsNextIdSetting) > 0 ? qMax(1, Settings::intValue(updateSetsNextIdSetting)) : 1;
        Settings::setValue(updateSetsNextIdSetting, id + 1);
    } else {
        key = settingsKey(id);
    }
    // A new set, or one whose entry is gone, goes to the end: with entries [0] and [1] the count
    // is 2 and the key ends in [2].
    if (key.isEmpty())
        key = entryKey(Settings::count(updateSetsSetting));
    Settings::removeChilds(key);
    Settings::setValue(child(key, idSetting), id);
    Settings::setValue(child(key, nameSetting), name);
    writeUpdateTypes(child(key, dataSetting));
    // The copy is made after the id is settled, so key and stored set agree.
    updateSetMap().insert(id, *this);
}

void UpdateSet::removeFromSettings() const
{
    // The built-in set is no entry of the list.
    if (id < 1)
        return;
    QMutexLocker locker(&Settings::_mutex);
    updateSetMap().remove(id);
    QString const key = settingsKey(id);
    if (!key.isEmpty())
        Settings::remove(key);
}
