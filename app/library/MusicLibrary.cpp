/*
 * Keeps the configured libraries in step between their objects, the registry map and the settings.
 * An entry is addressed by its position in the settings, while the id stored inside it links it to
 * the object in the map. writeToSettings settles the id and the entry key, clears the old entry
 * and hands over to writeData; readData is the counterpart and also loads the defaults of a new
 * library. A condition's preferred value passes through an encode and decode pair, because its
 * type varies.
 */
#include "app/library/MusicLibrary.h"

#include "app/library/DuplicateGroup.h"
#include "app/library/MusicLibraryRegistry.h"

#include "app/script/TsVariable.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/VariantUtil.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/xml/Settings.h"

#include <QtCore/QStandardPaths>

#include <algorithm>

namespace {

// One format both writes and parses a preferred date; after a change, dates stored earlier would
// no longer match it.
QString const preferredDateFormat = QStringLiteral("yyyy-MM-ddThh:mm:ss:zzz");

// These numbers go into the settings beside the text, so decodePreferredValue must go on
// recognising them.
constexpr int storedDoubleType = QMetaType::Double;
constexpr int storedIntegerType = QMetaType::LongLong;
constexpr int storedTextType = QMetaType::QString;

// Key "libraries/library[0]" and index 1 give
// "libraries/library[0]/duplicate/resolution/conditions/condition[1]".
QString conditionKey(QString const& key, int index)
{
    return QStringLiteral("%1/%2[%3]").arg(key, MusicLibrary::duplicateResolutionConditionsSetting).arg(index);
}

// The index is the entry's position, not the library's id: id 7 may sit at "libraries/library[2]".
QString entryKey(int index)
{
    return QStringLiteral("%1[%2]").arg(MusicLibrary::librariesSetting).arg(index);
}

} // namespace

// Narrows the value to a date, a double, a 64-bit integer or a text, so an int comes back from
// decodePreferredValue as a qlonglong.
void DuplicateResolutionCondition::encodePreferredValue(QVariant const& value, QString& text, int& typeNumber)
{
    int const type = value.userType();
    if (type == qMetaTypeId<PartialDateTime>()) {
        text = value.value<PartialDateTime>().toString(preferredDateFormat);
        typeNumber = storedPartialDateTimeType;
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        // Tested before the general numeric branch, whose toLongLong would lose the fraction. Six
        // decimals are kept: 2.5 becomes "2.500000", 0.1234567 becomes "0.123457".
        text = QString::number(value.toDouble(), 'f', 6);
        typeNumber = storedDoubleType;
    } else if (VariantUtil::isNumericType(value)) {
        text = QString::number(value.toLongLong());
        typeNumber = storedIntegerType;
    } else if (type == QMetaType::QString) {
        text = value.toString();
        typeNumber = storedTextType;
    } else {
        // Only the type number survives here; decodePreferredValue answers 0 for a number it does
        // not know.
        text.clear();
        typeNumber = type;
    }
}

QVariant DuplicateResolutionCondition::decodePreferredValue(QString const& text, int typeNumber)
{
    if (typeNumber == storedPartialDateTimeType)
        return QVariant::fromValue(PartialDateTime(text, preferredDateFormat));
    // Float is accepted as well, though the encoder writes Double for both. Text that is no number
    // gives 0.
    if (typeNumber == QMetaType::Double || typeNumber == QMetaType::Float)
        return QVariant(text.toDouble());
    if (VariantUtil::isIntegerType(typeNumber))
        return QVariant(text.toLongLong());
    if (typeNumber == QMetaType::QString)
        return QVariant(text);
    return QVariant(0);
}

void MusicLibrary::readData(QString const& key)
{
    auto const sub = [&key](QString const& name) { return key + QLatin1Char('/') + name; };
    id = Settings::intValue(sub(idSetting));
    name = Settings::stringValue(sub(nameSetting));
    rootPath = Settings::stringValue(sub(rootPathSetting));
    singleArtistAlbumsPattern = NamingPattern::readFromSettings(sub(singleArtistAlbumsPatternSetting));
    variousArtistAlbumsPattern = NamingPattern::readFromSettings(sub(variousArtistAlbumsPatternSetting));
    nonAlbumTracksPattern = NamingPattern::readFromSettings(sub(nonAlbumTracksPatternSetting));
    retagFiles = Settings::boolValue(sub(retagFilesSetting));
    duplicateDetectionStrategy = Settings::intValue(sub(duplicateDetectionStrategySetting));
    // A second read into the same object must replace the conditions, not append to them.
    duplicateResolutionConditions.clear();
    int const count = Settings::count(sub(duplicateResolutionConditionsSetting));
    for (int i = 0; i < count; ++i) {
        QString const c = conditionKey(key, i);
        DuplicateResolutionCondition condition;
        condition.dataType = TsVariable::modelDataTypeFromName(
            Settings::stringValue(c + QLatin1Char('/') + DuplicateResolutionCondition::dataTypeSetting));
        // toInt gives 0 for text that is no number, so such a condition becomes KeepSmaller.
        condition.type = Settings::stringValue(c + QLatin1Char('/') + DuplicateResolutionCondition::typeSetting).toInt();
        if (condition.type == DuplicateResolutionCondition::KeepCloser) {
            condition.preferredValue = DuplicateResolutionCondition::decodePreferredValue(
                Settings::stringValue(c + QLatin1Char('/') + DuplicateResolutionCondition::preferredValueSetting),
                Settings::intValue(c + QLatin1Char('/') + DuplicateResolutionCondition::preferredValueTypeSetting));
        }
        duplicateResolutionConditions.append(condition);
    }
    duplicateResolutionStrategy = Settings::intValue(sub(duplicateResolutionStrategySetting));
    duplicateSubfolderPath = Settings::stringValue(sub(duplicateSubfolderPathSetting));
}

void MusicLibrary::writeData(QString const& key) const
{
    auto const sub = [&key](QString const& name) { return key + QLatin1Char('/') + name; };
    Settings::setValue(sub(idSetting), id);
    Settings::setValue(sub(typeSetting), typeId());
    Settings::setValue(sub(nameSetting), name);
    Settings::setValue(sub(rootPathSetting), rootPath);
    NamingPattern::writeToSettings(singleArtistAlbumsPattern, sub(singleArtistAlbumsPatternSetting));
    NamingPattern::writeToSettings(variousArtistAlbumsPattern, sub(variousArtistAlbumsPatternSetting));
    NamingPattern::writeToSettings(nonAlbumTracksPattern, sub(nonAlbumTracksPatternSetting));
    Settings::setValue(sub(retagFilesSetting), retagFiles);
    Settings::setValue(sub(duplicateDetectionStrategySetting), duplicateDetectionStrategy);
    for (int i = 0; i < duplicateResolutionConditions.size(); ++i) {
        DuplicateResolutionCondition const& condition = duplicateResolutionConditions.at(i);
        QString const c = conditionKey(key, i);
        // A condition that used to be KeepCloser would otherwise leave its preferred value behind.
        // Conditions past the present count are not touched, so a shortened list needs the whole
        // entry cleared first, as writeToSettings does.
        Settings::removeChilds(c);
        Settings::setValue(c + QLatin1Char('/') + DuplicateResolutionCondition::dataTypeSetting,
                           TsVariable::nameForModelDataTypeMap().value(condition.dataType));
        Settings::setValue(c + QLatin1Char('/') + DuplicateResolutionCondition::typeSetting, condition.type);
        if (condition.type == DuplicateResolutionCondition::KeepCloser) {
            QString text;
            int typeNumber = 0;
            DuplicateResolutionCondition::encodePreferredValue(condition.preferredValue, text, typeNumber);
            Settings::setValue(c + QLatin1Char('/') + DuplicateResolutionCondition::preferredValueSetting, text);
            Settings::setValue(c + QLatin1Char('/') + DuplicateResolutionCondition::preferredValueTypeSetting,
                               typeNumber);
        }
    }
    Settings::setValue(sub(duplicateResolutionStrategySetting), duplicateResolutionStrategy);
    Settings::setValue(sub(duplicateSubfolderPathSetting), duplicateSubfolderPath);
}

QMap<int, MusicLibrary*>& MusicLibrary::libraryMap()
{
    // The reference is to the registry's own map: an insert through it registers the library.
    return MusicLibraryRegistry::map();
}

MusicLibrary* MusicLibrary::defaultLibrary()
{
    // Tells "no default chosen" from a stored id. An id that is not in the map gives null too.
    if (Settings::count(librariesDefaultLibrarySetting) == 0)
        return nullptr;
    return libraryMap().value(Settings::intValue(librariesDefaultLibrarySetting), nullptr);
}

QString MusicLibrary::settingsKey(int id)
{
    int const count = Settings::count(librariesSetting);
    for (int i = 0; i < count; ++i) {
        if (Settings::intValue(entryKey(i) + QLatin1Char('/') + idSetting) == id)
            return entryKey(i);
    }
    return QString();
}

void MusicLibrary::writeToSettings()
{
    // The map holds plain pointers; without a parent, no parent's destruction can delete a library
    // still registered there.
    setParent(nullptr);
    QString key;
    if (id != -1) {
        key = settingsKey(id);
    } else {
        id = MusicLibraryRegistry::newId();
        // With a new id of 7, the stored next id becomes 8.
        Settings::setValue(librariesNextIdSetting, id + 1);
        libraryMap().insert(id, this);
        // The count is the first free index: entries 0 to 2 give 3.
        key = entryKey(Settings::count(librariesSetting));
    }
    // The id has no stored entry: nothing is written, though the parent is already released.
    if (key.isEmpty())
        return;
    // If three conditions were stored and one is left, the old [1] and [2] would otherwise be
    // counted again by the next read.
    Settings::removeChilds(key);
    writeData(key);
}

void MusicLibrary::restoreDefaultSettings()
{
    // readData overwrites the id along with the other fields.
    int const keptId = id;
    readData(libraryDefaultSettingsSetting);
    id = keptId;
    // Needs the name readData has just loaded, and replaces the root path it loaded. The result
    // stays in memory until writeToSettings.
    rootPath = FileSystem::joinPath(QStandardPaths::writableLocation(QStandardPaths::MusicLocation),
                                    FileSystem::validateName(name));
}

FsMusicLibrary::FsMusicLibrary(QObject* parent)
    : MusicLibrary(parent)
{
    // Base class fields cannot stand in the initialiser list. Both values last until a readData
    // replaces them.
    duplicateDetectionStrategy = DuplicateFilesGroup::detectSameTargetPath;
    duplicateResolutionStrategy = OrganizedDuplicateFolder;
}

QString FsMusicLibrary::typeId() const
{
    return typeIdConstant;
}

QList<AudioFile const*> FsMusicLibrary::updateFiles(MusicLibraryProcessingData const* data,
                                                    CombinedProgressObject* progress)
{
    // By position: move, considerRelatedFiles, removeEmptyFolders. Reordering the struct's fields
    // would silently change the meaning. Unlike a default add, an update moves the files.
    return addFiles(data, AddFileOptions{true, true, true}, progress);
}
