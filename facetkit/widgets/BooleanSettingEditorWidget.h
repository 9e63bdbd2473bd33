#pragma once

#include "facetkit/widgets/SettingEditorWidget.h"

class ExtCheckBox;

// One word-wrapping check box; stores "true" or "false".
class BooleanSettingEditorWidget : public SettingEditorWidget
{
    Q_OBJECT

public:
    BooleanSettingEditorWidget(QString const& key, QString const& text, QWidget* parent = nullptr);

    void readSetting() override;
    void writeSetting() const override;

    ExtCheckBox* checkBox = nullptr;
};
