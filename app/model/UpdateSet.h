#pragma once

#include "app/model/ModelDataType.h"
#include "app/model/UpdateType.h"

#include <QtCore/QMap>
#include <QtCore/QString>

// Which data types an automatic update may change and how: a map from data type to update type.
// Id 0 is the built-in set "update all tags" (every tag field, pictures only when larger); 1 and
// up are the user's named sets, stored in the list "updateSets/updateSet"; -1 is a set kept under
// no id (ticked by hand, or stored inline under a settings key).
//
// An update-types string lists the map as "name:type" entries joined by ",", each name the data
// type's canonical script name ("title:1,artwork:2"). A reference to a set under a settings key K
// is K/type 0 with the set's id in K/data, or K/type 1 with an update-types string in K/data.
class UpdateSet
{
public:
    inline static QString const updateSetsSetting = QStringLiteral("updateSets/updateSet");
    inline static QString const updateSetsNextIdSetting = QStringLiteral("updateSets/nextId");
    inline static QString const idSetting = QStringLiteral("id");
    inline static QString const nameSetting = QStringLiteral("name");
    inline static QString const dataSetting = QStringLiteral("data");
    inline static QString const typeSetting = QStringLiteral("type");

    int id = -1;
    QString name;
    QMap<ModelDataType, UpdateType> updateTypes;

    UpdateSet() = default;
    UpdateSet(int id, QString const& name, QMap<ModelDataType, UpdateType> const& updateTypes = {});

    // The built-in set, made on first use.
    static UpdateSet const& updateAllSet();
    // The built-in set and the user's named sets by id, read from the settings on first use and
    // then kept up to date by writeToSettings() and removeFromSettings().
    static QMap<int, UpdateSet>& updateSetMap();
    // Reads the map again from the settings (after the settings were replaced).
    static void reloadUpdateSetMap();
    // The set of the map with the id; the built-in set when there is none.
    static UpdateSet updateSet(int id);
    // The key of the first list entry whose id is the id; empty when there is none.
    static QString settingsKey(int id);

    // Replaces the map by the update-types string at the key; unreadable entries are skipped.
    void readUpdateTypes(QString const& key);
    // Stores the map as an update-types string at the key.
    void writeUpdateTypes(QString const& key) const;
    // The map as an update-types string.
    QString updateTypesString() const;

    // The set a reference under the key names; the built-in set for an unknown id or type.
    static UpdateSet readFromSettings(QString const& key);
    // Stores a reference to the set under the key: inline for a set without an id, else by id.
    static void writeToSettings(UpdateSet const& set, QString const& key);

    // Writes the set's list entry, giving a new set (id below 1) the next free id first, and puts
    // it into the map.
    void writeToSettings();
    // Removes the set's list entry and its place in the map.
    void removeFromSettings() const;

    bool operator==(UpdateSet const& other) const
    {
        return id == other.id && name == other.name && updateTypes == other.updateTypes;
    }
    bool operator!=(UpdateSet const& other) const { return !(*this == other); }

private:
    static constexpr unsigned int updateAllTagsId = 0x147a4bda;
};
