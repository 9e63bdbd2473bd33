/*
 * Builds a request that already carries the fixed User-Agent header.
 */
#include "basalkit/network/ExtNetworkRequest.h"

ExtNetworkRequest::ExtNetworkRequest(QUrl const& url) : QNetworkRequest(url)
{
    setHeader(QNetworkRequest::UserAgentHeader, userAgent);
}
