#pragma once

#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

// The items of one tag block (or of a combined view of several blocks) in tag order, with the
// description of the block. The tag owns its items and its description: every item or
// description it takes is re-parented to it (moved into its thread where needed), and every one
// it drops is deleted before the call returns. Lists returned by the queries hold the tag's own
// pointers, valid as long as the items stay in the tag.
class AudioTag : public QObject
{
public:
    explicit AudioTag(QObject* parent = nullptr);

    QList<TagItem*> const& tagItems() const { return _tagItems; }
    TagInfo* info() const { return _info; }
    // Replaces and deletes the current description; null removes it.
    void setInfo(TagInfo* info);
    // Hands the description to the caller, without a parent; null when there is none.
    TagInfo* takeInfo();

    int tagItemCount(TagItemType type) const;
    bool contains(TagItemType type) const;
    QList<TagItem*> tagItems(TagItemType type) const;
    // The index-th item of the type; null when there is none.
    TagItem* tagItem(TagItemType type, int index = 0) const;
    // The text of the index-th item of the type in the format; empty when there is none.
    QString tagString(TagItemType type, int index = 0, QString const& format = QString()) const;
    QStringList tagStrings(TagItemType type, QString const& format = QString()) const;
    QList<QVariant> tagValues(TagItemType type) const;
    // Every present type, ascending, with its items in tag order.
    QMap<TagItemType, QList<TagItem*>> tagItemGroups() const;

    // The pictures of the picture type, in tag order.
    QList<ArtworkTagItem*> artworkTagItems(ArtworkTagType type) const;
    // The distinct picture types of the pictures, in order of first appearance.
    QList<ArtworkTagType> artworkTypes() const;

    // "number/count" per number item, the count taken from the count item at the same position.
    QStringList obtainNumberStrings(TagItemType numberType, TagItemType countType) const;
    // The artist items, without an item that combines all the others, in their order in it.
    QList<TagItem*> singleArtistTagItems() const;

    // A deep copy with a copy of the description, sharing no object with this tag.
    AudioTag* clone(QObject* parent) const;
    // The types whose items differ between the tags, their order included; null counts as empty.
    static QSet<TagItemType> differentTagItemTypes(AudioTag const* a, AudioTag const* b);

    // The parent to make an item or a description with that this tag is to take: the tag itself
    // where it lives in the calling thread, so that taking it is no re-parenting (the helper that
    // re-parents holds one lock for the whole process, which reader threads would queue on),
    // else none.
    QObject* newItemParent();
    void appendTagItem(TagItem* item);
    // Appends an item of numberType and one of countType from a text such as "3/12".
    void appendNumberString(QString const& text, TagItemType numberType, TagItemType countType);
    // The items of the type become the given ones, at the end of the tag; an empty list removes
    // the type. Items of the type that are not in the list are deleted.
    void setTagItems(TagItemType type, QList<TagItem*> const& items);
    // Replaces the index-th item of the item's type, or appends when there is none; returns the
    // item's index among the items of its type.
    int setTagItem(TagItem* item, int index);
    // As setTagItem with a new item made from the value; -1, and no change, when the value is
    // refused.
    int setTagValue(TagItemType type, QVariant const& value, int index);
    // Replaces the items of the type by new items made from the values. With allOrNothing a
    // refused value leaves the tag unchanged and gives false; without it refused values are
    // skipped.
    bool setTagValues(TagItemType type, QList<QVariant> const& values, bool allOrNothing = true);
    void removeTagItems(TagItemType type);
    // Deletes the given items of this tag; the others keep their order.
    void deleteTagItems(QList<TagItem*> const& items);
    // Deletes the items from the given position on.
    void deleteTagItemsFrom(int position);
    // Moves every item of the other tag, in order, to the end of this one.
    void takeTagItemsFrom(AudioTag* other);

    // Deletes every item equal to an earlier one with the same text.
    void removeDuplicateTagItems();
    // Puts first an artist item whose text contains the texts of all others, the others after it
    // in their order in that text; false, and no change, when there is none.
    static bool reorderMultipleArtistTagItems(QList<TagItem*>& items);
    // Tidies a tag read from a file: trims texts, drops empty items, duplicates, near-identical
    // texts and truncated copies, and orders the artists.
    void clean();
    // For a tag that clean() has tidied (or a copy of one): whether a further clean() would leave
    // it as it is. False while an identifier still starts or ends with a brace or with white space,
    // which the next clean() would take off.
    bool isStableUnderClean() const;

private:
    void adopt(QObject* object);

    QList<TagItem*> _tagItems;
    TagInfo* _info = nullptr;
};
