/*
 * Hands out paths by trying the plain target and then numbered variants until one is free. take
 * drives the loop: isFree tests a path against the keys taken so far and the disk, candidate
 * builds the next one, and the winner's key is stored, so one object must serve the whole run.
 */
#include "app/tools/ConflictFreeNaming.h"

#include "basalkit/io/FileSystem.h"

#include <QtCore/QFileInfo>

ConflictFreeNaming::ConflictFreeNaming()
    : _caseSensitivity(FileSystem::caseSensitivity())
{
}

QString ConflictFreeNaming::key(QString const& path) const
{
    return _caseSensitivity == Qt::CaseSensitive ? path : path.toLower();
}

QString ConflictFreeNaming::candidate(QString const& target, int k)
{
    if (k <= 1)
        return target;
    int const slash = target.lastIndexOf(QLatin1Char('/'));
    QString const folder = target.left(slash + 1);
    QString const name = target.mid(slash + 1);
    int const dot = name.lastIndexOf(QLatin1Char('.'));
    // A name that only starts with a dot (".hidden") has no suffix.
    if (dot <= 0)
        return folder + name + QStringLiteral(" (%1)").arg(k);
    // The number goes before the last dot only: "/a/b.tar.gz" with k = 2 gives "/a/b.tar (2).gz".
    return folder + name.left(dot) + QStringLiteral(" (%1)").arg(k) + name.mid(dot);
}

bool ConflictFreeNaming::isFree(QString const& candidate, QString const& ownPath) const
{
    // This comes before the test of the own path: a file loses even its current path once an
    // earlier file of the run took it.
    if (_usedKeys.contains(key(candidate)))
        return false;
    QString const clean = FileSystem::cleanPath(candidate);
    if (!QFileInfo::exists(clean))
        return true;
    return !ownPath.isEmpty() && QString::compare(FileSystem::cleanPath(ownPath), clean, _caseSensitivity) == 0;
}

QString ConflictFreeNaming::take(QString const& target, QString const& ownPath, bool* renumbered)
{
    int k = 1;
    QString path = target;
    while (!isFree(path, ownPath))
        path = candidate(target, ++k);
    _usedKeys.insert(key(path));
    if (renumbered)
        *renumbered = k > 1;
    return path;
}
