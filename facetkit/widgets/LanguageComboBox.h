#pragma once

#include "facetkit/widgets/ValidatedInputComboBox.h"

// Every language Qt knows, by English name; the item data is the QLocale::Language as an int.
class LanguageComboBox : public ValidatedInputComboBox
{
    Q_OBJECT

public:
    explicit LanguageComboBox(QWidget* parent = nullptr);
};
