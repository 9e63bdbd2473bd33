#pragma once

#include <QtCore/QString>
#include <QtGui/QIcon>

// The widget style's message box icons, which IconProvider falls back to for the names "info",
// "warning", "error" and "question" when no icon root holds them.
class StyleIcons
{
public:
    StyleIcons() = delete;

    // The style's icon of the name; a null icon for another name or without a style.
    static QIcon messageBoxIcon(QString const& name);
    // Makes IconProvider fall back to messageBoxIcon (done at start-up, with the icon roots).
    static void install();
    // IconProvider's icon and image source of a name, with the fallback installed: for the widgets
    // that show the message box icons.
    static QIcon icon(char const* name);
    static QString iconUrl(char const* name, int size);
};
