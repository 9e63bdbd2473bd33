/*
 * Fills the list once, on construction, by walking the numeric range of QLocale::Script.
 */
#include "facetkit/widgets/ScriptComboBox.h"

#include <QtCore/QLocale>

ScriptComboBox::ScriptComboBox(QWidget* parent)
    : ValidatedInputComboBox(parent)
{
    setMinimumContentsLength(25);
    QMap<QString, QVariant> entries;
    // Starts behind AnyScript, which is no choice; values with the same name share one entry, the
    // last.
    for (int value = QLocale::AnyScript + 1; value <= QLocale::LastScript; ++value)
        entries.insert(QLocale::scriptToString(QLocale::Script(value)), value);
    addItemsSorted(entries);
}
