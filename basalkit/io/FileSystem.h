#pragma once

#include "basalkit/text/UnicodeChar.h"

#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Paths and file system operations. Paths are '/'-separated strings; native separators appear
// only in texts for the user. The path functions never fail; the functions ending in _E report
// failures by throwing Exception.
class FileSystem
{
public:
    FileSystem() = delete;

    // Path algebra (no file system access).
    static QString toSlashSeparators(QString path);
    static QString slashPath(QString const& path);
    static QString unslashPath(QString const& path);
    static QString cleanPath(QString const& path);
    static QString joinPath(QString const& a, QString const& b);
    static bool isRoot(QString const& path);
    static bool isAbsolute(QString const& path);
    static QString parentDirName(QString const& path);
    static QString fileSuffix(QString const& path);
    static QString fileCompleteBasePath(QString const& path);
    static QList<UnicodeChar> const& invalidCharacters();
    static UnicodeChar nativeSeparator();
    static QString validateName(QString const& name);
    static QString validatePath(QString const& path);

    // Questions to the file system; none of them fails.
    static bool exists(QString const& path);
    static bool isDir(QString const& path);
    static QString absolutePath(QString const& path);
    static QString relativePath(QString const& base, QString const& path);
    static QString rootPath(QString const& path);
    static QString parentDirPath(QString const& path);
    static QString fileOrDirName(QString const& path);
};
