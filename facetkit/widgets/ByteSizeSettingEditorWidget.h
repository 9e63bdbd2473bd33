#pragma once

#include "facetkit/widgets/SettingEditorWidget.h"

class ByteSizeEditor;

// A byte count; stores the number of bytes in decimal.
class ByteSizeSettingEditorWidget : public SettingEditorWidget
{
    Q_OBJECT

public:
    explicit ByteSizeSettingEditorWidget(QString const& key, QWidget* parent = nullptr);

    void readSetting() override;
    void writeSetting() const override;

    // The page sets its range.
    ByteSizeEditor* editor = nullptr;
};
