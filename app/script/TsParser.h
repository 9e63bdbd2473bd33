#pragma once

#include "basalkit/text/UnicodeChar.h"

#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

class QObject;
class StringIterator;
class TsExpression;

// Turns a tag script into a tree of expression nodes. The syntax:
//   '...'        literal text up to the next quote; '' outside a literal is one quote
//   %name%       a variable; %% is one percent sign
//   $name(a,b)   a function call; each argument is a script of its own; $$ is one dollar sign
//   [...]        a part shown only when a variable inside it has a value
// Names consist of letters, digits, "_", blank and the characters ! & | < > = + - * /.
// Errors are Exceptions "<reason> at position <n>", n counting UTF-16 code units consumed.
class TsParser
{
public:
    TsParser() = delete;

    // The identifier characters, one code point matched as a whole.
    static QRegularExpression const idRegex;
    // Brackets and argument lists nested deeper than this are refused.
    static constexpr int maximumNesting = 64;

    // The root of the whole script's tree, a child of parent. Nothing is left of a failed parse.
    static TsExpression* parseFormatString_E(QString const& script, QObject* parent);

    // One sequence from the iterator's position; inside a function's arguments "," and ")" end it.
    static TsExpression* parseFormatString_E(StringIterator& it, bool inArguments, QObject* parent, int depth = 0);
    // The name up to the terminator, which is consumed.
    static QString parseIdentifier_E(StringIterator& it, UnicodeChar terminator);
    // The pending text as one literal node, if it is not empty; the text is cleared.
    static void addLiteral(QList<TsExpression*>& nodes, QString& text, QObject* parent);

    static bool isIdentifierCharacter(UnicodeChar c);

private:
    static QList<TsExpression*> parseArgumentList_E(StringIterator& it, QObject* parent, int depth);

    static constexpr unsigned int unexpectedClosingBracketId = 0xa72c62e8;
    static constexpr unsigned int errorAtPositionId = 0xf54c9386;
    static constexpr unsigned int nestedTooDeepId = 0xb62cc0f4;
    static constexpr unsigned int missingClosingQuoteAtEndId = 0xc236a75f;
    static constexpr unsigned int missingClosingQuoteId = 0xd9c3c02a;
    static constexpr unsigned int unexpectedEndAfterDollarId = 0x8d15a061;
    static constexpr unsigned int missingClosingParenthesisId = 0x8c99884c;
    static constexpr unsigned int unexpectedEndAfterPercentId = 0xe841c6e5;
    static constexpr unsigned int missingClosingBracketId = 0xcf6ef9f0;
    static constexpr unsigned int invalidIdentifierCharacterId = 0x65b7aa64;
    static constexpr unsigned int unexpectedEndInIdentifierId = 0xab14cf1e;
};
