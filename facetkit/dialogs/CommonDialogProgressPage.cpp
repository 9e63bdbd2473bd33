/*
 * Shows a centred label over a progress bar and follows one worker thread at a time.
 * startWorkerThread connects the thread's signals before starting it, so no early signal is
 * missed. Progress is read from the thread's progress object, while its end is passed on as a
 * signal of the page.
 */
#include "facetkit/dialogs/CommonDialogProgressPage.h"

#include "basalkit/progress/ProgressThread.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

CommonDialogProgressPage::CommonDialogProgressPage(QWidget* parent)
    : CommonDialogPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    label = new QLabel();
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    progressBar = new QProgressBar();
    // The bar counts in thousandths: a progress of 0.425 is shown as 425.
    progressBar->setMaximum(1000);
    layout->addWidget(progressBar);
    layout->addStretch();
}

void CommonDialogProgressPage::disconnectWorkerThread()
{
    if (workerThread)
        disconnect(workerThread, nullptr, this, nullptr);
}

void CommonDialogProgressPage::startWorkerThread(ProgressThread* thread)
{
    // The thread already bound is neither connected twice nor started again, even if it has
    // finished.
    if (thread == workerThread)
        return;
    if (workerThread && workerThread->isRunning()) {
        // Cut off before the cancel, so that the old thread's canceled() is not relayed as if the
        // new one had ended.
        disconnectWorkerThread();
        workerThread->progressObject()->cancel();
    }
    progressBar->setValue(0);
    workerThread = thread;
    connect(thread, &ProgressThread::progressUpdated, this, &CommonDialogProgressPage::onProgressUpdated);
    connect(thread, &ProgressThread::completed, this, &CommonDialogProgressPage::completed);
    connect(thread, &ProgressThread::canceled, this, &CommonDialogProgressPage::canceled);
    connect(thread, &ProgressThread::failed, this, &CommonDialogProgressPage::failed);
    thread->start(QThread::InheritPriority);
}

void CommonDialogProgressPage::onProgressUpdated()
{
    // The QPointer turns null when the thread is deleted elsewhere.
    if (!workerThread)
        return;
    progressBar->setValue(int(workerThread->progressObject()->currentProgress() * 1000));
}
