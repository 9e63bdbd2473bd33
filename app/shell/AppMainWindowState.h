#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>

// Where the main window keeps its geometry and dock arrangement between runs, and the size it
// takes on the first start. AppMainWindow inherits them, so AppMainWindow::windowGeometrySetting
// and the like name the same keys.
struct AppMainWindowState
{
    inline static QString const windowGeometrySetting = QStringLiteral("appMainWindow/windowGeometry");
    inline static QString const windowStateSetting = QStringLiteral("appMainWindow/windowState");

    // The size of the window on the first start for the primary screen's size (1200 x 800 when
    // there is no screen).
    static QSize firstStartSize(QSize const& screenSize);
};
