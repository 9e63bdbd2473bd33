#pragma once

#include "facetkit/dialogs/CommonDialog.h"

#include <QtCore/QMap>

class ExtTreeWidget;
class QTreeWidgetItem;

// A dialog whose pages are chosen in a navigation tree on the left; each page sits in a tab with a
// scroll area. The notification area also reports the errors of loaded pages that are not shown,
// and OK stays disabled while any loaded page holds input that cannot be accepted.
class TreeViewDialog : public CommonDialog
{
    Q_OBJECT

public:
    explicit TreeViewDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QSize sizeHint() const override;
    QWidget* decoratePage(CommonDialogPage* page) const override;
    void showPage(CommonDialogPage* page, CommonDialogPage::UpdateReason reason) override;
    CommonDialogPage::InputStatus inputStatus() const override;
    void setTopLevelPages(QList<CommonDialogPage*> const& pages) override;

    // Adds the items of a page and its child pages under the parent item.
    void createNavigationTree(CommonDialogPage* page, QTreeWidgetItem* parentItem);
    // Makes the tree at least wide enough for its longest entry beside its indentation (German
    // page titles are long); setTopLevelPages does it.
    void fitNavigationTree();

    // The size hint for a primary screen of that size (an invalid size: no screen).
    static QSize sizeHintForScreen(QSize const& screenSize);

    ExtTreeWidget* navigationTree = nullptr;
    // The tree's least width, whatever its entries.
    inline static int const navigationTreeWidth = 250;
    QMap<QTreeWidgetItem*, CommonDialogPage*> navigationItems;

private slots:
    void onCurrentItemChanged();
};
