#pragma once

#include "quillkit/model/TagItem.h"

#include "basalkit/common/PartialDateTime.h"

#include <QtCore/QString>

// The five bases of the items that hold one plain value. They implement all behaviour; the named
// kinds below only fix their type() and clone().

// A text, compared exactly (case-sensitive, untrimmed).
class StringTagItem : public TagItem
{
public:
    explicit StringTagItem(QObject* parent = nullptr);
    explicit StringTagItem(QString const& value, QObject* parent = nullptr);

    QString const& value() const { return _value; }

    bool isEqual(TagItem const* other) const override;
    // Only white space, or nothing.
    bool isEmpty() const override;
    // Shorter than the other's display text and either the same number ("7" and "07"), a cut of
    // 27 to 30 code units at the start of the other, or a fuzzy beginning of it; a text of more
    // than fuzzyTruncationLimit letters and digits only when it is an exact beginning of the
    // other, so that long texts (notes, lyrics) are compared in linear time.
    bool isTruncationOf(TagItem const* other) const override;
    bool hasStringRepresentation() const override;
    // The text, whatever the format.
    QString toString(QString const& format) const override;
    bool hasVariantRepresentation() const override;
    QVariant toVariant() const override;
    // Any value that converts to a text; the text is stored as it is.
    bool setValue(QVariant const& value) override;
    TagItemDataType dataType() const override;

    // The most letters and digits of a text that the truncation test compares fuzzily.
    static constexpr int fuzzyTruncationLimit = 1000;

protected:
    QString _value;
};

// A whole number; never empty.
class IntegerTagItem : public TagItem
{
public:
    explicit IntegerTagItem(QObject* parent = nullptr);
    explicit IntegerTagItem(int value, QObject* parent = nullptr);

    int value() const { return _value; }

    bool isEqual(TagItem const* other) const override;
    bool hasStringRepresentation() const override;
    // The number in decimal digits, whatever the format.
    QString toString(QString const& format) const override;
    bool hasVariantRepresentation() const override;
    QVariant toVariant() const override;
    // The year of a PartialDateTime as it is (-1 when unset), else any value that converts to a
    // number of 0 or more.
    bool setValue(QVariant const& value) override;
    TagItemDataType dataType() const override;

protected:
    int _value = 0;
};

// A truth value; never empty.
class BooleanTagItem : public TagItem
{
public:
    explicit BooleanTagItem(QObject* parent = nullptr);
    explicit BooleanTagItem(bool value, QObject* parent = nullptr);

    bool value() const { return _value; }

    bool isEqual(TagItem const* other) const override;
    bool hasStringRepresentation() const override;
    // "1" or "0" in the data form, otherwise the translated "Yes" or "No".
    QString toString(QString const& format) const override;
    bool hasVariantRepresentation() const override;
    QVariant toVariant() const override;
    // A bool, or one of the texts "true", "yes", "on", "1", "false", "no", "off", "0" (any case,
    // surrounding white space ignored). Numbers are refused.
    bool setValue(QVariant const& value) override;
    TagItemDataType dataType() const override;

    inline static constexpr unsigned int yesTextId = 0x9a362ec7;
    inline static constexpr unsigned int noTextId = 0xb91059a7;

protected:
    bool _value = false;
};

// A floating-point number; never empty. A NaN equals nothing.
class FloatingPointTagItem : public TagItem
{
public:
    explicit FloatingPointTagItem(QObject* parent = nullptr);
    explicit FloatingPointTagItem(double value, QObject* parent = nullptr);

    double value() const { return _value; }

    bool isEqual(TagItem const* other) const override;
    bool hasStringRepresentation() const override;
    // Fixed-point notation with 2 decimals in the display form, 6 in the data form, and with the
    // precision that the format gives as a number (2 when it gives none or 0).
    QString toString(QString const& format) const override;
    bool hasVariantRepresentation() const override;
    QVariant toVariant() const override;
    // Any value that converts to a number. A rating is clamped to 0.0 to 1.0 (NaN gives 0.0).
    bool setValue(QVariant const& value) override;
    TagItemDataType dataType() const override;

protected:
    double _value = 0.0;
};

// A date and time of which any field may be unset; empty when no field is set.
class DateTimeTagItem : public TagItem
{
public:
    explicit DateTimeTagItem(QObject* parent = nullptr);
    explicit DateTimeTagItem(PartialDateTime const& value, QObject* parent = nullptr);

    PartialDateTime const& value() const { return _value; }

    bool isEqual(TagItem const* other) const override;
    bool isEmpty() const override;
    // The same date up to a field that is unset here and set in the other's.
    bool isTruncationOf(TagItem const* other) const override;
    bool hasStringRepresentation() const override;
    // In displayFormat for an empty format, in dataDateFormat for TagItem::dataFormat, else in the
    // given format; cut before the first unset field.
    QString toString(QString const& format) const override;
    bool hasVariantRepresentation() const override;
    QVariant toVariant() const override;
    // A PartialDateTime as it is; a valid QDateTime, QDate or QTime with the fields it has; an
    // integer of 0 or more as the year; any other value as a text in the data format, stored when
    // it reads as a valid date.
    bool setValue(QVariant const& value) override;
    TagItemDataType dataType() const override;

    inline static QString const displayFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz");
    inline static QString const dataDateFormat = QStringLiteral("yyyy-MM-ddThh:mm:ss:zzz");

protected:
    PartialDateTime _value;
};

// The named kinds: one class per kind, adding nothing but its type.
#define QUILLKIT_VALUE_TAG_ITEM(Kind, Base, Value)                                                \
    class Kind##TagItem : public Base                                                             \
    {                                                                                             \
    public:                                                                                       \
        explicit Kind##TagItem(QObject* parent = nullptr)                                         \
            : Base(parent)                                                                        \
        {                                                                                         \
        }                                                                                         \
        explicit Kind##TagItem(Value value, QObject* parent = nullptr)                            \
            : Base(value, parent)                                                                 \
        {                                                                                         \
        }                                                                                         \
        TagItem* clone(QObject* parent) const override                                            \
        {                                                                                         \
            return new Kind##TagItem(_value, parent);                                             \
        }                                                                                         \
        TagItemType type() const override { return TagItemType::Kind; }                          \
    };

#define QUILLKIT_STRING_TAG_ITEM(Kind) QUILLKIT_VALUE_TAG_ITEM(Kind, StringTagItem, QString const&)
#define QUILLKIT_INTEGER_TAG_ITEM(Kind) QUILLKIT_VALUE_TAG_ITEM(Kind, IntegerTagItem, int)
#define QUILLKIT_BOOLEAN_TAG_ITEM(Kind) QUILLKIT_VALUE_TAG_ITEM(Kind, BooleanTagItem, bool)
#define QUILLKIT_FLOATING_POINT_TAG_ITEM(Kind)                                                    \
    QUILLKIT_VALUE_TAG_ITEM(Kind, FloatingPointTagItem, double)
#define QUILLKIT_DATE_TIME_TAG_ITEM(Kind)                                                         \
    QUILLKIT_VALUE_TAG_ITEM(Kind, DateTimeTagItem, PartialDateTime const&)

// String kinds
QUILLKIT_STRING_TAG_ITEM(AcoustId)
QUILLKIT_STRING_TAG_ITEM(Album)
QUILLKIT_STRING_TAG_ITEM(AlbumArtist)
QUILLKIT_STRING_TAG_ITEM(AlbumArtistMbid)
QUILLKIT_STRING_TAG_ITEM(AlbumArtistSortName)
QUILLKIT_STRING_TAG_ITEM(AlbumMbid)
QUILLKIT_STRING_TAG_ITEM(AlbumSortName)
QUILLKIT_STRING_TAG_ITEM(AlbumWebsiteUrl)
QUILLKIT_STRING_TAG_ITEM(AlbumWikipediaUrl)
QUILLKIT_STRING_TAG_ITEM(AmazonAsin)
QUILLKIT_STRING_TAG_ITEM(Arranger)
QUILLKIT_STRING_TAG_ITEM(Artist)
QUILLKIT_STRING_TAG_ITEM(ArtistMbid)
QUILLKIT_STRING_TAG_ITEM(ArtistSortName)
QUILLKIT_STRING_TAG_ITEM(ArtistWebsiteUrl)
QUILLKIT_STRING_TAG_ITEM(ArtistWikipediaUrl)
QUILLKIT_STRING_TAG_ITEM(AudioSourceWebsiteUrl)
QUILLKIT_STRING_TAG_ITEM(Barcode)
QUILLKIT_STRING_TAG_ITEM(CatalogNumber)
QUILLKIT_STRING_TAG_ITEM(CommercialWebsiteUrl)
QUILLKIT_STRING_TAG_ITEM(Composer)
QUILLKIT_STRING_TAG_ITEM(ComposerSortName)
QUILLKIT_STRING_TAG_ITEM(Conductor)
QUILLKIT_STRING_TAG_ITEM(Copyright)
QUILLKIT_STRING_TAG_ITEM(Description)
QUILLKIT_STRING_TAG_ITEM(DiscIdMusicBrainz)
QUILLKIT_STRING_TAG_ITEM(DiscSubtitle)
QUILLKIT_STRING_TAG_ITEM(EncodedBy)
QUILLKIT_STRING_TAG_ITEM(Encoder)
QUILLKIT_STRING_TAG_ITEM(EncoderSettings)
QUILLKIT_STRING_TAG_ITEM(Engineer)
QUILLKIT_STRING_TAG_ITEM(FileName)
QUILLKIT_STRING_TAG_ITEM(FileOwner)
QUILLKIT_STRING_TAG_ITEM(FileType)
QUILLKIT_STRING_TAG_ITEM(Fingerprint)
QUILLKIT_STRING_TAG_ITEM(Genre)
QUILLKIT_STRING_TAG_ITEM(Grouping)
QUILLKIT_STRING_TAG_ITEM(InitialKey)
QUILLKIT_STRING_TAG_ITEM(Isrc)
QUILLKIT_STRING_TAG_ITEM(License)
QUILLKIT_STRING_TAG_ITEM(Lyricist)
QUILLKIT_STRING_TAG_ITEM(MediaType)
QUILLKIT_STRING_TAG_ITEM(MixDj)
QUILLKIT_STRING_TAG_ITEM(Mixer)
QUILLKIT_STRING_TAG_ITEM(Mood)
QUILLKIT_STRING_TAG_ITEM(Movement)
QUILLKIT_STRING_TAG_ITEM(OriginalAlbum)
QUILLKIT_STRING_TAG_ITEM(OriginalAlbumMbid)
QUILLKIT_STRING_TAG_ITEM(OriginalArtist)
QUILLKIT_STRING_TAG_ITEM(OriginalArtistMbid)
QUILLKIT_STRING_TAG_ITEM(OriginalLyricist)
QUILLKIT_STRING_TAG_ITEM(PaymentWebsiteUrl)
QUILLKIT_STRING_TAG_ITEM(PhonographicCopyright)
QUILLKIT_STRING_TAG_ITEM(PodcastCategory)
QUILLKIT_STRING_TAG_ITEM(PodcastGuid)
QUILLKIT_STRING_TAG_ITEM(PodcastKeywords)
QUILLKIT_STRING_TAG_ITEM(PodcastUrl)
QUILLKIT_STRING_TAG_ITEM(Producer)
QUILLKIT_STRING_TAG_ITEM(RadioStationName)
QUILLKIT_STRING_TAG_ITEM(RadioStationOwner)
QUILLKIT_STRING_TAG_ITEM(RadioStationWebsiteUrl)
QUILLKIT_STRING_TAG_ITEM(RecordingLocation)
QUILLKIT_STRING_TAG_ITEM(RecordingMbid)
QUILLKIT_STRING_TAG_ITEM(RecordLabel)
QUILLKIT_STRING_TAG_ITEM(RecordLabelWebsiteUrl)
QUILLKIT_STRING_TAG_ITEM(ReleaseGroupMbid)
QUILLKIT_STRING_TAG_ITEM(ReleaseStatus)
QUILLKIT_STRING_TAG_ITEM(ReleaseType)
QUILLKIT_STRING_TAG_ITEM(Remixer)
QUILLKIT_STRING_TAG_ITEM(SongWebsiteUrl)
QUILLKIT_STRING_TAG_ITEM(Subtitle)
QUILLKIT_STRING_TAG_ITEM(Title)
QUILLKIT_STRING_TAG_ITEM(TitleSortName)
QUILLKIT_STRING_TAG_ITEM(TrackMbid)
QUILLKIT_STRING_TAG_ITEM(Work)
QUILLKIT_STRING_TAG_ITEM(WorkMbid)
QUILLKIT_STRING_TAG_ITEM(Writer)

// Integer kinds
QUILLKIT_INTEGER_TAG_ITEM(Bpm)
QUILLKIT_INTEGER_TAG_ITEM(DiscCount)
QUILLKIT_INTEGER_TAG_ITEM(DiscNumber)
QUILLKIT_INTEGER_TAG_ITEM(FileSize)
QUILLKIT_INTEGER_TAG_ITEM(MovementCount)
QUILLKIT_INTEGER_TAG_ITEM(MovementNumber)
QUILLKIT_INTEGER_TAG_ITEM(PlaybackDelay)
QUILLKIT_INTEGER_TAG_ITEM(PlayCount)
QUILLKIT_INTEGER_TAG_ITEM(PlayDuration)
QUILLKIT_INTEGER_TAG_ITEM(TrackCount)
QUILLKIT_INTEGER_TAG_ITEM(TrackNumber)

// Boolean kinds
QUILLKIT_BOOLEAN_TAG_ITEM(ExplicitContent)
QUILLKIT_BOOLEAN_TAG_ITEM(GaplessPlayback)
QUILLKIT_BOOLEAN_TAG_ITEM(IsClassicalMusic)
QUILLKIT_BOOLEAN_TAG_ITEM(IsPodcast)
QUILLKIT_BOOLEAN_TAG_ITEM(PartOfCompilation)

// Floating-point kinds
QUILLKIT_FLOATING_POINT_TAG_ITEM(Rating)

// Date kinds
QUILLKIT_DATE_TIME_TAG_ITEM(EncodingDate)
QUILLKIT_DATE_TIME_TAG_ITEM(OriginalReleaseDate)
QUILLKIT_DATE_TIME_TAG_ITEM(RecordingDate)
QUILLKIT_DATE_TIME_TAG_ITEM(ReleaseDate)
QUILLKIT_DATE_TIME_TAG_ITEM(TaggingDate)
