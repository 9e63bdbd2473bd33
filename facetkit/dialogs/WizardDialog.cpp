#include "facetkit/dialogs/WizardDialog.h"

#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/progress/ProgressThread.h"
#include "facetkit/dialogs/CommonDialogErrorPage.h"
#include "facetkit/dialogs/CommonDialogProgressPage.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace {

// Holds a wizard page below its heading. The wizard grows to the height the page needs; where the
// screen is too small for that, the page scrolls. It never scrolls sideways: it is as wide as the
// page needs beside a vertical scroll bar. A change of the page's layout (a row added) tells the
// wizard, which grows again.
class WizardPageScrollArea : public QScrollArea
{
public:
    WizardPageScrollArea(CommonDialogPage* page, std::function<void()> layoutChanged)
        : _layoutChanged(std::move(layoutChanged))
    {
        setWidgetResizable(true);
        setFrameStyle(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidget(page);
        page->installEventFilter(this);
    }

    QSize minimumSizeHint() const override
    {
        QSize least = QScrollArea::minimumSizeHint();
        if (QWidget const* page = widget()) {
            int const pageWidth = qMax(page->minimumSizeHint().width(), page->minimumWidth());
            least.setWidth(qMax(least.width(), pageWidth + verticalScrollBar()->sizeHint().width()));
        }
        return least;
    }

    // The height the page needs at the width it has.
    int neededHeight() const
    {
        QWidget const* page = widget();
        if (!page)
            return 0;
        int needed = qMax(page->minimumSizeHint().height(), page->minimumHeight());
        if (QLayout const* layout = page->layout(); layout && layout->hasHeightForWidth())
            needed = qMax(needed, layout->totalHeightForWidth(viewport()->width()));
        return needed;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest && _layoutChanged)
            _layoutChanged();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    std::function<void()> _layoutChanged;
};

} // namespace

WizardDialog::WizardDialog(QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
{
    logger = new BufferedLogger(this);
    progressPage = new CommonDialogProgressPage();
    errorPage = new CommonDialogErrorPage(logger);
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
    CommonDialogPage const* page = currentPage();
    return page ? page->inputStatus() : CommonDialogPage::InputStatus();
}

void WizardDialog::updateDialogButtons()
{
    CommonDialogPage* page = currentPage();
    bool const onProgress = page == progressPage;
    backButton->setVisible(!isFirstPage(page) && !onProgress);
    nextButton->setVisible(!isLastPage(page) && !onProgress);
    nextButton->setEnabled(page != errorPage && !isDeadEndPage(page) && inputAcceptable);
    okButton->setVisible(isLastPage(page));
    okButton->setEnabled(inputAcceptable);
    cancelButton->setVisible(onProgress && mayClose);

    QPushButton* chosen = nullptr;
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
    connect(page, &CommonDialogPage::pageTitleChanged, heading, &QLabel::setText);
    layout->addWidget(heading);
    layout->addSpacing(20);
    QPointer<WizardDialog const> wizard(this);
    auto* area = new WizardPageScrollArea(page, [wizard] {
        // After the page's layout has taken the change.
        if (wizard)
            QMetaObject::invokeMethod(const_cast<WizardDialog*>(wizard.data()), &WizardDialog::growToPage,
                                      Qt::QueuedConnection);
    });
    layout->addWidget(area);
    if (page->layout())
        page->layout()->setContentsMargins(0, 0, 0, 0);
    return wrapper;
}

void WizardDialog::showPage(CommonDialogPage* page, CommonDialogPage::UpdateReason reason)
{
    CommonDialog::showPage(page, reason);
    growToPage();
}

void WizardDialog::setVisible(bool visible)
{
    CommonDialog::setVisible(visible);
    if (visible)
        growToPage();
}

void WizardDialog::growToPage()
{
    QWidget const* entry = isVisible() ? pageStack->currentWidget() : nullptr;
    auto const* area = entry ? entry->findChild<WizardPageScrollArea const*>() : nullptr;
    if (!area)
        return;
    layout()->activate();
    int const shortfall = area->neededHeight() - area->viewport()->height();
    if (shortfall <= 0)
        return;
    QRect const available = LayoutUtil::availableGeometry(this);
    int const frame = frameGeometry().height() - height();
    int const wanted = available.isValid() ? qMin(height() + shortfall, available.height() - frame) : height() + shortfall;
    if (wanted > height())
        resize(width(), wanted);
    // Grown beyond the bottom of the screen: up as far as it needs.
    if (available.isValid() && frameGeometry().bottom() > available.bottom())
        move(x(), qMax(available.top(), available.bottom() - frameGeometry().height() + 1));
}
