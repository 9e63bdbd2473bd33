#pragma once

#include "facetkit/widgets/SettingEditorWidget.h"

class ExtSpinBox;
class QRadioButton;

// A picture size in pixels under one key: 250, 500 or 1000 as presets, or another size from 16 to
// 2048 in a spin box.
class ImageSizeSettingEditorWidget : public SettingEditorWidget
{
    Q_OBJECT

public:
    ImageSizeSettingEditorWidget(QString const& key, QWidget* parent = nullptr);

    void readSetting() override;
    void writeSetting() const override;

    // The size the editor shows.
    int value() const;

    QRadioButton* smallButton = nullptr;
    QRadioButton* mediumButton = nullptr;
    QRadioButton* largeButton = nullptr;
    QRadioButton* otherButton = nullptr;
    ExtSpinBox* spinBox = nullptr;

public slots:
    void updateGui();

private:
    static constexpr unsigned int smallId = 0x985b8a42;
    static constexpr unsigned int mediumId = 0x768ccac4;
    static constexpr unsigned int largeId = 0x958a5d13;
    static constexpr unsigned int otherSizeId = 0x336ed7b0;
    static constexpr unsigned int pixelsId = 0x498c26e4;
};
