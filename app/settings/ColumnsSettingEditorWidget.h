#pragma once

#include "facetkit/widgets/SettingEditorWidget.h"

class ModelDataTypeListWidget;

// The ordered columns of the main table under one list key, each stored as its data type's
// canonical script name.
class ColumnsSettingEditorWidget : public SettingEditorWidget
{
    Q_OBJECT

public:
    ColumnsSettingEditorWidget(QString const& key, QWidget* parent = nullptr);

    void readSetting() override;
    void writeSetting() const override;

    ModelDataTypeListWidget* listWidget = nullptr;

signals:
    void selectedColumnsChanged();
};
