/*
 * Reads a script in one pass by recursive descent, with one iterator shared by all levels. The
 * sequence parser collects plain characters in a pending text and flushes it as a literal node
 * before a function, variable or bracket, so the nodes keep the order of the script. It leaves the
 * character that ends a sequence unread, and the caller checks whether it fits. Failures travel as
 * exceptions up to the overload that takes the whole script, which adds the position.
 */
#include "app/script/TsParser.h"

#include "app/script/TsConditional.h"
#include "app/script/TsFunction.h"
#include "app/script/TsLiteral.h"
#include "app/script/TsOperation.h"
#include "app/script/TsVariable.h"
#include "basalkit/common/RegexUtil.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/StringIterator.h"

#include <QtCore/QScopedPointer>

namespace {

// Every parser error is raised unlogged: the dialogs show it, the log does not need it.
[[noreturn]] void fail(unsigned int id, QList<QVariant> const& arguments = {})
{
    throw Exception(id, arguments, false);
}

UnicodeChar const quote('\'');
UnicodeChar const dollar('$');
UnicodeChar const percent('%');
UnicodeChar const openBracket('[');
UnicodeChar const closeBracket(']');
UnicodeChar const openParenthesis('(');
UnicodeChar const closeParenthesis(')');
UnicodeChar const comma(',');

} // namespace

// Lists the same characters as isIdentifierCharacter; a change to one needs the same change to the
// other.
QRegularExpression const TsParser::idRegex =
    RegexUtil::createRegex(QStringLiteral("[0-9a-zA-Z_ !&|<>=+\\-*/]"), Qt::CaseSensitive,
                           RegexUtil::RegularExpression, true);

bool TsParser::isIdentifierCharacter(UnicodeChar c)
{
    unsigned int const u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
        return true;
    switch (u) {
    case '_': case ' ': case '!': case '&': case '|': case '<': case '>': case '=': case '+': case '-':
    case '*': case '/':
        return true;
    default:
        return false;
    }
}

TsExpression* TsParser::parseFormatString_E(QString const& script, QObject* parent)
{
    // Declared outside the try block because the handler reads from it where parsing stopped.
    StringIterator it(script);
    try {
        QScopedPointer<TsExpression> root(parseFormatString_E(it, false, nullptr, 0));
        // The sequence ends early only at a "]" that no "[" opened.
        if (it.hasNext()) {
            // Consumes the bracket so that the position counts it: "a]" fails at position 2.
            it.next();
            fail(unexpectedClosingBracketId);
        }
        root->setParent(parent);
        return root.take();
    } catch (Exception const& e) {
        throw Exception(errorAtPositionId, {e.message(), it.position()}, false);
    }
}

TsExpression* TsParser::parseFormatString_E(StringIterator& it, bool inArguments, QObject* parent, int depth)
{
    // The top level has depth 0, so 64 nested levels pass and the 65th fails, which bounds the
    // recursion.
    if (depth > maximumNesting)
        fail(nestedTooDeepId, {maximumNesting});

    // Everything built here belongs to the holder until the sequence is complete, so that an
    // exception deletes it.
    QObject holder;
    QList<TsExpression*> nodes;
    QString text;
    QString const& script = it.text();

    while (it.hasNext()) {
        UnicodeChar const c = it.next();
        if (c == quote) {
            if (!it.hasNext())
                fail(missingClosingQuoteAtEndId);
            if (it.peekNext() == quote) {
                it.next();
                text += QLatin1Char('\'');
                continue;
            }
            int const start = it.position();
            int const end = script.indexOf(QLatin1Char('\''), start);
            if (end < 0) {
                // The search did not move the iterator, so it is set to the end for the error
                // position.
                it.setPosition(script.size());
                fail(missingClosingQuoteId);
            }
            // A literal has no escape for a quote: 'a''b' is two literals in a row and gives "ab".
            text += script.midRef(start, end - start);
            it.setPosition(end + 1);
        } else if (c == dollar) {
            if (!it.hasNext())
                fail(unexpectedEndAfterDollarId);
            if (it.peekNext() == dollar) {
                it.next();
                text += QLatin1Char('$');
                continue;
            }
            addLiteral(nodes, text, &holder);
            QString const name = parseIdentifier_E(it, openParenthesis);
            QList<TsExpression*> const arguments = parseArgumentList_E(it, &holder, depth + 1);
            // An argument also stops at "]" or at the end of the script, so the ")" has to be
            // checked here.
            if (!it.hasNext() || it.next() != closeParenthesis)
                fail(missingClosingParenthesisId);
            nodes.append(new TsFunction(name, arguments, &holder));
        } else if (c == percent) {
            if (!it.hasNext())
                fail(unexpectedEndAfterPercentId);
            if (it.peekNext() == percent) {
                it.next();
                text += QLatin1Char('%');
                continue;
            }
            addLiteral(nodes, text, &holder);
            nodes.append(new TsVariable(parseIdentifier_E(it, percent), &holder));
        } else if (c == openBracket) {
            addLiteral(nodes, text, &holder);
            // Passing inArguments on means that in $f([a,b]) the comma ends the bracket's content,
            // and the missing "]" is reported.
            TsExpression* content = parseFormatString_E(it, inArguments, &holder, depth + 1);
            nodes.append(new TsConditional(content, &holder));
            if (!it.hasNext() || it.next() != closeBracket)
                fail(missingClosingBracketId);
        } else if (c == closeBracket || (inArguments && (c == comma || c == closeParenthesis))) {
            // Puts the terminator back for the caller to check. Outside arguments "," and ")" do
            // not get here and are plain text.
            it.previous();
            break;
        } else {
            c.appendTo(text);
        }
    }

    addLiteral(nodes, text, &holder);
    // A single node needs no wrapper, while an empty sequence becomes an operation without nodes,
    // so callers get a node in either case.
    TsExpression* result =
        nodes.size() == 1 ? nodes.first() : new TsOperation(TsOperation::Concatenation, nodes, &holder);
    // Moves the tree out of the holder, which would otherwise delete it on return.
    result->setParent(parent);
    return result;
}

QList<TsExpression*> TsParser::parseArgumentList_E(StringIterator& it, QObject* parent, int depth)
{
    QList<TsExpression*> arguments;
    // Empty parentheses mean no arguments, but "(,)" passes this test and gives two empty ones.
    if (!it.hasNext() || it.peekNext() == closeParenthesis)
        return arguments;
    for (;;) {
        arguments.append(parseFormatString_E(it, true, parent, depth));
        if (!it.hasNext() || it.peekNext() != comma)
            break;
        it.next();
    }
    return arguments;
}

QString TsParser::parseIdentifier_E(StringIterator& it, UnicodeChar terminator)
{
    QString name;
    while (it.hasNext()) {
        UnicodeChar const c = it.next();
        // Tested before the character check, because neither "(" nor "%" is an identifier
        // character.
        if (c == terminator)
            return name;
        if (!isIdentifierCharacter(c))
            fail(invalidIdentifierCharacterId, {c.toString()});
        c.appendTo(name);
    }
    fail(unexpectedEndInIdentifierId);
}

void TsParser::addLiteral(QList<TsExpression*>& nodes, QString& text, QObject* parent)
{
    // Skipping empty text keeps literals non-empty, as between the two calls in "$a()$b()".
    if (text.isEmpty())
        return;
    nodes.append(new TsLiteral(text, parent));
    text.clear();
}
