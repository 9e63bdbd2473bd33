#include "basalkit/text/TextCodec.h"

#include "basalkit/messages/Exception.h"
#include "basalkit/text/AsciiTextCodec.h"
#include "basalkit/text/Cp1252TextCodec.h"
#include "basalkit/text/Latin1TextCodec.h"
#include "basalkit/text/StringIterator.h"
#include "basalkit/text/TextCodecAdapter.h"
#include "basalkit/text/Utf16TextCodec.h"
#include "basalkit/text/Utf32TextCodec.h"
#include "basalkit/text/Utf8TextCodec.h"

#include <QtCore/QChar>
#include <QtCore/QList>
#include <QtCore/QVariant>
#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The stateless codecs are constant-initialised, so they exist before any dynamic initialiser of
// the program runs and whatever order the units are initialised in.
constexpr AsciiTextCodec asciiCodec{};
constexpr Cp1252TextCodec cp1252Codec{};
constexpr Latin1TextCodec latin1Codec{};
constexpr Utf8TextCodec utf8Codec{};
constexpr Utf16TextCodec utf16Codec{};
constexpr Utf16BeTextCodec utf16BeCodec{};
constexpr Utf16LeTextCodec utf16LeCodec{};
constexpr Utf32BeTextCodec utf32BeCodec{};
constexpr Utf32LeTextCodec utf32LeCodec{};

// The locale's codec. A UTF-8 locale (the usual one on Linux) says nothing about the bytes that
// are not UTF-8, so the codec of a Western Windows system stands in for it then.
QTextCodec* localeCodec()
{
    QTextCodec* codec = QTextCodec::codecForLocale();
    if (codec == nullptr || codec->mibEnum() == 106) {
        if (QTextCodec* windows = QTextCodec::codecForName("windows-1252"))
            return windows;
        return QTextCodec::codecForMib(4); // ISO 8859-1, always built in
    }
    return codec;
}

} // namespace

TextCodec const* const TextCodec::defaultCodec = new TextCodecAdapter(localeCodec());
TextCodec const* const TextCodec::ascii = &asciiCodec;
TextCodec const* const TextCodec::cp1252 = &cp1252Codec;
TextCodec const* const TextCodec::latin1 = &latin1Codec;
TextCodec const* const TextCodec::utf8 = &utf8Codec;
TextCodec const* const TextCodec::utf16 = &utf16Codec;
TextCodec const* const TextCodec::utf16Be = &utf16BeCodec;
TextCodec const* const TextCodec::utf16Le = &utf16LeCodec;
TextCodec const* const TextCodec::utf32Be = &utf32BeCodec;
TextCodec const* const TextCodec::utf32Le = &utf32LeCodec;

QByteArray TextCodec::bom() const
{
    return QByteArray();
}

std::pair<bool, QSysInfo::Endian> TextCodec::byteOrder(QByteArray const&) const
{
    return {true, QSysInfo::BigEndian};
}

int TextCodec::encodeRun(QChar const*, int, EncoderData&) const
{
    return 0;
}

int TextCodec::encodableRun(QChar const*, int) const
{
    return 0;
}

int TextCodec::narrowRun(QChar const* units, int count, uint limit)
{
    // Four units at a time where the limit is a power of two: none of them has a bit at or above it.
    int taken = 0;
    if (limit == 0x80 || limit == 0x100) {
        quint64 const unitMask = quint64(0xFFFF) & ~quint64(limit - 1);
        quint64 const mask = unitMask | unitMask << 16 | unitMask << 32 | unitMask << 48;
        for (; taken + 4 <= count; taken += 4) {
            quint64 four;
            std::memcpy(&four, units + taken, sizeof four);
            if (four & mask)
                break;
        }
    }
    while (taken < count && units[taken].unicode() < limit)
        ++taken;
    return taken;
}

int TextCodec::encodeNarrowRun(QChar const* units, int count, uint limit, EncoderData& data)
{
    int const taken = narrowRun(units, std::min(count, std::max(data.remainingBytes, 0)), limit);
    if (taken == 0)
        return 0;
    int const start = data.output.size();
    data.output.resize(start + taken);
    narrow(units, taken, data.output.data() + start);
    data.remainingBytes -= taken;
    return taken;
}

void TextCodec::narrow(QChar const* units, int count, char* out)
{
    for (int i = 0; i < count; ++i)
        out[i] = char(units[i].unicode());
}

QByteArray TextCodec::encode_E(QString const& text, int minBytes, int maxBytes, bool withBom, bool terminated,
                               ErrorHandling errorHandling) const
{
    if (minBytes != -1 && maxBytes >= 0)
        minBytes = std::min(minBytes, maxBytes);
    QByteArray const mark = withBom ? bom() : QByteArray();
    int const markSize = mark.size();
    int const terminatorSize = terminated ? codeUnitSize() : 0;

    int budget;
    if (maxBytes >= 0) {
        if (qint64(markSize) + terminatorSize > maxBytes)
            return QByteArray(maxBytes, '\0');
        budget = maxBytes - markSize - terminatorSize;
    } else {
        budget = INT_MAX - markSize - terminatorSize;
    }

    EncoderData data;
    data.remainingBytes = budget;
    qint64 reserve = 2 * qint64(text.size()) * codeUnitSize() + markSize + terminatorSize;
    if (maxBytes >= 0)
        reserve = std::min<qint64>(reserve, maxBytes);
    data.output.reserve(int(std::min<qint64>(reserve, INT_MAX / 2)));
    data.output.append(mark);

    // Runs of plain characters in one step, the others (surrogate pairs, what the run leaves) one
    // at a time.
    QChar const* const units = text.constData();
    StringIterator it(text);
    int const length = text.size();
    int position = 0;
    while (position < length) {
        if (data.remainingBytes <= 0)
            break;
        if (int const taken = encodeRun(units + position, length - position, data)) {
            position += taken;
            continue;
        }
        it.setPosition(position);
        UnicodeChar const c = it.next();
        position = it.position();
        if (!encodeCharacter(c, data) && errorHandling == ThrowException)
            throw Exception(0x647bc7b0, {text, name()});
    }

    if (terminated)
        data.output.append(terminatorSize, '\0');
    if (minBytes != -1 && data.output.size() < minBytes)
        data.output.append(minBytes - data.output.size(), '\0');
    return data.output;
}

QString TextCodec::decode_E(QByteArray const& bytes, int maxBytes, bool stopAtNull, ErrorHandling errorHandling) const
{
    // A negative budget other than -1 is read as "all the bytes" too, rather than as a size.
    QByteArray const input =
        maxBytes >= 0 && bytes.size() > maxBytes ? QByteArray::fromRawData(bytes.constData(), maxBytes) : bytes;
    QString result;
    int const size = input.size();
    if (size == 0)
        return result;
    result.reserve(size / codeUnitSize());

    DecoderData data(input);
    bool const asciiAsIs = decodesAsciiAsIs();
    char const* const raw = input.constData();
    while (data.position < size) {
        if (asciiAsIs) {
            // A run of ASCII bytes (stopping before a zero that ends the text) in one step.
            int end = data.position;
            while (end < size && uchar(raw[end]) < 0x80 && (raw[end] != 0 || !stopAtNull))
                ++end;
            if (end > data.position) {
                result.append(QLatin1String(raw + data.position, end - data.position));
                data.position = end;
                continue;
            }
        }
        if (!decodeCharacter(data)) {
            if (errorHandling == ThrowException)
                throw Exception(0x8b11183f, {bytes, name()});
            continue;
        }
        uint const c = data.character.unicode();
        if (c == 0 && stopAtNull)
            break;
        if (c == 0xFEFF && result.isEmpty())
            continue;
        if (c < 0x10000) {
            result.append(QChar(ushort(c)));
        } else {
            result.append(QChar(QChar::highSurrogate(c)));
            result.append(QChar(QChar::lowSurrogate(c)));
        }
    }
    return result;
}

bool TextCodec::canEncodeString(QString const& text) const
{
    QChar const* const units = text.constData();
    StringIterator it(text);
    int const length = text.size();
    int position = 0;
    while (position < length) {
        position += encodableRun(units + position, length - position);
        if (position >= length)
            break;
        it.setPosition(position);
        if (!canEncodeCharacter(it.next()))
            return false;
        position = it.position();
    }
    return true;
}

bool TextCodec::canDecodeString(QByteArray const& bytes) const
{
    int const size = bytes.size();
    if (size % codeUnitSize() != 0)
        return false;
    DecoderData data(bytes);
    while (data.position < size) {
        if (!decodeCharacter(data))
            return false;
    }
    return true;
}

TextCodec const* TextCodec::likelyCodecOfData(QByteArray const& bytes)
{
    if (bytes.isEmpty())
        return utf8;
    // Plain ASCII without the lowest control bytes, as nearly every tag value is, is the same
    // answer as below without decoding it seven times: no UTF-32 unit of such bytes is below
    // 0x110000, no UTF-16 unit is of a Latin script (each is 0x0303 or more), so UTF-8 is taken.
    if (std::all_of(bytes.constBegin(), bytes.constEnd(),
                    [](char c) { return uchar(c) >= 0x03 && uchar(c) < 0x80; }))
        return utf8;

    TextCodec const* const order[] = {utf32Be, utf32Le, utf16Be, utf16Le, utf8, latin1, cp1252};
    TextCodec const* candidates[std::size(order)];
    int candidateCount = 0;
    for (TextCodec const* codec : order) {
        if (codec->canDecodeString(bytes))
            candidates[candidateCount++] = codec;
    }
    if (candidateCount == 0)
        return defaultCodec;
    if (candidateCount == 1)
        return candidates[0];
    auto const isCandidate = [&](TextCodec const* codec) {
        return std::find(candidates, candidates + candidateCount, codec) != candidates + candidateCount;
    };

    // A byte-order mark.
    for (int i = 0; i < candidateCount; ++i) {
        QByteArray const mark = candidates[i]->bom();
        if (!mark.isEmpty() && bytes.startsWith(mark))
            return candidates[i];
    }

    // Wide text of Latin scripts only.
    for (TextCodec const* codec : {utf32Be, utf32Le, utf16Be, utf16Le}) {
        if (!isCandidate(codec))
            continue;
        bool latin = true;
        codec->forEachDecodedCodePoint(bytes, [&latin](uint c) { latin = latin && c <= 0x2AF; });
        if (latin)
            return codec;
    }

    // Decodable UTF-32 has a zero top byte in every unit, which ordinary text seldom has.
    for (TextCodec const* codec : {utf32Be, utf32Le}) {
        if (isCandidate(codec))
            return codec;
    }

    if (isCandidate(utf8))
        return utf8;

    // A single-byte text is almost all printable characters.
    TextCodec const* choice = nullptr;
    qint64 choicePrintable = 0;
    for (TextCodec const* codec : {latin1, cp1252}) {
        if (!isCandidate(codec))
            continue;
        qint64 printable = 0;
        codec->forEachDecodedCodePoint(bytes, [&printable](uint c) {
            QChar::Category const category = QChar::category(c);
            if (category != QChar::Other_Control && category != QChar::Other_NotAssigned)
                ++printable;
        });
        if (100 * printable >= 95 * qint64(bytes.size()) && (choice == nullptr || printable > choicePrintable)) {
            choice = codec;
            choicePrintable = printable;
        }
    }
    if (choice != nullptr)
        return choice;

    if (isCandidate(utf16Be) || isCandidate(utf16Le)) {
        auto const [undetermined, endian] = utf16->byteOrder(bytes);
        if (!undetermined) {
            TextCodec const* codec = endian == QSysInfo::BigEndian ? utf16Be : utf16Le;
            if (isCandidate(codec))
                return codec;
        }
    }
    return defaultCodec;
}
