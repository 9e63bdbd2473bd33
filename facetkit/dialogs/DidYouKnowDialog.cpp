/*
 * Fills the common dialog with a wrapped text label and a check box, and leaves OK as the way to
 * confirm. The label starts empty and is set by the caller before the dialog is run.
 */
#include "facetkit/dialogs/DidYouKnowDialog.h"

#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/StyleIcons.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

DidYouKnowDialog::DidYouKnowDialog(QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
{
    setWindowIcon(StyleIcons::icon("info"));
    setWindowTitle(UiString(titleId).toString(true));
    // The window keeps to the size hint of its layout, so it adapts to the text put into the label
    // later and the user cannot resize it.
    mainLayout->setSizeConstraint(QLayout::SetFixedSize);
    cancelButton->hide();
    auto* layout = new QVBoxLayout();
    label = new QLabel();
    // Wrapping leaves the width open, so a minimum is set: an available width of 1920 gives 450,
    // one of 800 gives 400.
    label->setWordWrap(true);
    // A hint of a few sentences reads better in lines of a common length than squeezed.
    label->setMinimumWidth(qMin(450, LayoutUtil::availableGeometry(this).width() / 2));
    layout->addWidget(label);
    layout->addSpacing(30);
    checkBox = new QCheckBox(UiString(dontShowAgainId).toString(true));
    layout->addWidget(checkBox);
    setDialogLayout(layout);
}

bool DidYouKnowDialog::showThisAgain() const
{
    // Reads only the check box, however the dialog was closed.
    return !checkBox->isChecked();
}
