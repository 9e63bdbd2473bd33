#include "quillkit/model/TagItem.h"

#include "basalkit/progress/ThreadUtil.h"

// Each family of items registers its prototypes in its own source file. Calling them from here
// also keeps the linker from dropping a family's object file from the static library: every
// program that makes items links this file, since the items' base destructor is defined here.
void registerValueTagItems();
void registerUnknownTagItems();
void registerRecordTagItems();
void registerTimedTagItems();
void registerDiscTocTagItems();
void registerArtworkTagItems();

namespace {

struct PrototypeRegistration
{
    PrototypeRegistration()
    {
        registerValueTagItems();
        registerUnknownTagItems();
        registerRecordTagItems();
        registerTimedTagItems();
        registerDiscTocTagItems();
        registerArtworkTagItems();
    }
};

PrototypeRegistration const prototypeRegistration;

} // namespace

TagItem::TagItem(QObject* parent)
{
    // An item changes owners on its way into a tag and again into a combined one; nothing looks
    // at the child events that would tell the owners each time.
    ThreadUtil::setSendsChildEvents(this, false);
    if (parent)
        setParent(parent);
}

TagItem::~TagItem() = default;

bool TagItem::isEmpty() const
{
    return false;
}

bool TagItem::isTruncationOf(TagItem const*) const
{
    return false;
}

bool TagItem::hasStringRepresentation() const
{
    return false;
}

QString TagItem::toString(QString const&) const
{
    return QString();
}

bool TagItem::hasVariantRepresentation() const
{
    return false;
}

QVariant TagItem::toVariant() const
{
    return QVariant();
}

bool TagItem::setValue(QVariant const&)
{
    return false;
}

TagItemDataType TagItem::dataType() const
{
    return TagItemDataType::Other;
}

namespace {

TagItem const* prototype(TagItemType type)
{
    QHash<TagItemType, TagItem const*> const& prototypes = TagItem::_prototypes;
    if (prototypes.isEmpty())
        return nullptr;
    auto const it = prototypes.constFind(type);
    return it == prototypes.constEnd() ? nullptr : it.value();
}

} // namespace

TagItem* TagItem::create(TagItemType type, QObject* parent)
{
    TagItem const* item = prototype(type);
    return item ? item->clone(parent) : nullptr;
}

TagItemDataType TagItem::dataType(TagItemType type)
{
    TagItem const* item = prototype(type);
    return item ? item->dataType() : TagItemDataType::Other;
}

bool TagItem::areEqual(QList<TagItem const*> const& a, QList<TagItem const*> const& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        TagItem const* x = a.at(i);
        TagItem const* y = b.at(i);
        if (x ? (!y || !x->isEqual(y)) : y != nullptr)
            return false;
    }
    return true;
}
