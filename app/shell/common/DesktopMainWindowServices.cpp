/*
 * Carries out main window services with widgets: progress, log messages, questions and hints each
 * open a dialog over dialogParent(). Code that knows only IMainWindowServices reaches this wider
 * kind through instance(). Questions, notices and the hint dialog go through IUserPrompt, so that
 * object decides how they are run.
 */
#include "app/shell/common/DesktopMainWindowServices.h"

#include "facetkit/dialogs/DidYouKnowDialog.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/dialogs/ProgressDialog.h"
#include "facetkit/util/IUserPrompt.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableView>

DesktopMainWindowServices* DesktopMainWindowServices::instance()
{
    // Null when the current services are of another kind, so callers have to check.
    return dynamic_cast<DesktopMainWindowServices*>(IMainWindowServices::instance());
}

QItemSelectionModel* DesktopMainWindowServices::tableSelectionModel()
{
    QTableView* view = tableView();
    return view ? view->selectionModel() : nullptr;
}

bool DesktopMainWindowServices::runProgressThread(ProgressThread* thread, bool showProgressBar)
{
    return ProgressDialog::executeProgressThread(thread, showProgressBar, dialogParent(), Qt::WindowFlags());
}

bool DesktopMainWindowServices::runProgressThreads(QList<ProgressThread*> const& threads, QString const& text)
{
    return ProgressDialog::executeProgressThreads(threads, text, true, dialogParent(), Qt::WindowFlags());
}

void DesktopMainWindowServices::showLogMessages(BufferedLogger const& logger)
{
    LogMessageDialog::showDialog(&logger, dialogParent());
}

bool DesktopMainWindowServices::askYesNo(QString const& question, bool yesByDefault)
{
    // Any answer but Yes counts as no; yesByDefault only picks the preselected button.
    return IUserPrompt::instance()->question(dialogParent(), dialogTitle(), question,
                                             QMessageBox::Yes | QMessageBox::No,
                                             yesByDefault ? QMessageBox::Yes : QMessageBox::No)
        == QMessageBox::Yes;
}

void DesktopMainWindowServices::showInformation(QString const& text)
{
    IUserPrompt::instance()->information(dialogParent(), dialogTitle(), text);
}

bool DesktopMainWindowServices::showHint(QString const& richText)
{
    DidYouKnowDialog dialog(dialogParent(), Qt::WindowFlags());
    dialog.label->setText(richText);
    IUserPrompt::instance()->exec(&dialog);
    // The box is read after exec() returns, while the dialog still exists, and counts however the
    // dialog was closed.
    return dialog.checkBox->isChecked();
}
