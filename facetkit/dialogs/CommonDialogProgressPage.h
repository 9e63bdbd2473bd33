#pragma once

#include "facetkit/dialogs/CommonDialogPage.h"

#include <QtCore/QPointer>

class ProgressThread;
class QLabel;
class QProgressBar;

// A page that runs one worker thread and shows its progress; it relays the thread's end as
// completed(), canceled() or failed(). It never deletes a thread.
class CommonDialogProgressPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit CommonDialogProgressPage(QWidget* parent = nullptr);

    // Binds the page to the thread and starts it; a different thread still running is
    // disconnected and canceled first.
    void startWorkerThread(ProgressThread* thread);
    // Cuts the bound thread off from the page.
    void disconnectWorkerThread();

    QPointer<ProgressThread> workerThread;
    QLabel* label = nullptr;
    QProgressBar* progressBar = nullptr;

signals:
    void completed();
    void canceled();
    void failed();

private slots:
    void onProgressUpdated();
};
