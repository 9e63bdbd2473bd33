/*
 * Builds the XML request of a service command, sends it by POST and checks the answer before a
 * derived call reads it. The constructor lays out the request, the derived call fills the data
 * element, and executeHelper_E then waits, checks the address, sends, and passes the bytes to
 * readAnswer_E. That method stores the response and throws unless its status is 0, so
 * responseDataElement is meant to be read after a normal return. The remaining helpers choose and
 * judge the service address, and convert numbers and artwork between XML and records.
 */
#include "app/server/ServerApiCall.h"

#include "app/model/BrindletuneAppSettings.h"
#include "app/server/DbAlbumImage.h"
#include "basalkit/common/DateTimeUtil.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/network/ExtNetworkAccessManager.h"
#include "basalkit/network/ExtNetworkReply.h"
#include "basalkit/network/ExtNetworkRequest.h"
#include "basalkit/network/UrlUtil.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/platform/PlatformUtil.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QThread>
#include <QtCore/QVariant>
#include <QtNetwork/QHostAddress>

ServerApiCall::ServerApiCall(QString const& commandId, QObject* parent)
    : QObject(parent)
    , request(XmlUtil::createDocument(QStringLiteral("r"), QStringLiteral("1.0"), QStringLiteral("UTF-8")))
{
    QDomElement root = request.documentElement();
    QDomElement client = XmlUtil::addChildElement_E(root, QStringLiteral("c"));
    client.setAttribute(QStringLiteral("v"), QCoreApplication::applicationVersion());
    client.setAttribute(QStringLiteral("o"), PlatformUtil::operatingSystemIdentifier());
    client.setAttribute(QStringLiteral("k"), clientKey());
    QDomElement command = XmlUtil::addChildElement_E(root, QStringLiteral("a"));
    command.setAttribute(QStringLiteral("i"), commandId);
    command.setAttribute(QStringLiteral("v"), QString::number(apiVersion));
    // The settings and data elements are created empty here because addSetting_E and
    // requestDataElement look them up instead of creating them. The locale setting below relies on
    // this order.
    XmlUtil::addChildElement_E(root, QStringLiteral("s"));
    XmlUtil::addChildElement_E(root, QStringLiteral("d"));

    QString const preferred = Settings::stringValue(BrindletuneAppSettings::preferredLocaleSetting);
    // Without a preferred locale in the settings, the application's default QLocale is sent.
    QLocale const locale = preferred.isEmpty() ? QLocale() : QLocale(preferred);
    addSetting_E(QStringLiteral("ploc"), locale.bcp47Name());
}

ServerApiCall::~ServerApiCall() = default;

void ServerApiCall::addSetting_E(QString const& name, QString const& value)
{
    // An empty value leaves the setting out of the request altogether.
    if (value.isEmpty())
        return;
    QDomElement settings = request.documentElement().firstChildElement(QStringLiteral("s"));
    XmlUtil::addTextChildElement_E(settings, name, value);
}

// QDomElement is a handle to the shared node, so what a caller adds to the returned element ends
// up in the request, although the method is const.
QDomElement ServerApiCall::requestDataElement() const
{
    return request.documentElement().firstChildElement(QStringLiteral("d"));
}

QDomElement ServerApiCall::responseDataElement() const
{
    QDomElement const root = response.documentElement();
    // Before an exchange the response has no root; its tag name is then empty and the caller gets
    // a null element, on which reads give empty results.
    if (root.tagName() != QLatin1String("r"))
        return QDomElement();
    return root.firstChildElement(QStringLiteral("d"));
}

QByteArray ServerApiCall::requestBytes() const
{
    // The compact form still ends the declaration with a line break; the request is one line.
    QByteArray bytes = XmlUtil::writeDocumentToByteArray(request, true);
    // Searching for the end only when a declaration is present keeps a "?>" further down in the
    // document from being taken for it.
    int const declarationEnd = bytes.startsWith("<?xml") ? bytes.indexOf("?>") : -1;
    if (declarationEnd >= 0 && bytes.mid(declarationEnd + 2, 1) == "\n")
        bytes.remove(declarationEnd + 2, 1);
    return bytes;
}

QString ServerApiCall::commandId() const
{
    return request.documentElement().firstChildElement(QStringLiteral("a")).attribute(QStringLiteral("i"));
}

QString ServerApiCall::clientKey()
{
    return Static::constant([] { return PlatformUtil::machineIdentifier(); });
}

namespace {

// Read anew on each call, so a change of the property takes effect at once. No application object,
// or no such property, means false.
bool usesTestServer()
{
    QCoreApplication const* const app = QCoreApplication::instance();
    return app && app->property("useTestserver").toBool();
}

} // namespace

QUrl ServerApiCall::apiUrl()
{
    bool const test = usesTestServer();
    QString const configured = Settings::stringValue(apiUrlSetting()).trimmed();
    // A configured address wins over both built-in ones; one made only of blanks was trimmed to
    // nothing and counts as not configured.
    QString const url = !configured.isEmpty() ? configured : test ? testApiUrl : liveApiUrl;
    // Strict parsing leaves a malformed address invalid instead of repairing it. Its host is then
    // empty, so it is no placeholder, and isAllowedApiUrl refuses it.
    return QUrl(url, QUrl::StrictMode);
}

QString ServerApiCall::apiUrlSetting()
{
    return usesTestServer() ? testApiUrlSetting : liveApiUrlSetting;
}

bool ServerApiCall::hasApiUrl()
{
    return !isPlaceholderApiUrl(apiUrl());
}

// Matches the reserved top-level name "example" and hosts below it. "api.example." loses its final
// dot and matches; "api.example.com" and "myexample" do not.
bool ServerApiCall::isPlaceholderApiUrl(QUrl const& url)
{
    QString host = url.host().toLower();
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host == QLatin1String("example") || host.endsWith(QLatin1String(".example"));
}

// While no address is configured, the given error is replaced by one that names the setting and
// the settings file, since that is what the user has to change.
void ServerApiCall::logAccessError(unsigned int id, QString const& helpLink)
{
    if (hasApiUrl())
        Logger::logError(id, {helpLink});
    else
        Logger::logError(noApiUrlErrorId, {apiUrlSetting(), QDir::toNativeSeparators(Settings::filePath()), helpLink});
}

bool ServerApiCall::isAllowedApiUrl(QUrl const& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    QString const scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    QString const host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    // Parses the text as a numeric address without a name lookup, so a host name gives a null
    // address and plain HTTP to it is refused.
    QHostAddress const address(host);
    return !address.isNull() && address.isLoopback();
}

// With a minimum spacing of 1000, a request 300 ms ago gives 700, and one 1500 ms ago gives 0. If
// the clock was set back, elapsed is clamped to 0, so the wait never exceeds the minimum.
qint64 ServerApiCall::spacingDelayMs()
{
    qint64 const elapsed = qMax<qint64>(0, DateTimeUtil::currentMSecsSinceEpoch() - _lastRequestTimestamp.load());
    return qMax<qint64>(0, minimumSpacingMs - elapsed);
}

// Blocks the calling thread for the spacing delay and the exchange. Failures to send or receive
// are thrown as executeFailedId with the command's id.
void ServerApiCall::executeHelper_E(CombinedProgressObject* progress, int timeoutMs)
{
    qint64 const delay = spacingDelayMs();
    if (delay > 0)
        QThread::msleep(static_cast<unsigned long>(delay));

    QString const command = commandId();
    QByteArray const body = requestBytes();

    QUrl const url = apiUrl();
    // The built-in address is a placeholder that no name server knows.
    if (isPlaceholderApiUrl(url))
        throw Exception(executeFailedId, {command, UiString::message(noApiUrlId, {apiUrlSetting()})});
    // Nothing is sent to an address that would carry the key and the user's data in the clear.
    if (!isAllowedApiUrl(url))
        throw Exception(executeFailedId, {command, UiString::message(insecureAddressId, {UrlUtil::displayText(url)})});

    ExtNetworkRequest networkRequest(url);
    networkRequest.body = body;
    if (!body.isEmpty())
        networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/xml; charset=UTF-8"));
    networkRequest.timeoutMs = timeoutMs;
    networkRequest.progress = progress;
    networkRequest.maxBodySize = maxAnswerSize;

    QByteArray answer;
    qint64 elapsedMs = 0;
    {
        // Owns the reply of this exchange; an unfinished transfer is abandoned with it.
        QObject owner;
        ExtNetworkReply* const reply =
            ExtNetworkAccessManager::runRequest(networkRequest, ExtNetworkAccessManager::Operation::Post, &owner);
        // Stored before the result is examined, so failed and canceled exchanges also delay the
        // next request.
        _lastRequestTimestamp.store(DateTimeUtil::currentMSecsSinceEpoch());

        // A transfer the caller canceled is no failure: it ends the call without an error in the log.
        if (reply && !reply->succeeded() && progress && progress->isCanceled())
            throw Exception(executeFailedId, {command, reply->errorString()}, false);
        if (!reply || !reply->succeeded())
            throw Exception(executeFailedId, {command, reply ? reply->errorString() : QString()});
        // Qt records no error for a redirection it does not follow: every answer but 200 fails,
        // so a document behind a redirection is never taken for the service's.
        int const status = reply->reply()->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200)
            throw Exception(executeFailedId, {command, UiString::message(httpStatusId, {status})});
        // The time and the bytes are copied out inside this block, because the reply is destroyed
        // together with its owner at the end of it.
        elapsedMs = reply->elapsedMs();
        try {
            answer = reply->sink() ? reply->sink()->data_E() : QByteArray();
        } catch (Exception const& e) {
            throw Exception(executeFailedId, {command, e.message()});
        }
    }
    readAnswer_E(answer, elapsedMs);
}

void ServerApiCall::readAnswer_E(QByteArray const& bytes, qint64 elapsedMs)
{
    QString const command = commandId();
    // Assigned before the status is judged, so after a status error the response still holds the
    // rejected answer.
    response = XmlUtil::createDocumentFromByteArray_E(bytes);

    QDomElement const root = response.documentElement();
    QDomElement const status =
        root.tagName() == QLatin1String("r") ? root.firstChildElement(QStringLiteral("s")) : QDomElement();
    // The answer's own "t" (the service's time to compute it) is not the time the user waited.
    bool codeOk = false;
    int const code = status.attribute(QStringLiteral("c")).toInt(&codeOk);
    // A wrong root, a missing status element and a non-numeric code all end up here, because a
    // null element gives an empty attribute.
    if (!codeOk)
        throw Exception(badStatusId, {command});
    switch (code) {
    case 0:
        Logger::logInfo(executedId, {command, elapsedMs});
        return;
    case 1: {
        QString const errorCode = status.attribute(QStringLiteral("e"));
        bool hexOk = false;
        uint const value = errorCode.toUInt(&hexOk, 16);
        // Compared as a number, so letter case and leading zeros do not matter. Any other code,
        // readable or not, is reported with its original text.
        if (hexOk && value == 0x1127aea6u)
            throw Exception(temporarilyUnavailableId, {command});
        throw Exception(serverErrorId, {command, errorCode});
    }
    case 2:
        throw Exception(rejectedId, {command});
    default:
        throw Exception(badStatusId, {command});
    }
}

// Handles short plain numbers itself and leaves the rest to toInt. For "-42" start is 1, value
// grows from 4 to 42, and -42 is returned. An empty text, a lone "-", ten or more digits or a
// foreign character reach toInt, which also checks the range and sets ok. The pointer must not be
// null.
int ServerApiCall::decimalValue(QString const& text, bool* ok)
{
    // Up to nine digits, with or without a minus sign, cannot overflow an int.
    int const size = text.size();
    int const start = size > 0 && text.at(0) == QLatin1Char('-') ? 1 : 0;
    if (size > start && size - start <= 9) {
        int value = 0;
        int i = start;
        for (; i < size; ++i) {
            ushort const c = text.at(i).unicode();
            if (c < '0' || c > '9')
                break;
            value = value * 10 + int(c - '0');
        }
        if (i == size) {
            *ok = true;
            return start ? -value : value;
        }
    }
    return text.toInt(ok, 10);
}

int ServerApiCall::intAttribute(QDomElement const& element, QString const& name, int fallback)
{
    bool ok = false;
    int const value = decimalValue(element.attribute(name), &ok);
    return ok ? value : fallback;
}

DbAlbumImage ServerApiCall::readArtworkElement(QDomNode const& node)
{
    DbAlbumImage image;
    QDomElement const element = node.toElement();
    image.type = DbAlbumImageType(intAttribute(element, QStringLiteral("t")));
    // A node that is not an element gives an image with the fallback type and no versions.
    if (element.isNull())
        return image;
    image.provider = element.attribute(QStringLiteral("p"));
    image.comment = element.attribute(QStringLiteral("c"));
    image.downloadFirst = element.attribute(QStringLiteral("d")) == QLatin1String("1");
    for (QDomElement variant = element.firstChildElement(QStringLiteral("i")); !variant.isNull();
         variant = variant.nextSiblingElement(QStringLiteral("i"))) {
        DbAlbumImage::ImageVersion version;
        version.url = variant.attribute(QStringLiteral("u"));
        version.dText = variant.attribute(QStringLiteral("d"));
        version.identifier = variant.attribute(QStringLiteral("i"));
        bool widthOk = false;
        bool heightOk = false;
        int const width = decimalValue(variant.attribute(QStringLiteral("w")), &widthOk);
        int const height = decimalValue(variant.attribute(QStringLiteral("h")), &heightOk);
        // The size is taken only as a pair: a width without a readable height leaves both at their
        // defaults.
        if (widthOk && heightOk) {
            version.width = width;
            version.height = height;
        }
        image.versions << version;
    }
    return image;
}

// Counterpart of readArtworkElement, but provider and downloadFirst are not written, so they do
// not survive a round trip. Empty fields are omitted, which reads back as empty.
QDomElement ServerApiCall::writeArtworkElement_E(QDomNode& parent, DbAlbumImage const& image)
{
    QDomElement element = XmlUtil::addChildElement_E(parent, QStringLiteral("a"));
    element.setAttribute(QStringLiteral("t"), QString::number(int(image.type)));
    QString const comment = image.comment.trimmed();
    if (!comment.isEmpty())
        element.setAttribute(QStringLiteral("c"), comment);
    for (DbAlbumImage::ImageVersion const& version : image.versions) {
        // Added even if the version has no field to write, so the number and order of versions are
        // kept.
        QDomElement variant = XmlUtil::addChildElement_E(element, QStringLiteral("i"));
        if (!version.url.isEmpty())
            variant.setAttribute(QStringLiteral("u"), version.url);
        if (!version.dText.isEmpty())
            variant.setAttribute(QStringLiteral("d"), version.dText);
        if (!version.identifier.isEmpty())
            variant.setAttribute(QStringLiteral("i"), version.identifier);
        if (version.hasKnownSize()) {
            variant.setAttribute(QStringLiteral("w"), QString::number(version.width));
            variant.setAttribute(QStringLiteral("h"), QString::number(version.height));
        }
    }
    return element;
}
