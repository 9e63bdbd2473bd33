#pragma once

#include <QtWidgets/QWidget>

class ExtSpinBox;
class QLabel;
class QSlider;

// A slider coupled with a number field, both always on the same value, with a caption under each
// end of the slider (shown only while it has a text).
class SliderSelector : public QWidget
{
    Q_OBJECT

public:
    explicit SliderSelector(QWidget* parent = nullptr);

    int value() const;
    // Sets the range on slider and number field alike.
    void setRange(int minimum, int maximum);
    void setLowerEndText(QString const& text);
    void setUpperEndText(QString const& text);

    QSlider* slider = nullptr;
    ExtSpinBox* numberField = nullptr;
    QLabel* lowerEndLabel = nullptr;
    QLabel* upperEndLabel = nullptr;

public slots:
    void setValue(int value);

signals:
    void valueChanged(int value);

private:
    bool settingValue = false;
    int shownValue = 0;
};
