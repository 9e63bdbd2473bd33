/*
 * A dialog that stacks pages above a shared notification label and a row of buttons. pageIndexes
 * maps a page to its place in pageStack, so both have to change together, which addPage and
 * setTopLevelPages take care of. Showing a page loads and updates it, switches the stack, gathers
 * the input status and lets the window grow. A page's updateDialogGui signal repeats only the
 * gathering: the messages go to the label, and the verdict is stored in inputAcceptable for the OK
 * button. Closing is governed separately, by mayClose and escapePolicy.
 */
#include "facetkit/dialogs/CommonDialog.h"

#include "basalkit/messages/UiString.h"
#include "facetkit/dialogs/DialogPageScrollArea.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

CommonDialog::CommonDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    mainLayout = new QGridLayout(this);
    mainLayout->setHorizontalSpacing(0);
    pageStack = new QStackedLayout();
    // The pages sit in column 1 while the bottom part spans both columns, which leaves column 0
    // beside the pages free.
    mainLayout->addLayout(pageStack, 0, 1);

    auto* bottom = new QWidget(this);
    bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(14);
    mainLayout->addWidget(bottom, 1, 0, 1, 2);

    notificationLabel = new QLabel();
    notificationLabel->setTextFormat(Qt::RichText);
    notificationLabel->setWordWrap(true);
    notificationLabel->hide();
    notificationLabel->setContextMenuPolicy(Qt::NoContextMenu);
    // The target of a link in a message is a page identifier, so clicking it leads to the page
    // concerned.
    connect(notificationLabel, &QLabel::linkActivated, this, [this](QString const& link) {
        setCurrentPageId(link, CommonDialogPage::Direct);
    });
    bottomLayout->addWidget(notificationLabel);

    buttonLayout = new QHBoxLayout();
    buttonLayout->addStretch();
    bottomLayout->addLayout(buttonLayout);
    backButton = new QPushButton(QStringLiteral("< %1").arg(UiString(backId).toString(true)));
    backButton->hide();
    nextButton = new QPushButton(QStringLiteral("%1 >").arg(UiString(nextId).toString(true)));
    nextButton->hide();
    okButton = new QPushButton(UiString(okId).toString(true));
    okButton->setDefault(true);
    cancelButton = new QPushButton(UiString(cancelId).toString(true));
    for (QPushButton* button : {backButton, nextButton, okButton, cancelButton})
        buttonLayout->addWidget(button);
    connect(okButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

// The widget that stands in the stack for a page, here the page itself. setTopLevelPages also
// copes with a wrapper, which it recognizes by the stack entry differing from the page.
QWidget* CommonDialog::decoratePage(CommonDialogPage* page) const
{
    return page;
}

// The keys do not come in the order the pages were added, so they are sorted by stack index.
// Lookups by identifier and the order of the notifications depend on this.
QList<CommonDialogPage*> CommonDialog::pagesInStackOrder() const
{
    QList<CommonDialogPage*> pages = pageIndexes.keys();
    std::stable_sort(pages.begin(), pages.end(), [this](CommonDialogPage* a, CommonDialogPage* b) {
        return pageIndexes.value(a) < pageIndexes.value(b);
    });
    return pages;
}

// Looks the page up by its index, because the stack's widget may be a wrapper. An empty stack has
// the index -1, which no page has, and gives null.
CommonDialogPage* CommonDialog::currentPage() const
{
    int const index = pageStack->currentIndex();
    for (CommonDialogPage* page : pagesInStackOrder()) {
        if (pageIndexes.value(page) == index)
            return page;
    }
    return nullptr;
}

// Adds the page and then its children, depth first: a page A with children B and C, where B has a
// child D, gives A 0, B 1, D 2, C 3 in an empty stack. The index is read before the widget is
// added, when the count equals the place it will get.
void CommonDialog::addPage(CommonDialogPage* page)
{
    int const index = pageStack->count();
    pageIndexes.insert(page, index);
    pageStack->addWidget(decoratePage(page));
    connect(page, &CommonDialogPage::pageIdLinkActivated, this,
            [this](QString const& identifier) { setCurrentPageId(identifier, CommonDialogPage::Direct); });
    connect(page, &CommonDialogPage::pageLinkActivated, this,
            [this](CommonDialogPage* target) { showPage(target, CommonDialogPage::Direct); });
    connect(page, &CommonDialogPage::updateDialogButtons, this, &CommonDialog::updateDialogButtons);
    connect(page, &CommonDialogPage::updateDialogGui, this, &CommonDialog::updateDialogGui);
    for (CommonDialogPage* child : page->childPages)
        addPage(child);
}

void CommonDialog::setTopLevelPages(QList<CommonDialogPage*> const& pages)
{
    // The stack entries of the dropped pages, wrapper and page together; collected first, deleted
    // after.
    QList<QWidget*> dropped;
    for (CommonDialogPage* page : topLevelPageList) {
        if (!pages.contains(page) && pageIndexes.contains(page)) {
            if (QWidget* entry = pageStack->widget(pageIndexes.value(page)))
                dropped << entry;
        }
    }
    // A kept page is taken out of its old wrapper, which goes; it gets a new one below.
    QList<QWidget*> oldWrappers;
    for (auto it = pageIndexes.constBegin(); it != pageIndexes.constEnd(); ++it) {
        QWidget* entry = pageStack->widget(it.value());
        // A page inside a dropped entry stays there, to be deleted along with it.
        if (entry && entry != it.key() && !dropped.contains(entry)) {
            // Re-parenting hides the page without marking it hidden, so its new wrapper shows it.
            it.key()->setParent(this);
            oldWrappers << entry;
        }
    }
    LayoutUtil::clear(pageStack, false);
    // addPage connects the kept pages again, so without this their signals would arrive twice. It
    // has to come before the deletions, while the pointers in the map are still valid.
    for (CommonDialogPage* page : pageIndexes.keys()) {
        disconnect(page, &CommonDialogPage::pageIdLinkActivated, this, nullptr);
        disconnect(page, &CommonDialogPage::pageLinkActivated, this, nullptr);
        disconnect(page, &CommonDialogPage::updateDialogButtons, this, nullptr);
        disconnect(page, &CommonDialogPage::updateDialogGui, this, nullptr);
    }
    // Deleting a wrapper deletes its child widgets too, so the kept pages must have left it by
    // now.
    qDeleteAll(oldWrappers);
    qDeleteAll(dropped);
    pageIndexes.clear();
    topLevelPageList = pages;
    for (CommonDialogPage* page : pages)
        addPage(page);
}

QList<CommonDialogPage*> CommonDialog::topLevelPages() const
{
    return topLevelPageList;
}

// The page is loaded first because inputStatus skips pages that are not loaded. Growing comes
// last, since the notifications set by updateDialogGui can change the height needed.
void CommonDialog::showPage(CommonDialogPage* page, CommonDialogPage::UpdateReason reason)
{
    page->load();
    page->updatePage(reason);
    int const oldIndex = pageStack->currentIndex();
    // A page that is not in the map falls back to the current index: it is loaded and updated, but
    // the stack does not switch and no signal is sent.
    int const newIndex = pageIndexes.value(page, oldIndex);
    if (newIndex != oldIndex) {
        pageStack->setCurrentIndex(newIndex);
        emit currentPageChanged(currentPage());
    }
    updateDialogGui();
    growToContent();
}

// Enlarges a visible dialog to fit its current page and never shrinks it. While hidden it does
// nothing; setVisible calls it again once the window is shown.
void CommonDialog::growToContent()
{
    QLayout* top = layout();
    if (!isVisible() || !top)
        return;
    QRect const available = LayoutUtil::availableGeometry(this);
    // resize() takes the size without the window frame, so the frame is taken off the screen area:
    // 1920x1040 with a frame of 2x30 leaves room for 1918x1010.
    QSize const frame = frameGeometry().size() - size();
    QSize const room = available.isValid() ? available.size() - frame : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QWidget const* entry = pageStack->currentWidget();
    auto const* area = entry ? entry->findChild<DialogPageScrollArea const*>() : nullptr;
    // First as wide as the page would like, then as tall as it is at that width (texts that wrap
    // take fewer lines); the page's share of a wider dialog depends on the layout: a few steps.
    for (int step = 0; step < 8; ++step) {
        // Brings the page area's geometry up to date after the resize of the step before, as it is
        // measured next.
        top->activate();
        if (area && width() < room.width()) {
            // If the page gets only half of the added width, a lack of 100 pixels falls to 50,
            // then 25, from step to step.
            int const wider = area->sizeHint().width() - area->width();
            if (wider > 0) {
                resize(qMin(width() + wider, room.width()), height());
                continue;
            }
        }
        QSize wanted = size();
        if (area)
            wanted.rheight() += qMax(0, area->preferredHeight(area->viewport()->width()) - area->viewport()->height());
        // A page loaded after the dialog opened may need more height than the dialog took: short
        // of it, its widgets overlap the buttons. The layout grows the dialog to its least size
        // itself, but not for wrapped texts.
        int const least = top->hasHeightForWidth() ? top->minimumHeightForWidth(width()) : top->minimumSize().height();
        // The room on the screen wins over both needs: wanted 500 and least 540 give 540, but 400
        // if there is only room for 400. The check below then ends the loop unless the height
        // increases.
        wanted.setHeight(qMin(qMax(wanted.height(), least), room.height()));
        if (wanted.height() <= height())
            break;
        resize(wanted);
    }
    if (!available.isValid())
        return;
    // Grown beyond the right or the bottom of the screen: back as far as it needs.
    QRect const outer = frameGeometry();
    // QRect::right() is x + width - 1, hence the + 1. On a screen from 0 to 1919, a window 800
    // wide at 1300 ends at 2099 and moves to 1919 - 800 + 1 = 1120. If it is wider than the
    // screen, its left edge stays visible.
    int const left = outer.right() > available.right() ? qMax(available.left(), available.right() - outer.width() + 1) : outer.x();
    int const topEdge = outer.bottom() > available.bottom() ? qMax(available.top(), available.bottom() - outer.height() + 1) : outer.y();
    if (left != outer.x() || topEdge != outer.y())
        move(left, topEdge);
}

void CommonDialog::setCurrentPage(CommonDialogPage* page, CommonDialogPage::UpdateReason updateReason)
{
    showPage(page, updateReason);
}

// An empty or unknown identifier changes nothing; of several pages with the same one, the first in
// stack order is shown.
void CommonDialog::setCurrentPageId(QString const& identifier, CommonDialogPage::UpdateReason updateReason)
{
    if (identifier.isEmpty())
        return;
    for (CommonDialogPage* page : pagesInStackOrder()) {
        if (page->identifier == identifier) {
            showPage(page, updateReason);
            return;
        }
    }
}

// Merges the status of the loaded pages, where a single unacceptable page is enough to refuse the
// whole. Pages not loaded yet add no messages and cannot disable OK.
CommonDialogPage::InputStatus CommonDialog::inputStatus() const
{
    CommonDialogPage::InputStatus result;
    for (CommonDialogPage* page : pagesInStackOrder()) {
        if (!page->isLoaded())
            continue;
        CommonDialogPage::InputStatus const status = page->inputStatus();
        result.notifications << status.notifications;
        if (!status.acceptable)
            result.acceptable = false;
    }
    return result;
}

// Uses the verdict stored by the last updateDialogGui and does not ask the pages again.
void CommonDialog::updateDialogButtons()
{
    okButton->setEnabled(inputAcceptable);
    cancelButton->setEnabled(mayClose);
}

void CommonDialog::updateDialogGui()
{
    CommonDialogPage::InputStatus const status = inputStatus();
    setUserNotifications(status.notifications);
    inputAcceptable = status.acceptable;
    updateDialogButtons();
}

void CommonDialog::setUserNotifications(QList<UserNotification> const& notifications)
{
    userNotifications = notifications;
    QString text;
    // Groups the messages by type and keeps their given order within a type: warning A, error B,
    // warning C are shown as B, A, C.
    for (MessageType type : {MessageType::Question, MessageType::Error, MessageType::Warning, MessageType::Info}) {
        for (UserNotification const& notification : notifications) {
            if (notification.type == type)
                text += notification.toRichText();
        }
    }
    notificationLabel->setText(text);
    notificationLabel->setVisible(!text.isEmpty());
    LayoutUtil::updateLabelCursor(notificationLabel);
}

// Makes the layout the dialog's only page; the previous top-level pages are deleted by
// setTopLevelPages.
void CommonDialog::setDialogLayout(QLayout* layout)
{
    auto* page = new CommonDialogPage();
    page->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    setTopLevelPages({page});
    pageStack->setCurrentIndex(pageStack->count() - 1);
}

void CommonDialog::setDialogWidget(QWidget* widget)
{
    setDialogLayout(LayoutUtil::wrapWidget(widget));
}

// With escapePolicy 1 Escape is ignored, with 2 it asks first, and otherwise QDialog handles it by
// calling reject(). Even after a Yes, mayClose therefore has the last word.
void CommonDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && escapePolicy == 1)
        return;
    if (event->key() == Qt::Key_Escape && escapePolicy == 2) {
        QMessageBox::StandardButton const answer =
            IUserPrompt::instance()->question(this, windowTitle(), UiString(reallyCloseId).toString(true),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::Yes)
            QDialog::keyPressEvent(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog sends Escape and the window's close button through here as well, so while mayClose is
// false none of them closes the dialog.
void CommonDialog::reject()
{
    if (mayClose)
        QDialog::reject();
}

// At least 200 and at most three quarters of the screen each way, the upper limit winning: a hint
// of 150x900 on 1920x1040 gives 200x780.
QSize CommonDialog::initialSize(QSize const& sizeHint, QSize const& available)
{
    int const maxWidth = qRound(3.0 * available.width() / 4.0);
    int const maxHeight = qRound(3.0 * available.height() / 4.0);
    return QSize(qMin(qMax(sizeHint.width(), 200), maxWidth), qMin(qMax(sizeHint.height(), 200), maxHeight));
}

// The content may exceed the three quarters, up to the whole available area: with both hints 1600
// wide on a 1920 screen, 1440 is widened to 1600. An invalid content hint changes nothing.
QSize CommonDialog::openingSize(QSize const& sizeHint, QSize const& contentHint, QSize const& available)
{
    return initialSize(sizeHint, available).expandedTo(contentHint.boundedTo(available));
}

void CommonDialog::setVisible(bool visible)
{
    if (visible) {
        LayoutUtil::forceUpdate(this);
        // Qt sets this attribute on an explicit resize, including the one below, so a size set
        // earlier or kept from a previous showing is not replaced.
        if (!testAttribute(Qt::WA_Resized)) {
            QRect const available = LayoutUtil::availableGeometry(this);
            if (available.isValid()) {
                QLayout* top = layout();
                QSize size = openingSize(sizeHint(), top ? top->sizeHint() : QSize(), available.size());
                // Wrapped texts (the notifications) need more height at this width than the
                // layout's least size tells the window; short of it, widgets overlap.
                if (top && top->hasHeightForWidth()) {
                    int const least = top->minimumHeightForWidth(size.width());
                    size.setHeight(qMin(qMax(size.height(), least), available.height()));
                }
                resize(size);
            }
        }
    }
    QDialog::setVisible(visible);
    if (visible)
        growToContent();
}
