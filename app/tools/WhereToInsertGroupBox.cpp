/*
 * Maps the chosen radio button and its number field to one insertion index. The constructor fills
 * the widget pointers, clicks only change which field is enabled, and insertPosition reads the
 * widgets anew at each call, so nothing is cached. The caller passes the string's length in code
 * points, not in UTF-16 units.
 */
#include "app/tools/WhereToInsertGroupBox.h"

#include "app/tools/TextProcessingDialog.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/ExtSpinBox.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QRadioButton>

#include <algorithm>

WhereToInsertGroupBox::WhereToInsertGroupBox(QWidget* parent)
    : QGroupBox(UiString(whereToInsertId).toString(true), parent)
{
    auto* layout = new QVBoxLayout(this);
    QList<ExtSpinBox*> fields;
    atBeginningButton = TextProcessingDialog::addRadioButtonOption(layout, UiString(atBeginningId).toString(true), fields);
    fromBeginningButton = TextProcessingDialog::addRadioButtonOption(layout, UiString(charactersFromBeginningId).toString(true), fields);
    fromBeginningCount = fields.value(0);
    fromEndButton = TextProcessingDialog::addRadioButtonOption(layout, UiString(charactersFromEndId).toString(true), fields);
    fromEndCount = fields.value(0);
    atEndButton = TextProcessingDialog::addRadioButtonOption(layout, UiString(atEndId).toString(true), fields);
    atBeginningButton->setChecked(true);
    for (QRadioButton* button : {atBeginningButton, fromBeginningButton, fromEndButton, atEndButton})
        connect(button, &QRadioButton::clicked, this, &WhereToInsertGroupBox::updateGui);
    updateGui();
}

int WhereToInsertGroupBox::insertPosition(int n) const
{
    if (atBeginningButton->isChecked())
        return 0;
    if (fromBeginningButton->isChecked() && fromBeginningCount)
        return std::min(fromBeginningCount->value(), n);
    // A count beyond the string's length stops at its beginning: n = 5 gives 3 for a count of 2
    // and 0 for a count of 9.
    if (fromEndButton->isChecked() && fromEndCount)
        return std::max(n - fromEndCount->value(), 0);
    if (atEndButton->isChecked())
        return n;
    // Reached when no button is checked or the chosen option lacks its number field.
    return 0;
}

void WhereToInsertGroupBox::updateGui()
{
    if (fromBeginningCount)
        fromBeginningCount->setEnabled(fromBeginningButton->isChecked());
    if (fromEndCount)
        fromEndCount->setEnabled(fromEndButton->isChecked());
}
