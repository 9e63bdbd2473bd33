#pragma once

#include "basalkit/text/UtfTextCodec.h"

// UTF-16 in the byte order of the data: from its byte-order mark or its statistics, little-endian
// when these do not tell. Encodes little-endian.
class Utf16TextCodec : public UtfTextCodec
{
public:
    constexpr Utf16TextCodec() = default;

    bool encodeCharacter(UnicodeChar c, EncoderData& data) const override;
    bool decodeCharacter(DecoderData& data) const override;
    QString name() const override;
    QByteArray bom() const override;
    int codeUnitSize() const override;
    // Every code unit that is no surrogate.
    int encodeRun(QChar const* units, int count, EncoderData& data) const override;
};

class Utf16BeTextCodec : public Utf16TextCodec
{
public:
    constexpr Utf16BeTextCodec() = default;

    QString name() const override;
    QByteArray bom() const override;
    std::pair<bool, QSysInfo::Endian> byteOrder(QByteArray const& bytes) const override;
};

class Utf16LeTextCodec : public Utf16TextCodec
{
public:
    constexpr Utf16LeTextCodec() = default;

    QString name() const override;
    QByteArray bom() const override;
    std::pair<bool, QSysInfo::Endian> byteOrder(QByteArray const& bytes) const override;
};
