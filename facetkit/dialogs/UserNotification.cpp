/*
 * Turns a message into an HTML paragraph by choosing an icon name for its type and placing the
 * text behind the icon.
 */
#include "facetkit/dialogs/UserNotification.h"

#include "facetkit/util/IconProvider.h"
#include "facetkit/util/StyleIcons.h"

#include <QtGui/QTextDocument>

static char const* iconName(MessageType type)
{
    switch (type) {
    case MessageType::Info:
        return "info";
    case MessageType::Warning:
        return "warning";
    case MessageType::Error:
        return "error";
    case MessageType::Question:
        return "question";
    case MessageType::None:
        break;
    }
    return "";
}

QString UserNotification::toRichText() const
{
    QString const shown = Qt::mightBeRichText(text) ? text : text.toHtmlEscaped();
    // The text is filled in last, so a "%1" inside it stays as written.
    return QStringLiteral("<p><img src='%1'/> %2</p>")
        .arg(StyleIcons::iconUrl(iconName(type), IconProvider::defaultIconExtent()))
        .arg(shown);
}
