/*
 * Fills the box once, at construction, from a map keyed by name, so numbers that share a name
 * leave one entry.
 */
#include "facetkit/widgets/CountryComboBox.h"

#include <QtCore/QLocale>

CountryComboBox::CountryComboBox(QWidget* parent)
    : ValidatedInputComboBox(parent)
{
    setMinimumContentsLength(25);
    QMap<QString, QVariant> entries;
    for (int value = QLocale::AnyCountry + 1; value <= QLocale::LastCountry; ++value)
        entries.insert(QLocale::countryToString(QLocale::Country(value)), value);
    addItemsSorted(entries);
}
