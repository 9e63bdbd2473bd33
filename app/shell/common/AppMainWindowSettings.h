#pragma once

#include <QtCore/QString>

// The settings keys of the main window that the settings pages edit. AppMainWindow inherits them.
struct AppMainWindowSettings
{
    inline static QString const useRibbonBarSetting = QStringLiteral("appMainWindow/useRibbonBar");
    inline static QString const userInterfaceColumnsSetting = QStringLiteral("appMainWindow/columns/column");
};
