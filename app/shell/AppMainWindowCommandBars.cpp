/*
 * Puts the bars that AppMainWindow made from the command tree onto the window and remembers them,
 * so that removeAll() can take them down before the other kind is installed.
 */
#include "app/shell/AppMainWindowCommandBars.h"

#include "facetkit/ribbon/RibbonBar.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

AppMainWindowCommandBars::AppMainWindowCommandBars(QMainWindow* window)
    : _window(window)
{
}

// Only forgets the tool bars without removing them from the window, so removeAll() has to run
// first when any are shown.
void AppMainWindowCommandBars::installRibbonBar(RibbonBar* bar)
{
    _window->setMenuWidget(bar);
    _ribbonBar = bar;
    _menuBar = nullptr;
    _toolBars.clear();
}

void AppMainWindowCommandBars::installMenuBar(QMenuBar* bar)
{
    _ribbonBar = nullptr;
    _menuBar = bar;
    _window->setMenuBar(bar);
}

void AppMainWindowCommandBars::installToolBars(QList<QToolBar*> const& bars)
{
    _toolBars = bars;
    for (QToolBar* bar : bars)
        _window->addToolBar(bar);
}

void AppMainWindowCommandBars::removeAll()
{
    // setMenuWidget and setMenuBar delete the widget they replace.
    _window->setMenuWidget(nullptr);
    _window->setMenuBar(nullptr);
    _ribbonBar = nullptr;
    _menuBar = nullptr;
    // removeToolBar() hides the bar and takes it out of the layout but doesn't delete it.
    for (QToolBar* bar : _toolBars) {
        _window->removeToolBar(bar);
        delete bar;
    }
    _toolBars.clear();
}
