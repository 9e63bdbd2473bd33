#pragma once

#include "app/model/ModelDataType.h"
#include "app/script/TsExpression.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QString>

class TagItem;
enum class TagItemType : int;

// A variable of a script, %name%: the raw value of a data type of the file, or a dynamic
// attribute computed from the file, the clock or the program's state. The name is resolved once,
// when the node is made.
class TsVariable : public TsExpression
{
    Q_OBJECT

public:
    TsVariable(QString const& name, QObject* parent);

    QVariant evaluate(AudioFile const* file, EvaluationContext context) const override;
    // The name exactly as written.
    QString const& name() const { return _name; }
    // The data type the name stands for; the invalid type for a dynamic attribute or an unknown name.
    ModelDataType dataType() const { return _dataType; }

    // The canonical script name of every data type that has one.
    static QMap<ModelDataType, QString> const& nameForModelDataTypeMap();
    // Every canonical name lower-cased and every alias, to its data type.
    static QMap<QString, ModelDataType> const& modelDataTypeForNameMap();
    // The data type of a canonical or alias name in any letter case; the invalid type otherwise.
    // Names are not trimmed.
    static ModelDataType modelDataTypeFromName(QString const& name);
    // Adds the alias names (the field names of another tagging program, all lower case) to a map
    // of lower-cased names, replacing entries with the same key.
    static void addAliasFieldNames(QMap<QString, ModelDataType>& map);

    // The first item of the type in the file's combined tag; null without one.
    static TagItem const* tagItem(AudioFile const* file, TagItemType type);

    // The numbers "_counter" gave to files since the table was last cleared. Callers that number
    // a batch of files clear it first.
    inline static QHash<AudioFile const*, int> _counterHash;

    // The dynamic attributes, by their lower-case names.
    enum class DynamicAttribute {
        None,
        Counter,
        TotalFiles,
        Covers,
        CoverWidth,
        CoverHeight,
        CoverSize,
        CoverType,
        CoverMimeType,
        Date,
        DateTime,
        Timestamp,
        FileCreateDate,
        FileCreateDateTime,
        FileCreateDateTimeRaw,
        FileModDate,
        FileModDateTime,
        FileModDateTimeRaw,
        FileSize,
        FileSizeKb,
        FileSizeMb,
        Length,
        LengthSeconds,
        Mode,
        Rand,
        Tag,
        TagSizePrepended,
        TagSizeAppended,
        Year,
        OrigYear,
    };
    static DynamicAttribute dynamicAttribute(QString const& lowerCaseName);

private:
    QVariant evaluateStaticVariable(AudioFile const* file) const;
    QVariant evaluateDynamicVariable(AudioFile const* file) const;
    // The values of the run, whatever the file: the counter, the selected files, the time now and
    // a random number.
    QVariant evaluateRunVariable(AudioFile const* file) const;
    // What a variable read from a file gives without one: an empty text or zero.
    QVariant valueWithoutFile() const;
    // The values read from the file: its covers, dates, sizes, length, channels and tags.
    QVariant evaluateFileVariable(AudioFile const* file) const;

    QString _name;
    ModelDataType _dataType;
    DynamicAttribute _dynamic = DynamicAttribute::None;
};
