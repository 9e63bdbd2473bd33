/*
 * Works out the main window's first size as three quarters of the screen, rounded and kept within
 * fixed limits.
 */
#include "app/shell/AppMainWindowState.h"

#include <QtCore/QtGlobal>

#include <cmath>

QSize AppMainWindowState::firstStartSize(QSize const& screenSize)
{
    if (screenSize.isEmpty())
        return QSize(1200, 800);
    // 1366 x 768 gives 1025 x 576, which the bounds raise to 1200 x 800.
    int const width = int(std::floor(0.75 * screenSize.width() + 0.5));
    int const height = int(std::floor(0.75 * screenSize.height() + 0.5));
    return QSize(qBound(1200, width, 1920), qBound(800, height, 1350));
}
