/*
 * Supplies the behaviour that the named kinds inherit from their five bases: conversion,
 * comparison and text output of one plain value. A value enters through a constructor or through
 * setValue(), which converts a QVariant and either stores the result and returns true, or returns
 * false with the old value still in place. It leaves through toVariant() in its own type, or
 * through toString(), where an empty format means the display form and TagItem::dataFormat the
 * data form. Each isEqual() first narrows the other item with sameKind() and takes a null result
 * as "not equal". registerValueTagItems() stands apart and deals with the concrete kinds, not with
 * values.
 */
#include "quillkit/model/ValueTagItems.h"

#include "basalkit/common/VariantUtil.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <cmath>

// Each statement builds a temporary and drops it at once, so whatever it achieves happens while
// the Prototype is constructed or destroyed. The list has one line per kind declared with the
// macros in the header and follows the same order: text, integer, Boolean, floating-point, date. A
// kind added there needs its line here as well.
void registerValueTagItems()
{
    TagItem::Prototype<AcoustIdTagItem>{};
    TagItem::Prototype<AlbumTagItem>{};
    TagItem::Prototype<AlbumArtistTagItem>{};
    TagItem::Prototype<AlbumArtistMbidTagItem>{};
    TagItem::Prototype<AlbumArtistSortNameTagItem>{};
    TagItem::Prototype<AlbumMbidTagItem>{};
    TagItem::Prototype<AlbumSortNameTagItem>{};
    TagItem::Prototype<AlbumWebsiteUrlTagItem>{};
    TagItem::Prototype<AlbumWikipediaUrlTagItem>{};
    TagItem::Prototype<AmazonAsinTagItem>{};
    TagItem::Prototype<ArrangerTagItem>{};
    TagItem::Prototype<ArtistTagItem>{};
    TagItem::Prototype<ArtistMbidTagItem>{};
    TagItem::Prototype<ArtistSortNameTagItem>{};
    TagItem::Prototype<ArtistWebsiteUrlTagItem>{};
    TagItem::Prototype<ArtistWikipediaUrlTagItem>{};
    TagItem::Prototype<AudioSourceWebsiteUrlTagItem>{};
    TagItem::Prototype<BarcodeTagItem>{};
    TagItem::Prototype<CatalogNumberTagItem>{};
    TagItem::Prototype<CommercialWebsiteUrlTagItem>{};
    TagItem::Prototype<ComposerTagItem>{};
    TagItem::Prototype<ComposerSortNameTagItem>{};
    TagItem::Prototype<ConductorTagItem>{};
    TagItem::Prototype<CopyrightTagItem>{};
    TagItem::Prototype<DescriptionTagItem>{};
    TagItem::Prototype<DiscIdMusicBrainzTagItem>{};
    TagItem::Prototype<DiscSubtitleTagItem>{};
    TagItem::Prototype<EncodedByTagItem>{};
    TagItem::Prototype<EncoderTagItem>{};
    TagItem::Prototype<EncoderSettingsTagItem>{};
    TagItem::Prototype<EngineerTagItem>{};
    TagItem::Prototype<FileNameTagItem>{};
    TagItem::Prototype<FileOwnerTagItem>{};
    TagItem::Prototype<FileTypeTagItem>{};
    TagItem::Prototype<FingerprintTagItem>{};
    TagItem::Prototype<GenreTagItem>{};
    TagItem::Prototype<GroupingTagItem>{};
    TagItem::Prototype<InitialKeyTagItem>{};
    TagItem::Prototype<IsrcTagItem>{};
    TagItem::Prototype<LicenseTagItem>{};
    TagItem::Prototype<LyricistTagItem>{};
    TagItem::Prototype<MediaTypeTagItem>{};
    TagItem::Prototype<MixDjTagItem>{};
    TagItem::Prototype<MixerTagItem>{};
    TagItem::Prototype<MoodTagItem>{};
    TagItem::Prototype<MovementTagItem>{};
    TagItem::Prototype<OriginalAlbumTagItem>{};
    TagItem::Prototype<OriginalAlbumMbidTagItem>{};
    TagItem::Prototype<OriginalArtistTagItem>{};
    TagItem::Prototype<OriginalArtistMbidTagItem>{};
    TagItem::Prototype<OriginalLyricistTagItem>{};
    TagItem::Prototype<PaymentWebsiteUrlTagItem>{};
    TagItem::Prototype<PhonographicCopyrightTagItem>{};
    TagItem::Prototype<PodcastCategoryTagItem>{};
    TagItem::Prototype<PodcastGuidTagItem>{};
    TagItem::Prototype<PodcastKeywordsTagItem>{};
    TagItem::Prototype<PodcastUrlTagItem>{};
    TagItem::Prototype<ProducerTagItem>{};
    TagItem::Prototype<RadioStationNameTagItem>{};
    TagItem::Prototype<RadioStationOwnerTagItem>{};
    TagItem::Prototype<RadioStationWebsiteUrlTagItem>{};
    TagItem::Prototype<RecordingLocationTagItem>{};
    TagItem::Prototype<RecordingMbidTagItem>{};
    TagItem::Prototype<RecordLabelTagItem>{};
    TagItem::Prototype<RecordLabelWebsiteUrlTagItem>{};
    TagItem::Prototype<ReleaseGroupMbidTagItem>{};
    TagItem::Prototype<ReleaseStatusTagItem>{};
    TagItem::Prototype<ReleaseTypeTagItem>{};
    TagItem::Prototype<RemixerTagItem>{};
    TagItem::Prototype<SongWebsiteUrlTagItem>{};
    TagItem::Prototype<SubtitleTagItem>{};
    TagItem::Prototype<TitleTagItem>{};
    TagItem::Prototype<TitleSortNameTagItem>{};
    TagItem::Prototype<TrackMbidTagItem>{};
    TagItem::Prototype<WorkTagItem>{};
    TagItem::Prototype<WorkMbidTagItem>{};
    TagItem::Prototype<WriterTagItem>{};
    TagItem::Prototype<BpmTagItem>{};
    TagItem::Prototype<DiscCountTagItem>{};
    TagItem::Prototype<DiscNumberTagItem>{};
    TagItem::Prototype<FileSizeTagItem>{};
    TagItem::Prototype<MovementCountTagItem>{};
    TagItem::Prototype<MovementNumberTagItem>{};
    TagItem::Prototype<PlaybackDelayTagItem>{};
    TagItem::Prototype<PlayCountTagItem>{};
    TagItem::Prototype<PlayDurationTagItem>{};
    TagItem::Prototype<TrackCountTagItem>{};
    TagItem::Prototype<TrackNumberTagItem>{};
    TagItem::Prototype<ExplicitContentTagItem>{};
    TagItem::Prototype<GaplessPlaybackTagItem>{};
    TagItem::Prototype<IsClassicalMusicTagItem>{};
    TagItem::Prototype<IsPodcastTagItem>{};
    TagItem::Prototype<PartOfCompilationTagItem>{};
    TagItem::Prototype<RatingTagItem>{};
    TagItem::Prototype<EncodingDateTagItem>{};
    TagItem::Prototype<OriginalReleaseDateTagItem>{};
    TagItem::Prototype<RecordingDateTagItem>{};
    TagItem::Prototype<ReleaseDateTagItem>{};
    TagItem::Prototype<TaggingDateTagItem>{};
}

// --- StringTagItem ---------------------------------------------------------------------------

StringTagItem::StringTagItem(QObject* parent)
    : TagItem(parent)
{
}

StringTagItem::StringTagItem(QString const& value, QObject* parent)
    : TagItem(parent)
    , _value(value)
{
}

bool StringTagItem::isEqual(TagItem const* other) const
{
    auto const* item = sameKind<StringTagItem>(other);
    // QString compares code units, so "Abc" differs from "abc" and from "Abc ". A null and an
    // empty QString count as equal.
    return item && item->_value == _value;
}

bool StringTagItem::isEmpty() const
{
    // trimmed() works on a copy, so the stored text keeps its white space. Two items can therefore
    // both be empty and still be unequal, for example "" and " ".
    return _value.trimmed().isEmpty();
}

bool StringTagItem::isTruncationOf(TagItem const* other) const
{
    // The null test has to come first, because the type comparison calls a method of the other
    // item.
    if (!other || other->type() != type())
        return false;
    QString const full = other->toString(QString());
    // The test is one-way: "7" can be a truncation of "07", but "07" is never one of "7". Texts of
    // equal length stop here too, so an item is no truncation of an identical one.
    if (_value.size() >= full.size())
        return false;
    // Numbers need their own test ahead of the prefix tests: "7" is not a beginning of "07", so
    // startsWith() would miss the pair.
    if (StringUtil::isNumericallyEqual(_value, full))
        return true;
    // A field of about 30 bytes keeps the exact beginning of a longer text.
    if (_value.size() >= 27 && _value.size() <= 30 && full.startsWith(_value))
        return true;
    // Texts of other lengths arrive here, as do those of 27 to 30 code units that failed the
    // exact, case-sensitive startsWith() above.
    return StringUtil::isTruncationOf(_value, full, fuzzyTruncationLimit);
}

bool StringTagItem::hasStringRepresentation() const
{
    return true;
}

QString StringTagItem::toString(QString const&) const
{
    return _value;
}

bool StringTagItem::hasVariantRepresentation() const
{
    return true;
}

QVariant StringTagItem::toVariant() const
{
    return QVariant(_value);
}

bool StringTagItem::setValue(QVariant const& value)
{
    // convert() changes a variant in place, so it works on a copy of the const argument. A number
    // such as 7 is stored as the text "7".
    QVariant text(value);
    if (!text.isValid() || !text.convert(QMetaType::QString))
        return false;
    _value = text.toString();
    return true;
}

TagItemDataType StringTagItem::dataType() const
{
    return TagItemDataType::String;
}

// --- IntegerTagItem --------------------------------------------------------------------------

IntegerTagItem::IntegerTagItem(QObject* parent)
    : TagItem(parent)
{
}

// A literal 0 selects this constructor and not the one that takes a parent, since int is its exact
// type.
IntegerTagItem::IntegerTagItem(int value, QObject* parent)
    : TagItem(parent)
    , _value(value)
{
}

bool IntegerTagItem::isEqual(TagItem const* other) const
{
    auto const* item = sameKind<IntegerTagItem>(other);
    return item && item->_value == _value;
}

bool IntegerTagItem::hasStringRepresentation() const
{
    return true;
}

QString IntegerTagItem::toString(QString const&) const
{
    return QString::number(_value);
}

bool IntegerTagItem::hasVariantRepresentation() const
{
    return true;
}

QVariant IntegerTagItem::toVariant() const
{
    return QVariant(_value);
}

bool IntegerTagItem::setValue(QVariant const& value)
{
    // This case is handled before the general conversion because the year skips the range check
    // below, so that the mark of an unset year can pass through.
    if (value.userType() == qMetaTypeId<PartialDateTime>()) {
        _value = value.value<PartialDateTime>().year;
        return true;
    }
    bool ok = false;
    int const number = value.toInt(&ok);
    // toInt() returns 0 on failure, which would look like a valid number; only ok tells the two
    // apart. The text "12" gives 12, while "12/15" fails and leaves the old number.
    if (!ok || number < 0)
        return false;
    _value = number;
    return true;
}

TagItemDataType IntegerTagItem::dataType() const
{
    return TagItemDataType::Integer;
}

// --- BooleanTagItem --------------------------------------------------------------------------

BooleanTagItem::BooleanTagItem(QObject* parent)
    : TagItem(parent)
{
}

// A pointer to a QObject still selects the constructor that takes a parent, because overload
// resolution ranks a conversion from pointer to bool lower.
BooleanTagItem::BooleanTagItem(bool value, QObject* parent)
    : TagItem(parent)
    , _value(value)
{
}

bool BooleanTagItem::isEqual(TagItem const* other) const
{
    auto const* item = sameKind<BooleanTagItem>(other);
    return item && item->_value == _value;
}

bool BooleanTagItem::hasStringRepresentation() const
{
    return true;
}

QString BooleanTagItem::toString(QString const& format) const
{
    // The data form does not depend on the interface language, and setValue() reads "1" and "0"
    // back. The translated words below need not be among the texts it accepts.
    if (format == dataFormat)
        return _value ? QStringLiteral("1") : QStringLiteral("0");
    return UiString(_value ? yesTextId : noTextId).toString(true);
}

bool BooleanTagItem::hasVariantRepresentation() const
{
    return true;
}

QVariant BooleanTagItem::toVariant() const
{
    return QVariant(_value);
}

bool BooleanTagItem::setValue(QVariant const& value)
{
    if (value.userType() == QMetaType::Bool) {
        _value = value.toBool();
        return true;
    }
    // toBool() is not used for texts because QVariant turns every non-empty text except "0" and
    // "false" into true, so "no" and "off" would come out as true.
    if (value.userType() != QMetaType::QString)
        return false;
    QString const text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("on")
        || text == QLatin1String("1")) {
        _value = true;
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("no") || text == QLatin1String("off")
        || text == QLatin1String("0")) {
        _value = false;
        return true;
    }
    // An unknown word is refused instead of being read as false, so the caller can tell it from a
    // real "no".
    return false;
}

TagItemDataType BooleanTagItem::dataType() const
{
    return TagItemDataType::Boolean;
}

// --- FloatingPointTagItem --------------------------------------------------------------------

FloatingPointTagItem::FloatingPointTagItem(QObject* parent)
    : TagItem(parent)
{
}

// The number is stored as given. The limits of a rating are applied in setValue(), where type()
// can tell the kind; a virtual call made while this base is being constructed would not reach the
// override of the named kind.
FloatingPointTagItem::FloatingPointTagItem(double value, QObject* parent)
    : TagItem(parent)
    , _value(value)
{
}

bool FloatingPointTagItem::isEqual(TagItem const* other) const
{
    auto const* item = sameKind<FloatingPointTagItem>(other);
    // The comparison is exact, without tolerance: 0.1 + 0.2 and 0.3 are different values here.
    return item && item->_value == _value;
}

bool FloatingPointTagItem::hasStringRepresentation() const
{
    return true;
}

QString FloatingPointTagItem::toString(QString const& format) const
{
    int precision = 2;
    if (format == dataFormat) {
        precision = 6;
    } else if (!format.isEmpty()) {
        // toInt() gives 0 for a text that is no number, so such a format falls back to 2 decimals
        // just like "0". The value 0.5 becomes "0.50" with an empty format, "0.500" with "3" and
        // "0.500000" in the data form.
        int const given = format.toInt();
        if (given != 0)
            precision = given;
    }
    return QString::number(_value, 'f', precision);
}

bool FloatingPointTagItem::hasVariantRepresentation() const
{
    return true;
}

QVariant FloatingPointTagItem::toVariant() const
{
    return QVariant(_value);
}

bool FloatingPointTagItem::setValue(QVariant const& value)
{
    bool ok = false;
    double number = value.toDouble(&ok);
    if (!ok)
        return false;
    // A rating is a fraction of the full rating.
    if (type() == TagItemType::Rating)
        number = std::isnan(number) ? 0.0 : qBound(0.0, number, 1.0);
    // For a rating, 1.7 has become 1.0 and -0.2 has become 0.0 by now. The other kinds of this
    // base would store the number unchanged, negative ones included.
    _value = number;
    return true;
}

TagItemDataType FloatingPointTagItem::dataType() const
{
    return TagItemDataType::FloatingPoint;
}

// --- DateTimeTagItem -------------------------------------------------------------------------

DateTimeTagItem::DateTimeTagItem(QObject* parent)
    : TagItem(parent)
{
}

DateTimeTagItem::DateTimeTagItem(PartialDateTime const& value, QObject* parent)
    : TagItem(parent)
    , _value(value)
{
}

bool DateTimeTagItem::isEqual(TagItem const* other) const
{
    auto const* item = sameKind<DateTimeTagItem>(other);
    return item && item->_value == _value;
}

bool DateTimeTagItem::isEmpty() const
{
    return _value.isEmpty();
}

bool DateTimeTagItem::isTruncationOf(TagItem const* other) const
{
    auto const* item = sameKind<DateTimeTagItem>(other);
    return item && _value.isTruncationOf(item->_value);
}

bool DateTimeTagItem::hasStringRepresentation() const
{
    return true;
}

QString DateTimeTagItem::toString(QString const& format) const
{
    if (format.isEmpty())
        return _value.toString(displayFormat);
    // dataFormat is a marker to compare with, not a date pattern, so it has to be replaced before
    // the call below. The pattern used instead is the one setValue() parses texts with.
    if (format == dataFormat)
        return _value.toString(dataDateFormat);
    return _value.toString(format);
}

bool DateTimeTagItem::hasVariantRepresentation() const
{
    return true;
}

QVariant DateTimeTagItem::toVariant() const
{
    // The variant carries the PartialDateTime itself, so unset fields survive the way through
    // setValue(), which a QDateTime could not express.
    return QVariant::fromValue(_value);
}

namespace {

// Touches the date fields only; for a plain QDate the time fields stay as the new PartialDateTime
// left them. Callers check validity first, since an invalid QDate reports 0 for each part.
void setDate(PartialDateTime& value, QDate const& date)
{
    value.year = date.year();
    value.month = date.month();
    value.day = date.day();
}

// Touches the time fields only. Midnight is written as zeros, so a QDateTime at 00:00 has its time
// set, unlike a QDate.
void setTime(PartialDateTime& value, QTime const& time)
{
    value.hour = time.hour();
    value.minute = time.minute();
    value.second = time.second();
    value.msec = time.msec();
}

} // namespace

bool DateTimeTagItem::setValue(QVariant const& value)
{
    int const type = value.userType();
    // The value is taken over without a validity check, so a PartialDateTime with no field set
    // empties the item.
    if (type == qMetaTypeId<PartialDateTime>()) {
        _value = value.value<PartialDateTime>();
        return true;
    }
    // An invalid Qt date or time (a cleared date field) holds no date; its zero fields would
    // read as the date 0000-00-00.
    PartialDateTime date;
    if (type == QMetaType::QDateTime) {
        QDateTime const dateTime = value.toDateTime();
        if (!dateTime.isValid())
            return false;
        // Date and time are read in the time zone the QDateTime itself uses. Nothing is converted,
        // and the zone or offset is not kept.
        setDate(date, dateTime.date());
        setTime(date, dateTime.time());
    } else if (type == QMetaType::QDate) {
        if (!value.toDate().isValid())
            return false;
        setDate(date, value.toDate());
    } else if (type == QMetaType::QTime) {
        if (!value.toTime().isValid())
            return false;
        setTime(date, value.toTime());
    } else if (VariantUtil::isNumericType(value)) {
        bool ok = false;
        // The number 2004 gives a year without month or day. Negative numbers are refused, as -1
        // stands for an unset year.
        int const year = value.toInt(&ok);
        if (!ok || year < 0)
            return false;
        date.year = year;
    } else {
        // Everything not matched above is read as text, using the pattern of the data form and not
        // that of the display form.
        date = PartialDateTime(value.toString(), dataDateFormat);
        if (!date.isValid())
            return false;
    }
    // The new date is built in a local and assigned only here, so each refusal above leaves the
    // old date whole.
    _value = date;
    return true;
}

TagItemDataType DateTimeTagItem::dataType() const
{
    return TagItemDataType::DateTime;
}
