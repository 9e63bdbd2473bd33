#pragma once

#include "app/editors/TagEditorWidget.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QHash>

inline uint qHash(TagItemDataType type, uint seed = 0) noexcept
{
    return ::qHash(int(type), seed);
}

// The two registries of editor factories: by item type, and by value kind for the item types
// without an editor of their own. Built once, on first use, and read-only afterwards.
class TagEditorFactories
{
public:
    TagEditorFactories() = delete;

    static QHash<TagItemType, TagEditorWidget::AbstractFactory const*> const& itemTypeFactories();
    static QHash<TagItemDataType, TagEditorWidget::AbstractFactory const*> const& dataTypeFactories();
};
