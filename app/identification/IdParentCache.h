#pragma once

#include <QtCore/QObject>

// The object's parent as a T, or null when it is none. The answer is remembered in `cache`: the
// text model asks for its owners all through the analysis, and a cast each time cost more than
// the comparison with the parent last found.
template <typename T>
T* cachedParentAs(QObject const* object, T*& cache)
{
    QObject* const parent = object->parent();
    if (parent && parent == cache)
        return cache;
    T* const found = qobject_cast<T*>(parent);
    if (found)
        cache = found;
    return found;
}
