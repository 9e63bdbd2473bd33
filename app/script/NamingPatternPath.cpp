#include "app/script/NamingPatternPath.h"

#include "app/model/AudioFile.h"
#include "app/script/TsExpression.h"
#include "app/script/TsParser.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/text/StringIterator.h"
#include "basalkit/xml/Settings.h"

#include <QtCore/QFileInfo>

namespace {

// FileSystem::validateName until nothing changes: dropping a character can leave a trailing dot.
QString validName(QString const& name)
{
    QString result = FileSystem::validateName(name);
    for (QString next = FileSystem::validateName(result); next != result; next = FileSystem::validateName(result))
        result = next;
    return result;
}

QString levelText(TsExpression const* level, AudioFile const* file, bool isPath, bool trim)
{
    QString text = TsExpression::displayText(level->evaluate(file, TsExpression::FileNameContext));
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return trim ? TsExpression::trimmed(text, isPath) : text;
}

} // namespace

QList<TsExpression*> NamingPatternPath::parseLevels_E(BasicNamingPattern const& pattern, QObject* parent)
{
    QList<TsExpression*> levels;
    for (QStringList const& parts : pattern.levels)
        levels.append(TsParser::parseFormatString_E(BasicNamingPattern::levelScript(parts), parent));
    return levels;
}

QStringList NamingPatternPath::pathComponents(QString const& path)
{
    QStringList components;
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (QString const& part : slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString const name = limitedName(part);
        if (!name.isEmpty())
            components.append(name);
    }
    return components;
}

bool NamingPatternPath::trimSeparators()
{
    return Settings::boolValue(trimSeparatorsSetting);
}

QStringList NamingPatternPath::folderComponents(QList<TsExpression*> const& levels, AudioFile const* file, bool trim)
{
    QStringList components;
    for (TsExpression const* level : levels)
        components += pathComponents(levelText(level, file, true, trim));
    return components;
}

QString NamingPatternPath::fileBaseName(QList<TsExpression*> const& levels, AudioFile const* file, bool trim)
{
    QString name;
    for (TsExpression const* level : levels)
        name += levelText(level, file, false, trim);
    return validName(name);
}

QString NamingPatternPath::filePath(QString const& root, QString const& subfolderPath,
                                    QList<TsExpression*> const& folderLevels, QList<TsExpression*> const& fileLevels,
                                    AudioFile const* file)
{
    bool const trim = trimSeparators();
    QStringList components = pathComponents(subfolderPath) + folderComponents(folderLevels, file, trim);

    QString const currentName = file ? QFileInfo(file->path()).fileName() : QString();
    QString const suffix = FileSystem::fileSuffix(currentName);
    QString name = fileLevels.isEmpty() ? QString() : fileBaseName(fileLevels, file, trim);
    if (!name.isEmpty()) {
        QString const dottedSuffix = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
        name = limitedName(name, dottedSuffix.toUtf8().size()) + dottedSuffix;
    } else {
        name = limitedName(currentName);
    }
    if (name.isEmpty())
        name = QStringLiteral("_");
    components.append(name);
    return pathBelowRoot(root, components);
}

QString NamingPatternPath::pathBelowRoot(QString const& root, QStringList const& components)
{
    if (root.isEmpty() || components.isEmpty())
        return QString();
    QString const base = FileSystem::slashPath(FileSystem::cleanPath(root));
    for (QString const& component : components) {
        // Each part must be one plain name.
        if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String("..")
            || component != validName(component))
            return QString();
    }
    QString const path = FileSystem::cleanPath(base + components.join(QLatin1Char('/')));
    if (!path.startsWith(base) || path.size() <= base.size())
        return QString();
    return path;
}

QString NamingPatternPath::limitedName(QString const& name, int reservedBytes)
{
    QString result = validName(name);
    int const budget = qMax(1, maximumNameBytes - reservedBytes);
    if (result.toUtf8().size() <= budget)
        return result;
    QString cut;
    int bytes = 0;
    StringIterator it(result);
    while (it.hasNext()) {
        QString const c = it.next().toString();
        int const size = c.toUtf8().size();
        if (bytes + size > budget)
            break;
        bytes += size;
        cut += c;
    }
    return validName(cut);
}
