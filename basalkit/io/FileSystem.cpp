#include "basalkit/io/FileSystem.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/FileSystemCase.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/platform/PlatformFileSystem.h"
#include "basalkit/progress/ProgressObject.h"
#include "basalkit/text/StringIterator.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QVariant>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <array>
#include <atomic>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#endif

namespace {

// The suffixes (".mp3") of name filters that are each a star and a suffix of printable ASCII
// characters without wildcards ("*.mp3", "*.mp+"): a name matches such a filter exactly when it
// ends with the suffix, in the filter's case sensitivity. False when any filter is of another
// form.
bool suffixFilters(QStringList const& nameFilters, QStringList& suffixes)
{
    if (nameFilters.isEmpty())
        return false;
    for (QString const& filter : nameFilters) {
        if (filter.size() < 3 || filter.at(0) != QLatin1Char('*') || filter.at(1) != QLatin1Char('.'))
            return false;
        for (int i = 2; i < filter.size(); ++i) {
            ushort const c = filter.at(i).unicode();
            if (c <= ' ' || c > '~' || c == '*' || c == '?' || c == '[' || c == ']' || c == '\\')
                return false;
        }
        suffixes.append(filter.mid(1));
    }
    return true;
}

bool hasAnySuffix(QString const& name, QStringList const& suffixes, Qt::CaseSensitivity sensitivity)
{
    return std::any_of(suffixes.constBegin(), suffixes.constEnd(),
                       [&](QString const& suffix) { return name.endsWith(suffix, sensitivity); });
}

// Messages of copy_E for entries that are neither files, folders nor links (FIFOs, sockets,
// devices), and of links that could not be made again at the destination.
constexpr unsigned int copyNotRegularId = 0x6be6169f;
constexpr unsigned int copySkippedId = 0x47c76089;
constexpr unsigned int copyLinkId = 0xf3361776;

// A move's rename that failed for another reason than a different file system.
constexpr unsigned int renameFailedId = 0x4e7b2c19;

QString native(QString const& path)
{
    return QDir::toNativeSeparators(path);
}

// Whether the last name of the path is longer than the file system of its folder takes.
bool isNameTooLong(QString const& path)
{
    QByteArray const encoded = QFile::encodeName(path);
    int const slash = encoded.lastIndexOf('/');
    QByteArray const folder = slash <= 0 ? QByteArrayLiteral("/") : encoded.left(slash);
    struct statvfs info {};
    return ::statvfs(folder.constData(), &info) == 0 && qint64(encoded.size() - slash - 1) > qint64(info.f_namemax);
}

// A drive letter of a Windows path compared without regard to case: A to Z in either case, and the
// two characters whose case folding reaches a Latin letter (KELVIN SIGN, LATIN SMALL LETTER LONG S).
bool isDriveLetter(QChar c)
{
    ushort const u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == 0x212a || u == 0x017f;
}

// "C:" or "C:/", the whole text.
bool isWindowsDrive(QString const& path)
{
    int const size = path.size();
    return (size == 2 || (size == 3 && path.at(2) == QLatin1Char('/'))) && isDriveLetter(path.at(0))
        && path.at(1) == QLatin1Char(':');
}

bool isLowerCaseLetter(QChar c)
{
    if (c.unicode() < 0x80)
        return c >= QLatin1Char('a') && c <= QLatin1Char('z');
    return c.category() == QChar::Letter_Lowercase;
}

QStringList trimmedParts(QString const& path)
{
    QStringList parts = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    for (QString& part : parts)
        part = part.trimmed();
    return parts;
}

bool onlySlashesAndDots(QString const& path)
{
    for (QChar c : path) {
        if (c != QLatin1Char('/') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

bool isDotOrDotDot(QString const& part)
{
    return part == QLatin1String(".") || part == QLatin1String("..");
}

// The path with every link of its existing part resolved; the missing last component is kept.
QString resolvedPath(QString const& path)
{
    if (FileSystem::exists(path))
        return QFileInfo(path).canonicalFilePath();
    QString const parent = FileSystem::parentDirPath(path);
    if (parent.isEmpty() || !FileSystem::exists(parent))
        return path;
    return FileSystem::joinPath(QFileInfo(parent).canonicalFilePath(),
                                FileSystem::fileOrDirName(path));
}

bool isInside(QString const& path, QString const& dir, Qt::CaseSensitivity cs)
{
    return FileSystem::slashPath(path).startsWith(FileSystem::slashPath(dir), cs);
}

} // namespace

QString FileSystem::toSlashSeparators(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString FileSystem::slashPath(QString const& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString FileSystem::unslashPath(QString const& path)
{
    if (path.endsWith(QLatin1Char('/')) && !isRoot(path))
        return path.left(path.size() - 1);
    return path;
}

namespace {

// Whether cleanPath would give the path back as it is: absolute, not a network path, and every
// component there and not "." or "..".
bool isCleanAbsolute(QString const& path)
{
    int const size = path.size();
    if (size < 2 || path.at(0) != QLatin1Char('/') || path.at(size - 1) == QLatin1Char('/'))
        return false;
    QChar const* const data = path.constData();
    int start = 1;
    for (int i = 1; i <= size; ++i) {
        if (i < size && data[i] != QLatin1Char('/'))
            continue;
        int const length = i - start;
        if (length == 0)
            return false;
        if (data[start] == QLatin1Char('.') && (length == 1 || (length == 2 && data[start + 1] == QLatin1Char('.'))))
            return false;
        start = i + 1;
    }
    return true;
}

} // namespace

bool FileSystem::isCleanAbsolutePath(QString const& path)
{
    return isCleanAbsolute(path);
}

QString FileSystem::cleanPath(QString const& path)
{
    if (isCleanAbsolute(path))
        return path;
    // White space at the ends of a component is part of its name: " a.wav" and "a.wav" are two
    // files. Only the names the program makes are trimmed (validateName, validatePath).
    if (path == QLatin1String(":/") || path == QLatin1String("//"))
        return path;
    QString result = QDir::cleanPath(path);
    // Qt keeps the double slash of a network path only on Windows.
    if (path.startsWith(QLatin1String("//")) && !result.startsWith(QLatin1String("//")))
        result.prepend(QLatin1Char('/'));
    if (isRoot(result))
        result = slashPath(result);
    if (isAbsolute(result) && isLowerCaseLetter(result.at(0)))
        result[0] = result.at(0).toUpper();
    return result;
}

QString FileSystem::joinPath(QString const& a, QString const& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a + b;
    if (isAbsolute(b))
        return b;
    return slashPath(a) + b;
}

bool FileSystem::isRoot(QString const& path)
{
    if (path == QLatin1String("/"))
        return true;
    if (isWindowsDrive(path))
        return true;
    return path.startsWith(QLatin1String("//")) && slashPath(path).count(QLatin1Char('/')) <= 4;
}

bool FileSystem::isAbsolute(QString const& path)
{
    return path.startsWith(QLatin1Char('/')) || isRoot(path.left(3));
}

bool FileSystem::exists(QString const& path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo::exists(cleanPath(path));
}

bool FileSystem::isDir(QString const& path)
{
    return QFileInfo(cleanPath(path)).isDir();
}

QString FileSystem::absolutePath(QString const& path)
{
    // A clean path from the root is its own absolute path.
    if (isCleanAbsolute(path))
        return path;
    return QFileInfo(cleanPath(path)).absoluteFilePath();
}

QString FileSystem::relativePath(QString const& base, QString const& path)
{
    return QDir(absolutePath(base)).relativeFilePath(absolutePath(path));
}

QString FileSystem::rootPath(QString const& path)
{
    QString const p = slashPath(absolutePath(path));
    int const from = p.startsWith(QLatin1String("//")) ? 2 : 0;
    return p.left(p.indexOf(QLatin1Char('/'), from) + 1);
}

QString FileSystem::parentDirPath(QString const& path)
{
    if (path.isEmpty() || isRoot(path))
        return QString();
    // A clean absolute path ends in its last component.
    if (isCleanAbsolute(path)) {
        int const slash = path.lastIndexOf(QLatin1Char('/'));
        return slash == 0 ? QStringLiteral("/") : path.left(slash);
    }
    return cleanPath(joinPath(path, QStringLiteral("..")));
}

QString FileSystem::parentDirName(QString const& path)
{
    if (path.isEmpty() || isRoot(path))
        return QString();
    QString const c = cleanPath(path);
    int const i = c.lastIndexOf(QLatin1Char('/'));
    if (i <= 0)
        return QString();
    int const j = i > 0 ? c.lastIndexOf(QLatin1Char('/'), i - 1) : -1;
    QString const name = c.mid(j + 1, i - j - 1);
    if (isDotOrDotDot(name))
        return QString();
    return name;
}

QString FileSystem::fileOrDirName(QString const& path)
{
    if (isCleanAbsolute(path))
        return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return QFileInfo(cleanPath(path)).fileName();
}

QString FileSystem::fileSuffix(QString const& path)
{
    QString const p = isRoot(path) ? path : unslashPath(path);
#ifdef Q_OS_UNIX
    // What QFileInfo::suffix() gives, without making one: the text after the name's last dot
    // (a dot that starts the name counts too), null for a name without a dot.
    if (p.isEmpty())
        return QLatin1String("");
    int const slash = p.lastIndexOf(QLatin1Char('/'));
    int const dot = p.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? p.mid(dot + 1) : QString();
#else
    return QFileInfo(p).suffix();
#endif
}

QString FileSystem::fileCompleteBasePath(QString const& path)
{
    QString const p = isRoot(path) ? path : unslashPath(path);
    int const i = p.lastIndexOf(QLatin1Char('/'));
    return joinPath(path.left(i + 1), QFileInfo(p).completeBaseName());
}

bool FileSystem::isNetworkPath(QString const& path)
{
    if (path.startsWith(QLatin1String("//"))) {
        bool const local = path.startsWith(QLatin1String("//?/"))
            || path.startsWith(QLatin1String("//localhost/"), caseSensitivity())
            || path.startsWith(QLatin1String("//127.0.0.1/"))
            || path.startsWith(QLatin1String("//0--1.ipv6-literal.net/"));
        if (!local)
            return true;
    }
    return PlatformFileSystem::isRemoteMount(path);
}

Qt::CaseSensitivity FileSystem::caseSensitivity()
{
    int const forced = FileSystemCase::overriddenCaseSensitivity();
    if (forced == Qt::CaseSensitive || forced == Qt::CaseInsensitive)
        return Qt::CaseSensitivity(forced);
    return Static::constant([] { return FileSystemCase::probeCaseSensitivity(QDir::rootPath()); });
}

QList<UnicodeChar> const& FileSystem::invalidCharacters()
{
    return Static::constant([] {
        QList<UnicodeChar> chars;
        for (unsigned int c = 0; c < 0x20; ++c)
            chars.append(UnicodeChar(c));
        for (char c : {'/', '\\', '?', '*', ':', '|', '"', '<', '>'})
            chars.append(UnicodeChar(static_cast<unsigned int>(c)));
        return chars;
    });
}

UnicodeChar FileSystem::nativeSeparator()
{
    return Static::constant([] { return UnicodeChar(QDir::separator().unicode()); });
}

QString FileSystem::validateName(QString const& name)
{
    // Every character that is trimmed or dropped is a single UTF-16 unit outside the surrogates
    // (white space, '.', controls, ASCII marks and the unseen characters below), so the name is
    // walked unit by unit: surrogate pairs and unpaired surrogates pass unchanged, as they would
    // code point by code point.
    static auto const invalidAscii = [] {
        std::array<bool, 128> table{};
        for (UnicodeChar const& c : invalidCharacters()) {
            if (c.unicode() < 128)
                table[c.unicode()] = true;
        }
        return table;
    }();
    auto const isSpace = [](QChar c) { return UnicodeChar(c.unicode()).isSpace(); };
    // DEL, the zero-width space, non-joiner, joiner and word joiner, the byte order mark, and the
    // embeddings, overrides and isolates of the writing direction.
    auto const isUnseen = [](QChar c) {
        ushort const u = c.unicode();
        return u == 0x7f || (u >= 0x200b && u <= 0x200d) || (u >= 0x202a && u <= 0x202e) || u == 0x2060
            || (u >= 0x2066 && u <= 0x2069) || u == 0xfeff;
    };
    auto const isInvalid = [&isUnseen](QChar c) { return (c.unicode() < 128 && invalidAscii[c.unicode()]) || isUnseen(c); };

    int begin = 0;
    int end = name.size();
    while (begin < end && (isSpace(name.at(begin)) || isUnseen(name.at(begin))))
        ++begin;
    while (end > begin
           && (isSpace(name.at(end - 1)) || name.at(end - 1) == QLatin1Char('.') || isUnseen(name.at(end - 1))))
        --end;
    QChar const* const units = name.constData();
    bool const cut = begin > 0 || end < name.size();
    if (!cut && std::none_of(units, units + end, isInvalid))
        return name;
    QString result;
    result.reserve(end - begin);
    for (int i = begin; i < end; ++i) {
        if (!isInvalid(units[i]))
            result.append(units[i]);
    }
    return result;
}

QString FileSystem::validatePath(QString const& path)
{
    QStringList const parts = trimmedParts(path);
    QString const joined = parts.join(QLatin1Char('/'));

    // The root stays as given; everything after it must be a plain name, so "." and ".."
    // vanish and the result never leaves the root.
    QString result;
    int first = 0;
    if (joined.startsWith(QLatin1String("//"))) {
        result = QStringLiteral("//");
        for (int i = 2; i < 4 && i < parts.size(); ++i)
            result = joinPath(result, isDotOrDotDot(parts.at(i)) ? QString() : parts.at(i));
        first = 4;
    } else if (isAbsolute(joined)) {
        result = joined.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
        result = joinPath(result, parts.at(0));
        first = 1;
    }
    for (int i = first; i < parts.size(); ++i)
        result = joinPath(result, validateName(parts.at(i)));
    if (joined.endsWith(QLatin1Char('/')))
        result = slashPath(result);
    return result;
}

void FileSystem::createDir_E(QString const& path)
{
    QString const c = cleanPath(path);
    if (c.isEmpty() || !QDir().mkpath(c))
        throw Exception(0xbcd351a7, {native(c)});
}

QDateTime FileSystem::dateTime_E(QString const& path, QFileDevice::FileTime type)
{
    QString const c = cleanPath(path);
    if (!exists(c))
        throw Exception(0x818e37e3, {native(c)});
    return QFileInfo(c).fileTime(type);
}

void FileSystem::setDateTime_E(QString const& path, QFileDevice::FileTime type,
                               QDateTime const& time)
{
    QString const c = cleanPath(path);
    QFile file(c);
    // A missing file is an error, not a reason to make an empty one.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || !file.setFileTime(time, type))
        throw Exception(0xb50a413c, {native(c), file.errorString()});
}

bool FileSystem::permission_E(QString const& path, QFileDevice::Permissions permissions)
{
    QString const c = cleanPath(path);
    if (!exists(c))
        throw Exception(0x43b302df, {native(c)});
    return QFileInfo(c).permission(permissions);
}

void FileSystem::setPermissions_E(QString const& path, QFileDevice::Permissions permissions)
{
    QString const c = cleanPath(path);
    QFile file(c);
    if (!file.setPermissions(permissions))
        throw Exception(0x32a9fd80, {native(c), file.errorString()});
}

qint64 FileSystem::size_E(QString const& path)
{
    QString const c = cleanPath(path);
    if (!exists(c))
        throw Exception(0x5afa3b1c, {native(c)});
    QFileInfo const info(c);
    if (!info.isFile())
        throw Exception(0x88845292, {native(c)});
    return info.size();
}

int FileSystem::entryCount_E(QString const& path, int limit, QStringList* names)
{
    QString const c = cleanPath(path);
    QFileInfo const info(c);
    if (!info.exists() || !info.isDir() || (!info.isReadable() && !isNetworkPath(c)))
        throw Exception(0xe819ac7f, {native(c)});
#ifdef Q_OS_UNIX
    // What QDir lists with its default filter: "." and "..", no other name that starts with a
    // dot, folders, files and links to an existing folder or file, but no other kind of entry.
    if (DIR* dir = ::opendir(QFile::encodeName(c).constData())) {
        int count = 0;
        while (limit < 0 || count <= limit) {
            dirent const* entry = ::readdir(dir);
            if (!entry)
                break;
            char const* name = entry->d_name;
            if (name[0] == '.') {
                if (name[1] == 0 || (name[1] == '.' && name[2] == 0))
                    ++count;
                continue;
            }
            unsigned char type = entry->d_type;
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat target {};
                type = DT_UNKNOWN;
                if (::fstatat(::dirfd(dir), name, &target, 0) == 0)
                    type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR || type == DT_REG) {
                ++count;
                if (names)
                    names->append(QFile::decodeName(name));
            }
        }
        ::closedir(dir);
        return count;
    }
#endif
    // The iterator lists what QDir lists with its default filter, without sorting it first.
    QDirIterator it(c, QDir::AllEntries);
    int count = 0;
    while ((limit < 0 || count <= limit) && it.hasNext()) {
        it.next();
        ++count;
        QString const name = it.fileName();
        if (names && name != QLatin1String(".") && name != QLatin1String(".."))
            names->append(name);
    }
    return count;
}

bool FileSystem::isEmptyDir(QString const& path)
{
    QString const c = cleanPath(path);
    if (!isDir(c))
        return false;
    try {
        return entryList_E(c, allEntriesFilter, QDir::NoSort, false, false).isEmpty();
    } catch (Exception const&) {
        return false;
    }
}

bool FileSystem::canBeRemoved_E(QString const& path)
{
    if (isNetworkPath(path))
        return true;
    QFileInfo const info(cleanPath(path));
    // Only the link goes, never what it points to.
    if (info.isSymLink())
        return true;
    if (!info.isWritable())
        return false;
    if (!info.isDir())
        return true;
    if (!info.isReadable())
        return false;
    QStringList const entries = entryList_E(path, allEntriesFilter, QDir::NoSort, false, false);
    if (entries.isEmpty())
        return true;
    if (!info.isExecutable())
        return false;
    for (QString const& entry : entries) {
        if (!canBeRemoved_E(joinPath(path, entry)))
            return false;
    }
    return true;
}

QString FileSystem::canonicalPath_E(QString const& path)
{
    QString const p = cleanPath(path);
    QString const canon = QFileInfo(p).canonicalFilePath();
    QString result;
    if (caseSensitivity() == Qt::CaseSensitive) {
        result = canon;
    } else {
        QString cur = cleanPath(canon);
        QString tail;
        while (!isRoot(cur) && !onlySlashesAndDots(cur)) {
            tail = joinPath(storedName(cur), tail);
            cur = parentDirPath(cur);
        }
        result = cleanPath(joinPath(cur, tail));
    }
    if (result.isEmpty())
        throw Exception(0xfdb4497e, {native(p)});
    return result;
}

// The last component of the path in the letter case stored on disk. Links are not resolved:
// a link keeps its own name.
QString FileSystem::storedName(QString const& path)
{
    QString const name = fileOrDirName(path);
    if (caseSensitivity() == Qt::CaseSensitive)
        return name;
    QString const parent = parentDirPath(path);
    QStringList entries;
    try {
        entries = entryList_E(parent, {name}, QDir::NoFilter, QDir::NoSort, false, false);
    } catch (Exception const&) {
    }
    if (entries.size() == 1)
        return entries.first();
    Logger::logWarning(0xf7408919, {joinPath(parent, name)});
    return name;
}

QStringList FileSystem::entryList_E(QString const& dir, QStringList const& nameFilters,
                                    QDir::Filters filters, QDir::SortFlags sort, bool recursive,
                                    bool fullPaths, ProgressObject* progress)
{
    QStringList result;
    entryListHelper_E(result, cleanPath(dir), QString(), nameFilters, filters, sort, recursive,
                      fullPaths, progress);
    return result;
}

QStringList FileSystem::entryList_E(QString const& dir, QDir::Filters filters, QDir::SortFlags sort,
                                    bool recursive, bool fullPaths, ProgressObject* progress)
{
    return entryList_E(dir, QDir(cleanPath(dir)).nameFilters(), filters, sort, recursive,
                       fullPaths, progress);
}

void FileSystem::entryListHelper_E(QStringList& result, QString const& dir, QString const& prefix,
                                   QStringList const& nameFilters, QDir::Filters filters,
                                   QDir::SortFlags sort, bool recursive, bool fullPaths,
                                   ProgressObject* progress)
{
    QString const c = cleanPath(dir);
    QFileInfo const info(c);
    // Network folders are listed without the readability test.
    if (!info.exists() || !info.isDir() || (!info.isReadable() && !isNetworkPath(dir)))
        throw Exception(0xd4a59819, {native(dir)});

    QDir const qdir(c);
    // Qt turns each name filter into a pattern, compiles it for every folder and runs it on every
    // name; filters by suffix alone are applied here instead, to the same listing without them.
    // With AllDirs, Qt lists folders whatever their names, which this does not know apart.
    QDir::Filters const typeFilters = filters == QDir::NoFilter ? qdir.filter() : filters;
    QStringList suffixes;
    bool const bySuffix = !(typeFilters & QDir::AllDirs) && suffixFilters(nameFilters, suffixes);
    Qt::CaseSensitivity const sensitivity = typeFilters & QDir::CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QStringList const names = bySuffix ? qdir.entryList(filters, sort) : qdir.entryList(nameFilters, filters, sort);
    for (QString const& name : names) {
        if (bySuffix && !hasAnySuffix(name, suffixes, sensitivity))
            continue;
        result.append(fullPaths ? joinPath(dir, name) : joinPath(prefix, name));
    }

    if (progress) {
        if (progress->isCanceled()) {
            result.clear();
            return;
        }
        progress->setTextArguments({native(dir), result.size()});
    }

    if (!recursive)
        return;
    // Every subfolder is entered whatever the name filters, but never through a link: a link to
    // an ancestor would never end, and one to elsewhere leads out of the tree.
    QDir::Filters const subFilters = (typeFilters & ~(QDir::Dirs | QDir::Files | QDir::Drives))
        | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    QStringList const subs = qdir.entryList(subFilters, QDir::NoSort);
    for (QString const& sub : subs) {
        try {
            entryListHelper_E(result, joinPath(dir, sub), joinPath(prefix, sub), nameFilters,
                              filters, sort, true, fullPaths, progress);
        } catch (Exception const&) {
        }
        if (progress && progress->isCanceled()) {
            result.clear();
            return;
        }
    }
}

void FileSystem::copy_E(QString const& source, QString const& destination,
                        ProgressObject* progress)
{
    QString const s = absolutePath(source);
    QString d = absolutePath(destination);
    auto const paths = [&s, &d] { return QList<QVariant>{native(s), native(d)}; };

    if (!exists(s))
        throw Exception(0x04c1aa6d, paths());
    if (!isRoot(d) && !exists(parentDirPath(d)))
        throw Exception(0x1dff14d2, paths());
    if (exists(d)) {
        if (!isDir(d))
            throw Exception(0xc6e6983c, paths());
        d = joinPath(d, storedName(s));
    }
    QFileInfo const sourceInfo(s);
    if (sourceInfo.isDir()) {
        Qt::CaseSensitivity const cs = caseSensitivity();
        // Also through links: a destination that leads back into the source would copy forever.
        if (isInside(d, s, cs) || isInside(resolvedPath(d), sourceInfo.canonicalFilePath(), cs))
            throw Exception(0x037e7452, paths());
    }
    if (!sourceInfo.isDir() && !sourceInfo.isFile())
        throw Exception(copyNotRegularId, paths());

    // The folder the caller names is copied even when it is reached through a link; links
    // below it stay links.
    QString const from = sourceInfo.isSymLink() && sourceInfo.isDir()
        ? sourceInfo.canonicalFilePath()
        : s;
    QStringList copiedFiles;
    QStringList createdDirs;
    try {
        copyHelper_E(from, d, copiedFiles, createdDirs, progress);
    } catch (Exception const&) {
        try {
            for (int i = copiedFiles.size() - 1; i >= 0; --i)
                remove_E(copiedFiles.at(i));
            for (int i = createdDirs.size() - 1; i >= 0; --i)
                remove_E(createdDirs.at(i));
        } catch (Exception const&) {
            Logger::logError(0x308638b9, {});
        }
        throw;
    }
}

void FileSystem::copyHelper_E(QString const& source, QString const& destination,
                              QStringList& copiedFiles, QStringList& createdDirs,
                              ProgressObject* progress)
{
    QFileInfo const info(cleanPath(source));
    // A link to a file is copied as the file. Any other link is made again as a link with the
    // same target; what it points to is never entered.
    if (info.isSymLink() && !info.isFile()) {
        QString const target = PlatformFileSystem::readSymLink(cleanPath(source));
        if (!PlatformFileSystem::createSymLink(target, destination))
            throw Exception(copyLinkId, {native(source), native(destination)});
        copiedFiles.append(destination);
        return;
    }
    // FIFOs, sockets and devices: reading a FIFO would block, and none of them holds a file's data.
    if (!info.isDir() && !info.isFile()) {
        Logger::logWarning(copySkippedId, {native(source)});
        return;
    }
    if (!info.isReadable() && !isNetworkPath(source))
        throw Exception(0x25b67c78, {native(source), native(destination)});

    if (info.isFile()) {
        QFile file(source);
        if (!file.copy(destination)) {
            if (isNameTooLong(destination))
                throw Exception(nameTooLongId, {native(destination)});
            throw Exception(0xd2010c73, {native(source), native(destination), file.errorString()});
        }
        copiedFiles.append(destination);
        return;
    }

    if (!exists(destination)) {
        createDir_E(destination);
        createdDirs.append(destination);
    }
    QStringList const entries = entryList_E(source, allEntriesFilter, QDir::NoSort, false, false);
    if (!entries.isEmpty() && !info.isExecutable() && !isNetworkPath(source))
        throw Exception(0x6fafd5b6, {native(source), native(destination)});
    for (QString const& entry : entries) {
        copyHelper_E(joinPath(source, entry), joinPath(destination, entry), copiedFiles,
                     createdDirs, progress);
    }
}

void FileSystem::move_E(QString const& source, QString const& destination,
                        ProgressObject* progress)
{
    QString const s = absolutePath(source);
    QString d = absolutePath(destination);
    auto const paths = [&s, &d] { return QList<QVariant>{native(s), native(d)}; };

    if (!exists(s))
        throw Exception(0x5c8dbc7d, paths());
    if (isRoot(s))
        throw Exception(0xe31f8c5b, paths());
    if (!isRoot(d) && !exists(parentDirPath(d)))
        throw Exception(0xf92c4f50, paths());

    Qt::CaseSensitivity const cs = caseSensitivity();
    if (QString::compare(s, d, cs) != 0) {
        if (exists(d)) {
            if (!isDir(d))
                throw Exception(0x0a2a4ffb, paths());
            d = joinPath(d, storedName(s));
        }
        if (isDir(s) && isInside(d, s, cs))
            throw Exception(0xd8bc3293, paths());
        if (s == d)
            return;
        // Never QFile::rename: across file systems it writes the target itself, so that a move
        // that stops half-way leaves a partial file under the target's name. A rename that
        // cannot replace anything, and across file systems a whole copy first (copy_E leaves
        // nothing behind when it fails), then the removal of the source.
        int const error = PlatformFileSystem::renameNoReplace(s, d);
        if (error == EXDEV) {
            if (!canBeRemoved_E(s))
                throw Exception(0xa189d48a, paths());
            copy_E(s, d, progress);
            remove_E(s, progress);
        } else if (error == ENAMETOOLONG) {
            throw Exception(nameTooLongId, {native(d)});
        } else if (error != 0) {
            throw Exception(renameFailedId, {native(s), native(d), QString::fromLocal8Bit(std::strerror(error))});
        }
    } else if (s != d) {
        if (!QFile::rename(s, d))
            throw Exception(0x5567975a, paths());
    }
}

void FileSystem::remove_E(QString const& path, ProgressObject* progress)
{
    QString const a = absolutePath(path);
    // A link whose target is gone still is an entry that can go.
    if (!exists(a) && !QFileInfo(a).isSymLink())
        throw Exception(0xea989ede, {native(a)});
    if (isRoot(a))
        throw Exception(0x52671066, {native(a)});
    if (!canBeRemoved_E(a))
        throw Exception(0xe4e25ff1, {native(a)});
    removeHelper_E(a, progress);
}

void FileSystem::removeHelper_E(QString const& path, ProgressObject* progress)
{
    QFileInfo const info(path);
    // A link is removed itself; the folder it may point to is never entered.
    if (info.isSymLink() || !info.isDir()) {
        QFile file(path);
        if (!file.remove())
            throw Exception(0x78903771, {native(path), file.errorString()});
        return;
    }
    QStringList const entries = entryList_E(path, allEntriesFilter, QDir::NoSort, false, false);
    for (QString const& entry : entries)
        removeHelper_E(joinPath(path, entry), progress);
    if (!QDir(parentDirPath(path)).rmdir(fileOrDirName(path)))
        throw Exception(0xcf457582, {native(path)});
}
