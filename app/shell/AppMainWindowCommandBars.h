#pragma once

#include <QtCore/QList>

class ActionTree;
class QMainWindow;
class QMenuBar;
class QToolBar;
class RibbonBar;

// The main window's command bars: the root tree of every command, and the bars made from it that
// the window shows, either one ribbon bar or a menu bar with its tool bars, never both.
class AppMainWindowCommandBars
{
public:
    // The bars go onto the window; it is not owned.
    explicit AppMainWindowCommandBars(QMainWindow* window);

    // The untitled root of all commands (a child of the window); null until the window has made it.
    ActionTree* actionTree() const { return _actionTree; }
    void setActionTree(ActionTree* tree) { _actionTree = tree; }

    // Null in menu mode.
    RibbonBar* ribbonBar() const { return _ribbonBar; }
    // Null in ribbon mode.
    QMenuBar* classicMenuBar() const { return _menuBar; }
    // Empty in ribbon mode.
    QList<QToolBar*> const& toolBars() const { return _toolBars; }

    // Shows the bar as the window's menu widget; the window then has no menu bar and no tool bars.
    void installRibbonBar(RibbonBar* bar);
    // Shows the bar as the window's menu bar; the window then has no ribbon bar.
    void installMenuBar(QMenuBar* bar);
    // Adds the bars to the window, in order.
    void installToolBars(QList<QToolBar*> const& bars);
    // Removes and deletes every bar shown; the commands themselves stay.
    void removeAll();

private:
    QMainWindow* _window;
    ActionTree* _actionTree = nullptr;
    RibbonBar* _ribbonBar = nullptr;
    QMenuBar* _menuBar = nullptr;
    QList<QToolBar*> _toolBars;
};
