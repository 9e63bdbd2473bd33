#pragma once

#include "app/model/ModelDataType.h"

#include <QtCore/QMap>
#include <QtCore/QString>

// The names of data types in scripts and settings. Every data type a user can refer to has one
// canonical name (the field's English name in lower camel case: "albumArtist"), which every writer
// of settings uses; readers compare names lower-cased and also accept alias names, the field names
// of another tagging program. Tag scripts reach these through TsVariable.
class ModelDataTypeNames
{
public:
    ModelDataTypeNames() = delete;

    // The canonical name of every data type that has one: 109 tag fields, 11 file attributes and
    // 12 audio attributes.
    static QMap<ModelDataType, QString> const& nameForModelDataTypeMap();
    // Every canonical name lower-cased and every alias, to its data type.
    static QMap<QString, ModelDataType> const& modelDataTypeForNameMap();
    // The data type of a canonical or alias name in any letter case; the invalid data type for
    // any other text, the empty one included. Names are not trimmed.
    static ModelDataType modelDataTypeFromName(QString const& name);
    // Adds the 91 alias names (lower case) to a map of lower-cased names, replacing entries with
    // the same key.
    static void addAliasFieldNames(QMap<QString, ModelDataType>& map);
};
