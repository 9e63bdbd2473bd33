#pragma once

#include "facetkit/widgets/ValidatedInputComboBox.h"

// Every writing script Qt knows; the item data is the QLocale::Script as an int.
class ScriptComboBox : public ValidatedInputComboBox
{
    Q_OBJECT

public:
    explicit ScriptComboBox(QWidget* parent = nullptr);
};
