#include "app/tools/HowToRemoveGroupBox.h"

#include "basalkit/messages/UiString.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QRadioButton>

HowToRemoveGroupBox::HowToRemoveGroupBox(QWidget* parent)
    : QGroupBox(UiString(0x3d8964c4).toString(true), parent)
{
    auto* layout = new QVBoxLayout(this);
    removeButton = new QRadioButton(UiString(0x58470d14).toString(true));
    keepButton = new QRadioButton(UiString(0x0cc97158).toString(true));
    layout->addWidget(removeButton);
    layout->addWidget(keepButton);
    removeButton->setChecked(true);
}

bool HowToRemoveGroupBox::removesRange() const
{
    return removeButton->isChecked();
}
