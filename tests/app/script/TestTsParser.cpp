/*
 * Runs format strings through TsParser::parseFormatString_E and compares the outcome with plain
 * text. For valid scripts the node tree is written out by dump and its QObject ownership is walked
 * by ownedAsTree. For broken scripts the message and position of the thrown Exception are
 * compared, and the parent passed in must end up without children. Two further tests cover the
 * nesting limit from its valid side and the character test for identifiers.
 */
#include "ScriptTestFiles.h"
#include "app/script/TsConditional.h"
#include "app/script/TsFunction.h"
#include "app/script/TsLiteral.h"
#include "app/script/TsOperation.h"
#include "app/script/TsParser.h"
#include "app/script/TsVariable.h"
#include "basalkit/messages/Exception.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// The tree as text: L"text", V"name", F"name"(args;...), C(...), O(parts,...).
QString dump(TsExpression const* node)
{
    // Calls dump again for the nested nodes, so the text mirrors the depth of the tree. The
    // separator tells the arguments of a call (semicolon) from the parts of an operation (comma).
    auto list = [](QList<TsExpression*> const& nodes, QChar separator) {
        QStringList parts;
        for (TsExpression const* n : nodes)
            parts.append(dump(n));
        return parts.join(separator);
    };
    if (auto const* literal = qobject_cast<TsLiteral const*>(node))
        return QStringLiteral("L\"%1\"").arg(literal->value().toString());
    if (auto const* variable = qobject_cast<TsVariable const*>(node))
        return QStringLiteral("V\"%1\"").arg(variable->name());
    // Both values go into one arg call, which replaces the two markers in a single pass. With two
    // chained calls, a name containing "%1" would be taken for a marker by the second one.
    if (auto const* function = qobject_cast<TsFunction const*>(node))
        return QStringLiteral("F\"%1\"(%2)").arg(function->name(), list(function->nestedExpressions(), QLatin1Char(';')));
    if (auto const* conditional = qobject_cast<TsConditional const*>(node))
        return QStringLiteral("C(%1)").arg(dump(conditional->expression()));
    if (auto const* operation = qobject_cast<TsOperation const*>(node))
        return QStringLiteral("O(%1)").arg(list(operation->nestedExpressions(), QLatin1Char(',')));
    // Reached by a node of another class and also by a null pointer, because qobject_cast returns
    // null for null. A wrong tree then shows up as a text difference.
    return QStringLiteral("?");
}

// Every node is a child of the node that holds it, the root a child of the caller's parent.
bool ownedAsTree(TsExpression const* node)
{
    // Stops at the first child whose QObject parent is not the node listing it. A node without
    // nested expressions passes. The parent of the root is not looked at here; the caller compares
    // it.
    for (TsExpression const* child : node->nestedExpressions()) {
        if (child->parent() != node || !ownedAsTree(child))
            return false;
    }
    return true;
}

} // namespace

class TestTsParser : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests. The expected error messages below are English text, so the
    // language has to be set by then.
    void initTestCase() { ScriptTestFiles::useEnglish(); }

    void parsesToTree_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("tree");
        // An empty script still gives a node: an operation without parts. A single part is
        // returned as itself, and the O wrapper appears once there are two parts or more.
        QTest::newRow("empty") << "" << "O()";
        QTest::newRow("plain text") << "abc" << "L\"abc\"";
        QTest::newRow("variables and text") << "%artist% - %title%" << "O(V\"artist\",L\" - \",V\"title\")";
        // Outside a literal, two quotes in a row stand for one quote character. In the next row
        // the second quote closes the first literal and the third opens another, so no quote
        // remains and the texts merge into one node.
        QTest::newRow("quote escape") << "it''s" << "L\"it's\"";
        QTest::newRow("two literals") << "'a''b'" << "L\"ab\"";
        QTest::newRow("literal joins text") << "'a'b" << "L\"ab\"";
        QTest::newRow("percent escape") << "100%%" << "L\"100%\"";
        QTest::newRow("dollar escape") << "$$5" << "L\"$5\"";
        QTest::newRow("quoted variable") << "'%artist%'" << "L\"%artist%\"";
        // Comma and round bracket are special only inside a call; at the top level they are
        // ordinary text. Inside a call they need quotes to stay text, as some rows below show.
        QTest::newRow("top-level comma and parenthesis") << "a,b)c" << "L\"a,b)c\"";
        QTest::newRow("no arguments") << "$f()" << "F\"f\"()";
        // One comma separates two arguments even if both are empty, and each becomes an empty
        // operation. Empty brackets, in the row above, mean no argument at all.
        QTest::newRow("two empty arguments") << "$f(,)" << "F\"f\"(O();O())";
        QTest::newRow("blanks kept") << "$f( a )" << "F\"f\"(L\" a \")";
        QTest::newRow("second argument keeps its blank") << "$f(a, b)" << "F\"f\"(L\"a\";L\" b\")";
        QTest::newRow("comma as literal in bracket") << "$f(a,[b',' c])" << "F\"f\"(L\"a\";C(L\"b, c\"))";
        QTest::newRow("blank in variable name") << "%rating wmp%" << "V\"rating wmp\"";
        // The function name runs up to the opening bracket, so the blank becomes part of it and
        // the name differs from "if".
        QTest::newRow("blank before parenthesis") << "$if (x)" << "F\"if \"(L\"x\")";
        QTest::newRow("name case kept") << "%Artist%" << "V\"Artist\"";
        QTest::newRow("empty function name") << "$(x)" << "F\"\"(L\"x\")";
        QTest::newRow("operator names") << "$==(%a%,1)" << "F\"==\"(V\"a\";L\"1\")";
        QTest::newRow("nested call") << "$num(%trackNumber%,2)" << "F\"num\"(V\"trackNumber\";L\"2\")";
        QTest::newRow("conditional") << "[%title% - ]%artist%" << "O(C(O(V\"title\",L\" - \")),V\"artist\")";
        QTest::newRow("nested brackets") << "[a[%b%]]" << "C(O(L\"a\",C(V\"b\")))";
        QTest::newRow("call in argument")
            << "$if($==(%discCount%,1),,Disc %discNumber%)"
            << "F\"if\"(F\"==\"(V\"discCount\";L\"1\");O();O(L\"Disc \",V\"discNumber\"))";
        QTest::newRow("parenthesis in argument literal") << "$f(')')" << "F\"f\"(L\")\")";
        QTest::newRow("surrogate pair text") << QString::fromUtf8("a\xF0\x9F\x8E\xB5") << QString::fromUtf8("L\"a\xF0\x9F\x8E\xB5\"");
    }

    void parsesToTree()
    {
        QFETCH(QString, script);
        QFETCH(QString, tree);
        // The parsed tree hangs below this local object and is deleted with it at the end of the
        // row.
        QObject parent;
        TsExpression* root = TsParser::parseFormatString_E(script, &parent);
        QCOMPARE(dump(root), tree);
        QCOMPARE(root->parent(), &parent);
        // Exactly one child means that the parser left no helper or intermediate node on the
        // caller's object.
        QCOMPARE(parent.children().size(), 1);
        QVERIFY(ownedAsTree(root));
    }

    void reportsPositionedErrors_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        // Positions count from 1 and name the last character read. If the input simply ends, that
        // is its length: 4 for this script. If a character is at fault, it is the place of that
        // character, such as 5 for the # two rows below.
        QTest::newRow("unclosed literal") << "'abc" << "Missing closing single quote at position 4";
        QTest::newRow("quote at end") << "ab'" << "Missing closing single quote at position 3";
        QTest::newRow("invalid identifier") << "%art#ist%" << "Invalid identifier character # at position 5";
        QTest::newRow("unclosed call") << "$upper(%artist%" << "Missing closing round bracket at position 15";
        QTest::newRow("unclosed bracket") << "[%artist%" << "Missing closing square bracket at position 9";
        QTest::newRow("percent at end") << "%%%" << "Unexpected end of input at position 3";
        QTest::newRow("dollar at end") << "a$" << "Unexpected end of input at position 2";
        QTest::newRow("name without end") << "%artist" << "Unexpected end of input at position 7";
        QTest::newRow("function without parenthesis") << "$upper" << "Unexpected end of input at position 6";
        // The comma belongs to the enclosing call, so it ends the argument while the square
        // bracket is still open. The error is therefore a missing bracket at the comma, the eighth
        // character, and not an unexpected comma.
        QTest::newRow("comma ends bracket in argument") << "$f(a,[b,c])" << "Missing closing square bracket at position 8";
        QTest::newRow("bracket ends argument") << "$f(a]" << "Missing closing round bracket at position 5";
        QTest::newRow("unmatched closing bracket") << "a]b" << "Unexpected closing square bracket at position 2";
        QTest::newRow("unmatched after bracket") << "[%a%]]" << "Unexpected closing square bracket at position 6";
        // The note is a surrogate pair, two UTF-16 units in a QString. The percent sign is unit 1
        // and the pair takes units 2 and 3, so the reported position is 3, although it is the
        // second visible character.
        QTest::newRow("character beyond the plane counts two")
            << QString::fromUtf8("%\xF0\x9F\x8E\xB5%") << QString::fromUtf8("Invalid identifier character \xF0\x9F\x8E\xB5 at position 3");
        // The error comes at the opening bracket that is one level too deep, before the x is read.
        // Each "$f(" has three characters, hence three times the level count. In the next row each
        // level is a single character.
        QTest::newRow("nesting limit")
            << QString(QStringLiteral("$f(")).repeated(TsParser::maximumNesting + 1) + QStringLiteral("x")
            << QStringLiteral("Brackets nested deeper than %1 levels at position %2")
                   .arg(TsParser::maximumNesting)
                   .arg(3 * (TsParser::maximumNesting + 1));
        QTest::newRow("bracket nesting limit")
            << QString(QStringLiteral("[")).repeated(TsParser::maximumNesting + 1)
            << QStringLiteral("Brackets nested deeper than %1 levels at position %2")
                   .arg(TsParser::maximumNesting)
                   .arg(TsParser::maximumNesting + 1);
    }

    // A failed parse leaves the caller's parent without children (and, under ASan, leaks nothing).
    void reportsPositionedErrors()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        QObject parent;
        try {
            TsParser::parseFormatString_E(script, &parent);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), 0xf54c9386u);
            QCOMPARE(e.message(), message);
            QVERIFY(!e.logged());
        }
        QVERIFY(parent.children().isEmpty());
    }

    void nestingUpToTheLimitParses()
    {
        // The counterpart of the two rows on the nesting limit: exactly maximumNesting calls, all
        // closed, must still parse. Together they pin the limit to the level, so an off-by-one
        // change fails on one side.
        QString const script = QString(QStringLiteral("$f(")).repeated(TsParser::maximumNesting) + QStringLiteral("x")
                               + QString(QStringLiteral(")")).repeated(TsParser::maximumNesting);
        QObject parent;
        QVERIFY(TsParser::parseFormatString_E(script, &parent));
    }

    // The fast character test and the published expression agree (ASCII and far beyond it).
    void identifierCharactersMatchTheExpression()
    {
        for (unsigned int c = 0; c < 0x3000; ++c) {
            if (UnicodeChar::isHighSurrogate(c) || UnicodeChar::isLowSurrogate(c))
                continue;
            bool const expected = TsParser::idRegex.match(UnicodeChar(c).toString()).hasMatch();
            // Fails on a mismatch only, so that thousands of characters pass without a comparison
            // macro for each. The message pads the code to four hexadecimal digits, as in U+0041
            // for the letter A.
            if (TsParser::isIdentifierCharacter(UnicodeChar(c)) != expected)
                QFAIL(qPrintable(QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0'))));
        }
    }
};

BRINDLE_TEST(TestTsParser)
#include "TestTsParser.moc"
