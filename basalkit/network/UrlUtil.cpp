#include "basalkit/network/UrlUtil.h"

#include "basalkit/common/Static.h"

#include <QtCore/QRegularExpression>

namespace {

// A scheme, "//" and user information up to its "@": the information stops at the first character
// that ends the authority or the text's word.
QRegularExpression const& userInfoRegex()
{
    return Static::constant([] {
        return QRegularExpression(QStringLiteral("([A-Za-z][A-Za-z0-9+.\\-]*://)[^\\s/?#@]*@"));
    });
}

} // namespace

QString UrlUtil::displayText(QUrl const& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

QString UrlUtil::displayText(QString const& url)
{
    QUrl const parsed(url, QUrl::TolerantMode);
    if (parsed.userInfo().isEmpty())
        return withoutUserInfo(url);
    return displayText(parsed);
}

QString UrlUtil::withoutUserInfo(QString const& text, QList<QUrl> const& urls)
{
    QString result = text;
    for (QUrl const& url : urls) {
        if (url.userInfo().isEmpty())
            continue;
        QString const shown = displayText(url);
        for (QString const& form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()}) {
            if (!form.isEmpty())
                result.replace(form, shown);
        }
    }
    return result.replace(userInfoRegex(), QStringLiteral("\\1"));
}
