#pragma once

#include "facetkit/widgets/SettingEditorWidget.h"

class LocaleComboBox;

// A locale chosen from all locales Qt knows; stores its BCP 47 name, or "" for none.
class LocaleSettingEditorWidget : public SettingEditorWidget
{
    Q_OBJECT

public:
    explicit LocaleSettingEditorWidget(QString const& key, QWidget* parent = nullptr);

    void readSetting() override;
    void writeSetting() const override;

    LocaleComboBox* comboBox = nullptr;
};
