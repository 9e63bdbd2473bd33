#pragma once

#include "quillkit/model/TagItemCategory.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

// The value of one field of one tag block. Every kind of field is a class of its own; the
// QObject serves ownership only (no meta-object, no signals), so that items stay small.
//
// Items never throw: a value an item cannot hold is refused by setValue, which then returns false
// and leaves the item unchanged. Every comparison of two items compares type() first, so items
// of different kinds are never equal, whatever they hold.
class TagItem : public QObject
{
public:
    explicit TagItem(QObject* parent = nullptr);
    ~TagItem() override;

    // A new item of the same class with an equal value, owned by the parent (which may be null).
    virtual TagItem* clone(QObject* parent) const = 0;
    // Same type() and an equal value.
    virtual bool isEqual(TagItem const* other) const = 0;
    // The value carries nothing worth storing.
    virtual bool isEmpty() const;
    // The value is a shortened form of the other item's value of the same kind, as a field of
    // fixed width leaves it.
    virtual bool isTruncationOf(TagItem const* other) const;
    virtual bool hasStringRepresentation() const;
    // An empty format asks for the display form, dataFormat for the machine-readable form, any
    // other text is a format of the class's own (a date format, a precision, a code standard).
    virtual QString toString(QString const& format) const;
    virtual bool hasVariantRepresentation() const;
    virtual QVariant toVariant() const;
    // True when the value was accepted; a refused value leaves the item as it was.
    virtual bool setValue(QVariant const& value);
    virtual TagItemType type() const = 0;
    virtual TagItemDataType dataType() const;

    // A new item of the kind holding the class's default value; null for a kind without a
    // prototype.
    static TagItem* create(TagItemType type, QObject* parent);
    // The value kind of the kind's prototype; Other for a kind without a prototype.
    static TagItemDataType dataType(TagItemType type);
    // Both lists hold equal items at every position, null only where the other is null too.
    static bool areEqual(QList<TagItem const*> const& a, QList<TagItem const*> const& b);
    // The kinds of the category in display order; empty for a value that is no category.
    static QList<TagItemType> byCategory(TagItemCategory category);

    // One default instance per concrete class, keyed by its type(). Filled during the static
    // initialisation of the program and only read afterwards, without lock: look prototypes up
    // through a const reference (value, constFind), never change them or give them a parent.
    // Being inline, it is initialised before any registrar that a later definition in a unit
    // constructs, whatever the order of the units.
    inline static QHash<TagItemType, TagItem const*> _prototypes;

    // The format that asks toString for the data form.
    inline static QString const dataFormat = QStringLiteral("[data]");

    // Registers T: its default instance is made once, thread-safely, lives until the program
    // exits and becomes the prototype of its kind unless the kind already has one.
    template <typename T>
    class Prototype
    {
    public:
        Prototype()
        {
            static T const tagItem;
            TagItemType const kind = tagItem.type();
            if (!_prototypes.contains(kind))
                _prototypes.insert(kind, &tagItem);
        }
    };

protected:
    // The other item as a T when it is of this item's kind, else null.
    template <typename T>
    T const* sameKind(TagItem const* other) const
    {
        return other && other->type() == type() ? dynamic_cast<T const*>(other) : nullptr;
    }

private:
    Q_DISABLE_COPY(TagItem)
};
