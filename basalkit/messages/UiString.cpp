#include "basalkit/messages/UiString.h"

#include "basalkit/text/StringUtil.h"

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
    if (StringUtil::argCount(_text) > 0)
        _text = _text.arg(value, fieldWidth, base, QLatin1Char('0'));
    return *this;
}

QString UiString::toString(bool capitalize) const
{
    if (!capitalize || _text.isEmpty())
        return _text;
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
    return UiString(_text + other._text);
}

UiString operator+(char const* utf8, UiString const& text)
{
    return UiString(QString::fromUtf8(utf8) + text._text);
}

QString UiString::message(unsigned int id, QList<QVariant> const& arguments)
{
    UiString text(id);
    int const count = qMin(StringUtil::argCount(text.toString(true)), arguments.size());
    for (int i = 0; i < count; ++i)
        text.arg(arguments.at(i).toString());
    return text.toString(true);
}
