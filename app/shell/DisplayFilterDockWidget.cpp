/*
 * Shows the nodes of several browsing sources as one tree and keeps the tree's current item, the
 * stored path and the sources' own path in step. A choice in the tree runs through
 * onCurrentItemChanged to the sources and then out as pathChanged; a path coming from a source
 * enters through setPath and takes the same way. The stored path ends the round trip, because both
 * methods return at once when the path is already the current one. A rebuild holds this traffic
 * back with _updating while the items are replaced.
 */
#include "app/shell/DisplayFilterDockWidget.h"

#include "app/model/BrowsingNode.h"
#include "app/model/IBrowsable.h"
#include "app/model/IMainWindowServices.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtTreeWidget.h"

#include <QtWidgets/QHeaderView>

namespace {

using ExpansionStates = QHash<QStringList, bool>;

// The node path that addNode stored in the item; it identifies a node across rebuilds, when item
// pointers no longer do.
QStringList itemPath(QTreeWidgetItem const* item)
{
    return item->data(0, Qt::UserRole).toStringList();
}

void saveExpansion(QTreeWidgetItem const* item, ExpansionStates& states)
{
    states.insert(itemPath(item), item->isExpanded());
    for (int i = 0; i < item->childCount(); ++i)
        saveExpansion(item->child(i), states);
}

// An item that was there before gets its old state and its children theirs; a new item stays
// expanded, and so does everything below it.
void restoreExpansion(QTreeWidgetItem* item, ExpansionStates const& states)
{
    auto const state = states.constFind(itemPath(item));
    if (state == states.constEnd())
        return;
    item->setExpanded(*state);
    for (int i = 0; i < item->childCount(); ++i)
        restoreExpansion(item->child(i), states);
}

} // namespace

DisplayFilterDockWidget::DisplayFilterDockWidget(QWidget* parent)
    : ExtDockWidget(parent)
{
    // QMainWindow's saveState and restoreState recognise a dock by its object name, so changing it
    // loses a stored position.
    setObjectName(QStringLiteral("DisplayFilterDockWidget"));
    setWindowTitle(UiString(titleId).toString(true));
    setIcon(IconProvider::icon("folder"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setMinimumSize(200, 50);

    _tree = new ExtTreeWidget(this);
    _tree->setHeaderHidden(true);
    _tree->header()->setSectionsMovable(false);
    _tree->header()->setHighlightSections(false);
    _tree->setUniformRowHeights(true);
    _tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tree->setIconSize(IconProvider::defaultIconSize());
    connect(_tree, &QTreeWidget::currentItemChanged, this, &DisplayFilterDockWidget::onCurrentItemChanged);
    setWidget(_tree);
}

void DisplayFilterDockWidget::addSource(IBrowsable* source)
{
    _sources.append(source);
    // The signals belong to the source's own class, which the dock does not know.
    connect(source->object(), SIGNAL(dataChanged()), this, SLOT(updateTree()));
    connect(source->object(), SIGNAL(pathChanged(QStringList)), this, SLOT(setPath(QStringList)));
}

void DisplayFilterDockWidget::updateTree()
{
    _updating = true;
    ExpansionStates states;
    for (int i = 0; i < _tree->topLevelItemCount(); ++i)
        saveExpansion(_tree->topLevelItem(i), states);

    setUpdatesEnabled(false);
    _tree->clear();
    // Cleared together with the tree, whose clear() has deleted the items these pointers refer to.
    _itemForPath.clear();
    for (IBrowsable* source : qAsConst(_sources)) {
        for (BrowsingNode const* node : source->rootNodes())
            addNode(node, _tree->invisibleRootItem());
    }
    for (int i = 0; i < _tree->topLevelItemCount(); ++i)
        restoreExpansion(_tree->topLevelItem(i), states);

    // The chosen node again, when it still exists. The sources keep their own path and say so
    // through their pathChanged signal.
    QStringList const oldPath = _path;
    // Emptying _path first is needed: setPath returns early for an equal path and would not select
    // the new item otherwise.
    setPath(QStringList());
    bool const found = setPath(oldPath);
    _updating = false;
    if (!found)
        setPath(QStringList());
    setUpdatesEnabled(true);
}

void DisplayFilterDockWidget::addNode(BrowsingNode const* node, QTreeWidgetItem* parent)
{
    auto* item = new QTreeWidgetItem();
    QStringList const path = node->path();
    item->setText(0, node->title());
    item->setIcon(0, node->icon());
    item->setData(0, Qt::UserRole, path);
    // A path that occurs twice keeps its last item here, so setPath then selects that one.
    _itemForPath.insert(path, item);
    parent->addChild(item);
    // Only after addChild, since an item outside a tree has no view in which to expand.
    item->setExpanded(true);
    for (BrowsingNode const* child : node->childNodes())
        addNode(child, item);
}

bool DisplayFilterDockWidget::setPath(QStringList const& path)
{
    if (path == _path)
        return true;
    if (path.isEmpty()) {
        _tree->setCurrentItem(nullptr);
        _path.clear();
        return true;
    }
    QTreeWidgetItem* item = _itemForPath.value(path, nullptr);
    if (!item)
        return false;
    // Outside a rebuild this calls onCurrentItemChanged while _path still holds the old value, so
    // the sources are told and pathChanged is emitted. Assigning _path first would suppress both.
    _tree->setCurrentItem(item);
    _path = path;
    return true;
}

void DisplayFilterDockWidget::onCurrentItemChanged()
{
    if (_updating)
        return;
    QTreeWidgetItem const* current = _tree->currentItem();
    QStringList const newPath = current ? itemPath(current) : QStringList();
    if (newPath == _path)
        return;
    // Stored before the sources are told: one that answers with pathChanged then reaches setPath
    // with an equal path and stops there.
    _path = newPath;
    for (IBrowsable* source : qAsConst(_sources))
        source->setPath(newPath);
    emit pathChanged(newPath);
}

void DisplayFilterDockWidget::setVisible(bool visible)
{
    ExtDockWidget::setVisible(visible);
    if (IMainWindowServices* services = IMainWindowServices::instance())
        services->updateActions();
}
