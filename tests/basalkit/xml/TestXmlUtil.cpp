/*
 * Checks the XPath dialect of XmlUtil::query() and the building, parsing and writing of XML
 * documents. The query tests share one document that initTestCase() loads and that is only read
 * afterwards; describe() turns the nodes found into a short string, so each result compares with a
 * list of ids. The other tests parse or build small documents in place and compare texts or
 * written bytes. Refused input is recognised by the id of the exception and its arguments: line,
 * column and message when bytes are parsed, the path when a file is read.
 */
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/XmlUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// An element by its id attribute, or by its name; attributes as @name=value, texts quoted.
QString describe(QDomNode const& node)
{
    if (node.isAttr())
        return QLatin1Char('@') + node.nodeName() + QLatin1Char('=') + node.nodeValue();
    if (node.isElement()) {
        QDomElement const element = node.toElement();
        return element.hasAttribute(QStringLiteral("id")) ? element.attribute(QStringLiteral("id")) : element.tagName();
    }
    // Qt counts a CDATA section as text as well, so both come out in quotes.
    if (node.isText())
        return QLatin1Char('\'') + node.nodeValue() + QLatin1Char('\'');
    if (node.isComment())
        return QStringLiteral("#comment");
    if (node.isDocument())
        return QStringLiteral("#document");
    if (node.isProcessingInstruction())
        return QLatin1Char('?') + node.nodeName();
    // Reached by node kinds not named above, and by a null node, for which all the tests before
    // are false.
    return QStringLiteral("?");
}

QString describe(QList<QDomNode> const& nodes)
{
    QStringList parts;
    for (QDomNode const& node : nodes)
        parts.append(describe(node));
    return parts.join(QLatin1Char(' '));
}

// Searches depth first in document order and returns the first match, or a null element when there
// is none. The node itself is not tested, which lets the search start at the document.
QDomElement elementWithId(QDomNode const& node, QString const& id)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement() && child.toElement().attribute(QStringLiteral("id")) == id)
            return child.toElement();
        QDomElement found = elementWithId(child, id);
        if (!found.isNull())
            return found;
    }
    return QDomElement();
}

QDomDocument parse(QByteArray const& bytes)
{
    return XmlUtil::createDocumentFromByteArray_E(bytes);
}

// Elements nested to the depth, the root at level 1, each but the deepest opening with a text.
QByteArray nested(int depth)
{
    // For depth 3 this gives <e>t<e>t<e/></e></e>. Each level above the deepest opens with four
    // characters, and depthLimit_data() relies on that to work out columns.
    return QByteArray("<e>t").repeated(depth - 1) + "<e/>" + QByteArray("</e>").repeated(depth - 1);
}

} // namespace

class TestXmlUtil : public QObject
{
    Q_OBJECT

    QDomDocument _paths;

private slots:
    void initTestCase()
    {
        // depthLimit() compares the text of a message, so the language is fixed here and does not
        // depend on the machine.
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        _paths = XmlUtil::createDocumentFromFile_E(TestSupport::dataPath(QStringLiteral("xml/paths.xml")));
    }

    // The start column holds the id of an element, or doc for the document or c for the element c,
    // which query() looks up. An empty expected string means that nothing was found.
    void query_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");

        // The node itself and its parent.
        QTest::newRow("empty path") << "r" << "" << "r";
        QTest::newRow("dot") << "r" << "." << "r";
        QTest::newRow("slash") << "r" << "/" << "r";
        QTest::newRow("parent") << "b1" << ".." << "a1";
        QTest::newRow("parent of the root") << "r" << ".." << "#document";
        // Three b elements lead up to two parents, and each parent is listed once.
        QTest::newRow("parents collapsed") << "r" << "a/b/.." << "a1 a2";

        // A step tests the context itself; "/" moves to the children.
        QTest::newRow("leading slash names the root") << "r" << "/x/a" << "a1 a2";
        QTest::newRow("from the document") << "doc" << "x/a" << "a1 a2";
        // After a leading slash the first step is tested against the start node itself. The
        // document is not named x, so nothing matches, while the root element r does carry that
        // name and passes in the row for the leading slash.
        QTest::newRow("leading slash from the document") << "doc" << "/x" << "";
        QTest::newRow("relative children") << "r" << "a" << "a1 a2";
        QTest::newRow("document node") << "doc" << "/document-node()" << "#document";
        // The DOM keeps the XML declaration as a processing instruction below the document.
        QTest::newRow("declaration") << "doc" << "processing-instruction()" << "?xml";

        // Attributes are children.
        QTest::newRow("node() with attributes") << "c" << "node()" << "@x=a!=b '9'";
        QTest::newRow("every attribute") << "c" << "@*" << "@x=a!=b";
        QTest::newRow("attribute by name") << "r" << "a/@k" << "@k=v";
        QTest::newRow("elements only") << "r" << "*" << "a1 a2 c";
        QTest::newRow("comment") << "r" << "comment()" << "#comment";
        QTest::newRow("text") << "r" << "c/text()" << "'9'";

        // "//" searches the node itself and everything below, attributes before children.
        QTest::newRow("descendants with the node first") << "r" << "//x" << "r x2";
        QTest::newRow("attributes in the subtree")
            << "r" << "//@id" << "@id=r @id=a1 @id=b1 @id=b2 @id=a2 @id=b3 @id=x2 @id=b4";
        QTest::newRow("deep step") << "a2" << "//b" << "b3 b4";

        // Predicates: per parent after "/", over the whole expanded list after "//".
        QTest::newRow("position per parent") << "r" << "a/b[1]" << "b1 b3";
        // Positions count from 1 and start anew for each parent: the first a, then the second b
        // inside it.
        QTest::newRow("nested positions") << "r" << "a[1]/b[2]" << "b2";
        // In standard XPath this would give the first b of each parent. Here the position counts
        // through the one list that // has gathered, so a single node is left.
        QTest::newRow("position after //") << "r" << "//b[1]" << "b1";
        QTest::newRow("position 0") << "r" << "a[0]" << "";
        QTest::newRow("position past the end") << "r" << "a[3]" << "";
        QTest::newRow("position with blanks") << "r" << "a[ 2 ]" << "a2";
        QTest::newRow("first()") << "r" << "a[first()]" << "a1";
        QTest::newRow("last()") << "r" << "a[last()]" << "a2";
        QTest::newRow("first() of one") << "r" << "c[first()]" << "c";
        // The second predicate counts among the nodes that the first one kept, still separately
        // for each parent. The second a has one b child, so it gives nothing.
        QTest::newRow("predicates in sequence") << "r" << "a/b[@id][2]" << "b2";
        QTest::newRow("has attribute") << "r" << "a[@k]" << "a2";
        // In standard XPath a bare name keeps nodes that have such a child. Here it does not, and
        // a test for children needs count(), as further down.
        QTest::newRow("bare name keeps nothing") << "r" << "a[b]" << "";
        QTest::newRow("compare attribute") << "r" << "a[@id='a2']" << "a2";
        QTest::newRow("compare child texts") << "r" << "a[b='03']" << "a2";
        // The comparison has to hold for every b of an a. The first a has two of them, and one
        // that reads differently is enough to drop it. Standard XPath would be content with one
        // matching pair.
        QTest::newRow("every pair must hold") << "r" << "a[b='one']" << "";
        // A text of 03 equals 3 because both sides are compared as numbers.
        QTest::newRow("numerically equal") << "r" << "a/b[.=3]" << "b3";
        QTest::newRow("not equal") << "r" << "a/b[. != 3]" << "b1 b2";
        // As texts, 10 would sort before 9. Numbers are compared by value, and the next row with
        // 10 depends on that too.
        QTest::newRow("less compares numbers") << "r" << "//b[. < 9]" << "b2 b3";
        QTest::newRow("greater or equal") << "r" << "//b[.>=10]" << "b4";
        QTest::newRow("count") << "r" << "a[count(b)>1]" << "a1";
        // Neither attribute exists, so there are no values on either side and the two count as
        // equal. Standard XPath would call this false.
        QTest::newRow("missing side equals nothing") << "r" << "a[@none=@other]" << "a1 a2";
        QTest::newRow("split inside the literal") << "r" << "c[@x='a!=b']" << "";

        // Unknown syntax reaches nothing.
        QTest::newRow("unknown function") << "r" << "a[position()]" << "";
        QTest::newRow("unknown node test") << "r" << "a/foo()" << "";
    }

    void query()
    {
        QFETCH(QString, start);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QDomNode node;
        // The document is no element and c has no id, so neither can be found by elementWithId().
        if (start == QLatin1String("doc"))
            node = _paths;
        else if (start == QLatin1String("c"))
            node = _paths.documentElement().lastChildElement(QStringLiteral("c"));
        else
            node = elementWithId(_paths, start);
        // Catches a start name that fits no element, which would otherwise pass in rows that
        // expect nothing.
        QVERIFY(!node.isNull());
        QCOMPARE(describe(XmlUtil::query(node, path)), expected);
    }

    void interpreterKeepsRepeatsQueryDropsThem()
    {
        QDomElement root = _paths.documentElement();
        QList<QDomNode> result;
        // The form with a result list runs the path from each given node and appends what it
        // finds. From r that is b1 to b4, and from x2, which lies below r, it is b4 once more.
        XmlUtil::query(result, XmlUtil::query(root, QStringLiteral("//x")), QStringLiteral("//b"));
        QCOMPARE(describe(result), QStringLiteral("b1 b2 b3 b4 b4"));
        // The same search written as one path meets b4 on both ways as well but lists it once.
        QCOMPARE(describe(XmlUtil::query(root, QStringLiteral("//x//b"))), QStringLiteral("b1 b2 b3 b4"));
    }

    void texts()
    {
        QDomElement root = _paths.documentElement();
        QCOMPARE(XmlUtil::queryText(root, QStringLiteral("a/@id")), (QList<QString>{"a1", "a2"}));
        QCOMPARE(XmlUtil::querySingleText(root, QStringLiteral("c/text()")), QStringLiteral("9"));
        // The a elements hold no text directly, just other elements, and that gives an empty
        // string just like a missing path.
        QCOMPARE(XmlUtil::querySingleText(root, QStringLiteral("a/text()")), QString());
        QCOMPARE(XmlUtil::querySingleText(root, QStringLiteral("missing")), QString());

        QDomDocument mixed = parse("<n a=\"attr\">a<!--b--><i>c</i><?pi d?></n>");
        // The text of a node joins what is below it in document order: the text a, the comment b,
        // the text c of the nested element and the data d of the processing instruction. The
        // attribute is left out.
        QCOMPARE(XmlUtil::nodeText(mixed.documentElement()), QStringLiteral("abcd"));
        QCOMPARE(XmlUtil::nodeText(QDomNode()), QString());
    }

    void evalValue_data()
    {
        QTest::addColumn<QString>("operand");
        QTest::addColumn<QList<QString>>("expected");
        // Blanks around an operand are dropped, and a number stays a text, as does the result of
        // count().
        QTest::newRow("number") << " 42 " << QList<QString>{"42"};
        QTest::newRow("single quotes") << "'a b'" << QList<QString>{"a b"};
        QTest::newRow("double quotes") << "\"x\"" << QList<QString>{"x"};
        QTest::newRow("count") << "count(a)" << QList<QString>{"2"};
        QTest::newRow("path") << "a/@id" << QList<QString>{"a1", "a2"};
        // A path that finds nothing gives an empty list and not a list with one empty string.
        // Comparisons in predicates depend on that difference.
        QTest::newRow("nothing") << "missing" << QList<QString>{};
    }

    void evalValue()
    {
        QFETCH(QString, operand);
        QFETCH(QList<QString>, expected);
        QCOMPARE(XmlUtil::evalValue(_paths.documentElement(), operand), expected);
    }

    void createDocument_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("expected");
        // With neither version nor encoding no declaration is written at all.
        QTest::newRow("no declaration") << "" << "" << QByteArray("<r/>");
        QTest::newRow("both") << "1.0" << "UTF-8" << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>");
        QTest::newRow("encoding only") << "" << "UTF-8" << QByteArray("<?xml encoding=\"UTF-8\"?>\n<r/>");
    }

    void createDocument()
    {
        QFETCH(QString, version);
        QFETCH(QString, encoding);
        QFETCH(QByteArray, expected);
        QDomDocument document = XmlUtil::createDocument(QStringLiteral("r"), version, encoding);
        // With true the output is compact: nothing is added between elements, and no line break
        // follows the last tag.
        QCOMPARE(XmlUtil::writeDocumentToByteArray(document, true), expected);
    }

    void buildsElements()
    {
        QDomDocument document = XmlUtil::createDocument(QStringLiteral("r"), QString(), QString());
        QDomNode root = document.documentElement();
        XmlUtil::addTextChildElement_E(root, QStringLiteral("a"), QStringLiteral("1 < 2"));
        QDomElement b = XmlUtil::addChildElement_E(root, QStringLiteral("b"));
        // An empty text still makes a text node, so the element is written as <c></c> and not as
        // <c/>.
        XmlUtil::addTextChildElement_E(b, QStringLiteral("c"), QString());
        QCOMPARE(XmlUtil::writeDocumentToByteArray(document, true), QByteArray("<r><a>1 &lt; 2</a><b><c></c></b></r>"));
    }

    // Indented output uses one tab per level, and the declaration always names UTF-8.
    void writesIndentedUtf8()
    {
        // The byte e9 is an accented e in ISO-8859-1 and becomes the two bytes c3 a9 in UTF-8. The
        // double blank in s and the blanks in v are content and must survive.
        QDomDocument document =
            parse("<?xml version='1.0' encoding='ISO-8859-1'?>\n<r a=\"1\"><s>caf\xe9  x</s><g><v>  </v><w/></g></r>");
        // An element that holds just text stays on one line, because a line break inside it would
        // change its value.
        QByteArray const expected = "<?xml version='1.0' encoding='UTF-8'?>\n"
                                    "<r a=\"1\">\n"
                                    "\t<s>caf\xc3\xa9  x</s>\n"
                                    "\t<g>\n"
                                    "\t\t<v>  </v>\n"
                                    "\t\t<w/>\n"
                                    "\t</g>\n"
                                    "</r>\n";
        QByteArray const written = XmlUtil::writeDocumentToByteArray(document, false);
        QCOMPARE(written, expected);
        // Reading it back gives the same document, blanks of a value included.
        QCOMPARE(XmlUtil::writeDocumentToByteArray(parse(written), false), expected);

        // Encoding names and quotes vary in the input. The declaration must name UTF-8 in either
        // case, since that is what the bytes are.
        QDomDocument doubleQuoted = parse("<?xml version=\"1.0\" encoding=\"latin1\"?><r/>");
        QVERIFY(XmlUtil::writeDocumentToByteArray(doubleQuoted, true).startsWith("<?xml version='1.0' encoding='UTF-8'?>"));
    }

    // Text of blanks alone is a value when it is all the element holds; between markup it is
    // layout and dropped.
    void keepsBlankValues()
    {
        QDomDocument document = parse("<r>\n\t<sep> </sep>\n\t<nl>\n</nl>\n\t<empty></empty>\n\t<!-- c -->\n</r>");
        QDomElement root = document.documentElement();
        QCOMPARE(XmlUtil::querySingleText(root, QStringLiteral("sep/text()")), QStringLiteral(" "));
        QCOMPARE(XmlUtil::querySingleText(root, QStringLiteral("nl/text()")), QStringLiteral("\n"));
        // No quoted text appears in the list, so the line breaks and tabs between the children of
        // r were dropped.
        QCOMPARE(describe(XmlUtil::query(root, QStringLiteral("node()"))), QStringLiteral("sep nl empty #comment"));
        // An element written with nothing between its tags has no child at all, not even an empty
        // text.
        QCOMPARE(XmlUtil::query(root, QStringLiteral("empty/node()")).size(), 0);
    }

    // A document's own entities expand; nothing outside it is read, and no entity may blow the
    // document up. A null text: the document is refused.
    void entities_data()
    {
        // A null text in the second column stands for a refused document. An empty but not null
        // text, written as "", stands for one that is accepted and has no text.
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("text");
        QByteArray const longValue(4000, 'a');
        // The entity is replaced in the text and in the attribute, but inside the CDATA section
        // its reference stays as the plain characters.
        QTest::newRow("internal, in text and attribute")
            << QByteArray("<!DOCTYPE r [<!ENTITY e \"hello\">]><r a=\"&e;\">&e; world<![CDATA[ &e; ]]></r>")
            << "hello world &e; ";
        // The document is accepted, but the entity that names a file expands to nothing, so no
        // file content can reach the text.
        QTest::newRow("external entity") << QByteArray("<!DOCTYPE r [<!ENTITY s SYSTEM \"file:///etc/hostname\">]><r>&s;</r>")
                                         << "";
        QTest::newRow("external document type")
            << QByteArray("<!DOCTYPE r SYSTEM \"file:///etc/hostname\"><r>x</r>") << "x";
        QTest::newRow("one long value, used a few times")
            << QByteArray("<!DOCTYPE r [<!ENTITY e \"" + longValue + "\">]><r>&e;&e;</r>") << QString(longValue + longValue);
        // The document itself is small, about 7000 characters, but expanded it would hold 1000 *
        // 4000 = 4 million.
        QTest::newRow("one long value, used a thousand times")
            << QByteArray("<!DOCTYPE r [<!ENTITY e \"" + longValue + "\">]><r>" + QByteArray("&e;").repeated(1000) + "</r>")
            << QString();
        QTest::newRow("the same in an attribute")
            << QByteArray("<!DOCTYPE r [<!ENTITY e \"" + longValue + "\">]><r a=\"" + QByteArray("&e;").repeated(1000) +
                          "\"/>")
            << QString();
        // One reference to b stands for ten times a, so 40,000 characters follow from a single use
        // in the text.
        QTest::newRow("nested") << QByteArray("<!DOCTYPE r [<!ENTITY a \"" + longValue +
                                              "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><r>&b;</r>")
                                << QString();
        QTest::newRow("recursive") << QByteArray("<!DOCTYPE r [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><r>&a;</r>")
                                   << QString();
        // Each entity standing for the next one, 256 and 100,000 deep.
        QByteArray shortChain = "<!DOCTYPE r [";
        // The entities e0 to e254 each name the next one, and e255 holds the text, which makes 256
        // in the chain.
        for (int i = 0; i < 255; ++i)
            shortChain += "<!ENTITY e" + QByteArray::number(i) + " \"&e" + QByteArray::number(i + 1) + ";\">";
        shortChain += "<!ENTITY e255 \"end\">]>";
        QTest::newRow("a chain of 256 entities") << QByteArray(shortChain + "<r>&e0;</r>") << "end";
        QByteArray chain = "<!DOCTYPE r [";
        for (int i = 0; i < 100000; ++i)
            chain += "<!ENTITY e" + QByteArray::number(i) + " \"&e" + QByteArray::number(i + 1) + ";\">";
        chain += "<!ENTITY e100000 \"end\">]>";
        // The chain is refused although nothing in the document refers to it, so declaring it is
        // enough.
        QTest::newRow("a chain of 100,000 entities, unused") << QByteArray(chain + "<r>x</r>") << QString();
        QTest::newRow("a chain of 100,000 entities") << QByteArray(chain + "<r>&e0;</r>") << QString();
        // XML predefines just five entities, and nbsp from HTML is not among them.
        QTest::newRow("undeclared") << QByteArray("<r>&nbsp;</r>") << QString();
    }

    void entities()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, text);
        QDomDocument parsed;
        try {
            parsed = parse(document);
        } catch (Exception const& e) {
            // Bytes that are refused for their entities raise the same id as any other parse
            // error.
            QCOMPARE(e.id(), 0x5dca8c39u);
            // A row that should have been accepted fails here and shows the parser's message.
            QVERIFY2(text.isNull(), qPrintable(e.message()));
            return;
        }
        // Getting this far means the document was accepted, which is wrong for a row with a null
        // text.
        QVERIFY(!text.isNull());
        QDomElement const root = parsed.documentElement();
        QCOMPARE(XmlUtil::nodeText(root), text);
        if (root.hasAttribute(QStringLiteral("a")))
            QCOMPARE(root.attribute(QStringLiteral("a")), QStringLiteral("hello"));
    }

    // A document nested deeper than the limit is refused at the start tag that goes one level too
    // deep: the column shows that nothing after it was read, nor built, nor destroyed by the DOM's
    // recursion, which overflows the stack some ten thousand levels down.
    void depthLimit_data()
    {
        // In the second column 0 means accepted, a positive number is where the tag that goes too
        // deep begins, and -1 means refused at a column that is not checked. The last row uses -1:
        // 100 levels outside and 200 inside the entity are each within the limit but make 300
        // together.
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("refusedAtColumn");
        QTest::newRow("256 levels") << nested(256) << 0;
        // The 256 levels before take four characters each, so 1024 characters precede the tag that
        // is refused.
        QTest::newRow("257 levels") << nested(257) << 256 * 4;
        // The declaration is 21 characters long and the comment 10, which moves the tag by 31.
        QTest::newRow("257 levels below a declaration and a comment")
            << QByteArray("<?xml version=\"1.0\"?><!-- x -->" + nested(257)) << 31 + 256 * 4;
        QTest::newRow("10,000 levels") << nested(10000) << 256 * 4;
        QTest::newRow("200,000 levels") << nested(200000) << 256 * 4;
        QTest::newRow("1,000,000 levels") << nested(1000000) << 256 * 4;
        // An entity's markup is part of the document where it is used.
        QTest::newRow("through an entity")
            << QByteArray("<!DOCTYPE e [<!ENTITY x \"" + nested(200) + "\">]>" + QByteArray("<e>").repeated(100) + "&x;" +
                          QByteArray("</e>").repeated(100))
            << -1;
    }

    void depthLimit()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, refusedAtColumn);
        try {
            QDomDocument const parsed = parse(document);
            QCOMPARE(refusedAtColumn, 0);
            int depth = 0;
            // Follows the last child element down, as each level holds a text and then the next
            // element. The loop uses no recursion and counts the root as level 1.
            for (QDomElement e = parsed.documentElement(); !e.isNull(); e = e.lastChildElement())
                ++depth;
            QCOMPARE(depth, XmlUtil::maxDepth);
        } catch (Exception const& e) {
            // A document within the limit must not be refused; if it is, the message tells why.
            QVERIFY2(refusedAtColumn != 0, qPrintable(e.message()));
            QCOMPARE(e.id(), 0x5dca8c39u);
            QCOMPARE(e.arguments().value(0).toInt(), 1);
            // The tag that goes too deep starts at that column and is at most four characters long.
            int const column = e.arguments().value(1).toInt();
            // Not checked for -1. The range allows for a parser that reports the start or the end
            // of the tag.
            if (refusedAtColumn > 0)
                QVERIFY2(column >= refusedAtColumn && column <= refusedAtColumn + 4, qPrintable(QString::number(column)));
            QCOMPARE(e.arguments().value(2).toString(), QStringLiteral("The document is nested deeper than 256 levels."));
        }
    }

    void parseErrors()
    {
        try {
            parse("<a><b></a>");
            // QFAIL returns from the test function, so the checks further down do not run after
            // it.
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), 0x5dca8c39u);
            // The arguments are the line, the column and the parser's message. This document has a
            // single line, so the line is 1.
            QCOMPARE(e.arguments().size(), 3);
            QCOMPARE(e.arguments().at(0).toInt(), 1);
        }

        QTemporaryDir dir;
        QString const missing = dir.filePath(QStringLiteral("missing.xml"));
        QString const broken = dir.filePath(QStringLiteral("broken.xml"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<a>");
        file.close();
        // A file that cannot be opened and one that cannot be parsed raise the same exception,
        // whose one argument is the path. Its id differs from the one for parsing bytes, and line
        // and column are not passed on.
        for (QString const& path : {missing, broken}) {
            try {
                XmlUtil::createDocumentFromFile_E(path);
                QFAIL("no exception");
            } catch (Exception const& e) {
                QCOMPARE(e.id(), 0xa4690abcu);
                QCOMPARE(e.arguments(), QList<QVariant>{QDir::toNativeSeparators(path)});
            }
        }
    }
};

BRINDLE_TEST(TestXmlUtil)
#include "TestXmlUtil.moc"
