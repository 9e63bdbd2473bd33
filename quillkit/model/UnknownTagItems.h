#pragma once

#include "quillkit/formats/id3v2/Id3v2FrameHeaderFlagData.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Items that keep a field no mapping knows, with the format's name for it, so that the writer of
// the same format can store it again as it came. There is one kind per format and value form;
// these kinds belong to no category and have no display name.

// A field whose value is text; the text is the value of the base.
class UnknownStringTagItem : public StringTagItem
{
public:
    explicit UnknownStringTagItem(QObject* parent = nullptr);
    // The key comes first, although the text is the value.
    UnknownStringTagItem(QString const& key, QString const& text, QObject* parent = nullptr);

    // Same type, text and key.
    bool isEqual(TagItem const* other) const override;

    // The format's name of the field as it was read: frame id, chunk id, atom or attribute name.
    QString key;
};

// A field held as raw bytes. It has neither a text nor a variant form and refuses every value.
class UnknownDataTagItem : public TagItem
{
public:
    explicit UnknownDataTagItem(QObject* parent = nullptr);
    UnknownDataTagItem(QString const& key, QByteArray const& data, QObject* parent = nullptr);

    // Same type, key and bytes.
    bool isEqual(TagItem const* other) const override;
    // No bytes.
    bool isEmpty() const override;

    // The format's name of the field as it was read.
    QString key;
    // The field's value exactly as stored.
    QByteArray data;
};

// The kinds that add nothing to their base.
#define QUILLKIT_UNKNOWN_TAG_ITEM(Kind, Base, Value, member)                                       \
    class Kind##TagItem : public Base                                                             \
    {                                                                                             \
    public:                                                                                       \
        explicit Kind##TagItem(QObject* parent = nullptr)                                         \
            : Base(parent)                                                                        \
        {                                                                                         \
        }                                                                                         \
        Kind##TagItem(QString const& key, Value const& value, QObject* parent = nullptr)          \
            : Base(key, value, parent)                                                            \
        {                                                                                         \
        }                                                                                         \
        TagItem* clone(QObject* parent) const override                                            \
        {                                                                                         \
            return new Kind##TagItem(key, member, parent);                                        \
        }                                                                                         \
        TagItemType type() const override { return TagItemType::Kind; }                           \
    };

QUILLKIT_UNKNOWN_TAG_ITEM(UnknownApeData, UnknownDataTagItem, QByteArray, data)
QUILLKIT_UNKNOWN_TAG_ITEM(UnknownId3v2String, UnknownStringTagItem, QString, _value)
QUILLKIT_UNKNOWN_TAG_ITEM(UnknownLyrics3String, UnknownStringTagItem, QString, _value)
QUILLKIT_UNKNOWN_TAG_ITEM(UnknownMatroskaData, UnknownDataTagItem, QByteArray, data)
QUILLKIT_UNKNOWN_TAG_ITEM(UnknownMp4Data, UnknownDataTagItem, QByteArray, data)
QUILLKIT_UNKNOWN_TAG_ITEM(UnknownRiffData, UnknownDataTagItem, QByteArray, data)
QUILLKIT_UNKNOWN_TAG_ITEM(UnknownRiffString, UnknownStringTagItem, QString, _value)

// An ASF attribute record held as bytes, with the record's numbers. The numbers take no part in
// equality.
class UnknownAsfDataTagItem : public UnknownDataTagItem
{
public:
    explicit UnknownAsfDataTagItem(QObject* parent = nullptr);
    UnknownAsfDataTagItem(QString const& key, QByteArray const& data, QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    TagItemType type() const override;

    // The record's value type as ASF numbers it (0 Unicode text, 1 bytes, 2 Boolean, 3 32-bit,
    // 4 64-bit, 5 16-bit number, 6 GUID).
    int asfDataType = 0;
    // The record's language list index and stream number; 0 where the record has none.
    int languageIndex = 0;
    int streamNumber = 0;
};

// An ASF attribute record holding text, with the record's numbers. The numbers take no part in
// equality.
class UnknownAsfStringTagItem : public UnknownStringTagItem
{
public:
    explicit UnknownAsfStringTagItem(QObject* parent = nullptr);
    UnknownAsfStringTagItem(QString const& key, QString const& text, QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    TagItemType type() const override;

    int languageIndex = 0;
    int streamNumber = 0;
};

// An ID3v2 frame body as it came, with the frame's header flags, which the writer hands back to
// the frame writer. The flags take no part in equality.
class UnknownId3v2DataTagItem : public UnknownDataTagItem
{
public:
    explicit UnknownId3v2DataTagItem(QObject* parent = nullptr);
    UnknownId3v2DataTagItem(QString const& key, QByteArray const& data, QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    TagItemType type() const override;

    Id3v2FrameHeaderFlagData flags;
};

// An MP4 text atom; for a freeform atom (whose key is the freeform atom name of every such field)
// also its namespace and its name within it.
class UnknownMp4StringTagItem : public UnknownStringTagItem
{
public:
    explicit UnknownMp4StringTagItem(QObject* parent = nullptr);
    UnknownMp4StringTagItem(QString const& key, QString const& text, QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // Same type, text, key, mean and name: freeform fields of different names are distinct
    // fields even when they hold the same text.
    bool isEqual(TagItem const* other) const override;
    TagItemType type() const override;

    // The namespace of a freeform atom, for example a reverse domain name.
    QString mean;
    // The field's name within the namespace.
    QString name;
};
