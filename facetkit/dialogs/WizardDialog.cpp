/*
 * Leads through an ordered list of pages and decides for each page which buttons are shown,
 * enabled and default. The progress and error pages sit in the same base class list as the
 * subclass's pages, but topLevelPages filters them out, so the first, last and neighbour tests do
 * not see them. Back and next ask the virtual previousPage and nextPage for the target and pass it
 * to showPage with the direction as the reason. Closing the dialog during a running job first
 * cancels the job and leaves the dialog open.
 */
#include "facetkit/dialogs/WizardDialog.h"

#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/progress/ProgressThread.h"
#include "facetkit/dialogs/CommonDialogErrorPage.h"
#include "facetkit/dialogs/CommonDialogProgressPage.h"
#include "facetkit/dialogs/DialogPageScrollArea.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

WizardDialog::WizardDialog(QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
{
    logger = new BufferedLogger(this);
    progressPage = new CommonDialogProgressPage();
    errorPage = new CommonDialogErrorPage(logger);
    // Adds the progress and error pages even if a subclass sets no pages of its own. Both must
    // exist by now, and the call reaches this class's version, because a constructor does not
    // dispatch to subclasses.
    setTopLevelPages({});
    connect(backButton, &QPushButton::clicked, this, &WizardDialog::onBackButtonClicked);
    connect(nextButton, &QPushButton::clicked, this, &WizardDialog::onNextButtonClicked);
    okButton->setDefault(false);
    nextButton->setDefault(true);
}

QSize WizardDialog::sizeHintForScreen(QSize const& screenSize)
{
    if (!screenSize.isValid())
        return QSize(1200, 800);
    int const width = qMax(qMin(qRound(screenSize.width() / 2.0), 1920), 1200);
    // Half the screen within the limits: 2560 x 1440 gives 1280 x 800, because 720 is below the
    // least height; 3840 x 2160 gives 1920 x 1080.
    int const height = qMax(qMin(qRound(screenSize.height() / 2.0), 1080), 800);
    return QSize(width, height);
}

QSize WizardDialog::sizeHint() const
{
    QScreen const* screen = QGuiApplication::primaryScreen();
    return sizeHintForScreen(screen ? screen->geometry().size() : QSize());
}

void WizardDialog::setTopLevelPages(QList<CommonDialogPage*> const& pages)
{
    CommonDialog::setTopLevelPages(QList<CommonDialogPage*>(pages) << progressPage << errorPage);
}

QList<CommonDialogPage*> WizardDialog::topLevelPages() const
{
    // Works on a copy, so the base class list keeps both pages.
    QList<CommonDialogPage*> pages = topLevelPageList;
    pages.removeOne(progressPage);
    pages.removeOne(errorPage);
    return pages;
}

bool WizardDialog::isFirstPage(CommonDialogPage* page) const
{
    QList<CommonDialogPage*> const pages = topLevelPages();
    return !pages.isEmpty() && pages.first() == page;
}

bool WizardDialog::isLastPage(CommonDialogPage* page) const
{
    QList<CommonDialogPage*> const pages = topLevelPages();
    return !pages.isEmpty() && pages.last() == page;
}

bool WizardDialog::isDeadEndPage(CommonDialogPage*) const
{
    return false;
}

CommonDialogPage* WizardDialog::previousPage(CommonDialogPage* page)
{
    QList<CommonDialogPage*> const pages = topLevelPages();
    int const index = pages.indexOf(page);
    return index > 0 ? pages.at(index - 1) : page;
}

CommonDialogPage* WizardDialog::nextPage(CommonDialogPage* page)
{
    QList<CommonDialogPage*> const pages = topLevelPages();
    int const index = pages.indexOf(page);
    // The test for index >= 0 matters: a page outside the list has index -1, and -1 + 1 = 0 would
    // lead to the first page.
    return index >= 0 && index + 1 < pages.size() ? pages.at(index + 1) : page;
}

void WizardDialog::onBackButtonClicked()
{
    if (CommonDialogPage* page = currentPage())
        showPage(previousPage(page), CommonDialogPage::Back);
}

void WizardDialog::onNextButtonClicked()
{
    if (CommonDialogPage* page = currentPage())
        showPage(nextPage(page), CommonDialogPage::Next);
}

CommonDialogPage::InputStatus WizardDialog::inputStatus() const
{
    // Only the current page counts here; with no current page the default status applies.
    CommonDialogPage const* page = currentPage();
    return page ? page->inputStatus() : CommonDialogPage::InputStatus();
}

void WizardDialog::updateDialogButtons()
{
    CommonDialogPage* page = currentPage();
    bool const onProgress = page == progressPage;
    // A single page is both first and last, so it shows OK without back or next. The enabled
    // states use inputAcceptable, which must be up to date before this runs.
    backButton->setVisible(!isFirstPage(page) && !onProgress);
    nextButton->setVisible(!isLastPage(page) && !onProgress);
    nextButton->setEnabled(page != errorPage && !isDeadEndPage(page) && inputAcceptable);
    okButton->setVisible(isLastPage(page));
    okButton->setEnabled(inputAcceptable);
    cancelButton->setVisible(onProgress && mayClose);

    QPushButton* chosen = nullptr;
    // The first usable button in this order becomes the default, so Enter prefers OK, then next.
    // isVisible() is also false while the dialog itself is hidden; then none is chosen and each
    // button loses the default.
    for (QPushButton* button : {okButton, nextButton, backButton, cancelButton}) {
        if (!chosen && button->isVisible() && button->isEnabled())
            chosen = button;
    }
    for (QPushButton* button : {okButton, nextButton, backButton, cancelButton})
        button->setDefault(button == chosen);
}

void WizardDialog::reject()
{
    if (currentPage() == progressPage && progressPage->workerThread) {
        ProgressThread* thread = progressPage->workerThread;
        ProgressObject* progress = thread->progressObject();
        // The page is disconnected before the cancel, so that what the cancel sets off in the
        // worker is not handled there; the canceled signal is sent from here instead. A further
        // reject with the same worker finds it canceled and goes on to close the dialog if
        // mayClose allows it.
        if (!progress->isCanceled() && progress->state() != ProgressObject::Finished) {
            progressPage->disconnectWorkerThread();
            progress->cancel();
            emit progressPage->canceled();
            return;
        }
    }
    if (mayClose)
        QDialog::reject();
}

QWidget* WizardDialog::decoratePage(CommonDialogPage* page) const
{
    auto* wrapper = new QWidget();
    auto* layout = new QVBoxLayout(wrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
    auto* heading = new QLabel(page->title());
    heading->setStyleSheet(QStringLiteral("QLabel { font-size: 14pt; font-weight: bold; }"));
    heading->setWordWrap(true);
    heading->setAlignment(Qt::AlignCenter);
    heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The heading follows later title changes; as the receiver it also ends the connection when it
    // is destroyed.
    connect(page, &CommonDialogPage::pageTitleChanged, heading, &QLabel::setText);
    layout->addWidget(heading);
    layout->addSpacing(20);
    layout->addWidget(new DialogPageScrollArea(page));
    if (page->layout())
        page->layout()->setContentsMargins(0, 0, 0, 0);
    return wrapper;
}
