#pragma once

#include "basalkit/text/UnicodeChar.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileDevice>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class ProgressObject;

// Paths and file system operations. Paths are '/'-separated strings; native separators appear
// only in texts for the user. The path functions never fail; the functions ending in _E report
// failures by throwing Exception.
class FileSystem
{
public:
    FileSystem() = delete;

    // Thrown with the path (native) where the file system refuses a name as too long.
    static constexpr unsigned int nameTooLongId = 0xf0ec2417;

    // Filters for listings.
    static inline QDir::Filters const allFilesFilter{QDir::Files | QDir::Hidden | QDir::System};
    static inline QDir::Filters const allDirsFilter{QDir::Dirs | QDir::Hidden | QDir::System
                                                    | QDir::NoDotAndDotDot};
    static inline QDir::Filters const regularFilesFilter{QDir::Files};
    static inline QDir::Filters const allEntriesFilter{QDir::Dirs | QDir::Files | QDir::Hidden
                                                       | QDir::System | QDir::NoDotAndDotDot};

    // Path algebra (no file system access).
    static QString toSlashSeparators(QString path);
    static QString slashPath(QString const& path);
    static QString unslashPath(QString const& path);
    // The path without empty, "." and "dir/.." parts and without a slash at the end (a root keeps
    // one); a drive letter in upper case. Names stay as they are, white space at their ends too.
    static QString cleanPath(QString const& path);
    // Whether cleanPath gives the path back as it stands: from the root, without an empty, "." or
    // ".." part, or a slash at the end.
    static bool isCleanAbsolutePath(QString const& path);
    static QString joinPath(QString const& a, QString const& b);
    static bool isRoot(QString const& path);
    static bool isAbsolute(QString const& path);
    static QString parentDirName(QString const& path);
    static QString fileSuffix(QString const& path);
    static QString fileCompleteBasePath(QString const& path);
    static QList<UnicodeChar> const& invalidCharacters();
    static UnicodeChar nativeSeparator();
    // The name without leading white space, without trailing white space and dots, and without
    // the invalid characters and those a name can hold that do not show (DEL, the zero-width
    // characters and the controls of the writing direction, which can make a name show another
    // suffix than it has); these are also trimmed at both ends.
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
    static bool isNetworkPath(QString const& path);
    // Probed once on the root folder, unless overridden (FileSystemCase).
    static Qt::CaseSensitivity caseSensitivity();

    // Operations.
    static void createDir_E(QString const& path);
    static QDateTime dateTime_E(QString const& path, QFileDevice::FileTime type);
    static void setDateTime_E(QString const& path, QFileDevice::FileTime type,
                              QDateTime const& time);
    static bool permission_E(QString const& path, QFileDevice::Permissions permissions);
    static void setPermissions_E(QString const& path, QFileDevice::Permissions permissions);
    static qint64 size_E(QString const& path);
    // The entries QDir::count() gives ("." and ".." included). With a limit of 0 or more the
    // counting stops at limit + 1, which is enough to tell whether a folder holds more. Names, when
    // given, gets the names counted but "." and "..", in the order of the listing.
    static int entryCount_E(QString const& path, int limit = -1, QStringList* names = nullptr);
    static bool isEmptyDir(QString const& path);
    static bool canBeRemoved_E(QString const& path);
    static QString canonicalPath_E(QString const& path);

    // Listings: names relative to dir ("sub/name" below it), or full paths. A recursive listing
    // enters every subfolder whatever the name filters, but never through a symbolic link.
    // With a progress object, cancelling it makes the result empty.
    static QStringList entryList_E(QString const& dir, QStringList const& nameFilters,
                                   QDir::Filters filters, QDir::SortFlags sort, bool recursive,
                                   bool fullPaths, ProgressObject* progress = nullptr);
    static QStringList entryList_E(QString const& dir, QDir::Filters filters, QDir::SortFlags sort,
                                   bool recursive, bool fullPaths,
                                   ProgressObject* progress = nullptr);
    static void entryListHelper_E(QStringList& result, QString const& dir, QString const& prefix,
                                  QStringList const& nameFilters, QDir::Filters filters,
                                  QDir::SortFlags sort, bool recursive, bool fullPaths,
                                  ProgressObject* progress);

    // Copying undoes its own partial work on failure. Links below the source are made again as
    // links (a link to a file gives the file); FIFOs, sockets and devices below it are skipped.
    // Moving renames, or copies and removes. Removing takes a link away, never its target.
    static void copy_E(QString const& source, QString const& destination,
                       ProgressObject* progress = nullptr);
    static void copyHelper_E(QString const& source, QString const& destination,
                             QStringList& copiedFiles, QStringList& createdDirs,
                             ProgressObject* progress);
    static void move_E(QString const& source, QString const& destination,
                       ProgressObject* progress = nullptr);
    static void remove_E(QString const& path, ProgressObject* progress = nullptr);
    static void removeHelper_E(QString const& path, ProgressObject* progress);

private:
    static QString storedName(QString const& path);
};
