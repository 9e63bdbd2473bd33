#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>

class BrowsingNode;
class QObject;

// A data source shown as a tree of nodes, one of which is chosen by its path (the names from the
// root down). The implementing QObject declares the two signals, which override the virtual
// functions here; connect to them through object().
class IBrowsable
{
public:
    virtual ~IBrowsable() = default;

    virtual QObject* object() = 0;
    virtual QList<BrowsingNode const*> rootNodes() const = 0;
    virtual QStringList path() const = 0;
    // Chooses the node of the path; false when no node has it.
    virtual bool setPath(QStringList const& path) = 0;

    // Signals: the tree was rebuilt; the chosen path changed.
    virtual void dataChanged() = 0;
    virtual void pathChanged(QStringList const& path) = 0;
};
