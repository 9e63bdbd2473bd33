#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtGui/QIcon>

// A node of a browsing tree: a name (its key in its parent and its element in a path), the title
// and icon a browser shows, and its child nodes in display order. Children are also QObject
// children, so deleting a node deletes its subtree.
class BrowsingNode : public QObject
{
    Q_OBJECT

public:
    BrowsingNode(QString const& name, QString const& title, QIcon const& icon, QObject* parent);

    QString const& name() const { return _name; }
    QString const& title() const { return _title; }
    QIcon const& icon() const { return _icon; }
    QList<BrowsingNode*> const& childNodes() const { return _children; }

    // The node reached by taking, for each name of the path, the child of that name; this node for
    // an empty path; null as soon as a name is missing.
    BrowsingNode* childNode(QStringList const& path) const;
    // The child of that name, null when there is none.
    BrowsingNode* childNode(QString const& name) const { return _childrenByName.value(name, nullptr); }
    // Appends the node (once) and makes this node its parent. A later child of the same name is
    // the one found by name.
    void addChildNode(BrowsingNode* node);
    // Deletes every child node.
    void clearChildNodes();
    // The names from the topmost node of the tree down to this one.
    QStringList path() const;
    // Orders the children by title as the user's locale sorts texts, then their children, down the
    // whole tree.
    void sortChildNodes();

private:
    QString _name;
    QString _title;
    QIcon _icon;
    QList<BrowsingNode*> _children;
    QMap<QString, BrowsingNode*> _childrenByName;
};
