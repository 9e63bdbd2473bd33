#pragma once

#include "basalkit/text/TextCodec.h"

// A TextCodec over one of Qt's codecs, fed one character (encoding) or one byte (decoding) at a
// time so that the budgets and error handling of TextCodec apply to it as to the others.
class TextCodecAdapter : public TextCodec
{
public:
    // The codec is not owned: Qt keeps its codecs until the process ends.
    explicit TextCodecAdapter(QTextCodec* codec) : _codec(codec) {}

    bool encodeCharacter(UnicodeChar c, EncoderData& data) const override;
    bool decodeCharacter(DecoderData& data) const override;
    QString name() const override;
    // The mark that the wrapped codec writes in front of a text, or nothing.
    QByteArray bom() const override;
    // The bytes of U+0000, at least 1.
    int codeUnitSize() const override;
    bool canEncodeCharacter(UnicodeChar c) const override;

private:
    QTextCodec* _codec;
};
