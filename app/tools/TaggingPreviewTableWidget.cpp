/*
 * Builds a group box with a choice between updated and original tags, a check box for
 * highlighting, and a table below them. A click on one of the three buttons comes out as
 * previewChanged, without saying which; the buttons hold the state. No rows are put into the table
 * here.
 */
#include "app/tools/TaggingPreviewTableWidget.h"

#include "basalkit/messages/UiString.h"
#include "facetkit/itemviews/ExtItemDelegate.h"
#include "facetkit/widgets/ExtTableWidget.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

TaggingPreviewTableWidget::TaggingPreviewTableWidget(QWidget* parent)
    : QGroupBox(UiString(previewId).toString(true), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    showUpdatedButton = new QRadioButton(UiString(showUpdatedTagsId).toString(true), this);
    showUpdatedButton->setChecked(true);
    showOriginalButton = new QRadioButton(UiString(showOriginalTagsId).toString(true), this);
    highlightButton = new QCheckBox(UiString(highlightChangesId).toString(true), this);
    highlightButton->setChecked(true);
    buttons->addWidget(showUpdatedButton);
    buttons->addWidget(showOriginalButton);
    buttons->addStretch();
    buttons->addWidget(highlightButton);
    layout->addLayout(buttons);
    // Uses clicked, not toggled: switching the radio buttons toggles both but clicks one, so
    // previewChanged comes once, and setChecked calls from code don't raise it.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(showUpdatedButton),
                                    static_cast<QAbstractButton*>(showOriginalButton),
                                    static_cast<QAbstractButton*>(highlightButton)})
        connect(button, &QAbstractButton::clicked, this, &TaggingPreviewTableWidget::previewChanged);
    layout->addSpacing(14);
    table = new ExtTableWidget(this);
    table->initialize();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // A view does not take ownership of its delegate, so the table is also made its parent.
    table->setItemDelegate(new ExtItemDelegate(table));
    layout->addWidget(table);
}
