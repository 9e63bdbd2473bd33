#pragma once

#include "facetkit/widgets/ValidatedInputComboBox.h"

// Every country Qt knows; the item data is the QLocale::Country as an int.
class CountryComboBox : public ValidatedInputComboBox
{
    Q_OBJECT

public:
    explicit CountryComboBox(QWidget* parent = nullptr);
};
