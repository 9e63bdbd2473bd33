#pragma once

#include <QtWidgets/QWidget>

class ExtComboBox;
class ExtSpinBox;

// A byte count edited as a number and a unit (byte, KiB, MiB, GiB; the units offered depend on the
// maximum). Switching the unit converts the number; a remainder that the larger unit cannot hold
// is dropped.
class ByteSizeEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ByteSizeEditor(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return _minimum; }
    int maximum() const { return _maximum; }
    int unitFactor() const { return _unitFactor; }

    // The edited byte count, clamped to the range.
    qint64 bytes() const;
    // Shows a byte count in the largest unit that divides it.
    void setBytes(qint64 bytes);

    ExtSpinBox* numberField = nullptr;
    ExtComboBox* unitComboBox = nullptr;

    inline static unsigned int const byteUnitId = 0xe1c03d28;

public slots:
    void onPrefixChanged(int prefixIndex);

signals:
    void valueChanged();

private:
    int _minimum = 0;
    int _maximum = 2147483647;
    int _unitFactor = 1;
};
