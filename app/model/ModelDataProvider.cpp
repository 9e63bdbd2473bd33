/*
 * Turns tag items, path attributes and audio attributes into the values a table shows, sorts by or
 * hands on. The overload for a file picks the source by category; the overloads behind it fetch a
 * raw value with a display hint and pass both to the last overload, which applies the role. An
 * invalid QVariant means there is nothing to show, and exceptions of type Exception from reading
 * end as one. The interface locale and the thumbnail cache are shared static state, each behind
 * its own mutex.
 */
#include "app/model/ModelDataProvider.h"

#include "app/model/AudioFile.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/VariantUtil.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/image/CodedImage.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtGui/QImage>

namespace {

QString const displayFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz");
// The parts run from year to millisecond, so full dates compared as text fall in order of time.
QString const sortFormat = QStringLiteral("yyyy-MM-ddThh:mm:ss:zzz");

struct LocaleHolder
{
    QMutex mutex;
    QLocale locale;
};

LocaleHolder& localeHolder()
{
    // Created at first use, so it does not depend on the order in which static objects of
    // different files are initialised.
    static LocaleHolder holder;
    return holder;
}

QString withoutTrailingSlash(QString path)
{
    // Without this, QFileInfo would see an empty file name after the slash: "/music/album/" has to
    // become "/music/album" to give "album". A root keeps its slash, since removing it would leave
    // no path.
    if (path.endsWith(QLatin1Char('/')) && !FileSystem::isRoot(path))
        path.chop(1);
    return path;
}

bool isIntegral(QVariant const& value)
{
    // Bool is not in the list, so a boolean is shown through toString() as true or false.
    switch (int(value.userType())) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QVariant integralDisplay(QVariant const& value, ModelDataProvider::DisplayHint hint)
{
    switch (hint) {
    case ModelDataProvider::NoHint:
        return value.toString();
    case ModelDataProvider::ByteSize:
        return UiString::fromSize(value.toLongLong()).toString(false);
    case ModelDataProvider::Bitrate:
        return UiString::fromBitrate(value.toInt()).toString(false);
    case ModelDataProvider::Duration:
        return UiString::fromDuration(value.toInt(), false).toString(false);
    case ModelDataProvider::SampleRate:
        return ModelDataProvider::sampleRateText(value.toInt());
    default:
        // A hint that does not suit whole numbers, such as Image or Rating, leaves the cell empty.
        return QVariant();
    }
}

QVariant floatDisplay(QVariant const& value, ModelDataProvider::DisplayHint hint)
{
    if (hint == ModelDataProvider::NoHint)
        return value.toString();
    if (hint == ModelDataProvider::Rating) {
        // Maps 0.0 to 1.0 onto one to five stars, dropping the fraction: 0.0 gives 1, 0.5 gives
        // int(2.0) + 1 = 3, 0.6 gives int(2.4) + 1 = 3, and 1.0 gives 5. For clearly negative
        // values qMax() keeps the count from dropping below zero, so the text is empty.
        int const stars = int(value.toDouble() * 4.0) + 1;
        return QString(qMax(0, stars), QChar(0x2605));
    }
    return QVariant();
}

QString attributeText(unsigned int id)
{
    return UiString(id).toString(true);
}

} // namespace

QLocale ModelDataProvider::uiLocale()
{
    LocaleHolder& holder = localeHolder();
    QMutexLocker locker(&holder.mutex);
    // The copy is made before the locker is destroyed, so a concurrent setUiLocale() cannot change
    // the locale halfway through.
    return holder.locale;
}

void ModelDataProvider::setUiLocale(QLocale const& locale)
{
    LocaleHolder& holder = localeHolder();
    QMutexLocker locker(&holder.mutex);
    holder.locale = locale;
}

QString ModelDataProvider::sampleRateText(int hertz)
{
    QLocale const locale = uiLocale();
    QString const unit = UiString(hertzId).toString(false);
    double const k = hertz / 1000.0;
    double const m = k / 1000.0;
    // The largest prefix is tried first: 2822400 gives m = 2.8224 and "2.82 M", 44100 gives k =
    // 44.1 and "44.1 k", and 800 stays a plain number, each followed by the unit. The locale
    // decides the decimal mark.
    if (m >= 1.0)
        return QStringLiteral("%1 M%2").arg(locale.toString(m, 'f', 2), unit);
    if (k >= 1.0)
        return QStringLiteral("%1 k%2").arg(locale.toString(k, 'f', 1), unit);
    return QStringLiteral("%1 %2").arg(locale.toString(hertz), unit);
}

ModelDataProvider::DisplayHint ModelDataProvider::displayHint(ModelDataType const& type)
{
    // Gives the hint from the type alone, without a value. The data() overloads choose their hints
    // themselves, so a new hint has to be added in both places to stay consistent.
    switch (type.category) {
    case ModelDataTypeCategory::TagItemTypeCategory:
        if (type.type == int(TagItemType::Artwork))
            return Image;
        if (type.type == int(TagItemType::Rating))
            return Rating;
        return NoHint;
    case ModelDataTypeCategory::FileAttributeTypeCategory:
        return type.type == int(FileAttributeType::FileSize) ? ByteSize : NoHint;
    case ModelDataTypeCategory::AudioAttributeTypeCategory:
        switch (AudioAttributeType(type.type)) {
        case AudioAttributeType::AudioDataSize:
        case AudioAttributeType::MetaDataSize:
            return ByteSize;
        case AudioAttributeType::Bitrate:
            return Bitrate;
        case AudioAttributeType::Duration:
            return Duration;
        case AudioAttributeType::SampleRate:
            return SampleRate;
        default:
            return NoHint;
        }
    default:
        return NoHint;
    }
}

QVariant ModelDataProvider::data(AudioFile const* file, ModelDataType const& type, int role)
{
    // Other roles are turned away before a tag or the file system is touched.
    if (!file || (role != Qt::DisplayRole && role != Qt::UserRole && role != comparableRole))
        return QVariant();
    try {
        switch (type.category) {
        case ModelDataTypeCategory::TagItemTypeCategory: {
            AudioTag const* tag = file->tag(AudioTagType::All);
            if (!tag)
                return QVariant();
            // Index 0 takes the first item of the type; further items of the same type do not
            // appear. A missing item comes back as null, which the called overload answers with an
            // invalid value.
            return data(tag->tagItem(TagItemType(type.type), 0), role);
        }
        case ModelDataTypeCategory::FileAttributeTypeCategory:
            return data(file->path(), FileAttributeType(type.type), role);
        case ModelDataTypeCategory::AudioAttributeTypeCategory:
            // The attributes read when the file was loaded; the file is not opened again.
            return data(file->attributes(), AudioAttributeType(type.type), role);
        default:
            return QVariant();
        }
    } catch (Exception const&) {
        // A failed read leaves this cell empty instead of passing the exception on to the view.
        return QVariant();
    }
}

QVariant ModelDataProvider::data(TagItem const* item, int role)
{
    if (!item)
        return QVariant();
    TagItemType const type = item->type();
    DisplayHint hint = NoHint;
    if (type == TagItemType::Artwork)
        hint = Image;
    else if (type == TagItemType::Rating)
        hint = Rating;
    QVariant raw;
    // Text is used for display only. Sorting and the raw role get the variant, so they work on the
    // value and not on its wording. Artwork and ratings take the variant for display too, because
    // the last overload makes the thumbnail or the stars from it.
    if (role == Qt::DisplayRole && hint == NoHint && item->hasStringRepresentation())
        raw = item->toString(QString());
    else if (item->hasVariantRepresentation())
        raw = item->toVariant();
    return data(raw, role, hint);
}

QVariant ModelDataProvider::data(QString const& path, FileAttributeType type, int role)
{
    QVariant raw;
    DisplayHint hint = NoHint;
    try {
        switch (type) {
        case FileAttributeType::FilePath:
            raw = QDir::toNativeSeparators(path);
            break;
        case FileAttributeType::FileName:
            raw = FileSystem::fileOrDirName(path);
            break;
        case FileAttributeType::FileNameWithoutSuffix:
            // Cuts at the last dot only: "01.intro.flac" gives "01.intro".
            raw = QFileInfo(withoutTrailingSlash(path)).completeBaseName();
            break;
        case FileAttributeType::FileSuffix:
            raw = FileSystem::fileSuffix(path);
            break;
        case FileAttributeType::FolderPath:
            raw = QDir::toNativeSeparators(FileSystem::parentDirPath(path));
            break;
        case FileAttributeType::FolderName:
            raw = FileSystem::parentDirName(path);
            break;
        case FileAttributeType::ParentFolderPath:
            // Goes up twice: the first step reaches the file's folder, the second the folder
            // around it.
            raw = QDir::toNativeSeparators(FileSystem::parentDirPath(FileSystem::parentDirPath(path)));
            break;
        case FileAttributeType::ParentFolderName:
            raw = FileSystem::parentDirName(FileSystem::parentDirPath(path));
            break;
        case FileAttributeType::FileSize:
            hint = ByteSize;
            // Size and dates are asked of the file system on each call, unlike the audio
            // attributes, which come from the loaded file.
            raw = FileSystem::size_E(path);
            break;
        case FileAttributeType::FileDateCreated:
        case FileAttributeType::FileDateModified: {
            QDateTime const time = FileSystem::dateTime_E(
                path, type == FileAttributeType::FileDateCreated ? QFileDevice::FileBirthTime
                                                                  : QFileDevice::FileModificationTime);
            // A file system without birth times gives no date rather than an invalid one.
            if (time.isValid())
                raw = time;
            break;
        }
        default:
            return QVariant();
        }
    } catch (Exception const&) {
        // Not returned at once: the call below passes an invalid value through unchanged, whatever
        // the hint.
        raw = QVariant();
    }
    return data(raw, role, hint);
}

QVariant ModelDataProvider::data(AudioAttributes const& attributes, AudioAttributeType type, int role)
{
    if (!attributes.valid)
        return QVariant();
    QVariant raw;
    DisplayHint hint = NoHint;
    // Zero counts as not known and gives an invalid value, so the cell stays empty instead of
    // showing 0. Negative numbers pass despite the name.
    auto const positive = [](int value) { return value != 0 ? QVariant(value) : QVariant(); };
    switch (type) {
    case AudioAttributeType::Channels:
        raw = positive(attributes.channels);
        break;
    case AudioAttributeType::Bitrate:
        raw = positive(attributes.bitrate);
        hint = Bitrate;
        break;
    case AudioAttributeType::BitrateMode:
        switch (attributes.bitrateMode) {
        case BitrateType::Constant:
            raw = attributeText(0x5242ac3e);
            break;
        case BitrateType::Variable:
            raw = attributeText(0xbd7a825b);
            break;
        case BitrateType::Unknown:
            raw = attributeText(0x017dc67b);
            break;
        default:
            raw = QString();
        }
        break;
    case AudioAttributeType::SampleRate:
        raw = positive(attributes.sampleRate);
        hint = SampleRate;
        break;
    case AudioAttributeType::BitsPerSample:
        raw = positive(attributes.bitsPerSample);
        break;
    case AudioAttributeType::Duration:
        raw = positive(attributes.duration);
        hint = Duration;
        break;
    case AudioAttributeType::AudioDataSize:
        raw = attributes.audioDataSize;
        hint = ByteSize;
        break;
    case AudioAttributeType::MetaDataSize:
        // Whatever in the file is not audio data is counted: 5000000 bytes with 4800000 of audio
        // give 200000.
        raw = attributes.fileSize - attributes.audioDataSize;
        hint = ByteSize;
        break;
    case AudioAttributeType::ContainerType: {
        // Indexed by the number of the container type, so the order here must follow that enum,
        // and the bound 8 below must match the length of the array. A number outside 0 to 7 gives
        // an empty text.
        static unsigned int const ids[] = {0x17fe2e04, 0x59a45b22, 0x51a49c36, 0xc05e54ae,
                                           0xb9131cc7, 0x8bed42d5, 0x43d82680, 0x017dc67b};
        int const index = int(attributes.containerType);
        raw = index >= 0 && index < 8 ? attributeText(ids[index]) : QString();
        break;
    }
    case AudioAttributeType::CodecName:
        // An empty name leaves the value invalid, which means not known, rather than a valid empty
        // text.
        if (!attributes.codecName.isEmpty())
            raw = attributes.codecName;
        break;
    case AudioAttributeType::CodecDescription:
        if (!attributes.codecDescription.isEmpty())
            raw = attributes.codecDescription;
        break;
    case AudioAttributeType::Compression:
        switch (attributes.compression) {
        case CompressionType::Lossy:
            raw = attributeText(0x7294e32c);
            break;
        case CompressionType::Lossless:
            raw = attributeText(0x300832b9);
            break;
        case CompressionType::Unknown:
            raw = attributeText(0x017dc67b);
            break;
        default:
            raw = QString();
        }
        break;
    default:
        return QVariant();
    }
    return data(raw, role, hint);
}

namespace {

// The table's small covers, each made once per distinct picture: the files of an album mostly
// share theirs, and decoding the picture is nearly all that showing a cover costs. Keyed by a
// digest of the encoded bytes, so the encoded pictures are not kept alive here; bounded, since
// nothing tells when a picture is no longer shown.
QImage coverThumbnail(CodedImage const& image)
{
    static QMutex mutex;
    static QHash<QByteArray, QImage> thumbnails;
    int const maximumThumbnails = 512;
    QByteArray const& data = image.data();
    // The key is the 20 byte digest followed by the size in decimal digits, so files carrying the
    // same encoded bytes share one entry.
    QByteArray const key = QCryptographicHash::hash(data, QCryptographicHash::Sha1) + QByteArray::number(data.size());
    {
        // The lock covers the lookup and later the insertion, but not the decoding between them,
        // so a slow picture does not hold up other threads. Two threads may then make the same
        // thumbnail; the second insertion replaces the first with an equal one.
        QMutexLocker const locker(&mutex);
        auto const found = thumbnails.constFind(key);
        if (found != thumbnails.constEnd())
            return *found;
    }
    QImage thumbnail = image.image();
    if (!thumbnail.isNull())
        thumbnail = thumbnail.scaled(ModelDataProvider::coverExtent, ModelDataProvider::coverExtent, Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
    QMutexLocker const locker(&mutex);
    // At 512 entries the whole cache is dropped and fills again from what is shown next.
    // Thumbnails already handed out stay valid, because QImage shares its pixels by reference
    // count.
    if (thumbnails.size() >= maximumThumbnails)
        thumbnails.clear();
    // A null image is stored as well, so a picture that cannot be decoded is not tried again each
    // time it is painted.
    thumbnails.insert(key, thumbnail);
    return thumbnail;
}

} // namespace

QVariant ModelDataProvider::data(QVariant const& value, int role, DisplayHint hint)
{
    // The raw role gets the value before any conversion, and an invalid value remains invalid for
    // all roles.
    if (role == Qt::UserRole || !value.isValid())
        return value;
    int const userType = value.userType();
    if (userType == qMetaTypeId<CodedImage>()) {
        CodedImage const image = value.value<CodedImage>();
        // The encoded bytes serve for comparing, so sorting or matching covers needs no decoding.
        if (role == comparableRole)
            return image.data();
        if (role != Qt::DisplayRole)
            return QVariant();
        // Without a hint the picture is given in full size; with Image it is the cached thumbnail.
        // Other hints do not fit a picture.
        if (hint == NoHint)
            return image.image();
        if (hint == Image)
            return coverThumbnail(image);
        return QVariant();
    }
    if (userType == qMetaTypeId<PartialDateTime>()) {
        PartialDateTime const date = value.value<PartialDateTime>();
        if (role == Qt::DisplayRole)
            return date.toString(displayFormat);
        if (role == comparableRole)
            return date.toString(sortFormat);
        return QVariant();
    }
    // This stands after the two types above because they compare by a converted form. The rest
    // compare by their own value, so 9 sorts before 10, which as texts would be the other way
    // round.
    if (role != Qt::DisplayRole)
        return role == comparableRole ? value : QVariant();
    switch (userType) {
    case QMetaType::QDateTime:
        // Goes through PartialDateTime so that complete and partial dates are shown in the same
        // format.
        return PartialDateTime(value.toDateTime()).toString(displayFormat);
    case QMetaType::QDate: {
        QDate const date = value.toDate();
        // Only the date parts are filled in, and the format names no others; the time case below
        // does the same with its four parts.
        PartialDateTime partial;
        partial.year = date.year();
        partial.month = date.month();
        partial.day = date.day();
        return partial.toString(QStringLiteral("yyyy-MM-dd"));
    }
    case QMetaType::QTime: {
        QTime const time = value.toTime();
        PartialDateTime partial;
        partial.hour = time.hour();
        partial.minute = time.minute();
        partial.second = time.second();
        partial.msec = time.msec();
        return partial.toString(QStringLiteral("hh:mm:ss:zzz"));
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return floatDisplay(value, hint);
    default:
        break;
    }
    if (isIntegral(value))
        return integralDisplay(value, hint);
    // Strings and the remaining types ignore the hint.
    return value.toString();
}
