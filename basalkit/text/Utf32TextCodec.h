#pragma once

#include "basalkit/text/UtfTextCodec.h"

// UTF-32 in the byte order of the data, little-endian when it does not tell. Decoding accepts
// surrogate values; only values of 0x110000 and above are invalid.
class Utf32TextCodec : public UtfTextCodec
{
public:
    constexpr Utf32TextCodec() = default;

    bool encodeCharacter(UnicodeChar c, EncoderData& data) const override;
    bool decodeCharacter(DecoderData& data) const override;
    QString name() const override;
    QByteArray bom() const override;
    int codeUnitSize() const override;
};

class Utf32BeTextCodec : public Utf32TextCodec
{
public:
    constexpr Utf32BeTextCodec() = default;

    QString name() const override;
    QByteArray bom() const override;
    std::pair<bool, QSysInfo::Endian> byteOrder(QByteArray const& bytes) const override;
};

class Utf32LeTextCodec : public Utf32TextCodec
{
public:
    constexpr Utf32LeTextCodec() = default;

    QString name() const override;
    QByteArray bom() const override;
    std::pair<bool, QSysInfo::Endian> byteOrder(QByteArray const& bytes) const override;
};
