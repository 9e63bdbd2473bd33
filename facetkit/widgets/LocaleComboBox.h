#pragma once

#include "facetkit/widgets/ValidatedInputComboBox.h"

// Every locale Qt knows, by its English description (and the native one where it differs); the
// item data is the locale's BCP 47 name.
class LocaleComboBox : public ValidatedInputComboBox
{
    Q_OBJECT

public:
    explicit LocaleComboBox(QWidget* parent = nullptr);
};
