#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>
#include <algorithm>
#include <type_traits>
#include <utility>

// Templates over QList: sorting, building, converting and reversing lists.
class ListUtil
{
public:
    ListUtil() = delete;

    enum class SortOrder {
        Ascending,  // smallest first
        Descending, // largest first
    };

    // Sorts in place by the element type's operator< and returns the list. Not stable: equal
    // elements may change their order.
    template <typename T>
    static QList<T>& sort(QList<T>& list, SortOrder order = SortOrder::Ascending)
    {
        return sort(list, [](T const& a, T const& b) { return a < b; }, order);
    }

    // Sorts in place by the comparison (a "less than" of two elements) and returns the list; not
    // stable.
    template <typename T, typename Compare,
              typename = std::enable_if_t<!std::is_same_v<std::decay_t<Compare>, SortOrder>>>
    static QList<T>& sort(QList<T>& list, Compare compare, SortOrder order = SortOrder::Ascending)
    {
        if (order == SortOrder::Ascending)
            std::sort(list.begin(), list.end(), [&compare](T const& a, T const& b) { return compare(a, b); });
        else
            std::sort(list.begin(), list.end(), [&compare](T const& a, T const& b) { return compare(b, a); });
        return list;
    }

    // Sorts a list of pointers in place by the operator< of the objects they point to; not stable.
    template <typename T>
    static QList<T*>& sortByPointedValues(QList<T*>& list, SortOrder order = SortOrder::Ascending)
    {
        return sort(list, [](T const* a, T const* b) { return *a < *b; }, order);
    }

    // n default values (null pointers for a pointer type); empty for n below 1.
    template <typename T>
    static QList<T> construct(int n)
    {
        return construct(n, T());
    }

    // n copies of the value; empty for n below 1.
    template <typename T>
    static QList<T> construct(int n, T const& value)
    {
        QList<T> list;
        if (n < 1)
            return list;
        list.reserve(n);
        for (int i = 0; i < n; ++i)
            list.append(value);
        return list;
    }

    // The elements converted to To without a check, as a static_cast does: for pointer lists the
    // caller vouches that every element is of the target type.
    template <typename To, typename From>
    static QList<To> cast(QList<From> const& list)
    {
        QList<To> result;
        result.reserve(list.size());
        for (From const& element : list)
            result.append(static_cast<To>(element));
        return result;
    }

    template <typename T>
    static QSet<T> toSet(QList<T> const& list)
    {
        QSet<T> set;
        set.reserve(list.size());
        for (T const& element : list)
            set.insert(element);
        return set;
    }

    // Reverses the list in place and returns it.
    template <typename T>
    static QList<T>& reverse(QList<T>& list)
    {
        int const size = list.size();
        for (int i = 0; i < size / 2; ++i)
            list.swapItemsAt(i, size - 1 - i);
        return list;
    }
};
