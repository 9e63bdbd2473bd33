#pragma once

#include "app/model/ModelDataType.h"
#include "app/model/UpdateSet.h"
#include "app/script/DataTypeModel.h"

#include <QtCore/QFlags>
#include <QtCore/QList>
#include <QtWidgets/QTreeView>

class ExtComboBox;
class QStandardItem;

enum ModelDataTypeTreeViewFlag {
    // Items can be ticked, whole groups at once.
    Checkable = 0x1,
    // Every data-type row offers the update types of an update set.
    ShowUpdateTypes = 0x2,
};
Q_DECLARE_FLAGS(ModelDataTypeTreeViewFlags, ModelDataTypeTreeViewFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ModelDataTypeTreeViewFlags)

// A tree of data types grouped as the data-type catalogue groups them. Checkable, the user ticks
// any number of data types (optionally each with an update type) and the view gives them as a
// list or an update set; plain, it gives its current data type.
class ModelDataTypeTreeView : public QTreeView
{
    Q_OBJECT

public:
    ModelDataTypeTreeView(ModelDataTypeTreeViewFlags flags, DataTypeModelFlags modelFlags, QWidget* parent = nullptr);

    // Replaces the catalogue by one of these data types; ticks and update types are lost.
    void setDataTypes(QList<ModelDataType> const& dataTypes);

    // The ticked data types in tree order (checkable), or the current one (plain).
    QList<ModelDataType> selectedDataTypes() const;
    // An inline set (id -1) of the selected data types with their rows' update types (0 without).
    UpdateSet selectedUpdateSet() const;
    // Ticks exactly the set's data types with their update types; the built-in set ticks all. A
    // plain tree makes the set's first data type current.
    void setSelectedUpdateSet(UpdateSet const& set);
    void setAllChecked(bool checked);

    // Sets the check state of the item (when it is checkable) and of all its descendants.
    void setChecked(QStandardItem* item, bool checked);

    DataTypeModel* dataTypeModel() const { return _dataTypeModel; }
    ModelDataTypeTreeViewFlags flags() const { return _flags; }
    bool isCheckable() const { return _flags.testFlag(Checkable); }
    // The update-type box of the item's row, or null.
    ExtComboBox* updateTypeComboBox(QStandardItem const* item) const;
    // The item of the data type, or null.
    QStandardItem* itemForDataType(ModelDataType const& type) const;
    // The data type an item stands for; invalid for groups and items without one.
    static ModelDataType itemDataType(QStandardItem const* item);

signals:
    void selectionChanged();

public slots:
    void onItemChanged(QStandardItem* item);

private:
    void setCheckable(QStandardItem* item);
    void getCheckedDataTypes(QStandardItem const* item, QList<ModelDataType>& list) const;
    void expandUntilDataTypes(QStandardItem const* item);
    void addUpdateTypeWidgets(QStandardItem* item);

    DataTypeModel* _dataTypeModel = nullptr;
    ModelDataTypeTreeViewFlags const _flags;
    DataTypeModelFlags const _modelFlags;
    bool _updatingCheckStates = false;
};
