/*
 * Turns a URL text into an image, from memory when it can and over the network otherwise.
 * downloadImage_E looks the text up and hands a miss to download, which sends one GET per hop
 * until an answer names no redirection. The result is checked, stored and counted, and the oldest
 * entries then go until the total fits. The cache lock is taken before the network lock; taking
 * them in the opposite order elsewhere could deadlock.
 */
#include "basalkit/network/ImageDownloader.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/network/ExtNetworkAccessManager.h"
#include "basalkit/network/ExtNetworkReply.h"
#include "basalkit/network/ExtNetworkRequest.h"
#include "basalkit/network/UrlUtil.h"

#include <QtCore/QDateTime>
#include <QtCore/QMutexLocker>
#include <QtCore/QSet>

namespace {

[[noreturn]] void failDownload(QString const& url, QString const& details)
{
    QString const shown = UrlUtil::displayText(url);
    Logger::logWarning(ImageDownloader::downloadFailedWarningId, {shown, details});
    throw Exception(ImageDownloader::downloadFailedId, {shown, details}, false);
}

// The bytes at the URL after every redirection, checked hop by hop.
QByteArray download(QString const& url)
{
    // Held over the whole chain, so no other thread's request gets between two hops; runRequest
    // takes it again, which the recursive mutex allows.
    QMutexLocker locker(&ExtNetworkAccessManager::_mutex);
    // Parent of the wrappers of every request of this download, which live until it is over.
    QObject wrappers;

    QUrl current(url, QUrl::TolerantMode);
    if (!ImageDownloader::isDownloadableUrl(current))
        failDownload(url, UiString::message(ImageDownloader::unsupportedUrlId, {UrlUtil::displayText(current)}));
    QSet<QUrl> visited;
    int redirections = 0;
    for (;;) {
        ExtNetworkRequest const request(current);
        ExtNetworkReply* const reply =
            ExtNetworkAccessManager::runRequest(request, ExtNetworkAccessManager::Operation::Get, &wrappers);
        // Added before the target is looked at, so an address that redirects to itself is caught
        // on its first answer.
        visited.insert(current);
        if (!reply->succeeded())
            failDownload(url, reply->errorString());

        QVariant const target = reply->reply()->attribute(QNetworkRequest::RedirectionTargetAttribute);
        if (!target.isValid()) {
            try {
                return reply->sink() ? reply->sink()->data_E() : QByteArray();
            } catch (Exception const&) {
                // Empty bytes are refused by downloadImage_E, so the caller gets notAnImageId and
                // not the sink's own error.
                return QByteArray();
            }
        }

        // A relative target is read against the current hop, not the first address: "/b.png" keeps
        // the current scheme and host.
        QUrl const next = current.resolved(target.toUrl());
        if (visited.contains(next)) {
            QList<QVariant> const arguments{UrlUtil::displayText(url), UrlUtil::displayText(next)};
            Logger::logWarning(ImageDownloader::circularRedirectionWarningId, arguments);
            throw Exception(ImageDownloader::circularRedirectionId, arguments, false);
        }
        // Counted before the comparison: the tenth redirection is followed and the eleventh fails,
        // so one download sends at most 11 requests.
        if (++redirections > ImageDownloader::maxRedirections)
            failDownload(url, UiString::message(ImageDownloader::tooManyRedirectionsId, {ImageDownloader::maxRedirections}));
        if (!ImageDownloader::isDownloadableUrl(next))
            failDownload(url, UiString::message(ImageDownloader::unsupportedUrlId, {UrlUtil::displayText(next)}));
        if (current.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https"))
            failDownload(url, UiString::message(ImageDownloader::insecureRedirectionId, {UrlUtil::displayText(next)}));
        current = next;
    }
}

} // namespace

CodedImage ImageDownloader::downloadImage_E(QString const& url)
{
    QMutexLocker locker(&_mutex);

    auto const cached = _imageCache.find(url);
    if (cached != _imageCache.end()) {
        // Eviction goes by this time, so a hit moves the image to the back of the queue.
        cached->lastAccess = QDateTime::currentMSecsSinceEpoch();
        return cached->image;
    }

    // The network lock is released before the image takes its own.
    CodedImage const image(download(url));
    // Thrown before anything is stored, so a failure is not remembered and the next call downloads
    // again.
    if (image.data().isEmpty() || image.image().isNull())
        throw Exception(notAnImageId, {UrlUtil::displayText(url)}, false);

    _totalCacheSize += image.data().size();
    _imageCache.insert(url, CachedImage{QDateTime::currentMSecsSinceEpoch(), image});
    // With a limit of 100, images of 60 and 30 and a new one of 40 make 130; dropping the 60, if
    // oldest, leaves 70 and ends the loop. An image larger than the limit is itself evicted, yet
    // the caller still gets it from the local copy.
    while (_totalCacheSize > _cacheLimit && !_imageCache.isEmpty()) {
        auto oldest = _imageCache.begin();
        for (auto it = _imageCache.begin(); it != _imageCache.end(); ++it) {
            if (it->lastAccess < oldest->lastAccess)
                oldest = it;
        }
        // Subtracted first, because erasing invalidates the iterator.
        _totalCacheSize -= oldest->image.data().size();
        _imageCache.erase(oldest);
    }
    CodedImage::purgeStaticCache();
    return image;
}

void ImageDownloader::clearCache()
{
    QMutexLocker locker(&_mutex);
    _imageCache = QMap<QString, CachedImage>();
    _totalCacheSize = 0;
    CodedImage::purgeStaticCache();
}

bool ImageDownloader::isDownloadableUrl(QUrl const& url)
{
    // QUrl keeps the scheme in lower case, so the exact comparisons below also cover "HTTP".
    QString const scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
