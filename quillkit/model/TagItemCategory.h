#pragma once

#include "quillkit/model/TagItemType.h"

#include "basalkit/messages/UiString.h"

#include <QtCore/QMetaType>

// The groups in which the user interface shows the kinds of item. Every kind belongs to exactly
// one category except the kinds of fields that no mapping knows, which belong to none. The
// members of a category are listed by TagItem::byCategory.
enum class TagItemCategory : int {
    BasicTags = 0,
    SupplementaryTags = 1,
    AlbumCover = 2,
    SongLyrics = 3,
    ClassicalMusic = 4,
    People = 5,
    SortNames = 6,
    WebsiteLinks = 7,
    Podcast = 8,
    Identifiers = 9,
    PlaybackTags = 10,
    MusicTags = 11,
    EncodingTags = 12,
    OriginalReleaseTags = 13,
    StreamingTags = 14,
    LegalTags = 15,
    FileTags = 16,
    UserDefinedTags = 17,
};

Q_DECLARE_METATYPE(TagItemCategory)

// The display name of the kind, mostly in lower case; empty for the kinds of unknown fields and
// for a value that is no kind.
UiString toUiString(TagItemType type);
// The display name of the category; empty for a value that is no category.
UiString toUiString(TagItemCategory category);
