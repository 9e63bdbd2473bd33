/*
 * Keeps the children of a tree node both as a list in display order and as a map by name, and
 * leaves their ownership to QObject. Adding and clearing change both containers, while sorting
 * reorders the list alone. Paths are followed downwards through the maps and built upwards through
 * the QObject parents.
 */
#include "app/model/BrowsingNode.h"

#include <algorithm>

BrowsingNode::BrowsingNode(QString const& name, QString const& title, QIcon const& icon, QObject* parent)
    : QObject(parent)
    , _name(name)
    , _title(title)
    , _icon(icon)
{
}

BrowsingNode* BrowsingNode::childNode(QStringList const& path) const
{
    BrowsingNode const* node = this;
    // The first name is that of a child, whereas path() begins with the topmost node's own name:
    // drop that one before following such a path from the top.
    for (QString const& name : path) {
        node = node->childNode(name);
        if (!node)
            return nullptr;
    }
    return const_cast<BrowsingNode*>(node);
}

void BrowsingNode::addChildNode(BrowsingNode* node)
{
    if (!node || _children.contains(node))
        return;
    _children.append(node);
    _childrenByName.insert(node->name(), node);
    node->setParent(this);
}

void BrowsingNode::clearChildNodes()
{
    // Both members are emptied before the nodes are deleted, so that neither holds a dangling
    // pointer meanwhile.
    QList<BrowsingNode*> const children = _children;
    _children.clear();
    _childrenByName.clear();
    qDeleteAll(children);
}

QStringList BrowsingNode::path() const
{
    QStringList names;
    // The cast gives null at the first parent that is no BrowsingNode, which ends the walk there.
    for (BrowsingNode const* node = this; node; node = qobject_cast<BrowsingNode const*>(node->parent()))
        names.prepend(node->name());
    return names;
}

void BrowsingNode::sortChildNodes()
{
    // Comparing through collation keys would be quicker for large trees, but the titles of one
    // level are few next to the files they stand for.
    std::sort(_children.begin(), _children.end(), [](BrowsingNode const* a, BrowsingNode const* b) {
        return QString::localeAwareCompare(a->title(), b->title()) < 0;
    });
    for (BrowsingNode* child : qAsConst(_children))
        child->sortChildNodes();
}
