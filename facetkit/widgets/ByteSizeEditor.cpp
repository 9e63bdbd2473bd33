/*
 * Edits a byte count as number times unit, the number field counting in units of _unitFactor
 * bytes. setRange rebuilds the unit list and restarts in bytes at the minimum; a unit change runs
 * onPrefixChanged, which rescales number and range. bytes() and setBytes() translate between this
 * pair and a plain count.
 */
#include "facetkit/widgets/ByteSizeEditor.h"

#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "facetkit/widgets/ExtSpinBox.h"

#include <QtWidgets/QHBoxLayout>

ByteSizeEditor::ByteSizeEditor(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft);
    numberField = new ExtSpinBox();
    numberField->setFocusPolicy(Qt::StrongFocus);
    numberField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    unitComboBox = new ExtComboBox();
    unitComboBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(numberField);
    layout->addWidget(unitComboBox);
    numberField->setRange(_minimum, _maximum);
    connect(numberField, QOverload<int>::of(&QSpinBox::valueChanged), this, &ByteSizeEditor::valueChanged);
    setRange(_minimum, _maximum);
    connect(unitComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ByteSizeEditor::onPrefixChanged);
}

void ByteSizeEditor::setRange(int minimum, int maximum)
{
    _minimum = minimum;
    _maximum = maximum;
    {
        // Emptying and filling the list moves the current index, and onPrefixChanged must not
        // rescale the number against a half-built list.
        QSignalBlocker const blocker(unitComboBox);
        unitComboBox->clear();
        unitComboBox->addItem(UiString(byteUnitId).toString(true), 1);
        if (maximum > 1023)
            unitComboBox->addItem(QStringLiteral("KiB"), 1024);
        if (maximum > 1048575)
            unitComboBox->addItem(QStringLiteral("MiB"), 1048576);
        if (maximum > 1073741823)
            unitComboBox->addItem(QStringLiteral("GiB"), 1073741824);
        unitComboBox->setCurrentIndex(0);
    }
    _unitFactor = 1;
    // With the first unit the number is the byte count itself.
    numberField->setRange(minimum, maximum);
    numberField->setValue(minimum);
}

void ByteSizeEditor::onPrefixChanged(int prefixIndex)
{
    if (prefixIndex < 0)
        return;
    int const factor = unitComboBox->itemData(prefixIndex).toInt();
    if (factor == 0)
        return;
    int value = numberField->value();
    // 1536 bytes switched to KiB become 1536 / 1024 = 1; switched back they are 1 * 1024 = 1024.
    if (_unitFactor < factor)
        value /= factor / _unitFactor;
    else if (_unitFactor > factor)
        value *= _unitFactor / factor;
    numberField->setRange(_minimum / factor, _maximum / factor);
    numberField->setValue(value);
    _unitFactor = factor;
    emit valueChanged();
}

qint64 ByteSizeEditor::bytes() const
{
    // The unit range rounds down, so a minimum of 1500 bytes lets the field show 1 KiB; its 1024
    // bytes are raised to 1500 here.
    return qBound(qint64(_minimum), qint64(numberField->value()) * _unitFactor, qint64(_maximum));
}

void ByteSizeEditor::setBytes(qint64 bytes)
{
    bytes = qBound(qint64(_minimum), bytes, qint64(_maximum));
    int unit = 0;
    // Zero is divisible by each unit and would pick the largest, so it stays in bytes. 3145728
    // becomes 3 MiB; 1536 leaves 512 over in KiB and falls to bytes.
    if (bytes > 0) {
        for (int i = unitComboBox->count() - 1; i >= 0; --i) {
            if (bytes % unitComboBox->itemData(i).toInt() == 0) {
                unit = i;
                break;
            }
        }
    }
    // A changed unit runs onPrefixChanged at once, so _unitFactor is up to date for the division
    // below.
    unitComboBox->setCurrentIndex(unit);
    numberField->setValue(int(bytes / _unitFactor));
}
