/*
 * Holds fields that no mapping knows, as text or as raw bytes under the key they were read with,
 * so that they can be carried along unchanged. Two bases store the key and the value and compare
 * them; the concrete classes add their kind and, for some formats, further fields. Those fields
 * are not constructor arguments, so whoever makes an item sets them afterwards, as the clone
 * methods do.
 */
#include "quillkit/model/UnknownTagItems.h"

void registerUnknownTagItems()
{
    // A kind left out of this list has no prototype, and TagItem::create then returns null for it.
    TagItem::Prototype<UnknownApeDataTagItem>{};
    TagItem::Prototype<UnknownAsfDataTagItem>{};
    TagItem::Prototype<UnknownAsfStringTagItem>{};
    TagItem::Prototype<UnknownId3v2DataTagItem>{};
    TagItem::Prototype<UnknownId3v2StringTagItem>{};
    TagItem::Prototype<UnknownLyrics3StringTagItem>{};
    TagItem::Prototype<UnknownMatroskaDataTagItem>{};
    TagItem::Prototype<UnknownMp4DataTagItem>{};
    TagItem::Prototype<UnknownMp4StringTagItem>{};
    TagItem::Prototype<UnknownRiffDataTagItem>{};
    TagItem::Prototype<UnknownRiffStringTagItem>{};
}

// --- Bases -----------------------------------------------------------------------------------

UnknownStringTagItem::UnknownStringTagItem(QObject* parent)
    : StringTagItem(parent)
{
}

// In key(key) the outer name is the member and the inner one the parameter.
UnknownStringTagItem::UnknownStringTagItem(QString const& key, QString const& text, QObject* parent)
    : StringTagItem(text, parent)
    , key(key)
{
}

bool UnknownStringTagItem::isEqual(TagItem const* other) const
{
    // The cast is to the shared base, but sameKind compares type() first, so an ASF and an MP4
    // string with the same key and text stay unequal.
    auto const* item = sameKind<UnknownStringTagItem>(other);
    return item && item->_value == _value && item->key == key;
}

UnknownDataTagItem::UnknownDataTagItem(QObject* parent)
    : TagItem(parent)
{
}

UnknownDataTagItem::UnknownDataTagItem(QString const& key, QByteArray const& data, QObject* parent)
    : TagItem(parent)
    , key(key)
    , data(data)
{
}

bool UnknownDataTagItem::isEqual(TagItem const* other) const
{
    auto const* item = sameKind<UnknownDataTagItem>(other);
    return item && item->key == key && item->data == data;
}

bool UnknownDataTagItem::isEmpty() const
{
    // The key does not count: a field with a key but no bytes is empty.
    return data.isEmpty();
}

// --- Kinds with fields of their own ----------------------------------------------------------

UnknownAsfDataTagItem::UnknownAsfDataTagItem(QObject* parent)
    : UnknownDataTagItem(parent)
{
}

UnknownAsfDataTagItem::UnknownAsfDataTagItem(QString const& key, QByteArray const& data, QObject* parent)
    : UnknownDataTagItem(key, data, parent)
{
}

TagItem* UnknownAsfDataTagItem::clone(QObject* parent) const
{
    // The constructor copies only the key and the bytes. A field added to this class needs its own
    // line here, or clones fall back to its default.
    auto* item = new UnknownAsfDataTagItem(key, data, parent);
    item->asfDataType = asfDataType;
    item->languageIndex = languageIndex;
    item->streamNumber = streamNumber;
    return item;
}

TagItemType UnknownAsfDataTagItem::type() const
{
    // The number returned here is also the key under which the prototype is registered.
    return TagItemType::UnknownAsfData;
}

UnknownAsfStringTagItem::UnknownAsfStringTagItem(QObject* parent)
    : UnknownStringTagItem(parent)
{
}

UnknownAsfStringTagItem::UnknownAsfStringTagItem(QString const& key, QString const& text, QObject* parent)
    : UnknownStringTagItem(key, text, parent)
{
}

TagItem* UnknownAsfStringTagItem::clone(QObject* parent) const
{
    auto* item = new UnknownAsfStringTagItem(key, _value, parent);
    item->languageIndex = languageIndex;
    item->streamNumber = streamNumber;
    return item;
}

TagItemType UnknownAsfStringTagItem::type() const
{
    return TagItemType::UnknownAsfString;
}

UnknownId3v2DataTagItem::UnknownId3v2DataTagItem(QObject* parent)
    : UnknownDataTagItem(parent)
{
}

UnknownId3v2DataTagItem::UnknownId3v2DataTagItem(QString const& key, QByteArray const& data, QObject* parent)
    : UnknownDataTagItem(key, data, parent)
{
}

TagItem* UnknownId3v2DataTagItem::clone(QObject* parent) const
{
    // The frame's flags travel beside its bytes and are not part of data, so they are copied
    // separately.
    auto* item = new UnknownId3v2DataTagItem(key, data, parent);
    item->flags = flags;
    return item;
}

TagItemType UnknownId3v2DataTagItem::type() const
{
    return TagItemType::UnknownId3v2Data;
}

UnknownMp4StringTagItem::UnknownMp4StringTagItem(QObject* parent)
    : UnknownStringTagItem(parent)
{
}

UnknownMp4StringTagItem::UnknownMp4StringTagItem(QString const& key, QString const& text, QObject* parent)
    : UnknownStringTagItem(key, text, parent)
{
}

TagItem* UnknownMp4StringTagItem::clone(QObject* parent) const
{
    auto* item = new UnknownMp4StringTagItem(key, _value, parent);
    // isEqual compares mean and name, so without these two lines a clone could differ from its
    // source.
    item->mean = mean;
    item->name = name;
    return item;
}

bool UnknownMp4StringTagItem::isEqual(TagItem const* other) const
{
    auto const* item = sameKind<UnknownMp4StringTagItem>(other);
    // The qualified call runs the base comparison of key and text; unqualified, it would call this
    // method again without end. Two items that agree in key and text but differ in mean are
    // unequal.
    return item && UnknownStringTagItem::isEqual(other) && item->mean == mean && item->name == name;
}

TagItemType UnknownMp4StringTagItem::type() const
{
    return TagItemType::UnknownMp4String;
}
