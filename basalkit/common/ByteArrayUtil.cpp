#include "basalkit/common/ByteArrayUtil.h"

QString ByteArrayUtil::toBase64(QByteArray const& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray ByteArrayUtil::fromBase64(QString const& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('-', '+');
    bytes.replace('_', '/');
    bytes.replace("%3d", "=");
    bytes.replace("%3D", "=");
    return QByteArray::fromBase64(bytes);
}
