/*
 * Turns a tree of actions into a ribbon bar, a menu bar or tool bars. Three levels matter: the
 * root, its children, which become pages, menus or tool bars, and their groups, whose actions
 * become the buttons and entries. The builders read the tree as it is when called, so later
 * additions do not reach a finished bar. The bars share the actions themselves, so updateActions()
 * on the root brings their state up to date wherever they are shown.
 */
#include "app/shell/common/ActionTree.h"

#include "facetkit/ribbon/RibbonBar.h"
#include "facetkit/ribbon/RibbonButton.h"
#include "facetkit/ribbon/RibbonGroup.h"
#include "facetkit/ribbon/RibbonPage.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace {

// Dynamic property by which an action chooses how its button opens the menu, as the number of a
// QToolButton::ToolButtonPopupMode: 2 gives InstantPopup. Unset, it reads as an invalid QVariant
// and the button keeps its own mode.
char const* const popupModeProperty = "popupMode";

// A group tree whose flags its owner sets.
class GroupTree : public ActionTree
{
public:
    GroupTree(QString const& title, QObject* parent, bool showInToolBar)
        : ActionTree(title, parent)
    {
        setShowInToolBar(showInToolBar);
    }
};

} // namespace

ActionTree::ActionTree(QObject* parent)
    : QObject(parent)
{
}

ActionTree::ActionTree(QString const& title, QObject* parent)
    : QObject(parent)
    , _title(title)
{
}

ActionTree::~ActionTree() = default;

void ActionTree::updateActions()
{
    for (ActionTree* tree : _childTrees)
        tree->updateActions();
}

// The list holds plain pointers and groupParent owns the group, so groupParent has to live as long
// as this tree is used.
ActionTree* ActionTree::addGroup(QString const& title, QObject* groupParent, bool showInToolBar)
{
    auto* group = new GroupTree(title, groupParent, showInToolBar);
    _childTrees.append(group);
    return group;
}

RibbonBar* ActionTree::toRibbonBar(QWidget* parent) const
{
    auto* bar = new RibbonBar(parent);
    for (ActionTree const* tree : _childTrees) {
        // The application menu hangs on the bar's button and makes no page, so the tree after it
        // can still be the first page.
        if (tree->_isApplicationMenu) {
            if (bar->appButtonText() != tree->_title)
                bar->setAppButtonText(tree->_title);
            QMenu* menu = bar->appButtonMenu();
            for (ActionTree const* group : tree->_childTrees) {
                if (!menu->actions().isEmpty())
                    menu->addSeparator();
                menu->addActions(group->_actions);
            }
            continue;
        }
        // What the page shows, taken now: the page may make its buttons after the tree has changed.
        struct Group
        {
            QString title;
            // QPointer turns null when its action is destroyed, which may happen before a waiting
            // page makes its buttons; makeGroups skips such entries.
            QList<QPointer<QAction>> actions;
        };
        QList<Group> groups;
        QList<QAction*> actions;
        for (ActionTree const* group : tree->_childTrees) {
            Group shown{group->_title, {}};
            for (QAction* action : group->_actions) {
                shown.actions.append(action);
                actions.append(action);
            }
            groups.append(shown);
        }
        // Holds a copy of the groups, because a waiting page calls it after this loop's variables
        // are gone.
        auto const makeGroups = [groups](RibbonPage* page) {
            for (Group const& group : groups) {
                auto* ribbonGroup = new RibbonGroup(group.title);
                page->addGroup(ribbonGroup);
                for (QAction* action : group.actions) {
                    if (!action)
                        continue;
                    // Made inside its group, the button is polished once, in the style it is shown in.
                    auto* button = new RibbonButton(action, RibbonButtonSize::LargeWithText, ribbonGroup);
                    QVariant const popupMode = action->property(popupModeProperty);
                    if (popupMode.isValid())
                        button->setPopupMode(QToolButton::ToolButtonPopupMode(popupMode.toInt()));
                    ribbonGroup->addButton(button);
                }
            }
        };
        auto* page = new RibbonPage(tree->_title);
        // The first page is the one the window shows at first; the others make their buttons when
        // they are first shown (inside the bar, as the first one).
        bool const first = bar->pageCount() == 0;
        if (!first)
            page->setGroupMaker(actions, makeGroups);
        bar->addPage(page);
        if (first) {
            makeGroups(page);
            continue;
        }
        // The bar is as tall as its tallest page. Of a page whose buttons wait, the drop-down
        // buttons may stand taller than any button of the first page (their texts take at most the
        // two lines the first page's do): a group of each alone tells the height the page needs.
        for (Group const& group : groups) {
            for (QAction* action : group.actions) {
                if (!action || !action->menu())
                    continue;
                auto* probe = new RibbonGroup(group.title, page);
                auto* button = new RibbonButton(action, RibbonButtonSize::LargeWithText, probe);
                QVariant const popupMode = action->property(popupModeProperty);
                if (popupMode.isValid())
                    button->setPopupMode(QToolButton::ToolButtonPopupMode(popupMode.toInt()));
                probe->addButton(button);
                QMargins const margins = page->layout()->contentsMargins();
                // Keeps the largest need so far: a probe of 90 with margins of 4 and 4 asks for
                // 98, and a later one asking for 95 leaves 98 in place.
                page->setMinimumHeight(qMax(page->minimumHeight(),
                                            probe->sizeHint().height() + margins.top() + margins.bottom()));
                delete probe;
            }
        }
    }
    return bar;
}

QMenuBar* ActionTree::toMenuBar(QWidget* parent) const
{
    auto* bar = new QMenuBar(parent);
    for (ActionTree const* tree : _childTrees) {
        QMenu* menu = bar->addMenu(tree->_title);
        for (ActionTree const* group : tree->_childTrees) {
            if (!menu->actions().isEmpty())
                menu->addSeparator();
            for (QAction* action : group->_actions) {
                if (tree->_isApplicationMenu) {
                    // An explicit role such as QuitRole is kept; the other entries get
                    // ApplicationSpecificRole, so that macOS moves them into its application menu
                    // too.
                    QAction::MenuRole const role = action->menuRole();
                    if (role == QAction::NoRole || role == QAction::TextHeuristicRole)
                        action->setMenuRole(QAction::ApplicationSpecificRole);
                } else {
                    // With the default role, Qt on macOS guesses from texts such as Settings or
                    // About and moves the entry out of its menu. The role has to be set before the
                    // action joins the menu.
                    action->setMenuRole(QAction::NoRole);
                }
                menu->addAction(action);
            }
        }
    }
    return bar;
}

// The flag counts on two levels: on a tree for its bar to exist at all, and on each group for its
// actions to appear there.
QList<QToolBar*> ActionTree::toToolBars(int iconExtent, QWidget* parent) const
{
    QList<QToolBar*> bars;
    for (ActionTree const* tree : _childTrees) {
        if (tree->_showInToolBar)
            bars.append(tree->toToolBar(iconExtent, parent));
    }
    return bars;
}

QToolBar* ActionTree::toToolBar(int iconExtent, QWidget* parent) const
{
    auto* bar = new QToolBar(_title, parent);
    bar->setFloatable(false);
    bar->setIconSize(QSize(iconExtent, iconExtent));
    // QMainWindow saves and restores tool bars by object name. metaObject() gives the class of the
    // actual tree, so a ViewActions tree yields ViewActionsToolbar, and renaming the class changes
    // the key.
    bar->setObjectName(QStringLiteral("%1Toolbar").arg(QString::fromLatin1(metaObject()->className())));
    for (ActionTree const* group : _childTrees) {
        if (!group->_showInToolBar)
            continue;
        if (!bar->actions().isEmpty())
            bar->addSeparator();
        for (QAction* action : group->_actions) {
            bar->addAction(action);
            QVariant const popupMode = action->property(popupModeProperty);
            if (popupMode.isValid()) {
                // The bar makes the button in addAction(), so the mode can only be set afterwards.
                // An action that brings another kind of widget is passed over.
                if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                    button->setPopupMode(QToolButton::ToolButtonPopupMode(popupMode.toInt()));
            }
        }
    }
    return bar;
}
