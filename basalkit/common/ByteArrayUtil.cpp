#include "basalkit/common/ByteArrayUtil.h"

QString ByteArrayUtil::toBase64(QByteArray const& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray ByteArrayUtil::fromBase64(QString const& text)
{
    if (!text.contains(QLatin1Char('%'))) {
        // The common case in one pass, decoded as the general path below decodes it: both
        // alphabets at once, and every character outside them (padding too) skipped.
        QByteArray bytes(text.size() * 3 / 4 + 1, Qt::Uninitialized);
        char* out = bytes.data();
        quint32 bits = 0;
        int bitCount = 0;
        static signed char const* const values = [] {
            static signed char table[128];
            for (int i = 0; i < 128; ++i)
                table[i] = -1;
            for (int i = 0; i < 26; ++i) {
                table['A' + i] = char(i);
                table['a' + i] = char(26 + i);
            }
            for (int i = 0; i < 10; ++i)
                table['0' + i] = char(52 + i);
            table[int('+')] = table[int('-')] = 62;
            table[int('/')] = table[int('_')] = 63;
            return table;
        }();
        ushort const* const units = text.utf16();
        int const length = text.size();
        for (int i = 0; i < length; ++i) {
            ushort const u = units[i];
            int const value = u < 128 ? values[u] : -1;
            if (value < 0)
                continue;
            bits = (bits << 6) | quint32(value);
            bitCount += 6;
            if (bitCount >= 8) {
                bitCount -= 8;
                *out++ = char(bits >> bitCount);
                bits &= (1u << bitCount) - 1;
            }
        }
        bytes.truncate(int(out - bytes.constData()));
        return bytes;
    }
    QByteArray bytes = text.toUtf8();
    bytes.replace('-', '+');
    bytes.replace('_', '/');
    bytes.replace("%3d", "=");
    bytes.replace("%3D", "=");
    return QByteArray::fromBase64(bytes);
}
