/*
 * Lists the data types of each family, gives them display names and registers them with Qt's
 * meta-type system. The lists are counted up from 0 to the number typeCount() gives for a
 * category, so those numbers have to match the enumerations. A name lookup goes by category first
 * and then casts the plain type number to the enumeration of that family, whose own toUiString()
 * finds the text.
 */
#include "app/model/ModelDataType.h"

#include "app/model/AudioFile.h"
#include "app/model/CountedText.h"
#include "basalkit/io/FileSystem.h"
#include "quillkit/model/AudioAttributes.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtCore/QMetaType>

namespace {

constexpr unsigned int fileNamedId = 0x662627af;
constexpr unsigned int fileCountId = 0x02821899;

// The type numbers of a category run from 0 to its count minus 1, so 126 stands for 0 to 125. A
// new enumerator needs a higher count here, or byTypeCategories() leaves it out.
constexpr int tagItemTypeCount = 126;
constexpr int fileAttributeTypeCount = 11;
constexpr int audioAttributeTypeCount = 12;

// The variants of data types compare as the values from the start of any program that links them.
int const metaTypeRegistered = (ModelDataType::registerMetaType(), 0);

} // namespace

QList<ModelDataType> ModelDataType::byTypeCategories(QList<ModelDataTypeCategory> const& categories)
{
    QList<ModelDataType> result;
    // Walking a fixed order instead of the argument keeps the result sorted and free of repeats: a
    // request for audio, tag, audio gives the 126 tag items and then the 12 audio attributes.
    for (ModelDataTypeCategory category :
         {ModelDataTypeCategory::TagItemTypeCategory, ModelDataTypeCategory::FileAttributeTypeCategory,
          ModelDataTypeCategory::AudioAttributeTypeCategory}) {
        if (!categories.contains(category))
            continue;
        int const count = typeCount(category);
        for (int type = 0; type < count; ++type)
            result.append(ModelDataType(category, type));
    }
    return result;
}

QList<ModelDataType> ModelDataType::byTypeCategory(ModelDataTypeCategory category)
{
    return byTypeCategories({category});
}

QList<ModelDataType> ModelDataType::allDataTypes()
{
    return byTypeCategories({ModelDataTypeCategory::TagItemTypeCategory,
                             ModelDataTypeCategory::FileAttributeTypeCategory,
                             ModelDataTypeCategory::AudioAttributeTypeCategory});
}

int ModelDataType::typeCount(ModelDataTypeCategory category)
{
    switch (category) {
    case ModelDataTypeCategory::TagItemTypeCategory:
        return tagItemTypeCount;
    case ModelDataTypeCategory::FileAttributeTypeCategory:
        return fileAttributeTypeCount;
    case ModelDataTypeCategory::AudioAttributeTypeCategory:
        return audioAttributeTypeCount;
    default:
        return 0;
    }
}

void ModelDataType::registerMetaType()
{
    // The initialiser of a function-local static runs once, even when threads call together, so
    // nothing is registered twice.
    static bool const done = [] {
        qRegisterMetaType<ModelDataType>("ModelDataType");
        qRegisterMetaType<ModelDataTypeCategory>("ModelDataTypeCategory");
        qRegisterMetaType<FileAttributeType>("FileAttributeType");
        QMetaType::registerComparators<ModelDataType>();
        return true;
    }();
    Q_UNUSED(done)
    Q_UNUSED(metaTypeRegistered)
}

UiString toUiString(FileAttributeType type)
{
    switch (type) {
    case FileAttributeType::FilePath:
        return UiString(0xc0c6f4ec);
    case FileAttributeType::FileName:
        return UiString(0x349a3bb8);
    case FileAttributeType::FileNameWithoutSuffix:
        return UiString(0x6e1c02f4);
    case FileAttributeType::FileSuffix:
        return UiString(0x67f73f48);
    case FileAttributeType::FolderPath:
        return UiString(0x3f0f5703);
    case FileAttributeType::FolderName:
        return UiString(0x383f0658);
    case FileAttributeType::ParentFolderPath:
        return UiString(0xed12c3ee);
    case FileAttributeType::ParentFolderName:
        return UiString(0x49f2262b);
    case FileAttributeType::FileSize:
        return UiString(0xbea9460c);
    case FileAttributeType::FileDateCreated:
        return UiString(0xa44b7272);
    case FileAttributeType::FileDateModified:
        return UiString(0xb1d4ab99);
    }
    // Reached only by a number outside the enumeration, which the cast from ModelDataType::type
    // can bring.
    return UiString();
}

UiString toUiString(ModelDataType const& type)
{
    switch (type.category) {
    case ModelDataTypeCategory::TagItemTypeCategory:
        return toUiString(TagItemType(type.type));
    case ModelDataTypeCategory::FileAttributeTypeCategory:
        return toUiString(FileAttributeType(type.type));
    case ModelDataTypeCategory::AudioAttributeTypeCategory:
        return toUiString(AudioAttributeType(type.type));
    default:
        return UiString();
    }
}

UiString toUiString(QList<AudioFile const*> const& files)
{
    // The size is tested first, since first() needs a non-empty list. A single null entry falls
    // through to the counted text with 1, and an empty list gives it with 0.
    if (files.size() == 1 && files.first())
        return UiString(fileNamedId).arg(FileSystem::fileOrDirName(files.first()->path()));
    return UiString(CountedText::id(fileCountId, files.size())).arg(qlonglong(files.size()));
}
