/*
 * Puts a log message widget for the given logger at the top of a dialog page. Each update folds
 * its table away again and has labels and message brought up to date.
 */
#include "facetkit/dialogs/CommonDialogErrorPage.h"

#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/LogMessageWidget.h"
#include "facetkit/widgets/LogTableWidget.h"

#include <QtWidgets/QLayout>

CommonDialogErrorPage::CommonDialogErrorPage(BufferedLogger const* logger, QWidget* parent)
    : CommonDialogPage(parent)
{
    logMessageWidget = new LogMessageWidget(logger);
    QLayout* layout = LayoutUtil::wrapWidget(logMessageWidget);
    layout->setAlignment(Qt::AlignTop);
    setLayout(layout);
}

void CommonDialogErrorPage::updatePage(UpdateReason)
{
    logMessageWidget->table->hide();
    logMessageWidget->refreshLabels();
    logMessageWidget->updateMessage();
}
