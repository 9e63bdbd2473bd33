/*
 * Builds a page as one vertical column that grows by a block with each addPageWidget call.
 */
#include "facetkit/dialogs/CommonDialogLayoutPage.h"

#include "facetkit/util/LayoutUtil.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

CommonDialogLayoutPage::CommonDialogLayoutPage(QWidget* parent)
    : CommonDialogPage(parent)
{
    pageLayout = new QVBoxLayout(this);
    // Keeps the blocks together at the top when the page is taller than they need.
    pageLayout->setAlignment(Qt::AlignTop);
}

void CommonDialogLayoutPage::addPageWidget(QWidget* widget, QString const& title, QString const& description)
{
    // The gap precedes each block, the first included, and is added even when all three parts are
    // left out.
    pageLayout->addSpacing(20);
    auto* block = new QVBoxLayout();
    pageLayout->addLayout(block);
    if (!title.isEmpty()) {
        auto* label = new QLabel(title);
        label->setStyleSheet(QStringLiteral("QLabel { font-size: 10pt; font-weight: bold; }"));
        block->addWidget(label);
    }
    if (!description.isEmpty()) {
        auto* label = new QLabel(description);
        label->setContentsMargins(LayoutUtil::radioButtonMargins());
        label->setStyleSheet(QStringLiteral("QLabel { font-style: italic; }"));
        label->setWordWrap(true);
        label->setContextMenuPolicy(Qt::NoContextMenu);
        // The link target is passed on unchanged as a page identifier, so a link in a description
        // must carry the identifier of a page.
        connect(label, &QLabel::linkActivated, this, &CommonDialogPage::pageIdLinkActivated);
        block->addWidget(label);
    }
    if (widget) {
        widget->setContentsMargins(LayoutUtil::radioButtonMargins());
        block->addWidget(widget);
    }
}
