#include "basalkit/network/UrlUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

// Addresses in logs and messages never show their user name and password.
class TestUrlUtil : public QObject
{
    Q_OBJECT

private slots:
    void displayText_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("user and password") << "http://user:secret@127.0.0.1:8080/api.php?a=1#f"
                                           << "http://127.0.0.1:8080/api.php?a=1#f";
        QTest::newRow("user only") << "https://user@images.example/a.jpg" << "https://images.example/a.jpg";
        QTest::newRow("encoded password") << "http://user:p%40ss%20word@host/x" << "http://host/x";
        QTest::newRow("without user information, as written") << "https://images.example/a b.jpg"
                                                                << "https://images.example/a b.jpg";
        QTest::newRow("no address") << "not an address" << "not an address";
    }

    void displayText()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(UrlUtil::displayText(url), shown);
        QCOMPARE(UrlUtil::displayText(QUrl(url)).isEmpty(), url.isEmpty());
    }

    void withoutUserInfo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QUrl const spaced(QStringLiteral("http://us%20er:my%20secret@127.0.0.1/api.php"));
        QTest::newRow("the reply's address")
            << "Error transferring http://user:secret@127.0.0.1/api.php - server replied: Not Found"
            << "http://user:secret@127.0.0.1/api.php"
            << "Error transferring http://127.0.0.1/api.php - server replied: Not Found";
        QTest::newRow("the reply's address with blanks, as the network library writes it")
            << QStringLiteral("Error transferring %1 - server replied: Not Found").arg(spaced.toString())
            << spaced.toString() << "Error transferring http://127.0.0.1/api.php - server replied: Not Found";
        QTest::newRow("the reply's address, encoded")
            << QStringLiteral("Error transferring %1 - x").arg(QString::fromLatin1(spaced.toEncoded())) << spaced.toString()
            << "Error transferring http://127.0.0.1/api.php - x";
        QTest::newRow("another address") << "Redirected to https://a:b@other.example/y and back"
                                         << "http://host/" << "Redirected to https://other.example/y and back";
        QTest::newRow("mail address and plain text") << "Ask me@example.org, a:b@c" << ""
                                                     << "Ask me@example.org, a:b@c";
    }

    void withoutUserInfo()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(UrlUtil::withoutUserInfo(text, {QUrl(url)}), expected);
    }
};

BRINDLE_TEST(TestUrlUtil)
#include "TestUrlUtil.moc"
