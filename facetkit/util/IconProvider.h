#pragma once

#include <QtCore/QHash>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QIcon>

// Icons by name. An icon called "name" is the folder "name" under one of the icon roots, holding
// one PNG per pixel size ("16.png", "32.png", ...), or platform variants in its sub-folders "win"
// and "mac", of which "win" is used. A name no root holds falls back to _fallbackIcon: the widget
// style's message box icons for "info", "warning", "error" and "question" once StyleIcons is
// installed. GUI thread only.
class IconProvider
{
public:
    IconProvider() = delete;

    // The icon of the name; a null icon when there is none (warned about once per name).
    static QIcon icon(char const* name);
    // An image source for rich text: the resource path of the icon's file of that size, else a
    // PNG data URL of the icon drawn at that size, else empty. Cached by name alone.
    static QString iconUrl(char const* name, int size);
    // The folder of the icon (its "win" sub-folder when there is one), or empty.
    static QString iconFolderPath(QString const& name);

    // The standard icon extent of the run: 32 on screens larger than 1920 x 1080, else 24.
    static int const& defaultIconExtent();
    static QSize const& defaultIconSize();
    // The extent for a primary screen of that size (an invalid size: no screen).
    static int iconExtentForScreen(QSize const& screenSize);

    // Searched in order; the program appends ":/icons" at start-up.
    inline static QStringList _iconRootPaths;
    // Name to icon and name to URL, null and empty results included. Never cleared by the program.
    inline static QHash<QString, QIcon> _iconCache;
    inline static QHash<QString, QString> _iconUrlCache;
    // The icon of a name that no icon root holds; none by default.
    inline static QIcon (*_fallbackIcon)(QString const& name) = nullptr;

    inline static unsigned int const iconNotFoundId = 0x9b7ef223;
};
