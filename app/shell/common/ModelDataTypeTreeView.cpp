/*
 * Builds an item model from the data types and keeps ticks, group states and the update-type boxes
 * in column 1 in step on it. setDataTypes() makes the model; until then the queries give null or
 * empty results. A user's tick arrives through the model's itemChanged in onItemChanged(), which
 * passes it down with setChecked(), works out the groups above and then emits selectionChanged().
 * Results are read from the items and boxes when asked for, so there is no second record of the
 * choice to keep up to date.
 */
#include "app/shell/common/ModelDataTypeTreeView.h"

#include "app/model/UpdateType.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLayout>

namespace {

bool isArtwork(ModelDataType const& type)
{
    return type == ModelDataType::tagItem(int(TagItemType::Artwork));
}

bool isUserCheckable(QStandardItem const* item)
{
    return item->flags().testFlag(Qt::ItemIsUserCheckable);
}

} // namespace

ModelDataTypeTreeView::ModelDataTypeTreeView(ModelDataTypeTreeViewFlags flags, DataTypeModelFlags modelFlags,
                                             QWidget* parent)
    : QTreeView(parent)
    , _flags(flags)
    , _modelFlags(modelFlags)
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
}

ModelDataType ModelDataTypeTreeView::itemDataType(QStandardItem const* item)
{
    if (!item)
        return {};
    QVariant const value = item->data(Qt::UserRole);
    // Groups and fillers hold no data type under this role, so the stored type is tested before
    // the value is taken out.
    if (value.userType() != qMetaTypeId<ModelDataType>())
        return {};
    return value.value<ModelDataType>();
}

void ModelDataTypeTreeView::setDataTypes(QList<ModelDataType> const& dataTypes)
{
    auto* model = new DataTypeModel(dataTypes, _modelFlags, this);
    // Done before the boxes are made, since a box is shown only for a ticked row, and before
    // itemChanged is connected, so that this setup does not run onItemChanged().
    if (isCheckable())
        setCheckable(model->invisibleRootItem());
    DataTypeModel* previous = _dataTypeModel;
    // Both the member and the view's model must be set before the boxes are made:
    // addUpdateTypeWidgets() finds the parent of top-level rows through _dataTypeModel, and an
    // index widget needs an index of the view's own model.
    _dataTypeModel = model;
    setModel(model);
    if (_flags.testFlag(ShowUpdateTypes)) {
        // One style sheet for all rows' boxes: one per box costs a style of its own each. The
        // boxes let the row show through; a see-through background alone makes the Fusion style
        // paint the whole box black, so the sheet draws the frame itself.
        if (styleSheet().isEmpty())
            setStyleSheet(QStringLiteral("QComboBox { background: transparent; border: 1px solid palette(mid);"
                                         " border-radius: 2px; padding: 2px 4px; }"));
        addUpdateTypeWidgets(model->invisibleRootItem());
    }
    // Only now, when the view shows the new model, can the old one go; on the first call it is
    // null.
    delete previous;

    QStandardItem const* root = model->invisibleRootItem();
    if (!itemDataType(root).isValid()) {
        for (int row = 0; row < root->rowCount(); ++row) {
            QStandardItem const* child = root->child(row, 0);
            // Groups are opened down to their first data types; entries below a data type stay
            // folded.
            if (child && !itemDataType(child).isValid())
                expandUntilDataTypes(child);
        }
    }
    // Comes after the expanding and the boxes, so that the widths take both into account.
    LayoutUtil::resizeColumnsToContents(this);

    // Connected last, so that building the tree sends nothing, and anew on each call, because both
    // the model and the view's selection model are new.
    if (isCheckable())
        connect(model, &QStandardItemModel::itemChanged, this, &ModelDataTypeTreeView::onItemChanged);
    else
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ModelDataTypeTreeView::selectionChanged);
    emit selectionChanged();
}

void ModelDataTypeTreeView::setCheckable(QStandardItem* item)
{
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The invisible root gets the flag but no check state, as it has no row to show a box in.
    if (item->model() && item != item->model()->invisibleRootItem())
        item->setCheckState(Qt::Unchecked);
    for (int row = 0; row < item->rowCount(); ++row) {
        if (QStandardItem* child = item->child(row, 0))
            setCheckable(child);
    }
}

void ModelDataTypeTreeView::expandUntilDataTypes(QStandardItem const* item)
{
    expand(item->index());
    for (int row = 0; row < item->rowCount(); ++row) {
        QStandardItem const* child = item->child(row, 0);
        if (child && !itemDataType(child).isValid())
            expandUntilDataTypes(child);
    }
}

void ModelDataTypeTreeView::addUpdateTypeWidgets(QStandardItem* item)
{
    ModelDataType const type = itemDataType(item);
    if (!type.isValid()) {
        for (int row = 0; row < item->rowCount(); ++row) {
            for (int column = 0; column <= 2; ++column) {
                // Rows of a group get an item in each of the columns 0 to 2, because a box is
                // attached to the index of the item in column 1. The fillers are enabled but not
                // selectable; for data-type rows this is added further down.
                if (!item->child(row, column)) {
                    auto* filler = new QStandardItem();
                    filler->setFlags(Qt::ItemIsEnabled);
                    item->setChild(row, column, filler);
                }
            }
        }
        for (int row = 0; row < item->rowCount(); ++row)
            addUpdateTypeWidgets(item->child(row, 0));
        return;
    }

    // parent() is null for a top-level item, so the invisible root stands in for it.
    QStandardItem* parent = item->parent() ? item->parent() : _dataTypeModel->invisibleRootItem();
    int const row = item->row();
    for (int column = 0; column < parent->columnCount(); ++column) {
        if (QStandardItem* cell = parent->child(row, column))
            cell->setFlags(cell->flags() | Qt::ItemIsSelectable);
    }
    auto* container = new QWidget();
    auto* comboBox = new ExtComboBox(container);
    // A hidden box still counts for its container's size, so that the column fits the boxes of
    // the rows ticked later.
    QSizePolicy policy = comboBox->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    comboBox->setSizePolicy(policy);
    container->setLayout(LayoutUtil::wrapWidget(comboBox));
    // Artwork gets four choices in the order UpdateAlways, UpdateIfBetter, UpdateIfEmpty,
    // KeepExistingAddNew; other data types get UpdateAlways and UpdateIfEmpty. The number of the
    // type is stored with each entry, so the order here can change without harm to
    // selectedUpdateSet().
    QList<UpdateType> types = {UpdateType::UpdateAlways};
    if (isArtwork(type))
        types.append(UpdateType::UpdateIfBetter);
    types.append(UpdateType::UpdateIfEmpty);
    if (isArtwork(type))
        types.append(UpdateType::KeepExistingAddNew);
    for (UpdateType updateType : types)
        comboBox->addItem(toUiString(updateType).toString(true), int(updateType));
    // The start value is set before the box is connected below, so that it does not count as a
    // change by the user.
    comboBox->setCurrentIndex(comboBox->findData(int(isArtwork(type) ? UpdateType::UpdateIfBetter : UpdateType::UpdateAlways)));
    container->setFixedHeight(container->sizeHint().height());
    setIndexWidget(parent->child(row, 1)->index(), container);
    connect(comboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &ModelDataTypeTreeView::selectionChanged);
    // Shown only while the row is ticked.
    if (isCheckable())
        comboBox->setVisible(item->checkState() == Qt::Checked);
}

ExtComboBox* ModelDataTypeTreeView::updateTypeComboBox(QStandardItem const* item) const
{
    if (!item || !_dataTypeModel)
        return nullptr;
    QStandardItem const* parent = item->parent() ? item->parent() : _dataTypeModel->invisibleRootItem();
    // The path to the box is the item's row, column 1, the container there and the first widget in
    // its layout. It must match what addUpdateTypeWidgets() builds; rows without a box end in null
    // on the way.
    QStandardItem const* cell = parent->child(item->row(), 1);
    if (!cell)
        return nullptr;
    QWidget* container = indexWidget(cell->index());
    if (!container || !container->layout() || container->layout()->count() == 0)
        return nullptr;
    return qobject_cast<ExtComboBox*>(container->layout()->itemAt(0)->widget());
}

void ModelDataTypeTreeView::setChecked(QStandardItem* item, bool checked)
{
    if (!item)
        return;
    // The invisible root has no check box of its own.
    if (isUserCheckable(item) && item->index().isValid()) {
        // This makes the model emit itemChanged, so onItemChanged() runs for the item unless
        // _updatingCheckStates is set.
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        if (itemDataType(item).isValid()) {
            if (!checked)
                collapse(item->index());
            // The box, not its container: the view shows and hides its index widgets itself.
            if (ExtComboBox* comboBox = updateTypeComboBox(item))
                comboBox->setVisible(checked);
        }
    }
    for (int row = 0; row < item->rowCount(); ++row)
        setChecked(item->child(row, 0), checked);
}

void ModelDataTypeTreeView::onItemChanged(QStandardItem* item)
{
    // The check states set below come back here as further itemChanged signals; the flag stops
    // them. Items without a check box, such as fillers, are of no interest.
    if (_updatingCheckStates || !item || !isUserCheckable(item))
        return;
    _updatingCheckStates = true;
    QVariant const state = item->data(Qt::CheckStateRole);
    bool ok = false;
    // ok is tested after toInt() has set it, as the left side of the condition runs first.
    bool const checked = state.toInt(&ok) == Qt::Checked && ok;
    setChecked(item, checked);
    // From the nearest group outwards, so that each group finds the states of its children already
    // up to date. Children that are ticked, ticked and unticked make their group partially
    // checked; a group whose only child is partially checked becomes partially checked too.
    for (QStandardItem* ancestor = item->parent(); ancestor; ancestor = ancestor->parent()) {
        if (ancestor->rowCount() == 0 || !isUserCheckable(ancestor))
            continue;
        Qt::CheckState const first = ancestor->child(0, 0)->checkState();
        bool same = true;
        for (int row = 1; row < ancestor->rowCount() && same; ++row)
            same = ancestor->child(row, 0)->checkState() == first;
        ancestor->setCheckState(same ? first : Qt::PartiallyChecked);
    }
    _updatingCheckStates = false;
    emit selectionChanged();
}

void ModelDataTypeTreeView::getCheckedDataTypes(QStandardItem const* item, QList<ModelDataType>& list) const
{
    if (!item)
        return;
    ModelDataType const type = itemDataType(item);
    // A ticked group adds nothing for itself; its data types are found by the descent below. An
    // entry comes before its descendants, which gives the tree order.
    if (type.isValid() && item->checkState() == Qt::Checked)
        list.append(type);
    for (int row = 0; row < item->rowCount(); ++row)
        getCheckedDataTypes(item->child(row, 0), list);
}

QList<ModelDataType> ModelDataTypeTreeView::selectedDataTypes() const
{
    QList<ModelDataType> list;
    if (!_dataTypeModel)
        return list;
    if (isCheckable()) {
        getCheckedDataTypes(_dataTypeModel->invisibleRootItem(), list);
        return list;
    }
    // Without a current row the item is null, itemDataType() makes an invalid type of it, and the
    // list stays empty.
    ModelDataType const type = itemDataType(_dataTypeModel->itemFromIndex(currentIndex()));
    if (type.isValid())
        list.append(type);
    return list;
}

QStandardItem* ModelDataTypeTreeView::itemForDataType(ModelDataType const& type) const
{
    if (!_dataTypeModel || !type.isValid())
        return nullptr;
    // The item is found by the type's script identifier, not by comparing data types.
    return DataTypeModel::itemForTagScript(_dataTypeModel->invisibleRootItem(), DataTypeModel::tagScriptIdentifier(type));
}

UpdateSet ModelDataTypeTreeView::selectedUpdateSet() const
{
    UpdateSet set;
    for (ModelDataType const& type : selectedDataTypes()) {
        // Stays 0 when the tree has no boxes, or when the row's box has no entry chosen and so no
        // number to give.
        int updateType = 0;
        if (_flags.testFlag(ShowUpdateTypes)) {
            if (ExtComboBox* comboBox = updateTypeComboBox(itemForDataType(type))) {
                bool ok = false;
                int const value = comboBox->currentData().toInt(&ok);
                if (ok)
                    updateType = value;
            }
        }
        set.updateTypes.insert(type, static_cast<UpdateType>(updateType));
    }
    return set;
}

void ModelDataTypeTreeView::setAllChecked(bool checked)
{
    if (!isCheckable() || !_dataTypeModel)
        return;
    {
        // Silences the view's own signals, not the model's: onItemChanged() still runs for the
        // changed items and keeps the groups right, but its selectionChanged() signals are held
        // back, and one is sent at the end.
        QSignalBlocker const blocker(this);
        setChecked(_dataTypeModel->invisibleRootItem(), checked);
    }
    emit selectionChanged();
}

void ModelDataTypeTreeView::setSelectedUpdateSet(UpdateSet const& set)
{
    // Id 0 is the built-in set. A plain tree keeps its current row then, as setAllChecked() does
    // nothing without check boxes.
    if (set.id == 0) {
        setAllChecked(true);
        return;
    }
    // Clears what was ticked before, since the loop only adds ticks.
    setAllChecked(false);
    for (auto it = set.updateTypes.constBegin(); it != set.updateTypes.constEnd(); ++it) {
        QStandardItem* item = itemForDataType(it.key());
        // A data type of the set that this tree does not contain is passed over.
        if (!item)
            continue;
        if (isCheckable())
            setChecked(item, true);
        else
            setCurrentIndex(item->index());
        if (_flags.testFlag(ShowUpdateTypes)) {
            // An update type that the row does not offer, such as UpdateIfBetter outside artwork,
            // gives index -1 and leaves the box without a choice.
            if (ExtComboBox* comboBox = updateTypeComboBox(item))
                comboBox->setCurrentIndex(comboBox->findData(int(it.value())));
            emit selectionChanged();
        }
        // There is only one current row, so a plain tree stops at the first data type of the set
        // that it contains.
        if (!isCheckable())
            break;
    }
}
