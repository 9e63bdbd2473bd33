/*
 * Computes the values of script variables. The constructor resolves a name, first against the
 * model data types and then against a table of dynamic attributes, and evaluate branches on which
 * of the two matched. Dynamic attributes split again into values of the run, which need no file,
 * and values read from a file, which have a fixed fallback when there is none. The counter's
 * numbers sit in one static table shared by all instances, so they depend on the order of
 * evaluation and on when callers clear the table.
 */
#include "app/script/TsVariable.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelDataProvider.h"
#include "app/model/ModelDataTypeNames.h"
#include "app/script/TsFunction.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/Static.h"
#include "basalkit/image/CodedImage.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QDateTime>
#include <QtCore/QRandomGenerator64>

namespace {

QVariant providerValue(AudioFile const* file, ModelDataType type, int role)
{
    return ModelDataProvider::data(file, type, role);
}

ModelDataType fileAttribute(FileAttributeType type)
{
    return ModelDataType::fileAttribute(int(type));
}

QString dateText(QVariant const& value, QString const& format)
{
    QDateTime const time = value.toDateTime();
    return time.isValid() ? time.toString(format) : QString(QLatin1String(""));
}

// Drops the fraction of a second by integer division: 1500 ms after the epoch gives 1. An invalid
// date gives 0, which is also the value of the epoch itself.
qint64 seconds(QVariant const& value)
{
    QDateTime const time = value.toDateTime();
    return time.isValid() ? time.toMSecsSinceEpoch() / 1000 : 0;
}

// The cast gives null for a missing item as well as for an item of another class, so callers have
// a single pointer to test.
ArtworkTagItem const* firstArtwork(AudioFile const* file)
{
    return dynamic_cast<ArtworkTagItem const*>(TsVariable::tagItem(file, TagItemType::Artwork));
}

// Adds up the sizes of the tags on one side of the file. With a prepended tag of size 2048 and an
// appended one of size 128, the result is 2048 for true and 128 for false.
qint64 tagSizes(AudioFile const* file, bool prepended)
{
    qint64 sum = 0;
    for (auto it = file->tags().constBegin(); it != file->tags().constEnd(); ++it) {
        // The entry under All is the combined tag and not one stored beside the others, so it must
        // stay out of the sum. Entries with a null tag are skipped before info() is called on
        // them.
        if (it.key() == AudioTagType::All || !it.value())
            continue;
        TagInfo const* info = it.value()->info();
        if (!info || info->infoMap().isEmpty())
            continue;
        bool const isPrepended = info->info(TagInfoType::IsPrepended).toBool();
        // Only positive sizes are added, so a negative one cannot lower the sum.
        if (isPrepended == prepended && info->size() > 0)
            sum += info->size();
    }
    return sum;
}

QString yearOf(AudioFile const* file, TagItemType type)
{
    QVariant const value = providerValue(file, ModelDataType::tagItem(int(type)), Qt::UserRole);
    // Tested before the conversion, so that toPartialDateTime only sees a value that exists.
    if (!value.isValid())
        return QString(QLatin1String(""));
    return TsFunction::toPartialDateTime(value).toString(QStringLiteral("yyyy"));
}

} // namespace

TsVariable::TsVariable(QString const& name, QObject* parent)
    : TsExpression(parent)
    , _name(name)
    , _dataType(modelDataTypeFromName(name))
{
    // Data type names take precedence: the dynamic table is consulted only when the first lookup
    // failed. Its keys are lower case, hence the toLower. A name that neither lookup knows leaves
    // _dataType invalid and _dynamic at None, and evaluates to an invalid QVariant.
    if (!_dataType.isValid())
        _dynamic = dynamicAttribute(name.toLower());
}

// This method and the next three forward to ModelDataTypeNames, so a change to the names or
// aliases belongs there.
QMap<ModelDataType, QString> const& TsVariable::nameForModelDataTypeMap()
{
    return ModelDataTypeNames::nameForModelDataTypeMap();
}

QMap<QString, ModelDataType> const& TsVariable::modelDataTypeForNameMap()
{
    return ModelDataTypeNames::modelDataTypeForNameMap();
}

void TsVariable::addAliasFieldNames(QMap<QString, ModelDataType>& map)
{
    ModelDataTypeNames::addAliasFieldNames(map);
}

ModelDataType TsVariable::modelDataTypeFromName(QString const& name)
{
    return ModelDataTypeNames::modelDataTypeFromName(name);
}

TagItem const* TsVariable::tagItem(AudioFile const* file, TagItemType type)
{
    if (!file)
        return nullptr;
    AudioTag const* tag = file->tag(AudioTagType::All);
    return tag ? tag->tagItem(type, 0) : nullptr;
}

TsVariable::DynamicAttribute TsVariable::dynamicAttribute(QString const& lowerCaseName)
{
    // Built on the first call and kept. The lookup is exact, so a key with an upper-case letter
    // would not be found from the constructor. A new attribute needs an entry here and a case in
    // evaluateRunVariable or evaluateFileVariable; one of the run must also be listed in
    // evaluateDynamicVariable, or it is treated as read from the file.
    static QHash<QString, DynamicAttribute> const names = {
        {QStringLiteral("_counter"), DynamicAttribute::Counter},
        {QStringLiteral("_total_files"), DynamicAttribute::TotalFiles},
        {QStringLiteral("_covers"), DynamicAttribute::Covers},
        {QStringLiteral("_cover_width"), DynamicAttribute::CoverWidth},
        {QStringLiteral("_cover_height"), DynamicAttribute::CoverHeight},
        {QStringLiteral("_cover_size"), DynamicAttribute::CoverSize},
        {QStringLiteral("_cover_type"), DynamicAttribute::CoverType},
        {QStringLiteral("_cover_mimetype"), DynamicAttribute::CoverMimeType},
        {QStringLiteral("_date"), DynamicAttribute::Date},
        {QStringLiteral("_datetime"), DynamicAttribute::DateTime},
        {QStringLiteral("_timestamp"), DynamicAttribute::Timestamp},
        {QStringLiteral("_file_create_date"), DynamicAttribute::FileCreateDate},
        {QStringLiteral("_file_create_datetime"), DynamicAttribute::FileCreateDateTime},
        {QStringLiteral("_file_create_datetime_raw"), DynamicAttribute::FileCreateDateTimeRaw},
        {QStringLiteral("_file_mod_date"), DynamicAttribute::FileModDate},
        {QStringLiteral("_file_mod_datetime"), DynamicAttribute::FileModDateTime},
        {QStringLiteral("_file_mod_datetime_raw"), DynamicAttribute::FileModDateTimeRaw},
        {QStringLiteral("_file_size"), DynamicAttribute::FileSize},
        {QStringLiteral("_file_size_kb"), DynamicAttribute::FileSizeKb},
        {QStringLiteral("_file_size_mb"), DynamicAttribute::FileSizeMb},
        {QStringLiteral("_length"), DynamicAttribute::Length},
        {QStringLiteral("_length_seconds"), DynamicAttribute::LengthSeconds},
        {QStringLiteral("_mode"), DynamicAttribute::Mode},
        {QStringLiteral("_rand"), DynamicAttribute::Rand},
        {QStringLiteral("_tag"), DynamicAttribute::Tag},
        {QStringLiteral("_tag_size_prepended"), DynamicAttribute::TagSizePrepended},
        {QStringLiteral("_tag_size_appended"), DynamicAttribute::TagSizeAppended},
        {QStringLiteral("year"), DynamicAttribute::Year},
        {QStringLiteral("origyear"), DynamicAttribute::OrigYear},
    };
    return names.value(lowerCaseName, DynamicAttribute::None);
}

QVariant TsVariable::evaluate(AudioFile const* file, EvaluationContext context) const
{
    QVariant value = _dataType.isValid() ? evaluateStaticVariable(file) : evaluateDynamicVariable(file);
    // Separators are removed so that a value cannot add a folder level to a file name: "AC/DC"
    // becomes "ACDC". Only values of type QString are edited; numbers and other types pass through
    // as they are.
    if (context == FileNameContext && value.userType() == QMetaType::QString) {
        QString text = value.toString();
        text.remove(QLatin1Char('/'));
        text.remove(QLatin1Char('\\'));
        value = text;
    }
    return value;
}

QVariant TsVariable::evaluateStaticVariable(AudioFile const* file) const
{
    // A static variable has no typed fallback: without a file it is an invalid QVariant, whereas
    // most dynamic attributes give a text or zero.
    if (!file)
        return QVariant();
    return providerValue(file, _dataType, Qt::UserRole);
}

QVariant TsVariable::evaluateDynamicVariable(AudioFile const* file) const
{
    switch (_dynamic) {
    // None goes the way of the run values because the default case there returns an invalid
    // QVariant. An unknown name thus gives the same result with or without a file, and not the 0
    // of valueWithoutFile.
    case DynamicAttribute::None:
    case DynamicAttribute::Counter:
    case DynamicAttribute::TotalFiles:
    case DynamicAttribute::Date:
    case DynamicAttribute::DateTime:
    case DynamicAttribute::Timestamp:
    case DynamicAttribute::Rand:
        return evaluateRunVariable(file);
    default:
        // The rest are read from the file.
        return file ? evaluateFileVariable(file) : valueWithoutFile();
    }
}

QVariant TsVariable::evaluateRunVariable(AudioFile const* file) const
{
    switch (_dynamic) {
    // A file keeps the number of its first evaluation, and a new one gets the table size plus one:
    // evaluating files A, B, A gives 1, 2, 1. A null file is a key like the others and takes a
    // number too. The scheme relies on the table being cleared as a whole; removing single entries
    // would hand out a number twice.
    case DynamicAttribute::Counter: {
        auto found = _counterHash.constFind(file);
        if (found != _counterHash.constEnd())
            return found.value();
        int const number = _counterHash.size() + 1;
        _counterHash.insert(file, number);
        return number;
    }
    // Without a main window services instance there is no selection to count, and the result is 0.
    case DynamicAttribute::TotalFiles: {
        IMainWindowServices* services = IMainWindowServices::instance();
        return services ? services->currentSelection().filesToTypes().size() : 0;
    }
    case DynamicAttribute::Date:
        return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Hyphens separate the parts of the time, as in "14-05-09", because a colon is not allowed in
    // Windows file names.
    case DynamicAttribute::DateTime:
        return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    case DynamicAttribute::Timestamp:
        return qint64(QDateTime::currentMSecsSinceEpoch() / 1000);
    // The mask keeps the low 32 of the 64 random bits, so the result lies between 0 and 4294967295
    // and fits a uint.
    case DynamicAttribute::Rand:
        return uint(QRandomGenerator64::global()->generate() & 0xffffffffu);
    default:
        return QVariant();
    }
}

QVariant TsVariable::valueWithoutFile() const
{
    switch (_dynamic) {
    // Matches evaluateFileVariable, which also gives an invalid QVariant when the mode is neither
    // mono nor stereo.
    case DynamicAttribute::Mode:
        return QVariant();
    case DynamicAttribute::CoverType:
    case DynamicAttribute::CoverMimeType:
    case DynamicAttribute::FileCreateDate:
    case DynamicAttribute::FileCreateDateTime:
    case DynamicAttribute::FileModDate:
    case DynamicAttribute::FileModDateTime:
    case DynamicAttribute::Tag:
    case DynamicAttribute::Year:
    case DynamicAttribute::OrigYear:
    // These two are texts because evaluateFileVariable reads them in the display role; their
    // numeric relatives, such as FileSizeKb and LengthSeconds, fall to the default below.
    case DynamicAttribute::FileSize:
    case DynamicAttribute::Length:
        return QString(QLatin1String(""));
    // Covers the numeric attributes. A new attribute that yields text must be listed above, or it
    // becomes 0 when there is no file.
    default:
        return 0;
    }
}

QVariant TsVariable::evaluateFileVariable(AudioFile const* file) const
{
    QString const empty(QLatin1String(""));
    // The file must not be null here, since several cases dereference it directly;
    // evaluateDynamicVariable checks it before the call.
    switch (_dynamic) {
    // Counts all artwork items of the combined tag, while the other cover attributes describe only
    // the first one.
    case DynamicAttribute::Covers: {
        AudioTag const* tag = file->tag(AudioTagType::All);
        return tag ? tag->tagItemCount(TagItemType::Artwork) : 0;
    }
    case DynamicAttribute::CoverWidth: {
        ArtworkTagItem const* artwork = firstArtwork(file);
        return artwork ? artwork->image.size().width() : 0;
    }
    case DynamicAttribute::CoverHeight: {
        ArtworkTagItem const* artwork = firstArtwork(file);
        return artwork ? artwork->image.size().height() : 0;
    }
    // The length of the coded picture data, not a figure derived from width and height.
    case DynamicAttribute::CoverSize: {
        ArtworkTagItem const* artwork = firstArtwork(file);
        return artwork ? artwork->image.data().size() : 0;
    }
    case DynamicAttribute::CoverType: {
        ArtworkTagItem const* artwork = firstArtwork(file);
        return artwork ? toUiString(artwork->artworkType).toString(true) : empty;
    }
    case DynamicAttribute::CoverMimeType: {
        ArtworkTagItem const* artwork = firstArtwork(file);
        return artwork ? artwork->image.mimeType() : empty;
    }
    case DynamicAttribute::FileCreateDate:
        return dateText(providerValue(file, fileAttribute(FileAttributeType::FileDateCreated), Qt::UserRole),
                        QStringLiteral("yyyy-MM-dd"));
    case DynamicAttribute::FileCreateDateTime:
        return dateText(providerValue(file, fileAttribute(FileAttributeType::FileDateCreated), Qt::UserRole),
                        QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    case DynamicAttribute::FileCreateDateTimeRaw:
        return seconds(providerValue(file, fileAttribute(FileAttributeType::FileDateCreated), Qt::UserRole));
    case DynamicAttribute::FileModDate:
        return dateText(providerValue(file, fileAttribute(FileAttributeType::FileDateModified), Qt::UserRole),
                        QStringLiteral("yyyy-MM-dd"));
    case DynamicAttribute::FileModDateTime:
        return dateText(providerValue(file, fileAttribute(FileAttributeType::FileDateModified), Qt::UserRole),
                        QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    case DynamicAttribute::FileModDateTimeRaw:
        return seconds(providerValue(file, fileAttribute(FileAttributeType::FileDateModified), Qt::UserRole));
    // The display role gives the size formatted for reading; the two cases below use the raw
    // number of the user role.
    case DynamicAttribute::FileSize:
        return providerValue(file, fileAttribute(FileAttributeType::FileSize), Qt::DisplayRole);
    // Integer division rounds down: 1536 gives 1 and 1023 gives 0. The next case does the same
    // with 1024 * 1024.
    case DynamicAttribute::FileSizeKb:
        return qint64(providerValue(file, fileAttribute(FileAttributeType::FileSize), Qt::UserRole).toLongLong() / 1024);
    case DynamicAttribute::FileSizeMb:
        return qint64(providerValue(file, fileAttribute(FileAttributeType::FileSize), Qt::UserRole).toLongLong()
                      / 1048576);
    case DynamicAttribute::Length:
        return providerValue(file, ModelDataType::audioAttribute(5), Qt::DisplayRole);
    // The same attribute as for Length, but raw and cut to whole thousands: 215900 gives 215.
    case DynamicAttribute::LengthSeconds:
        return int(providerValue(file, ModelDataType::audioAttribute(5), Qt::UserRole).toLongLong() / 1000);
    case DynamicAttribute::Mode: {
        // A missing value converts to 0 channels and so ends, like 6 channels, in the invalid
        // QVariant below.
        int const channels = providerValue(file, ModelDataType::audioAttribute(0), Qt::UserRole).toInt();
        if (channels == 1)
            return QStringLiteral("Mono");
        if (channels == 2)
            return QStringLiteral("Stereo");
        return QVariant();
    }
    case DynamicAttribute::Tag: {
        QStringList names;
        // Names appear in the iteration order of tags(), joined by commas. The combined tag is
        // left out because it is not a tag format of its own.
        for (auto it = file->tags().constBegin(); it != file->tags().constEnd(); ++it) {
            if (it.key() != AudioTagType::All && it.value())
                names.append(toUiString(it.key()).toString(true));
        }
        return names.join(QStringLiteral(", "));
    }
    case DynamicAttribute::TagSizePrepended:
        return tagSizes(file, true);
    case DynamicAttribute::TagSizeAppended:
        return tagSizes(file, false);
    case DynamicAttribute::Year:
        return yearOf(file, TagItemType::ReleaseDate);
    case DynamicAttribute::OrigYear:
        return yearOf(file, TagItemType::OriginalReleaseDate);
    // The run attributes do not get this far, as evaluateDynamicVariable sends them elsewhere.
    default:
        return QVariant();
    }
}
