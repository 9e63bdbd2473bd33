/*
 * Shows a tree model in a combo box and turns the chosen row back into a data type or tag script.
 * The constructor sets up the model before the tree, because the tree's width is measured from its
 * expanded contents. A choice made by the user passes through onItemActivated(), which drops it
 * again when it is a group heading.
 */
#include "app/shell/common/ModelDataTypeComboBox.h"

#include "facetkit/util/LayoutUtil.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

ModelDataTypeComboBox::ModelDataTypeComboBox(QList<ModelDataType> const& dataTypes, DataTypeModelFlags flags,
                                             QWidget* parent)
    : ExtComboBox(parent)
{
    _dataTypeModel = new DataTypeModel(dataTypes, flags, this);
    setModel(_dataTypeModel);
    setMaxVisibleItems(20);
    // A combo box chooses an entry by itself when it gets a model; the box is to start with
    // nothing chosen.
    setCurrentIndex(-1);

    _treeView = new QTreeView(this);
    _treeView->setHeaderHidden(true);
    _treeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setView(_treeView);
    _treeView->expandAll();
    LayoutUtil::resizeColumnsToContents(_treeView);
    // The horizontal scroll bar is off, so the popup must fit the widest entry plus the vertical
    // scroll bar, or text would be cut off.
    _treeView->setMinimumWidth(_treeView->header()->length() + _treeView->verticalScrollBar()->sizeHint().width());
    setCurrentIndex(-1);

    // Groups the user folded are open again at the next popup.
    connect(this, &ExtComboBox::popupShown, _treeView, &QTreeView::expandAll);
    connect(this, qOverload<int>(&QComboBox::activated), this, &ModelDataTypeComboBox::onItemActivated);
}

QModelIndex ModelDataTypeComboBox::currentModelIndex() const
{
    if (currentIndex() < 0)
        return {};
    // The combo box's index is a row below its root index, which in a tree can be a group: row 2
    // there is the group's third entry, not the third top-level one.
    return _dataTypeModel->index(currentIndex(), modelColumn(), rootModelIndex());
}

ModelDataType ModelDataTypeComboBox::currentDataType() const
{
    QVariant const value = currentModelIndex().data(Qt::UserRole);
    if (value.userType() != qMetaTypeId<ModelDataType>())
        return {};
    return value.value<ModelDataType>();
}

QString ModelDataTypeComboBox::currentTagScript() const
{
    QModelIndex const index = currentModelIndex();
    return index.isValid() ? index.data(DataTypeModel::tagScriptRole).toString() : QString();
}

QSize ModelDataTypeComboBox::sizeHint() const
{
    QSize size = QComboBox::sizeHint();
    // The size can be asked for while the constructor still runs and there is no tree yet.
    if (_treeView)
        size.setWidth(qMax(size.width(), _treeView->minimumWidth()));
    return size;
}

void ModelDataTypeComboBox::onItemActivated()
{
    QModelIndex const index = currentModelIndex();
    // Entries that can be chosen carry a tag script; one without it is a heading.
    if (index.isValid() && !index.data(DataTypeModel::tagScriptRole).isValid())
        setCurrentModelIndex(QModelIndex());
}
