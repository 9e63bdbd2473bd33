#pragma once

#include "basalkit/text/UnicodeChar.h"

#include <QtCore/QString>

// Walks a string code point by code point, in both directions. A high surrogate followed by a low
// surrogate is one code point; every other unit, an unpaired surrogate included, is one on its own.
// The caller compares position() with the length (or 0) before calling next()/peekNext() (or
// previous()): none of them checks the bounds.
class StringIterator
{
public:
    explicit StringIterator(QString const& text = QString(), int position = 0)
        : _text(text)
        , _position(position)
    {
    }

    QString const& text() const { return _text; }
    int position() const { return _position; }
    void setPosition(int position) { _position = position; }
    bool hasNext() const { return _position < _text.size(); }
    bool hasPrevious() const { return _position > 0; }

    UnicodeChar next()
    {
        int const size = _text.size();
        unsigned int const unit = _text.at(_position++).unicode();
        if (UnicodeChar::isHighSurrogate(unit) && _position < size) {
            unsigned int const low = _text.at(_position).unicode();
            if (UnicodeChar::isLowSurrogate(low)) {
                ++_position;
                return UnicodeChar::fromSurrogates(unit, low);
            }
        }
        return unit;
    }

    UnicodeChar peekNext() const
    {
        unsigned int const unit = _text.at(_position).unicode();
        if (UnicodeChar::isHighSurrogate(unit) && _position + 1 < _text.size()) {
            unsigned int const low = _text.at(_position + 1).unicode();
            if (UnicodeChar::isLowSurrogate(low))
                return UnicodeChar::fromSurrogates(unit, low);
        }
        return unit;
    }

    UnicodeChar previous()
    {
        unsigned int const unit = _text.at(--_position).unicode();
        if (UnicodeChar::isLowSurrogate(unit) && _position > 0) {
            unsigned int const high = _text.at(_position - 1).unicode();
            if (UnicodeChar::isHighSurrogate(high)) {
                --_position;
                return UnicodeChar::fromSurrogates(high, unit);
            }
        }
        return unit;
    }

    // Range-for support: dereference peeks, increment steps, positions decide (in)equality.
    UnicodeChar operator*() const { return peekNext(); }
    StringIterator& operator++()
    {
        next();
        return *this;
    }
    bool operator==(StringIterator const& other) const { return _position == other._position; }
    bool operator!=(StringIterator const& other) const { return _position != other._position; }

private:
    QString _text;
    int _position;
};

namespace Range {

// The code points of a string, for range-based for loops.
class UnicodeCharRange
{
public:
    explicit UnicodeCharRange(QString const& text)
        : _text(text)
    {
    }

    StringIterator begin() const { return StringIterator(_text, 0); }
    StringIterator end() const { return StringIterator(_text, _text.size()); }

private:
    QString _text;
};

} // namespace Range
