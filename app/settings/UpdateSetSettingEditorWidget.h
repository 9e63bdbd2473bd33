#pragma once

#include "app/script/DataTypeModel.h"
#include "app/shell/common/ModelDataTypeTreeView.h"
#include "facetkit/widgets/SettingEditorWidget.h"

class UpdateSetSelectorWidget;

// The update set an operation uses, stored under its key: "type" 0 with the id of a named set in
// "data", or "type" 1 with the tags ticked by hand as an update-types string.
class UpdateSetSettingEditorWidget : public SettingEditorWidget
{
    Q_OBJECT

public:
    UpdateSetSettingEditorWidget(QString const& key, ModelDataTypeTreeViewFlags treeFlags,
                                 DataTypeModelFlags modelFlags, QWidget* parent = nullptr);

    void readSetting() override;
    void writeSetting() const override;

    UpdateSetSelectorWidget* selector = nullptr;
};
