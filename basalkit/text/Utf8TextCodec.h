#pragma once

#include "basalkit/text/UtfTextCodec.h"

// UTF-8. Decoding is lenient on purpose: overlong forms and encoded surrogates give their values.
class Utf8TextCodec : public UtfTextCodec
{
public:
    constexpr Utf8TextCodec() = default;

    bool encodeCharacter(UnicodeChar c, EncoderData& data) const override;
    bool decodeCharacter(DecoderData& data) const override;
    bool decodesAsciiAsIs() const override { return true; }
    QString name() const override;
    QByteArray bom() const override;
    int codeUnitSize() const override;
    // Every code unit that is no surrogate.
    int encodeRun(QChar const* units, int count, EncoderData& data) const override;
};
