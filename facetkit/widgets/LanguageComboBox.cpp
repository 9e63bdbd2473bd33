/*
 * Fills the list once, on construction, by walking the numeric range of QLocale::Language.
 */
#include "facetkit/widgets/LanguageComboBox.h"

#include <QtCore/QLocale>

LanguageComboBox::LanguageComboBox(QWidget* parent)
    : ValidatedInputComboBox(parent)
{
    setMinimumContentsLength(25);
    QMap<QString, QVariant> entries;
    // Starts behind C, which is therefore not offered. The name is the map key, so of two values
    // with one name the later stays.
    for (int value = QLocale::C + 1; value <= QLocale::LastLanguage; ++value)
        entries.insert(QLocale::languageToString(QLocale::Language(value)), value);
    addItemsSorted(entries);
}
