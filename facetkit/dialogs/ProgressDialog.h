#pragma once

#include "facetkit/dialogs/CommonDialog.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class ProgressDialogInputBlocker;
class ProgressObject;
class ProgressThread;
class QLabel;
class QProgressBar;

// Runs long jobs: starts worker threads, keeps the program responsive in a local event loop until
// their progress ends, and shows a small modal window with the job's text, a bar and (when the job
// may be canceled) a cancel button. The window appears only when the job takes longer than
// 100 ms; until then user input to the program's windows is held back, so nothing can start a
// second job meanwhile. Used only through the static functions.
class ProgressDialog : public CommonDialog
{
    Q_OBJECT

public:
    // Runs one worker; true when its progress ended finished.
    static bool executeProgressThread(ProgressThread* thread, bool showProgressBar, QWidget* parent = nullptr,
                                      Qt::WindowFlags flags = Qt::WindowFlags());
    // Runs several workers as one job under one text; true when all of them finished. A canceled
    // thread is no longer the caller's: it deletes itself when it ends.
    static bool executeProgressThreads(QList<ProgressThread*> const& threads, QString const& text,
                                       bool showProgressBar, QWidget* parent = nullptr,
                                       Qt::WindowFlags flags = Qt::WindowFlags());
    // Shows the progress of an object until it is finished or canceled.
    static void displayProgress(ProgressObject* progressObject, bool showProgressBar, QWidget* parent = nullptr,
                                Qt::WindowFlags flags = Qt::WindowFlags());
    // Detaches a canceled thread from its parent and lets it delete itself when it ends.
    static void cleanupThreadAfterExecution(ProgressThread* thread);

    // The width of the text label for an available desktop width.
    static int labelWidth(int availableWidth);

    ~ProgressDialog() override;

    void setVisible(bool visible) override;
    void accept() override;
    void reject() override;

    inline static unsigned int const titleId = 0x3b67829f;
    inline static int const showDelayMs = 100;

private slots:
    void onProgressUpdated();

private:
    ProgressDialog(ProgressObject* progressObject, QWidget* parent, Qt::WindowFlags flags);

    // displayProgress, which also ends once all the threads have ended (a failed job).
    static void displayProgressOf(ProgressObject* progressObject, QList<ProgressThread*> const& threads,
                                  bool showProgressBar, QWidget* parent, Qt::WindowFlags flags);

    bool hasEnded() const;

    ProgressObject* progressObject = nullptr;
    QLabel* label = nullptr;
    QProgressBar* progressBar = nullptr;
    bool showRequested = false;
    bool closing = false;
    // Holds back user input to the program's windows until this one is shown.
    std::unique_ptr<ProgressDialogInputBlocker> inputBlocker;
};
