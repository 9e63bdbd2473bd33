#pragma once

#include "app/model/ModelDataType.h"
#include "app/script/DataTypeModel.h"
#include "facetkit/widgets/ExtComboBox.h"

#include <QtCore/QList>

class QTreeView;

// A combo box whose popup is a tree of the data-type catalogue. It chooses one data type or one
// piece of tag script (a separator, function or derived entry); group headings cannot stay chosen.
class ModelDataTypeComboBox : public ExtComboBox
{
    Q_OBJECT

public:
    ModelDataTypeComboBox(QList<ModelDataType> const& dataTypes, DataTypeModelFlags flags, QWidget* parent = nullptr);

    // The chosen data type; invalid when nothing or an entry without a data type is chosen.
    ModelDataType currentDataType() const;
    // The script text of the chosen entry; empty when nothing is chosen.
    QString currentTagScript() const;
    // At least as wide as the popup's tree needs.
    QSize sizeHint() const override;

    DataTypeModel* dataTypeModel() const { return _dataTypeModel; }
    QTreeView* treeView() const { return _treeView; }

public slots:
    void onItemActivated();

private:
    QModelIndex currentModelIndex() const;

    DataTypeModel* _dataTypeModel = nullptr;
    QTreeView* _treeView = nullptr;
};
