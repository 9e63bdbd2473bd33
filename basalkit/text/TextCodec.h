#pragma once

#include "basalkit/text/UnicodeChar.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QSysInfo>
#include <QtCore/QTextCodec>
#include <utility>

// The root of the program's own text codecs. A codec converts one code point at a time, and may
// take runs of plain characters in one step; the whole-text operations on top of it handle byte
// budgets, byte-order marks, terminators, zero filling and errors. Codec objects are the process-wide instances below, stateless, shared by
// all threads and never deleted; every run keeps its state in an EncoderData or DecoderData.
class TextCodec
{
public:
    // ThrowException makes encode_E and decode_E throw on an unencodable character or on
    // invalid input; every other value drops the offending character or bytes.
    enum ErrorHandling
    {
        DropInvalid = 0,
        ThrowException = 3,
    };

    // The state of one decoding run.
    struct DecoderData
    {
        explicit DecoderData(QByteArray const& bytes) : input(bytes) {}

        QByteArray const& input;
        int position = 0;
        bool byteOrderPending = true;
        QSysInfo::Endian endian = QSysInfo::BigEndian;
        QTextCodec::ConverterState converterState;
        UnicodeChar character = UnicodeChar(0);
    };

    // The state of one encoding run. Wrapped Qt codecs must not write a byte-order mark of their
    // own, hence IgnoreHeader.
    struct EncoderData
    {
        QByteArray output;
        int remainingBytes = 0;
        bool byteOrderPending = true;
        QSysInfo::Endian endian = QSysInfo::BigEndian;
        QTextCodec::ConverterState converterState{QTextCodec::IgnoreHeader};
    };

    // Appends the bytes of c and subtracts their count from remainingBytes. When the budget is too
    // small, writes nothing but still subtracts (the budget then drops below 0, ending the run).
    // Returns false, writing nothing and keeping the budget, only when c cannot be encoded.
    virtual bool encodeCharacter(UnicodeChar c, EncoderData& data) const = 0;
    // Reads one character at position into character and moves past it. On invalid or incomplete
    // input returns false with the position past the bytes to skip; the position always moves.
    virtual bool decodeCharacter(DecoderData& data) const = 0;
    virtual QString name() const = 0;
    virtual QByteArray bom() const;
    virtual int codeUnitSize() const = 0;
    // (undetermined, order); the order means nothing while undetermined is true.
    virtual std::pair<bool, QSysInfo::Endian> byteOrder(QByteArray const& bytes) const;
    virtual bool canEncodeCharacter(UnicodeChar c) const = 0;
    // Encodes the run of code units at the start of units in one step, with the bytes and budget
    // that encodeCharacter would give each of them, and returns how many it took: it stops before
    // a surrogate, a unit it cannot encode or one that does not fit the budget, which are left to
    // encodeCharacter. The default takes none.
    virtual int encodeRun(QChar const* units, int count, EncoderData& data) const;
    // How many of the code units at the start of units canEncodeCharacter takes, each on its own;
    // it may stop earlier (at a surrogate, say). The default counts none.
    virtual int encodableRun(QChar const* units, int count) const;
    // True when every byte below 0x80 decodes to the code point of the same value on its own, so
    // that decode_E may take runs of such bytes in one step.
    virtual bool decodesAsciiAsIs() const { return false; }

    // minBytes and maxBytes count the whole result, mark and terminator included. minBytes -1
    // means no minimum, a negative maxBytes no maximum.
    QByteArray encode_E(QString const& text, int minBytes, int maxBytes, bool withBom, bool terminated,
                        ErrorHandling errorHandling) const;
    // maxBytes -1 decodes all the bytes. Every U+FEFF before the first kept character is dropped.
    QString decode_E(QByteArray const& bytes, int maxBytes, bool stopAtNull, ErrorHandling errorHandling) const;
    bool canEncodeString(QString const& text) const;
    bool canDecodeString(QByteArray const& bytes) const;
    // The codec most likely meant for bytes that come without one; never null.
    static TextCodec const* likelyCodecOfData(QByteArray const& bytes);

    static TextCodec const* const defaultCodec;
    static TextCodec const* const ascii;
    static TextCodec const* const cp1252;
    static TextCodec const* const latin1;
    static TextCodec const* const utf8;
    static TextCodec const* const utf16;
    static TextCodec const* const utf16Be;
    static TextCodec const* const utf16Le;
    static TextCodec const* const utf32Be;
    static TextCodec const* const utf32Le;

protected:
    // encodeRun and encodableRun of a codec that writes every code point below limit (at most
    // 0x100) as the one byte of its value.
    static int encodeNarrowRun(QChar const* units, int count, uint limit, EncoderData& data);
    static int narrowRun(QChar const* units, int count, uint limit);
    // The low bytes of the units.
    static void narrow(QChar const* units, int count, char* out);

    constexpr TextCodec() = default;
    TextCodec(TextCodec const&) = delete;
    TextCodec& operator=(TextCodec const&) = delete;
    // Codec objects live until the process ends and are never deleted through this type.
    ~TextCodec() = default;

    // The byte order of a run, settled on the first call of a codec that has one: the codec's own
    // byteOrder() of the input (decoding) or of no bytes (encoding), little-endian if undetermined.
    QSysInfo::Endian settledOrder(bool& pending, QSysInfo::Endian& endian, QByteArray const& bytes) const
    {
        if (pending) {
            auto const [undetermined, order] = byteOrder(bytes);
            endian = undetermined ? QSysInfo::LittleEndian : order;
            pending = false;
        }
        return endian;
    }

private:
    friend class UtfTextCodec;

    // Calls f(code point) for every code point of the text that decode_E would give with dropping
    // error handling, without building the text.
    template <typename F>
    void forEachDecodedCodePoint(QByteArray const& bytes, F&& f) const;
};

template <typename F>
void TextCodec::forEachDecodedCodePoint(QByteArray const& bytes, F&& f) const
{
    DecoderData data(bytes);
    int const size = bytes.size();
    bool empty = true;
    // A surrogate value from the decoder joins a following low surrogate to one code point in the
    // decoded text, as it would when the text is walked.
    uint pendingHigh = 0;
    while (data.position < size) {
        if (!decodeCharacter(data))
            continue;
        uint c = data.character.unicode();
        if (empty && c == 0xFEFF)
            continue;
        empty = false;
        if (pendingHigh != 0) {
            if (c >= 0xDC00 && c <= 0xDFFF) {
                f(0x10000 + ((pendingHigh - 0xD800) << 10) + (c - 0xDC00));
                pendingHigh = 0;
                continue;
            }
            f(pendingHigh);
            pendingHigh = 0;
        }
        if (c >= 0xD800 && c <= 0xDBFF)
            pendingHigh = c;
        else
            f(c);
    }
    if (pendingHigh != 0)
        f(pendingHigh);
}
