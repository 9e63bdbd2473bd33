/*
 * Offers two radio buttons with removal preselected, and reads the choice from the first button
 * alone.
 */
#include "app/tools/HowToRemoveGroupBox.h"

#include "basalkit/messages/UiString.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QRadioButton>

HowToRemoveGroupBox::HowToRemoveGroupBox(QWidget* parent)
    : QGroupBox(UiString(howToRemoveId).toString(true), parent)
{
    auto* layout = new QVBoxLayout(this);
    removeButton = new QRadioButton(UiString(removeCharactersId).toString(true));
    keepButton = new QRadioButton(UiString(keepCharactersId).toString(true));
    // The layout makes the group box the buttons' parent; as siblings they exclude each other
    // without a button group.
    layout->addWidget(removeButton);
    layout->addWidget(keepButton);
    removeButton->setChecked(true);
}

bool HowToRemoveGroupBox::removesRange() const
{
    return removeButton->isChecked();
}
