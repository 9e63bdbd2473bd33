/*
 * Turns a choice among radio buttons, some with number fields, into a half-open range of code
 * points. The constructor builds the options and keeps their widgets; the two public index methods
 * each measure the text and take one end of what range() computes. No result is stored, so both
 * must be asked with the same text and unchanged widgets for the ends to fit together.
 */
#include "app/tools/WhatToRemoveGroupBox.h"

#include "app/tools/TextProcessingDialog.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"
#include "facetkit/widgets/ExtSpinBox.h"

#include <QtCore/QPair>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QRadioButton>

#include <algorithm>

WhatToRemoveGroupBox::WhatToRemoveGroupBox(QWidget* parent)
    : QGroupBox(UiString(whatToRemoveId).toString(true), parent)
{
    auto* layout = new QVBoxLayout(this);
    QList<ExtSpinBox*> fields;
    allTextButton = TextProcessingDialog::addRadioButtonOption(layout, UiString(allTextId).toString(true), fields);
    firstButton = TextProcessingDialog::addRadioButtonOption(layout, UiString(firstCharactersId).toString(true), fields);
    // The list is shared by all calls and read straight after each, so it must then hold just that
    // option's fields. value(0) gives null for an empty list.
    firstCount = fields.value(0);
    lastButton = TextProcessingDialog::addRadioButtonOption(layout, UiString(lastCharactersId).toString(true), fields);
    lastCount = fields.value(0);
    fromBeginningButton = TextProcessingDialog::addRadioButtonOption(layout, UiString(charactersFromBeginningId).toString(true), fields);
    fromBeginningA = fields.value(0);
    fromBeginningB = fields.size() > 1 ? fields.last() : nullptr;
    fromEndButton = TextProcessingDialog::addRadioButtonOption(layout, UiString(charactersFromEndId).toString(true), fields);
    fromEndA = fields.value(0);
    fromEndB = fields.size() > 1 ? fields.last() : nullptr;
    allTextButton->setChecked(true);
    // setChecked does not emit clicked, so code that selects an option itself must call updateGui,
    // as is done below.
    for (QRadioButton* button : {allTextButton, firstButton, lastButton, fromBeginningButton, fromEndButton})
        connect(button, &QRadioButton::clicked, this, &WhatToRemoveGroupBox::updateGui);
    updateGui();
}

int WhatToRemoveGroupBox::removeStartIndex(QString const& text) const
{
    return range(StringUtil::unicodeSize(text)).first;
}

int WhatToRemoveGroupBox::removeEndIndex(QString const& text) const
{
    return range(StringUtil::unicodeSize(text)).second;
}

QPair<int, int> WhatToRemoveGroupBox::range(int n) const
{
    // A field that does not exist counts as 1.
    auto value = [](ExtSpinBox const* field) { return field ? field->value() : 1; };
    if (allTextButton->isChecked())
        return {0, n};
    if (firstButton->isChecked())
        return {0, std::min(value(firstCount), n)};
    if (lastButton->isChecked())
        return {std::max(n - value(lastCount), 0), n};
    if (fromBeginningButton->isChecked()) {
        // The two fields may come in either order: 5 and 2 with n = 10 give [1, 5), and with n = 3
        // the end is clipped to give [1, 3).
        int const a = value(fromBeginningA);
        int const b = value(fromBeginningB);
        return {std::min(std::min(a, b) - 1, n), std::min(std::max(a, b), n)};
    }
    if (fromEndButton->isChecked()) {
        // Position 1 from the end is index n - 1: 2 and 5 with n = 10 give [5, 9). With n = 1 both
        // ends become 0, an empty range.
        int const a = value(fromEndA);
        int const b = value(fromEndB);
        // n - min + 1 cannot overflow: both are at least 1.
        return {std::max(n - std::max(a, b), 0), std::max(n - std::min(a, b) + 1, 0)};
    }
    return {0, 0};
}

void WhatToRemoveGroupBox::updateGui()
{
    auto enable = [](ExtSpinBox* field, bool on) {
        if (field)
            field->setEnabled(on);
    };
    enable(firstCount, firstButton->isChecked());
    enable(lastCount, lastButton->isChecked());
    enable(fromBeginningA, fromBeginningButton->isChecked());
    enable(fromBeginningB, fromBeginningButton->isChecked());
    enable(fromEndA, fromEndButton->isChecked());
    enable(fromEndB, fromEndButton->isChecked());
}
