/*
 * Supplies the widget style's message box icons as the fallback of IconProvider. Both icon() and
 * iconUrl() install that fallback before they pass the request on, because IconProvider caches the
 * outcome of a name's first lookup, a miss included.
 */
#include "facetkit/util/StyleIcons.h"

#include "facetkit/util/IconProvider.h"

#include <QtCore/QHash>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

QIcon StyleIcons::messageBoxIcon(QString const& name)
{
    static QHash<QString, QStyle::StandardPixmap> const icons{
        {QStringLiteral("info"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("warning"), QStyle::SP_MessageBoxWarning},
        {QStringLiteral("error"), QStyle::SP_MessageBoxCritical},
        {QStringLiteral("question"), QStyle::SP_MessageBoxQuestion},
    };
    auto const icon = icons.constFind(name);
    // A null icon tells IconProvider that the name has no fallback either.
    if (icon == icons.constEnd() || !QApplication::style())
        return QIcon();
    return QApplication::style()->standardIcon(*icon);
}

void StyleIcons::install()
{
    IconProvider::_fallbackIcon = &messageBoxIcon;
}

QIcon StyleIcons::icon(char const* name)
{
    install();
    return IconProvider::icon(name);
}

QString StyleIcons::iconUrl(char const* name, int size)
{
    install();
    return IconProvider::iconUrl(name, size);
}
