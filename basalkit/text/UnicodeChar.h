#pragma once

#include <QtCore/QString>

// One Unicode code point. Values run from 0 to 0x10FFFF; a value in 0xD800..0xDFFF stands for an
// unpaired surrogate that a string held. Ordered by the code point, so it serves as a map key.
class UnicodeChar
{
public:
    constexpr UnicodeChar(unsigned int code = 0) noexcept
        : _code(code)
    {
    }

    constexpr unsigned int unicode() const noexcept { return _code; }

    // The code point as one UTF-16 unit below 0x10000, otherwise as a surrogate pair.
    QString toString() const;
    void appendTo(QString& text) const;

    // U+0009..U+000D and the categories Zs, Zl and Zp (not U+0085, whose category is Cc).
    bool isSpace() const;
    // The 24 apostrophe-like characters that the tokeniser folds into U+0027.
    bool isApostrophe() const;

    static constexpr bool isHighSurrogate(unsigned int unit) noexcept { return (unit & 0xFC00) == 0xD800; }
    static constexpr bool isLowSurrogate(unsigned int unit) noexcept { return (unit & 0xFC00) == 0xDC00; }
    static constexpr unsigned int fromSurrogates(unsigned int high, unsigned int low) noexcept
    {
        return (high << 10) + low - 0x35FDC00;
    }

    friend constexpr bool operator==(UnicodeChar a, UnicodeChar b) noexcept { return a._code == b._code; }
    friend constexpr bool operator!=(UnicodeChar a, UnicodeChar b) noexcept { return a._code != b._code; }
    friend constexpr bool operator<(UnicodeChar a, UnicodeChar b) noexcept { return a._code < b._code; }
    friend constexpr bool operator<=(UnicodeChar a, UnicodeChar b) noexcept { return a._code <= b._code; }
    friend constexpr bool operator>(UnicodeChar a, UnicodeChar b) noexcept { return a._code > b._code; }
    friend constexpr bool operator>=(UnicodeChar a, UnicodeChar b) noexcept { return a._code >= b._code; }

private:
    unsigned int _code;
};

inline uint qHash(UnicodeChar c, uint seed = 0) noexcept
{
    return ::qHash(c.unicode(), seed);
}

Q_DECLARE_TYPEINFO(UnicodeChar, Q_PRIMITIVE_TYPE);
