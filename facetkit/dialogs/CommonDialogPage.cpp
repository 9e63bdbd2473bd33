/*
 * Supplies neutral defaults, acceptable input and nothing to load or update, so a subclass
 * overrides only what it needs.
 */
#include "facetkit/dialogs/CommonDialogPage.h"

CommonDialogPage::CommonDialogPage(QWidget* parent)
    : QWidget(parent)
{
}

CommonDialogPage::InputStatus CommonDialogPage::inputStatus() const
{
    return InputStatus();
}

bool CommonDialogPage::isLoaded() const
{
    return true;
}

void CommonDialogPage::load()
{
}

void CommonDialogPage::updatePage(UpdateReason)
{
}

bool CommonDialogPage::isTabbed() const
{
    return false;
}

void CommonDialogPage::setTitle(QString const& title)
{
    // Stored before the signal, so a slot that calls title() gets the new text.
    _title = title;
    emit pageTitleChanged(title);
}
