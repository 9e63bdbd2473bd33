/*
 * Fills a navigation tree from nested pages and keeps it in step with the page shown.
 * setTopLevelPages builds an item for each page and records the pair in navigationItems, which is
 * read both ways: from the chosen item to its page, and from a page shown by other means back to
 * its item. That second direction runs with the tree's signals blocked, so the two cannot call
 * each other in a circle. The input status is gathered from the loaded pages, not just from the
 * current one.
 */
#include "facetkit/dialogs/TreeViewDialog.h"

#include "facetkit/dialogs/DialogPageScrollArea.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtTreeWidget.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

TreeViewDialog::TreeViewDialog(QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
{
    navigationTree = new ExtTreeWidget();
    navigationTree->setUniformRowHeights(true);
    navigationTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mainLayout->addWidget(navigationTree, 0, 0);
    mainLayout->setHorizontalSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    // The tree keeps the width of its longest entry; the pages take the rest of the room, so
    // that a wide page (a table) gets all the screen has.
    mainLayout->setColumnStretch(0, 0);
    mainLayout->setColumnStretch(1, 1);
    navigationTree->setMinimumWidth(navigationTreeWidth);
    navigationTree->setIconSize(IconProvider::defaultIconSize());
    connect(navigationTree, &QTreeWidget::currentItemChanged, this, &TreeViewDialog::onCurrentItemChanged);
}

QSize TreeViewDialog::sizeHintForScreen(QSize const& screenSize)
{
    if (!screenSize.isValid())
        return QSize(1200, 800);
    // Three quarters of the screen, held between 1200 x 800 and 1920 x 1350: 1920 x 1080 gives
    // 1440 x 810, and 3840 x 2160 gives both upper limits.
    int const width = qMax(qMin(qRound(3.0 * screenSize.width() / 4.0), 1920), 1200);
    int const height = qMax(qMin(qRound(3.0 * screenSize.height() / 4.0), 1350), 800);
    return QSize(width, height);
}

QSize TreeViewDialog::sizeHint() const
{
    QScreen const* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the default QSize is invalid, which selects the fixed size.
    return sizeHintForScreen(screen ? screen->geometry().size() : QSize());
}

void TreeViewDialog::setTopLevelPages(QList<CommonDialogPage*> const& pages)
{
    CommonDialog::setTopLevelPages(pages);
    {
        // Clearing could otherwise report a changed current item while navigationItems still maps
        // the old items.
        QSignalBlocker const blocker(navigationTree);
        navigationTree->clear();
    }
    // The keys are pointers to items that clear() has just deleted.
    navigationItems.clear();
    for (CommonDialogPage* page : pages)
        createNavigationTree(page, navigationTree->invisibleRootItem());
    navigationTree->expandAll();
    fitNavigationTree();
    if (navigationTree->topLevelItemCount() > 0) {
        QTreeWidgetItem* first = navigationTree->topLevelItem(0);
        // setCurrentItem sends no signal for an item that is already current, so the slot is
        // called directly to show the first page.
        if (navigationTree->currentItem() == first)
            onCurrentItemChanged();
        else
            navigationTree->setCurrentItem(first);
    }
}

void TreeViewDialog::createNavigationTree(CommonDialogPage* page, QTreeWidgetItem* parentItem)
{
    auto* item = new QTreeWidgetItem(QStringList{page->title()});
    if (!page->icon.isNull())
        item->setData(0, Qt::DecorationRole, page->icon);
    parentItem->addChild(item);
    navigationItems.insert(item, page);
    for (CommonDialogPage* child : page->childPages)
        createNavigationTree(child, item);
}

void TreeViewDialog::fitNavigationTree()
{
    int treeWidth = 0;
    for (QTreeWidgetItemIterator it(navigationTree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem const* parent = (*it)->parent(); parent; parent = parent->parent())
            ++depth;
        // The icon width counts for entries without an icon too. At depth 1, with an indentation
        // of 20, an icon of 16 and a text of 200 pixels, the entry needs 2 * 20 + 16 + 200 = 256.
        treeWidth = qMax(treeWidth, (depth + 1) * navigationTree->indentation() + navigationTree->iconSize().width()
                                        + navigationTree->fontMetrics().horizontalAdvance((*it)->text(0)));
    }
    treeWidth += 2 * navigationTree->frameWidth() + navigationTree->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16;
    navigationTree->setMinimumWidth(qMax(navigationTreeWidth, treeWidth));
}

void TreeViewDialog::onCurrentItemChanged()
{
    CommonDialogPage* page = navigationItems.value(navigationTree->currentItem());
    if (page)
        showPage(page, CommonDialogPage::Direct);
}

void TreeViewDialog::showPage(CommonDialogPage* page, CommonDialogPage::UpdateReason reason)
{
    CommonDialog::showPage(page, reason);
    // The tree follows pages shown by links; selecting the item must not show the page again.
    QTreeWidgetItem* item = navigationItems.key(page, nullptr);
    if (navigationTree->currentItem() != item) {
        QSignalBlocker const blocker(navigationTree);
        navigationTree->setCurrentItem(item);
    }
}

QWidget* TreeViewDialog::decoratePage(CommonDialogPage* page) const
{
    // A tabbed page is used as it is; any other becomes the single tab of a new tab widget.
    if (page->isTabbed())
        return page;
    auto* tabs = new QTabWidget();
    tabs->setBackgroundRole(QPalette::Base);
    tabs->setStyleSheet(QStringLiteral("QTabBar { font-size: 10pt; font-weight: bold; }"));
    tabs->addTab(new DialogPageScrollArea(page), page->icon, page->title());
    return tabs;
}

CommonDialogPage::InputStatus TreeViewDialog::inputStatus() const
{
    CommonDialogPage::InputStatus result;
    CommonDialogPage const* current = currentPage();
    for (CommonDialogPage* page : pagesInStackOrder()) {
        if (!page->isLoaded())
            continue;
        CommonDialogPage::InputStatus const status = page->inputStatus();
        if (page == current) {
            result.notifications << status.notifications;
        } else {
            for (UserNotification const& notification : status.notifications) {
                // Errors of pages that are not current carry the page title, as in "Network: Port
                // missing", so the user can find them; their other messages are dropped.
                if (notification.type == MessageType::Error)
                    result.notifications << UserNotification(
                        MessageType::Error, QStringLiteral("%1: %2").arg(page->title(), notification.text));
            }
        }
        // One loaded page is enough to refuse the input, even when it gave no error that is passed
        // on above.
        if (!status.acceptable)
            result.acceptable = false;
    }
    return result;
}
