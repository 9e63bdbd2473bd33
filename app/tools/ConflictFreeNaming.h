#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

// Gives the files of one run target paths that neither an earlier file of the run took nor an
// existing file occupies: the plain target first, then "name (2).suffix", "name (3).suffix" and
// so on. Keys are compared without case where the file system ignores case.
class ConflictFreeNaming
{
public:
    ConflictFreeNaming();

    // The first free candidate for the absolute target. ownPath is the file's current path: a
    // candidate that is the file itself counts as free (empty for copies, where it never does).
    // renumbered tells whether the plain target was taken.
    QString take(QString const& target, QString const& ownPath, bool* renumbered = nullptr);

    // The k-th candidate (k = 1 is the target): folder + "/" + base + " (k)" + "." + suffix, no
    // final dot when the name has no suffix.
    static QString candidate(QString const& target, int k);

private:
    QString key(QString const& path) const;
    bool isFree(QString const& candidate, QString const& ownPath) const;

    Qt::CaseSensitivity _caseSensitivity;
    QSet<QString> _usedKeys;
};
