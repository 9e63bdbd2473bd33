#include "basalkit/io/FileSystem.h"

#include "basalkit/common/Static.h"
#include "basalkit/text/StringIterator.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace {

QRegularExpression const& windowsDriveRegex()
{
    return Static::constant([] {
        return QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]:/?")),
                                  QRegularExpression::CaseInsensitiveOption
                                      | QRegularExpression::DotMatchesEverythingOption
                                      | QRegularExpression::UseUnicodePropertiesOption);
    });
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

bool isDotOrDotDot(QString const& part)
{
    return part == QLatin1String(".") || part == QLatin1String("..");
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

QString FileSystem::cleanPath(QString const& path)
{
    QString const joined = trimmedParts(path).join(QLatin1Char('/'));
    if (joined == QLatin1String(":/") || joined == QLatin1String("//"))
        return joined;
    QString result = QDir::cleanPath(joined);
    // Qt keeps the double slash of a network path only on Windows.
    if (joined.startsWith(QLatin1String("//")) && !result.startsWith(QLatin1String("//")))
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
    if (windowsDriveRegex().match(path).hasMatch())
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
    return QFileInfo(cleanPath(path)).fileName();
}

QString FileSystem::fileSuffix(QString const& path)
{
    QString const p = isRoot(path) ? path : unslashPath(path);
    return QFileInfo(p).suffix();
}

QString FileSystem::fileCompleteBasePath(QString const& path)
{
    QString const p = isRoot(path) ? path : unslashPath(path);
    int const i = p.lastIndexOf(QLatin1Char('/'));
    return joinPath(path.left(i + 1), QFileInfo(p).completeBaseName());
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
    QList<UnicodeChar> chars;
    StringIterator it(name);
    while (it.position() < name.size())
        chars.append(it.next());

    int begin = 0;
    while (begin < chars.size() && chars.at(begin).isSpace())
        ++begin;
    int end = chars.size();
    while (end > begin
           && (chars.at(end - 1).isSpace() || chars.at(end - 1) == UnicodeChar(0x2Eu)))
        --end;

    QList<UnicodeChar> const& invalid = invalidCharacters();
    QString result;
    for (int i = begin; i < end; ++i) {
        if (!invalid.contains(chars.at(i)))
            chars.at(i).appendTo(result);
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
