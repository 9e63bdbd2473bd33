#pragma once

#include "basalkit/messages/UiString.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QMetaType>

class AudioFile;

// The families of values a file can show.
enum class ModelDataTypeCategory : int {
    TagItemTypeCategory = 0,       // type is a TagItemType
    FileAttributeTypeCategory = 1, // type is a FileAttributeType
    AudioAttributeTypeCategory = 2, // type is an AudioAttributeType
    InvalidTypeCategory = 3,
};

// The attributes of a file that do not come from its tags.
enum class FileAttributeType : int {
    FilePath = 0,
    FileName = 1,
    FileNameWithoutSuffix = 2,
    FileSuffix = 3,
    FolderPath = 4,
    FolderName = 5,
    ParentFolderPath = 6,
    ParentFolderName = 7,
    FileSize = 8,
    FileDateCreated = 9,
    FileDateModified = 10,
};

// One kind of value a loaded file can show: a tag field, a file attribute or an audio attribute.
// The identity of a table column and of a cell's kind. Ordered by category, then type, so that
// tag items come before file attributes and those before audio attributes.
struct ModelDataType
{
    ModelDataTypeCategory category = ModelDataTypeCategory::InvalidTypeCategory;
    int type = 0;

    constexpr ModelDataType() = default;
    constexpr ModelDataType(ModelDataTypeCategory category, int type)
        : category(category)
        , type(type)
    {
    }

    static ModelDataType tagItem(int type) { return {ModelDataTypeCategory::TagItemTypeCategory, type}; }
    static ModelDataType fileAttribute(int type) { return {ModelDataTypeCategory::FileAttributeTypeCategory, type}; }
    static ModelDataType audioAttribute(int type) { return {ModelDataTypeCategory::AudioAttributeTypeCategory, type}; }

    bool isValid() const
    {
        return category == ModelDataTypeCategory::TagItemTypeCategory
            || category == ModelDataTypeCategory::FileAttributeTypeCategory
            || category == ModelDataTypeCategory::AudioAttributeTypeCategory;
    }
    bool isTagItem() const { return category == ModelDataTypeCategory::TagItemTypeCategory; }

    // Every data type of the listed categories in data-type order, each once; categories other
    // than tag item, file attribute and audio attribute are ignored.
    static QList<ModelDataType> byTypeCategories(QList<ModelDataTypeCategory> const& categories);
    static QList<ModelDataType> byTypeCategory(ModelDataTypeCategory category);
    // The 149 data types of the three families.
    static QList<ModelDataType> allDataTypes();

    // The number of types of a category; 0 for the invalid one.
    static int typeCount(ModelDataTypeCategory category);

    // Makes variants holding data types compare and sort like the values. Done once at start-up
    // of the library's users; calling it again does nothing.
    static void registerMetaType();
};

constexpr bool operator==(ModelDataType const& a, ModelDataType const& b)
{
    return a.category == b.category && a.type == b.type;
}

constexpr bool operator!=(ModelDataType const& a, ModelDataType const& b)
{
    return !(a == b);
}

constexpr bool operator<(ModelDataType const& a, ModelDataType const& b)
{
    return int(a.category) != int(b.category) ? int(a.category) < int(b.category) : a.type < b.type;
}

inline uint qHash(ModelDataType const& type, uint seed = 0) noexcept
{
    return ((uint(type.category) << 24) | (uint(type.type) & 0xffffffu)) ^ seed;
}

Q_DECLARE_METATYPE(ModelDataType)
Q_DECLARE_METATYPE(ModelDataTypeCategory)
Q_DECLARE_METATYPE(FileAttributeType)

// The display name of a file attribute; empty for a value outside the enumeration.
UiString toUiString(FileAttributeType type);
// The display name of a data type (the column header); empty for the invalid data type.
UiString toUiString(ModelDataType const& type);
// A short name of a list of files for descriptions and messages: "file <name>" for one file,
// "<n> files" otherwise.
UiString toUiString(QList<AudioFile const*> const& files);
