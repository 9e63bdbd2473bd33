#pragma once

#include <QtWidgets/QWidget>

class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;
class RibbonPage;

// The ribbon: a tab widget of pages, an application button with its menu at the left of the tab
// row and a quick-access tool bar right after the last tab. The shortcuts of the actions on every
// page stay active, whichever page is shown, also those of a page whose buttons are still to be
// made (RibbonPage::setGroupMaker).
class RibbonBar : public QWidget
{
    Q_OBJECT

public:
    explicit RibbonBar(QWidget* parent = nullptr);

    // Adds a small button for the action to the quick-access tool bar.
    void addQuickAccessAction(QAction* action);

    // Inserts the page as a tab labelled with its title; returns the index of the tab.
    int insertPage(int index, RibbonPage* page);
    int addPage(RibbonPage* page);
    int pageCount() const;
    RibbonPage* page(int index) const;

    QString appButtonText() const;
    void setAppButtonText(QString const& text);
    QMenu* appButtonMenu() const;

    QToolButton* appButton() const { return _appButton; }
    QToolBar* quickAccessToolBar() const { return _quickAccess; }
    QTabWidget* tabWidget() const { return _tabWidget; }

    // The icon extent of the quick-access buttons for a font of the line height.
    static int quickAccessIconExtent(int lineHeight);

public slots:
    void updateGui();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* _appButton;
    QToolBar* _quickAccess;
    QTabWidget* _tabWidget;
};
