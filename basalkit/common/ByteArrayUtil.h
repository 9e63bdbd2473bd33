#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Base64 texts of byte arrays.
class ByteArrayUtil
{
public:
    ByteArrayUtil() = delete;

    // Standard Base64, with '+' and '/' and padded with '='.
    static QString toBase64(QByteArray const& bytes);
    // Lenient decoding: the URL-safe letters '-' and '_' and a percent-encoded '=' ("%3D") are
    // understood, a missing padding is accepted and every other character outside the alphabet is
    // skipped. Never fails.
    static QByteArray fromBase64(QString const& text);
    // The same for a text given as its bytes, each byte one character (ASCII).
    static QByteArray fromBase64(QByteArray const& text);
};
