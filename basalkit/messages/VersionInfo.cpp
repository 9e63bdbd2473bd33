/*
 * Converts version numbers from and to dotted text.
 */
#include "basalkit/messages/VersionInfo.h"

#include <QtCore/QStringList>

VersionInfo::VersionInfo(QString const& text)
    : VersionInfo()
{
    // The delegated constructor has already zeroed all fields, so "2.5" gives 2, 5 and 0.
    QStringList const parts = text.split(QLatin1Char('.'));
    int* const fields[] = {&_major, &_minor, &_patch};
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        *fields[i] = parts.at(i).toInt(nullptr, 10);
}

QString VersionInfo::toString() const
{
    return QStringLiteral("%1.%2.%3").arg(_major).arg(_minor).arg(_patch);
}
