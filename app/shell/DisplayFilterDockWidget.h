#pragma once

#include "facetkit/widgets/ExtDockWidget.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QStringList>

class BrowsingNode;
class ExtTreeWidget;
class IBrowsable;
class QTreeWidgetItem;

// The dock "File browser": the browsing trees of its sources (the loaded files, grouped by album and
// artist) as one tree. Choosing a node shows only that node's files in the table; the dock in turn
// follows its sources, rebuilding the tree when their data changes (keeping what was expanded and
// chosen) and choosing the node of a path they move to.
class DisplayFilterDockWidget : public ExtDockWidget
{
    Q_OBJECT

public:
    explicit DisplayFilterDockWidget(QWidget* parent);

    // Adds a source whose tree is shown below the earlier ones (not owned), and follows it: its
    // dataChanged() rebuilds the tree, its pathChanged(path) chooses that path's node. The caller
    // then builds the tree once with updateTree() and chooses the starting path.
    void addSource(IBrowsable* source);
    QList<IBrowsable*> const& sources() const { return _sources; }

    ExtTreeWidget* tree() const { return _tree; }
    // The path of the chosen node; empty when none is chosen.
    QStringList const& path() const { return _path; }
    // The tree item of a node path, or null.
    QTreeWidgetItem* itemForPath(QStringList const& path) const { return _itemForPath.value(path, nullptr); }

    void setVisible(bool visible) override;

    inline static unsigned int const titleId = 0x1bbcbdf3;

signals:
    // The chosen node's path changed through a choice in the tree.
    void pathChanged(QStringList const& path);

public slots:
    // Rebuilds the tree from the sources' root nodes.
    void updateTree();
    // Chooses the node of the path (nothing for an empty path); false when the tree has no such node.
    bool setPath(QStringList const& path);
    void onCurrentItemChanged();

private:
    void addNode(BrowsingNode const* node, QTreeWidgetItem* parent);

    ExtTreeWidget* _tree = nullptr;
    QList<IBrowsable*> _sources;
    QStringList _path;
    bool _updating = false;
    QHash<QStringList, QTreeWidgetItem*> _itemForPath;
};
