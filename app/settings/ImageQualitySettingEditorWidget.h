/*
 * Declares an editor that stores a mode and a number as one integer, with -1 outside the slider's
 * range as the mark for keeping the quality.
 */
#pragma once

#include "facetkit/widgets/SettingEditorWidget.h"

class QRadioButton;
class SliderSelector;

// A picture quality under one key: -1 keeps each picture's own quality, 0 to 100 forces one.
class ImageQualitySettingEditorWidget : public SettingEditorWidget
{
    Q_OBJECT

public:
    ImageQualitySettingEditorWidget(QString const& key, QWidget* parent = nullptr);

    void readSetting() override;
    void writeSetting() const override;

    QRadioButton* keepButton = nullptr;
    QRadioButton* forceButton = nullptr;
    SliderSelector* selector = nullptr;

public slots:
    // Must run after any setChecked in code, because the buttons call it only when they are
    // clicked.
    void updateGui();

private:
    static constexpr unsigned int anyQualityId = 0xbb5a991f;
    static constexpr unsigned int convertToQualityId = 0x73af1a1c;
    static constexpr unsigned int worstId = 0x315b82ac;
    static constexpr unsigned int bestId = 0xe3525f3e;
};
