/*
 * Splits an artist name into a floating and a fixed part and puts it together again in either
 * order. setName tries the article patterns first, then a pair of words around a comma, and
 * otherwise keeps the name whole. The two part setters can split such a whole name later, when the
 * caller supplies one of its parts. commaForm records how the name was written; name() goes by its
 * argument instead.
 */
#include "app/identification/IdArtistName.h"

#include "app/identification/IdStringHandler.h"
#include "basalkit/common/RegexUtil.h"
#include "basalkit/common/Static.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QRegularExpression>

namespace {

// The variable exists so that the type is registered during static initialization.
[[maybe_unused]] int const artistNameMetaType = qRegisterMetaType<IdArtistName>("IdArtistName");

// Rule 1 reads "rest, word", rule 2 "word rest" and any other number "word, word". Each expression
// is built once, on first use.
QRegularExpression const& namePattern(int rule)
{
    static QRegularExpression const& commaArticle = Static::constant(
        [] { return RegexUtil::createRegex(QStringLiteral("\\s*(.+)\\s*,\\s*(\\w+)\\s*"), true); });
    static QRegularExpression const& leadingArticle = Static::constant(
        [] { return RegexUtil::createRegex(QStringLiteral("\\s*(\\w+)\\s+(.+)\\s*"), true); });
    static QRegularExpression const& commaWords = Static::constant(
        [] { return RegexUtil::createRegex(QStringLiteral("\\s*(\\w+)\\s*,\\s*(\\w+)\\s*"), true); });
    return rule == 1 ? commaArticle : rule == 2 ? leadingArticle : commaWords;
}

// The match of a pattern made around the escaped text, case-insensitive, over the whole subject.
QRegularExpressionMatch matchAround(QString const& pattern, QString const& text, QString const& subject)
{
    // Escaping makes characters such as the dots in "A.B." match literally.
    QRegularExpression const expression = RegexUtil::createRegex(
        pattern.arg(QRegularExpression::escape(text)), Qt::CaseInsensitive, RegexUtil::RegularExpression, true);
    return expression.match(subject);
}

} // namespace

IdArtistName::IdArtistName(QString const& name)
{
    setName(name);
}

// "Lanterns, The" and "The Lanterns" both give "The" and "Lanterns", differing in commaForm.
// "Smith, Anna" fails the article tests and is split by the third pattern, while "Anna Smith"
// stays whole in fixedPart. Each way out sets all three fields, so nothing of an earlier name
// remains.
void IdArtistName::setName(QString const& name)
{
    // Every pattern needs three characters, and the first and the last a comma: most names are
    // read without them.
    bool const comma = name.size() >= 3 && name.contains(QLatin1Char(','));
    QRegularExpressionMatch match;
    if (comma) {
        match = namePattern(1).match(name);
        if (match.hasMatch() && IdStringHandler::isArticle(match.captured(2))) {
            commaForm = true;
            floatingPart = match.captured(2);
            // The greedy group also takes spaces before the comma, hence the trimming.
            fixedPart = match.captured(1).trimmed();
            return;
        }
    }
    if (name.size() >= 3) {
        match = namePattern(2).match(name);
        if (match.hasMatch() && IdStringHandler::isArticle(match.captured(1))) {
            commaForm = false;
            floatingPart = match.captured(1);
            fixedPart = match.captured(2).trimmed();
            return;
        }
    }
    if (comma) {
        match = namePattern(3).match(name);
        if (match.hasMatch()) {
            commaForm = true;
            floatingPart = match.captured(2);
            fixedPart = match.captured(1);
            return;
        }
    }
    commaForm = false;
    floatingPart.clear();
    fixedPart = name;
}

QString IdArtistName::name(bool inverted) const
{
    if (floatingPart.isEmpty())
        return fixedPart;
    // Both parts go into one arg() call, so a "%1" or "%2" inside a name is not replaced.
    return inverted ? QStringLiteral("%1, %2").arg(fixedPart, floatingPart)
                    : QStringLiteral("%1 %2").arg(floatingPart, fixedPart);
}

QString IdArtistName::indexName() const
{
    // "The Lanterns" compares equal to "Lanterns". A first name is kept and put in front, so
    // "Smith, Anna" and "Anna Smith" share a key.
    QString const floating = IdStringHandler::isArticle(floatingPart) ? QString() : floatingPart;
    return StringUtil::indexString(floating + fixedPart);
}

void IdArtistName::setFloatingPart(QString const& text)
{
    if (text == floatingPart)
        return;
    // Blank text clears the floating part and leaves the rest alone.
    if (!floatingPart.isEmpty() || text.trimmed().isEmpty()) {
        floatingPart = text.trimmed();
        return;
    }
    // Given "anna", the whole name "Anna Smith" becomes "Anna" and "Smith", keeping the name's own
    // capitals. The second pattern finds "Anna" at the end of "Smith Jr, Anna".
    QRegularExpressionMatch match = matchAround(QStringLiteral("\\s*(%1)\\s+(.+)\\s*"), text, fixedPart);
    if (match.hasMatch()) {
        commaForm = false;
        floatingPart = match.captured(1);
        fixedPart = match.captured(2).trimmed();
        return;
    }
    match = matchAround(QStringLiteral("\\s*(.+)\\s*,\\s*(%1)\\s*"), text, fixedPart);
    if (match.hasMatch()) {
        commaForm = true;
        floatingPart = match.captured(2);
        fixedPart = match.captured(1).trimmed();
        return;
    }
    // Text not found in the name is added to it: "Anna" set on "Smith" reads "Anna Smith".
    floatingPart = text.trimmed();
}

void IdArtistName::setFixedPart(QString const& text)
{
    if (text == fixedPart)
        return;
    // An equal key means that only the spelling changed, so the name is replaced without being
    // split.
    if (!floatingPart.isEmpty() || StringUtil::indexString(text) == StringUtil::indexString(fixedPart)) {
        fixedPart = text.trimmed();
        return;
    }
    // Given "Smith", the whole name "Anna Maria Smith" leaves "Anna Maria" as the floating part.
    QRegularExpressionMatch match = matchAround(QStringLiteral("\\s*(.+)\\s+(%1)\\s*"), text, fixedPart);
    if (match.hasMatch()) {
        commaForm = false;
        floatingPart = match.captured(1).trimmed();
        fixedPart = match.captured(2);
        return;
    }
    match = matchAround(QStringLiteral("\\s*(%1)\\s*,\\s*(.+)\\s*"), text, fixedPart);
    if (match.hasMatch()) {
        commaForm = true;
        floatingPart = match.captured(2).trimmed();
        fixedPart = match.captured(1);
        return;
    }
    fixedPart = text.trimmed();
}

IdArtistName IdArtistName::fromVariant(QVariant const& value)
{
    return value.canConvert<IdArtistName>() ? value.value<IdArtistName>() : IdArtistName();
}
