/*
 * Keeps a slider and a number field at one value. A change in either arrives in setValue(), which
 * writes it to both and emits valueChanged() once if the outcome differs from the value last
 * reported. The number field is the one read back, so callers see the value after clamping.
 */
#include "facetkit/widgets/SliderSelector.h"

#include "facetkit/widgets/ExtSpinBox.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

SliderSelector::SliderSelector(QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    slider = new QSlider(Qt::Horizontal);
    slider->setMinimumWidth(150);
    slider->setTickInterval(1);
    grid->addWidget(slider, 0, 0, 1, 2);
    grid->setColumnMinimumWidth(2, 14);
    numberField = new ExtSpinBox();
    numberField->setFocusPolicy(Qt::StrongFocus);
    numberField->setMaximumWidth(100);
    grid->addWidget(numberField, 0, 3);
    lowerEndLabel = new QLabel();
    grid->addWidget(lowerEndLabel, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    lowerEndLabel->hide();
    upperEndLabel = new QLabel();
    grid->addWidget(upperEndLabel, 1, 1, Qt::AlignRight | Qt::AlignTop);
    upperEndLabel->hide();
    setRange(0, 100);
    setValue(0);
    // Connected after the initial range and value, so that setting those up does not come back
    // through the slots.
    connect(slider, &QSlider::valueChanged, this, &SliderSelector::setValue);
    connect(numberField, QOverload<int>::of(&QSpinBox::valueChanged), this, &SliderSelector::setValue);
}

int SliderSelector::value() const
{
    return numberField->value();
}

// Narrowing 0 to 100 down to 0 to 50 at value 80 moves both controls to 50 and reports 50 once;
// the last call finds nothing new.
void SliderSelector::setRange(int minimum, int maximum)
{
    slider->setRange(minimum, maximum);
    numberField->setRange(minimum, maximum);
    // Both clamp the value alike.
    setValue(numberField->value());
}

void SliderSelector::setValue(int value)
{
    // Each of the two reports its change, which comes back here.
    if (settingValue)
        return;
    // Dragging the slider to 7 makes the number field report 7 as well; the flag ends that second
    // call at the top.
    settingValue = true;
    slider->setValue(value);
    numberField->setValue(value);
    settingValue = false;
    // Compares the clamped value: setValue(150) in a range up to 100 emits nothing if 100 was
    // already reported. The flag is cleared and shownValue stored before the signal, so a slot may
    // call setValue() again.
    if (numberField->value() != shownValue) {
        shownValue = numberField->value();
        emit valueChanged(shownValue);
    }
}

void SliderSelector::setLowerEndText(QString const& text)
{
    lowerEndLabel->setText(text);
    // A hidden label takes no room in the grid, so without end texts the row below the slider
    // closes up.
    lowerEndLabel->setVisible(!text.isEmpty());
}

void SliderSelector::setUpperEndText(QString const& text)
{
    upperEndLabel->setText(text);
    upperEndLabel->setVisible(!text.isEmpty());
}
