#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/network/ExtNetworkAccessManager.h"
#include "basalkit/network/ExtNetworkRequest.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDirIterator>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtTest/QtTest>

namespace {

QList<QSslCertificate> resourceAuthorities()
{
    QList<QSslCertificate> result;
    QDirIterator it(ExtNetworkAccessManager::certificateFolder, {QStringLiteral("*.pem")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            result.append(QSslCertificate(file.readAll(), QSsl::Pem));
    }
    return result;
}

} // namespace

class TestNetworkSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void requestDefaults();
    void shippedAuthorities();
    void managerTrustsShippedAndSystemAuthorities();
    void unreadableCertificateInstallsNone();
};

void TestNetworkSetup::initTestCase()
{
    Q_INIT_RESOURCE(basalkit);
}

void TestNetworkSetup::requestDefaults()
{
    ExtNetworkRequest const request(QUrl(QStringLiteral("https://images.example.org/cover.jpg")));
    QCOMPARE(request.url(), QUrl(QStringLiteral("https://images.example.org/cover.jpg")));
    QCOMPARE(request.sinkType, 1);
    QCOMPARE(request.sinkStream, nullptr);
    QVERIFY(request.body.isEmpty());
    QCOMPARE(request.synchronous, true);
    QCOMPARE(request.timeoutMs, 10000);
    QCOMPARE(request.progress, nullptr);
    QCOMPARE(request.header(QNetworkRequest::UserAgentHeader).toString(),
             QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:100.0) Gecko/20100101 Firefox/100.0"));
    // No other header, and Qt's default of not following redirections.
    QCOMPARE(request.rawHeaderList(), QList<QByteArray>{"User-Agent"});
    QVERIFY(!request.attribute(QNetworkRequest::RedirectPolicyAttribute).isValid());
}

void TestNetworkSetup::shippedAuthorities()
{
    QList<QSslCertificate> const authorities = resourceAuthorities();
    QCOMPARE(authorities.size(), 16);
    for (QSslCertificate const& authority : authorities) {
        QVERIFY(!authority.isNull());
        QVERIFY2(authority.isSelfSigned(), qPrintable(authority.subjectDisplayName()));
    }
}

void TestNetworkSetup::managerTrustsShippedAndSystemAuthorities()
{
    ExtNetworkAccessManager* const manager = ExtNetworkAccessManager::instance();
    QVERIFY(manager);
    QCOMPARE(ExtNetworkAccessManager::instance(), manager);
    QCOMPARE(manager->thread(), nullptr);
    QCOMPARE(manager->parent(), nullptr);

    QList<QSslCertificate> const trusted = QSslConfiguration::defaultConfiguration().caCertificates();
    for (QSslCertificate const& authority : resourceAuthorities())
        QVERIFY2(trusted.contains(authority), qPrintable(authority.subjectDisplayName()));
    // Extended, not replaced: Qt's own list is empty until the system's authorities are asked for.
    QVERIFY2(trusted.size() > 100, qPrintable(QString::number(trusted.size())));
}

void TestNetworkSetup::unreadableCertificateInstallsNone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile good(dir.filePath(QStringLiteral("a-good.pem")));
    QFile shipped(ExtNetworkAccessManager::certificateFolder + QStringLiteral("/isrg-root-x1.pem"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write(shipped.readAll());
    good.close();
    // A folder by the name of a certificate cannot be read as one.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("b-broken.pem")));

    QList<QSslCertificate> const before = QSslConfiguration::defaultConfiguration().caCertificates();
    BufferedLogger log;
    QVERIFY_EXCEPTION_THROWN(ExtNetworkAccessManager::addCaCertificates_E(dir.path()), Exception);
    QCOMPARE(log.lastError().type(), MessageType::Error);
    QCOMPARE(QSslConfiguration::defaultConfiguration().caCertificates(), before);
}

BRINDLE_TEST(TestNetworkSetup)
#include "TestNetworkSetup.moc"
