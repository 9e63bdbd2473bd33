#pragma once

#include "facetkit/widgets/SettingEditorWidget.h"

#include <QtGui/QColor>

class QLabel;
class QToolButton;

// A colour swatch and a button that opens the colour dialog; stores "#rrggbb".
class ColorSettingEditorWidget : public SettingEditorWidget
{
    Q_OBJECT

public:
    explicit ColorSettingEditorWidget(QString const& key, QWidget* parent = nullptr);

    void setColor(QColor const& color);
    QColor color() const;

    void readSetting() override;
    void writeSetting() const override;

    QLabel* swatch = nullptr;
    QToolButton* changeButton = nullptr;

    inline static unsigned int const changeColorId = 0x9c773612;

public slots:
    void onChangeColor();
};
