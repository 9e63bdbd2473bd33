/*
 * Builds the texts shown to the user and written to logs. A text starts as a template, taken from
 * the translation table by id or given literally; each arg() call then fills one placeholder in
 * place, and toString returns the result. The two message functions run that whole sequence, the
 * plain one on a template stripped of markup first. The number functions produce finished texts,
 * some with unit words from the same table.
 */
#include "basalkit/messages/UiString.h"

#include "basalkit/text/StringUtil.h"

#include <QtCore/QRegularExpression>

UiString::UiString(unsigned int id)
    : _text(_translations.value(id)._text)
{
}

UiString::UiString(QString const& text)
    : _text(text)
{
}

// QString::arg warns when the text has no placeholder left; a message with surplus arguments
// (a placeholder repeated, counted twice) is normal here, so such calls leave the text as it is.
UiString& UiString::arg(QString const& value, int fieldWidth, QChar const& fillChar)
{
    if (StringUtil::argCount(_text) > 0)
        _text = _text.arg(value, fieldWidth, fillChar);
    return *this;
}

UiString& UiString::arg(UiString const& value, int fieldWidth, QChar const& fillChar)
{
    return arg(value._text, fieldWidth, fillChar);
}

UiString& UiString::arg(qlonglong value, int fieldWidth, int base)
{
    // The fill character is '0', so the value 7 with field width 2 gives "07".
    if (StringUtil::argCount(_text) > 0)
        _text = _text.arg(value, fieldWidth, base, QLatin1Char('0'));
    return *this;
}

QString UiString::toString(bool capitalize) const
{
    if (!capitalize || _text.isEmpty())
        return _text;
    // Works on code points, not UTF-16 units, so a first character stored as a surrogate pair is
    // never split.
    uint const first = StringUtil::unicodeAt(_text, 0).unicode();
    if (QChar::category(first) == QChar::Letter_Uppercase)
        return _text;
    uint upper = QChar::toUpper(first);
    if (upper >= 0x110000)
        upper = QChar::ReplacementCharacter;
    if (upper == first)
        return _text;
    return UnicodeChar(upper).toString() + _text.mid(StringUtil::codeUnitIndex(_text, 1));
}

UiString UiString::operator+(char const* utf8) const
{
    return UiString(_text + QString::fromUtf8(utf8));
}

UiString UiString::operator+(UiString const& other) const
{
    // Placeholders keep their numbers: two joined templates that both contain "%1" get the same
    // argument there from one arg() call.
    return UiString(_text + other._text);
}

UiString operator+(char const* utf8, UiString const& text)
{
    return UiString(QString::fromUtf8(utf8) + text._text);
}

QString UiString::message(unsigned int id, QList<QVariant> const& arguments)
{
    UiString text(id);
    // The smaller count bounds the loop: surplus arguments are dropped, and placeholders without
    // an argument stay visible in the text.
    int const count = qMin(StringUtil::argCount(text.toString(true)), arguments.size());
    for (int i = 0; i < count; ++i)
        text.arg(arguments.at(i).toString());
    return text.toString(true);
}

QString UiString::plainMessage(unsigned int id, QList<QVariant> const& arguments)
{
    // Stripping first also lets toString capitalize the first visible letter; with a leading tag
    // it would meet "<" and change nothing.
    UiString text(plainText(UiString(id)._text));
    int const count = qMin(StringUtil::argCount(text.toString(true)), arguments.size());
    for (int i = 0; i < count; ++i)
        text.arg(arguments.at(i).toString());
    return text.toString(true);
}

QString UiString::plainText(QString const& richText)
{
    // Only the elements the message texts are written with count as markup; "<invalid>" is text.
    static QRegularExpression const link(
        QStringLiteral("<a\\s+[^>]*?href\\s*=\\s*(['\"])(.*?)\\1[^>]*>(.*?)</a\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static QRegularExpression const breaks(
        QStringLiteral("<br\\s*/?>|</?(p|ul|ol|li|div)(\\s[^>]*)?>"), QRegularExpression::CaseInsensitiveOption);
    static QRegularExpression const inline_(
        QStringLiteral("</?(b|i|u|em|strong|span|font|tt|code|nobr|big|small|sub|sup)(\\s[^>]*)?>|<img(\\s[^>]*)?/?>"),
        QRegularExpression::CaseInsensitiveOption);
    static QRegularExpression const spaces(QStringLiteral("[ \\t]{2,}"));
    // Without any "<" the text counts as plain, so even an entity such as "&amp;" stays undecoded.
    if (!richText.contains(QLatin1Char('<')))
        return richText;
    QString text = richText;
    bool marked = false;
    QString linked;
    // End of the previous link; the text between two links is copied from here. A link labelled
    // "Help" with the target "doc" becomes "Help (doc)".
    int last = 0;
    QRegularExpressionMatchIterator links = link.globalMatch(text);
    while (links.hasNext()) {
        QRegularExpressionMatch const match = links.next();
        marked = true;
        linked += text.mid(last, match.capturedStart() - last);
        QString const target = match.captured(2);
        QString const label = match.captured(3);
        linked += label;
        // A link inside the program (a page, "#..." or ".") says nothing in a file.
        if (!target.isEmpty() && target != label && !target.startsWith(QLatin1Char('#')) && target != QLatin1String("."))
            linked += QStringLiteral(" (%1)").arg(target);
        last = match.capturedEnd();
    }
    if (marked)
        text = linked + text.mid(last);
    // Block tags become a blank, so the words of neighbouring paragraphs don't run together.
    if (text.contains(breaks)) {
        marked = true;
        text.replace(breaks, QStringLiteral(" "));
    }
    // Inline tags vanish without a blank, since they may stand in the middle of a word.
    if (text.contains(inline_)) {
        marked = true;
        text.remove(inline_);
    }
    // A "<" was found but no known markup, so entities and repeated blanks are kept too.
    if (!marked)
        return richText;
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // Must stay the last entity: decoded earlier, "&amp;lt;" would turn into "&lt;" and then
    // wrongly into "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(spaces, QStringLiteral(" "));
    return text.trimmed();
}

// --- Number texts ----------------------------------------------------------------------------

UiString UiString::fromSize(long long size, bool binaryUnits)
{
    // The binary factor is 1/1024. The largest unit in which the value reaches 1 is chosen:
    // 1572864 bytes give k = 1536 and m = 1.5, shown with two decimals as MiB. The choice precedes
    // rounding, so 1048575 bytes still appear as 1024.0 KiB, with the locale's separators.
    double const factor = binaryUnits ? 0.0009765625 : 0.001;
    double const k = double(size) * factor;
    double const m = k * factor;
    double const g = m * factor;
    QString const format = QStringLiteral("%L1 %2");
    if (g >= 1.0)
        return UiString(format.arg(g, 0, 'f', 2).arg(binaryUnits ? QStringLiteral("GiB") : QStringLiteral("GB")));
    if (m >= 1.0)
        return UiString(format.arg(m, 0, 'f', 2).arg(binaryUnits ? QStringLiteral("MiB") : QStringLiteral("MB")));
    if (k >= 1.0)
        return UiString(format.arg(k, 0, 'f', 1).arg(binaryUnits ? QStringLiteral("KiB") : QStringLiteral("kB")));
    return UiString(format.arg(size).arg(UiString(0x2e30f410u).toString(false)));
}

UiString UiString::fromBitrate(int bitsPerSecond)
{
    // The prefix is joined directly to the translated unit: 1500000 gives 1.5 and "M" before the
    // unit, 128000 gives 128 and "k".
    double const k = bitsPerSecond / 1000.0;
    double const m = k / 1000.0;
    double const g = m / 1000.0;
    QString const unit = UiString(0xf162fed2u).toString(false);
    if (g >= 1.0)
        return UiString(QStringLiteral("%L1 G%2").arg(g, 0, 'f', 2).arg(unit));
    if (m >= 1.0)
        return UiString(QStringLiteral("%L1 M%2").arg(m, 0, 'f', 1).arg(unit));
    if (k >= 1.0)
        return UiString(QStringLiteral("%L1 k%2").arg(k, 0, 'f', 0).arg(unit));
    return UiString(QStringLiteral("%L1 %2").arg(bitsPerSecond).arg(unit));
}

UiString UiString::fromDuration(int ms, bool withMs)
{
    // Integer division drops the fraction of a second. 3725000 ms are 3725 s, hence 5 seconds, 62
    // % 60 = 2 minutes and 1 hour: "01:02:05".
    int const seconds = ms / 1000 % 60;
    int const minutes = ms / 1000 / 60 % 60;
    int const hours = ms / 1000 / 60 / 60;
    QChar const zero = QLatin1Char('0');
    QString text = ms < 3600000
        ? QStringLiteral("%1:%2").arg(minutes, 2, 10, zero).arg(seconds, 2, 10, zero)
        : QStringLiteral("%1:%2:%3").arg(hours, 2, 10, zero).arg(minutes, 2, 10, zero).arg(seconds, 2, 10, zero);
    if (withMs)
        text += QStringLiteral(" (%L1 ms)").arg(ms);
    return UiString(text);
}

UiString UiString::enumString(int n, QString const& separator)
{
    QString text;
    for (int i = 1; i <= n; ++i) {
        // The separator goes only between placeholders: n = 3 with ", " gives "%1, %2, %3", ready
        // to be filled through arg().
        if (i > 1)
            text += separator;
        text += QLatin1Char('%') + QString::number(i);
    }
    return UiString(text);
}
