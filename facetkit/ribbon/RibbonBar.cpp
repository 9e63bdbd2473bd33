/*
 * Lays an application button and a quick-access tool bar over the tab row of a tab widget that
 * fills the whole bar. These two are in no layout, so updateGui() places them by hand from the
 * font's line height and the tab bar's width; it also gathers the actions of all pages onto the
 * bar. Adding a page or a quick-access action, changing the button text, switching tabs and
 * resizing all lead to updateGui(), which keeps the three parts in line.
 */
#include "facetkit/ribbon/RibbonBar.h"

#include "facetkit/ribbon/RibbonButton.h"
#include "facetkit/ribbon/RibbonPage.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidgetAction>

namespace {

// Two stops at 0.5 give the gradient a hard edge halfway down. The right padding of 26px is the
// room of the menu indicator: 14px wide, moved 12px in from the edge.
QString const appButtonStyleSheet = QStringLiteral(
    "QToolButton {border: 1px solid #416abd;border-bottom: none;color: #ffffff;padding-left: 12px;"
    "padding-right: 26px;background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,stop: 0 #457CBC,"
    "stop: 0.5 #2B60AE,stop: 0.5 #1A4088,stop: 1 #419ACF);}"
    "QToolButton:hover {background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,stop: 0 #457CBC,"
    "stop: 0.5 #2B60AE,stop: 0.5 #114EAF,stop: 1 #80E1FF);}"
    "QToolButton::menu-indicator {subcontrol-position: right center;width: 14px;right: 12px;}");

// updateGui() fills the $ placeholders. The pane starts one pixel higher, at the tabs' bottom
// border, so that the selected tab's bottom edge in the base colour joins the tab to its page.
QString const tabStyleSheet = QStringLiteral(
    "QTabBar::tab {border: 1px solid transparent;border-bottom: 1px solid #bac9db;border-top-left-radius: 3px;"
    "border-top-right-radius: 3px;padding-left: 12px;padding-right: 12px;margin-left: 3px;margin-right: 3px;"
    "height: $tabBarHeight;}"
    "QTabBar::tab:hover {border-color: #bac9db;}"
    "QTabBar::tab:selected {border-color: #bac9db;border-bottom-color: $baseColor;}"
    "QTabWidget::pane {border: 1px solid #bac9db;border-radius: 3px;top: -1px;}"
    "QTabWidget::tab-bar {left: $tabBarLeft;}");

QString baseColorName() { return QApplication::palette().color(QPalette::Base).name(); }

} // namespace

RibbonBar::RibbonBar(QWidget* parent)
    : QWidget(parent)
    , _appButton(new QToolButton(this))
    , _quickAccess(new QToolBar(this))
    , _tabWidget(new QTabWidget)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    int const lineHeight = fontMetrics().height();
    // The same height that updateGui() gives the button and the tool bar.
    setMinimumHeight(lineHeight + 12);
    setStyleSheet(QStringLiteral(".RibbonBar {background-color: $baseColor;}")
                      .replace(QLatin1String("$baseColor"), baseColorName()));

    _appButton->setPopupMode(QToolButton::InstantPopup);
    _appButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _appButton->setMenu(new QMenu(_appButton));
    _appButton->setStyleSheet(appButtonStyleSheet);

    int const extent = quickAccessIconExtent(lineHeight);
    _quickAccess->setIconSize(QSize(extent, extent));
    _quickAccess->setStyleSheet(
        QStringLiteral("QToolBar {border: none;background: transparent;padding: 0px;margin: 0px;spacing: 8px;}"));

    // The tab widget was created without a parent; setting the layout that holds it makes it a
    // child of the bar.
    setLayout(LayoutUtil::wrapWidget(_tabWidget));
    connect(_tabWidget, &QTabWidget::currentChanged, this, &RibbonBar::updateGui);

    // The tab widget became a child last and would lie above these two, so they are raised over
    // its tab row.
    _appButton->raise();
    _quickAccess->raise();
    updateGui();
}

// Steps by line height: up to 11 gives 16, 12 to 19 give 24, and 20 or more gives 32.
int RibbonBar::quickAccessIconExtent(int lineHeight)
{
    if (lineHeight <= 11)
        return 16;
    return lineHeight < 20 ? 24 : 32;
}

// An action without icon gets its text even here, since RibbonButton::setButtonSize() falls back
// to it. The tool bar becomes wider with the button, and updateGui() then gives it its new width.
void RibbonBar::addQuickAccessAction(QAction* action)
{
    auto* button = new RibbonButton(action, RibbonButtonSize::SmallIconOnly, _quickAccess);
    LayoutUtil::forceUpdate(button);
    button->setMinimumSize(button->sizeHint());
    button->setButtonSize(RibbonButtonSize::SmallIconOnly);
    _quickAccess->addWidget(button);
    updateGui();
}

// QTabWidget appends the page when the index is out of range, so the returned index can differ
// from the given one.
int RibbonBar::insertPage(int index, RibbonPage* page)
{
    int const inserted = _tabWidget->insertTab(index, page, QStringLiteral(" %1 ").arg(page->title()));
    updateGui();
    return inserted;
}

int RibbonBar::addPage(RibbonPage* page) { return insertPage(pageCount(), page); }

int RibbonBar::pageCount() const { return _tabWidget->count(); }

// Null for an index out of range and for a tab whose widget is not a RibbonPage.
RibbonPage* RibbonBar::page(int index) const { return qobject_cast<RibbonPage*>(_tabWidget->widget(index)); }

QString RibbonBar::appButtonText() const { return _appButton->text(); }

void RibbonBar::setAppButtonText(QString const& text)
{
    _appButton->setText(text);
    updateGui();
}

QMenu* RibbonBar::appButtonMenu() const { return _appButton->menu(); }

void RibbonBar::updateGui()
{
    for (int i = 0; i < _tabWidget->count(); ++i)
        _tabWidget->widget(i)->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    // The bar itself carries every action shown in it, so that the shortcuts of the actions on
    // hidden pages still fire.
    QList<QAction*> own = actions();
    // QToolBar::addWidget() wraps each quick-access button in a QWidgetAction; these stand for
    // widgets, not commands, and are left out. The list grows along with the bar's actions, so an
    // action found on several widgets is added once.
    auto const carry = [&own, this](QAction* action) {
        if (!qobject_cast<QWidgetAction*>(action) && !own.contains(action)) {
            addAction(action);
            own.append(action);
        }
    };
    // The search is recursive: it reaches the buttons on hidden pages, whose default action Qt
    // lists among their actions, and the menu of the application button.
    for (QWidget* child : findChildren<QWidget*>()) {
        for (QAction* action : child->actions())
            carry(action);
    }
    // The pages whose buttons are still to be made know their actions.
    for (int i = 0; i < _tabWidget->count(); ++i) {
        // Calling groups() here would make the groups; this list only tells their actions.
        if (RibbonPage const* shown = page(i)) {
            for (QAction* action : shown->actionsOfGroupsToMake())
                carry(action);
        }
    }

    // Order matters: the tabs start after the application button, and the tool bar after the tabs
    // as the new sheet sizes them. With a button 100 wide, its right edge is 2 + 100 - 1 = 101 and
    // the tabs start at 105; a tab bar 300 wide puts the tool bar at 101 + 300 + 16 = 417.
    int const lineHeight = fontMetrics().height();
    QString sheet = tabStyleSheet;
    sheet.replace(QLatin1String("$tabBarHeight"), QStringLiteral("%1px").arg(lineHeight + 11));
    _appButton->setGeometry(2, 0, qMax(_appButton->sizeHint().width(), 100), lineHeight + 12);
    sheet.replace(QLatin1String("$tabBarLeft"), QStringLiteral("%1px").arg(_appButton->geometry().right() + 4));
    sheet.replace(QLatin1String("$baseColor"), baseColorName());
    // Setting a style sheet polishes every page again: only when it changed.
    if (_tabWidget->styleSheet() != sheet)
        _tabWidget->setStyleSheet(sheet);
    _quickAccess->setGeometry(_appButton->geometry().right() + _tabWidget->tabBar()->sizeHint().width() + 16, 0,
                              _quickAccess->sizeHint().width(), lineHeight + 12);
}

void RibbonBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateGui();
}

// A QWidget subclass does not paint its style sheet background by itself; drawing PE_Widget does
// it.
void RibbonBar::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
