#pragma once

#include "basalkit/text/TextCodec.h"

// The Unicode transformation formats: every code point is encodable, and the byte order of
// UTF-16 and UTF-32 can be told from the bytes.
class UtfTextCodec : public TextCodec
{
public:
    // From a byte-order mark, else from which order decodes at all, else from statistics of the
    // two readings: text has code points close to each other (a small variance) and few trailing
    // zero bits, while the wrong order spreads them and moves the zero bytes to the bottom.
    // Undetermined for UTF-8.
    std::pair<bool, QSysInfo::Endian> byteOrder(QByteArray const& bytes) const override;
    bool canEncodeCharacter(UnicodeChar c) const override;
    int encodableRun(QChar const*, int count) const override { return count; }

protected:
    constexpr UtfTextCodec() = default;
};
