#include "tests/support/TestSupport.h"

#include "basalkit/xml/XmlUtil.h"

#include <QtTest/QtTest>
#include <QtXml/QDomDocument>

// The default settings the program starts from.
class TestDefaultSettings : public QObject
{
    Q_OBJECT

private slots:
    // The tag library's tests read their options over a copy of the "tagging" group; the copy
    // and the program's own group must not drift apart.
    void taggingGroupMatchesTheLibraryFixture()
    {
        QDomDocument const program = XmlUtil::createDocumentFromFile_E(QStringLiteral(":/settings/defaults.xml"));
        QDomDocument const fixture
            = XmlUtil::createDocumentFromFile_E(TestSupport::dataPath(QStringLiteral("model/tagging-defaults.xml")));
        QDomElement const ours = program.documentElement().firstChildElement(QStringLiteral("tagging"));
        QDomElement const theirs = fixture.documentElement().firstChildElement(QStringLiteral("tagging"));
        QVERIFY(!ours.isNull());
        QString a, b;
        QTextStream sa(&a), sb(&b);
        ours.save(sa, 1);
        theirs.save(sb, 1);
        QCOMPARE(a, b);
    }
};

BRINDLE_TEST(TestDefaultSettings)
#include "TestDefaultSettings.moc"
