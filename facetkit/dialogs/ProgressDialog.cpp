#include "facetkit/dialogs/ProgressDialog.h"

#include "basalkit/messages/UiString.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/progress/ProgressThread.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtCore/QEventLoop>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>

// Holds back user input to every window, and the window manager's requests to close one, while a
// job runs before its progress window is shown: otherwise a second click on the command that
// started the job, or closing the window that owns the data, would reach the program in the middle
// of the job.
class ProgressDialogInputBlocker : public QObject
{
public:
    ProgressDialogInputBlocker() { qApp->installEventFilter(this); }
    ~ProgressDialogInputBlocker() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            return watched->isWidgetType() || watched->isWindowType();
        case QEvent::Close:
            if (event->spontaneous()) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};

namespace {

bool stateIs(ProgressObject const* object, std::initializer_list<ProgressObject::State> states)
{
    ProgressObject::State const state = object->state();
    return std::find(states.begin(), states.end(), state) != states.end();
}

} // namespace

ProgressDialog::~ProgressDialog() = default;

ProgressDialog::ProgressDialog(ProgressObject* progressObject, QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
    , progressObject(progressObject)
    , inputBlocker(new ProgressDialogInputBlocker())
{
    setWindowIcon(IconProvider::icon("clock"));
    setWindowTitle(UiString(titleId).toString(true));
    okButton->hide();
    // The cancel button is the window's only button and has the focus: as a default button it
    // would take an Enter meant for the window below and stop the job. Cancelling stays a click,
    // Space on the button, Escape or the window's close button.
    cancelButton->setAutoDefault(false);
    cancelButton->setDefault(false);
    mainLayout->setSizeConstraint(QLayout::SetFixedSize);
    setModal(true);
    connect(progressObject, &ProgressObject::progressUpdated, this, &ProgressDialog::onProgressUpdated);

    auto* layout = new QVBoxLayout();
    label = new QLabel();
    label->setFixedWidth(labelWidth(LayoutUtil::availableGeometry(this).width()));
    layout->addWidget(label);
    progressBar = new QProgressBar();
    progressBar->setMaximum(1000);
    layout->addWidget(progressBar);
    setDialogLayout(layout);
}

int ProgressDialog::labelWidth(int availableWidth)
{
    return qBound(500, availableWidth / 2, 1000);
}

bool ProgressDialog::hasEnded() const
{
    return stateIs(progressObject, {ProgressObject::Finished, ProgressObject::Canceled});
}

void ProgressDialog::onProgressUpdated()
{
    if (closing)
        return;
    if (stateIs(progressObject, {ProgressObject::Finished}))
        accept();
    else if (progressObject->isCanceled())
        reject();
    if (closing)
        return;
    if (!showRequested) {
        QTimer::singleShot(showDelayMs, Qt::PreciseTimer, this, [this] { show(); });
        showRequested = true;
    }
    label->setText(progressObject->text());
    progressBar->setValue(int(progressObject->currentProgress() * 1000));
    cancelButton->setVisible(progressObject->isCancelable());
}

void ProgressDialog::accept()
{
    closing = true;
    progressObject->finish();
    QDialog::accept();
}

void ProgressDialog::reject()
{
    closing = true;
    progressObject->cancel();
    if (!hasEnded()) {
        // A job that cannot be canceled keeps its window until it ends: the caller returns only
        // then, and the program must not take input meanwhile.
        closing = false;
        return;
    }
    if (mayClose)
        QDialog::reject();
}

void ProgressDialog::setVisible(bool visible)
{
    if (visible) {
        if (!showRequested || closing)
            return;
        CommonDialog::setVisible(true);
        // From now on the modal window keeps input away from the others.
        inputBlocker.reset();
    } else {
        if (!closing)
            return;
        showRequested = false;
        CommonDialog::setVisible(false);
    }
}

void ProgressDialog::displayProgress(ProgressObject* progressObject, bool showProgressBar, QWidget* parent,
                                     Qt::WindowFlags flags)
{
    displayProgressOf(progressObject, {}, showProgressBar, parent, flags);
}

void ProgressDialog::displayProgressOf(ProgressObject* progressObject, QList<ProgressThread*> const& threads,
                                       bool showProgressBar, QWidget* parent, Qt::WindowFlags flags)
{
    auto* dialog = new ProgressDialog(progressObject, parent, flags);
    dialog->onProgressUpdated();
    dialog->progressBar->setVisible(showProgressBar);
    // A job that fails ends with its progress neither finished nor canceled: the wait ends when
    // its threads have.
    auto const threadsEnded = [&threads] {
        return !threads.isEmpty()
            && std::all_of(threads.begin(), threads.end(), [](ProgressThread* thread) { return thread->isFinished(); });
    };
    QEventLoop loop;
    while (!stateIs(progressObject, {ProgressObject::Finished, ProgressObject::Canceled})) {
        if (threadsEnded()) {
            // The threads' last reports may still wait in the queue; they settle the state.
            QCoreApplication::sendPostedEvents();
            break;
        }
        // Until the modal window is up, user input waits in the queue.
        if (dialog->isVisible())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        else
            loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    delete dialog;
}

void ProgressDialog::cleanupThreadAfterExecution(ProgressThread* thread)
{
    thread->setParent(nullptr);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (thread->isFinished())
        thread->deleteLater();
}

bool ProgressDialog::executeProgressThread(ProgressThread* thread, bool showProgressBar, QWidget* parent,
                                           Qt::WindowFlags flags)
{
    thread->start(QThread::InheritPriority);
    displayProgressOf(thread->progressObject(), {thread}, showProgressBar, parent, flags);
    if (thread->progressObject()->isCanceled())
        cleanupThreadAfterExecution(thread);
    else
        thread->wait();
    return stateIs(thread->progressObject(), {ProgressObject::Finished});
}

bool ProgressDialog::executeProgressThreads(QList<ProgressThread*> const& threads, QString const& text,
                                            bool showProgressBar, QWidget* parent, Qt::WindowFlags flags)
{
    if (threads.isEmpty())
        return true;
    CombinedProgressObject combined;
    combined.setText(text);
    for (ProgressThread* thread : threads)
        combined.addChildProgress(thread->progressObject(), 1.0, false);
    for (ProgressThread* thread : threads)
        thread->start(QThread::InheritPriority);
    displayProgressOf(&combined, threads, showProgressBar, parent, flags);
    for (ProgressThread* thread : threads) {
        if (thread->progressObject()->isCanceled())
            cleanupThreadAfterExecution(thread);
        else
            thread->wait();
    }
    return stateIs(&combined, {ProgressObject::Finished});
}
