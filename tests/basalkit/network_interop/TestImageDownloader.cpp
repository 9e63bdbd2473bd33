#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/network/ExtNetworkAccessManager.h"
#include "basalkit/network/ImageDownloader.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QtTest>

namespace {

// An uncompressed picture: its size depends on its side length alone.
QByteArray bmp(int side, QColor const& colour)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QString percent(QString const& url)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(url));
}

} // namespace

class TestImageDownloader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void downloadsAndCaches_data();
    void downloadsAndCaches();
    void redirectionChainIsCachedUnderTheFirstAddress();
    void circularRedirection_data();
    void circularRedirection();
    void refusedAddresses_data();
    void refusedAddresses();
    void redirectionLimit_data();
    void redirectionLimit();
    void failures_data();
    void failures();
    void userInformationIsNeverShown_data();
    void userInformationIsNeverShown();
    void leastRecentlyUsedEviction();

private:
    QString image(QString const& name) const { return QStringLiteral("/files/") + name; }

    LoopbackServer _server;
    QHash<unsigned int, UiString> _savedTranslations;
    QMap<QString, QByteArray> _images;
};

void TestImageDownloader::initTestCase()
{
    Q_INIT_RESOURCE(basalkit);
    _savedTranslations = UiString::_translations;
    UiString::_translations.insert(ImageDownloader::downloadFailedId,
                                   UiString(QStringLiteral("Failed to download %1. Details: %2")));
    UiString::_translations.insert(ImageDownloader::tooManyRedirectionsId,
                                   UiString(QStringLiteral("More than %1 HTTP redirections.")));
    UiString::_translations.insert(ImageDownloader::unsupportedUrlId, UiString(QStringLiteral("Unsupported %1")));
    UiString::_translations.insert(ImageDownloader::insecureRedirectionId, UiString(QStringLiteral("Insecure %1")));

    _images.insert(QStringLiteral("a.bmp"), bmp(24, Qt::red));
    _images.insert(QStringLiteral("b.bmp"), bmp(24, Qt::green));
    _images.insert(QStringLiteral("c.bmp"), bmp(24, Qt::blue));
    _images.insert(QStringLiteral("d.bmp"), bmp(24, Qt::gray));
    _images.insert(QStringLiteral("huge.bmp"), bmp(60, Qt::black));
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    for (char const* format : {"JPEG", "PNG", "BMP", "TIFF", "ICO"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, format));
        _images.insert(QStringLiteral("cover.") + QString::fromLatin1(format).toLower(), bytes);
    }
    QFile gif(TestSupport::dataPath(QStringLiteral("network/tiny.gif")));
    QVERIFY(gif.open(QIODevice::ReadOnly));
    _images.insert(QStringLiteral("cover.gif"), gif.readAll());
    for (auto it = _images.cbegin(); it != _images.cend(); ++it) {
        QFile file(QDir(_server.fileRoot()).filePath(it.key()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }

    QString const failure = _server.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestImageDownloader::cleanupTestCase()
{
    _server.stop();
    ImageDownloader::clearCache();
    ImageDownloader::_cacheLimit = ImageDownloader::defaultCacheLimit;
    UiString::_translations = _savedTranslations;
}

void TestImageDownloader::init()
{
    ImageDownloader::clearCache();
    ImageDownloader::_cacheLimit = ImageDownloader::defaultCacheLimit;
}

void TestImageDownloader::downloadsAndCaches_data()
{
    QTest::addColumn<bool>("secure");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");

    for (bool const secure : {false, true}) {
        char const* scheme = secure ? "https " : "http ";
        QTest::addRow("%sjpeg", scheme) << secure << "cover.jpeg" << "JPEG";
        QTest::addRow("%spng", scheme) << secure << "cover.png" << "PNG";
        QTest::addRow("%sgif", scheme) << secure << "cover.gif" << "GIF";
        QTest::addRow("%sbmp", scheme) << secure << "cover.bmp" << "BMP";
        QTest::addRow("%stiff", scheme) << secure << "cover.tiff" << "TIFF";
        QTest::addRow("%sico", scheme) << secure << "cover.ico" << "ICO";
    }
}

void TestImageDownloader::downloadsAndCaches()
{
    QFETCH(bool, secure);
    QFETCH(QString, name);
    QFETCH(QString, format);

    QString const path = image(name);
    QString const url = secure ? _server.https(path) : _server.http(path);
    int const hitsBefore = _server.hits(path);

    CodedImage const first = ImageDownloader::downloadImage_E(url);
    QCOMPARE(first.data(), _images.value(name));
    QCOMPARE(first.format(), format);
    QCOMPARE(_server.hits(path), hitsBefore + 1);
    QCOMPARE(ImageDownloader::_totalCacheSize, first.data().size());

    // From the cache, without the network.
    CodedImage const second = ImageDownloader::downloadImage_E(url);
    QVERIFY(second == first);
    QCOMPARE(_server.hits(path), hitsBefore + 1);

    // Another text for the same address is another entry.
    QString const other = url + QStringLiteral("?");
    ImageDownloader::downloadImage_E(other);
    QCOMPARE(ImageDownloader::_imageCache.size(), 2);
    QCOMPARE(ImageDownloader::_totalCacheSize, 2 * first.data().size());
}

void TestImageDownloader::redirectionChainIsCachedUnderTheFirstAddress()
{
    QString const c = _server.http(image(QStringLiteral("b.bmp")));
    QString const b = _server.http(QStringLiteral("/redirect?to=") + percent(c));
    QString const a = _server.http(QStringLiteral("/redirect?code=301&to=") + percent(b));

    QCOMPARE(ImageDownloader::downloadImage_E(a).data(), _images.value(QStringLiteral("b.bmp")));
    QCOMPARE(ImageDownloader::_imageCache.keys(), QStringList{a});

    // Relative targets resolve against the current address.
    QString const relative = _server.https(QStringLiteral("/hop/0?n=3&to=") + percent(image(QStringLiteral("c.bmp"))));
    QCOMPARE(ImageDownloader::downloadImage_E(relative).data(), _images.value(QStringLiteral("c.bmp")));
}

void TestImageDownloader::circularRedirection_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("repeated");

    QTest::newRow("A to A") << 1 << "/cycle/0?period=1";
    QTest::newRow("A to B to A") << 2 << "/cycle/0?period=2";
}

void TestImageDownloader::circularRedirection()
{
    QFETCH(int, period);
    QFETCH(QString, repeated);

    QString const url = _server.http(QStringLiteral("/cycle/0?period=%1").arg(period));
    BufferedLogger log;
    try {
        ImageDownloader::downloadImage_E(url);
        QFAIL("no exception");
    } catch (Exception const& e) {
        QCOMPARE(e.id(), ImageDownloader::circularRedirectionId);
        QVERIFY(!e.logged());
        QCOMPARE(e.arguments(), (QList<QVariant>{url, _server.http(repeated)}));
    }
    QVERIFY(log.containsId(ImageDownloader::circularRedirectionWarningId));
    QCOMPARE(log.events().size(), 1);
    QVERIFY(ImageDownloader::_imageCache.isEmpty());
}

void TestImageDownloader::refusedAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("refused");

    QString const encoded = QString::fromLatin1(_images.value(QStringLiteral("a.bmp")).toBase64());
    QString const dataUrl = QStringLiteral("data:image/bmp;base64,") + encoded;
    QString const fileUrl = QUrl::fromLocalFile(QDir(_server.fileRoot()).filePath(QStringLiteral("a.bmp"))).toString();
    QString const qrcUrl = QStringLiteral("qrc:/certificates/isrg-root-x1.pem");
    QString const plain = _server.http(image(QStringLiteral("a.bmp")));

    QTest::newRow("file") << fileUrl << fileUrl;
    QTest::newRow("data") << dataUrl << dataUrl;
    QTest::newRow("qrc") << qrcUrl << qrcUrl;
    QTest::newRow("no scheme") << "127.0.0.1/files/a.bmp" << "";
    QTest::newRow("redirect to file") << _server.http(QStringLiteral("/redirect?to=") + percent(fileUrl)) << fileUrl;
    QTest::newRow("redirect to data") << _server.http(QStringLiteral("/redirect?to=") + percent(dataUrl)) << dataUrl;
    QTest::newRow("redirect to qrc") << _server.http(QStringLiteral("/redirect?to=") + percent(qrcUrl)) << qrcUrl;
    QTest::newRow("https to http") << _server.https(QStringLiteral("/redirect?to=") + percent(plain)) << plain;
}

void TestImageDownloader::refusedAddresses()
{
    QFETCH(QString, url);
    QFETCH(QString, refused);

    BufferedLogger log;
    try {
        ImageDownloader::downloadImage_E(url);
        QFAIL("no exception");
    } catch (Exception const& e) {
        QCOMPARE(e.id(), ImageDownloader::downloadFailedId);
        QCOMPARE(e.arguments().value(0).toString(), url);
        QString const details = e.arguments().value(1).toString();
        QVERIFY2(details.startsWith(QLatin1String(QTest::currentDataTag()) == QLatin1String("https to http")
                                        ? QLatin1String("Insecure ")
                                        : QLatin1String("Unsupported ")),
                 qPrintable(details));
        QVERIFY2(details.contains(refused.left(40)), qPrintable(details));
    }
    QVERIFY(log.containsId(ImageDownloader::downloadFailedWarningId));
    QVERIFY(ImageDownloader::_imageCache.isEmpty());
}

void TestImageDownloader::redirectionLimit_data()
{
    QTest::addColumn<int>("redirections");
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("10") << 10 << true;
    QTest::newRow("11") << 11 << false;
}

void TestImageDownloader::redirectionLimit()
{
    QFETCH(int, redirections);
    QFETCH(bool, succeeds);

    // /hop/1 to /hop/n, then to the picture: n redirections.
    QString const url = _server.http(QStringLiteral("/hop/1?n=%1&to=").arg(redirections)
                                     + percent(image(QStringLiteral("d.bmp"))));
    if (succeeds) {
        QCOMPARE(ImageDownloader::downloadImage_E(url).data(), _images.value(QStringLiteral("d.bmp")));
        return;
    }
    try {
        ImageDownloader::downloadImage_E(url);
        QFAIL("no exception");
    } catch (Exception const& e) {
        QCOMPARE(e.id(), ImageDownloader::downloadFailedId);
        QCOMPARE(e.arguments(), (QList<QVariant>{url, QStringLiteral("More than 10 HTTP redirections.")}));
    }
}

void TestImageDownloader::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<unsigned int>("id");
    QTest::addColumn<bool>("warned");

    QTest::newRow("404") << "/status/404" << ImageDownloader::downloadFailedId << true;
    QTest::newRow("500") << "/status/500" << ImageDownloader::downloadFailedId << true;
    QTest::newRow("html") << "/html" << ImageDownloader::notAnImageId << false;
    QTest::newRow("empty") << "/empty" << ImageDownloader::notAnImageId << false;
    QTest::newRow("oversized") << "/big?size=67108865" << ImageDownloader::downloadFailedId << true;
}

void TestImageDownloader::failures()
{
    QFETCH(QString, path);
    QFETCH(unsigned int, id);
    QFETCH(bool, warned);

    QString const url = _server.http(path);
    BufferedLogger log;
    try {
        ImageDownloader::downloadImage_E(url);
        QFAIL("no exception");
    } catch (Exception const& e) {
        QCOMPARE(e.id(), id);
        QVERIFY(!e.logged());
        QCOMPARE(e.arguments().value(0).toString(), url);
        if (path.startsWith(QLatin1String("/status/")))
            QVERIFY2(e.arguments().value(1).toString().contains(QLatin1String("server replied")), qPrintable(e.message()));
    }
    QCOMPARE(log.containsId(ImageDownloader::downloadFailedWarningId), warned);
    QCOMPARE(log.events().size(), warned ? 1 : 0);
    QVERIFY(ImageDownloader::_imageCache.isEmpty());
    QCOMPARE(ImageDownloader::_totalCacheSize, 0);
}

void TestImageDownloader::userInformationIsNeverShown_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<unsigned int>("id");

    QTest::newRow("404") << "/status/404" << ImageDownloader::downloadFailedId;
    QTest::newRow("not an image") << "/html" << ImageDownloader::notAnImageId;
    QTest::newRow("circular redirection") << "/cycle/0?period=1" << ImageDownloader::circularRedirectionId;
    QTest::newRow("redirection to a refused address with a password")
        << "/redirect?to=" + percent(QStringLiteral("ftp://user:secret@127.0.0.1/x")) << ImageDownloader::downloadFailedId;
}

// An address with a user name and a password is logged and reported without them, also in the
// network library's own error texts.
void TestImageDownloader::userInformationIsNeverShown()
{
    QFETCH(QString, path);
    QFETCH(unsigned int, id);

    QString const plain = _server.http(path);
    QString const url = QString(plain).replace(QLatin1String("http://"), QLatin1String("http://user:secret@"));
    BufferedLogger log;
    QList<QList<QVariant>> reported;
    try {
        ImageDownloader::downloadImage_E(url);
        QFAIL("no exception");
    } catch (Exception const& e) {
        QCOMPARE(e.id(), id);
        QCOMPARE(e.arguments().value(0).toString(), plain);
        reported << e.arguments();
    }
    for (LogEvent const& event : log.events())
        reported << event.arguments();
    for (QList<QVariant> const& arguments : reported) {
        QStringList parts;
        for (QVariant const& argument : arguments)
            parts << argument.toString();
        QString const text = parts.join(QLatin1Char('|'));
        // (The redirection's target stands in the first address's query, percent-encoded.)
        QVERIFY2(!text.contains(QLatin1String("user:")) && !text.contains(QLatin1String("secret@")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("127.0.0.1")), qPrintable(text));
    }
}

void TestImageDownloader::leastRecentlyUsedEviction()
{
    int const size = _images.value(QStringLiteral("a.bmp")).size();
    // Room for three, exactly.
    ImageDownloader::_cacheLimit = 3 * size;
    auto url = [this](char const* name) { return _server.http(image(QString::fromLatin1(name))); };
    auto step = [] { QTest::qWait(5); };

    ImageDownloader::downloadImage_E(url("a.bmp"));
    step();
    ImageDownloader::downloadImage_E(url("b.bmp"));
    step();
    ImageDownloader::downloadImage_E(url("c.bmp"));
    step();
    QCOMPARE(ImageDownloader::_totalCacheSize, 3 * size);
    // Read from the cache: now the most recently used.
    ImageDownloader::downloadImage_E(url("a.bmp"));
    step();

    ImageDownloader::downloadImage_E(url("d.bmp"));
    QCOMPARE(ImageDownloader::_imageCache.keys(), QStringList({url("a.bmp"), url("c.bmp"), url("d.bmp")}));
    QCOMPARE(ImageDownloader::_totalCacheSize, 3 * size);

    // Larger than the whole cache: returned, not kept; the others were given up for it.
    CodedImage const huge = ImageDownloader::downloadImage_E(url("huge.bmp"));
    QCOMPARE(huge.data(), _images.value(QStringLiteral("huge.bmp")));
    QVERIFY(ImageDownloader::_imageCache.isEmpty());
    QCOMPARE(ImageDownloader::_totalCacheSize, 0);

    ImageDownloader::downloadImage_E(url("b.bmp"));
    QCOMPARE(ImageDownloader::_totalCacheSize, size);
    ImageDownloader::purgeStaticCache();
    QCOMPARE(ImageDownloader::_totalCacheSize, 0);
    QVERIFY(ImageDownloader::_imageCache.isEmpty());
}

BRINDLE_TEST(TestImageDownloader)
#include "TestImageDownloader.moc"
