#pragma once

#include "basalkit/image/CodedImage.h"

#include <QtCore/QMap>
#include <QtCore/QRecursiveMutex>
#include <QtCore/QString>
#include <QtCore/QUrl>

// Synchronous image download by URL with a process-wide cache bounded in bytes, which evicts the
// least recently used images. Redirections are followed by hand: http and https addresses only,
// never from https to http, at most maxRedirections, no address twice. Callable from any thread;
// downloads run one after another.
class ImageDownloader
{
public:
    ImageDownloader() = delete;

    struct CachedImage
    {
        // Milliseconds since the epoch.
        qint64 lastAccess = 0;
        CodedImage image;
    };

    // The image at the URL, from the cache or downloaded; throws Exception on failure.
    static CodedImage downloadImage_E(QString const& url);

    // Empties the cache, then purges the shared image encodings.
    static void clearCache();
    static void purgeStaticCache() { clearCache(); }

    // Whether the URL is an address that may be downloaded from.
    static bool isDownloadableUrl(QUrl const& url);

    inline static int const defaultCacheLimit = 0x4000000;
    inline static int const maxRedirections = 10;

    inline static unsigned int const downloadFailedWarningId = 0xda4a09ff;
    inline static unsigned int const downloadFailedId = 0x1f8f85e4;
    inline static unsigned int const circularRedirectionWarningId = 0xdeae0d1c;
    inline static unsigned int const circularRedirectionId = 0xc00985c9;
    inline static unsigned int const notAnImageId = 0x99774a9f;
    inline static unsigned int const unsupportedUrlId = 0x1114c5e9;
    inline static unsigned int const tooManyRedirectionsId = 0xd109b39a;
    inline static unsigned int const insecureRedirectionId = 0x5e63b007;

    // Held by every operation from start to end, the download included.
    inline static QRecursiveMutex _mutex;
    // Keyed by the URL text as the caller passed it.
    inline static QMap<QString, CachedImage> _imageCache;
    // The encoded bytes of all cached images.
    inline static int _totalCacheSize = 0;
    // The cache's bound in bytes; a total of exactly this much stays. Only tests change it.
    inline static int _cacheLimit = defaultCacheLimit;
};
