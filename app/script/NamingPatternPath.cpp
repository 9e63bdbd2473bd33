/*
 * Turns naming patterns and a file's tags into destination paths. Levels are parsed into
 * expressions and evaluated for the file; folder texts are split at slashes, file-name texts are
 * joined, and names are validated and limited in UTF-8 bytes. filePath runs this chain and hands
 * the components to pathBelowRoot, which answers with an empty string instead of a path outside
 * the root. fittedName and fittedFolderComponents shorten differently: they spread the loss over
 * the pieces of a level and report whether something was cut.
 */
#include "app/script/NamingPatternPath.h"

#include "app/model/AudioFile.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/script/TsExpression.h"
#include "app/script/TsOperation.h"
#include "app/script/TsParser.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/text/StringIterator.h"
#include "basalkit/xml/Settings.h"

#include <QtCore/QFileInfo>
#include <QtCore/QVector>

namespace {

// FileSystem::validateName until nothing changes: dropping a character can leave a trailing dot.
QString validName(QString const& name)
{
    // The result is a name that validation leaves unchanged; pathBelowRoot relies on this when it
    // compares a component with its own validName.
    QString result = FileSystem::validateName(name);
    for (QString next = FileSystem::validateName(result); next != result; next = FileSystem::validateName(result))
        result = next;
    return result;
}

// Adds up the encoded length per code point without building the bytes: "aé€" is 1 + 2 + 3 = 6.
int utf8Size(QString const& text)
{
    int size = 0;
    StringIterator it(text);
    while (it.hasNext()) {
        uint const c = it.next().unicode();
        size += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    return size;
}

// The start of the text that takes at most the bytes of UTF-8, ending at a code point.
QString leadingBytes(QString const& text, int bytes)
{
    int used = 0;
    StringIterator it(text);
    while (it.hasNext()) {
        // The position before the character is the place to cut: "aé" with a limit of 2 reaches 3
        // bytes at the é and returns "a".
        int const before = it.position();
        uint const c = it.next().unicode();
        used += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (used > bytes)
            return text.left(before);
    }
    return text;
}

QString levelText(TsExpression const* level, AudioFile const* file, bool isPath, bool trim)
{
    QString text = TsExpression::displayText(level->evaluate(file, TsExpression::FileNameContext));
    // Done before trimming and splitting, so that both kinds of slash separate folders.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return trim ? TsExpression::trimmed(text, isPath) : text;
}

} // namespace

// Keeps the order of the levels. A pattern without levels gives an empty list, which filePath
// takes for the file part as a request to keep the current name.
QList<TsExpression*> NamingPatternPath::parseLevels_E(BasicNamingPattern const& pattern, QObject* parent)
{
    QList<TsExpression*> levels;
    for (QStringList const& parts : pattern.levels)
        levels.append(TsParser::parseFormatString_E(BasicNamingPattern::levelScript(parts), parent));
    return levels;
}

// "a//b\c" gives a, b and c. A part that validation empties is dropped like an empty one.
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
    return Settings::boolValue(BrindletuneAppSettings::trimSeparatorsSetting);
}

QStringList NamingPatternPath::folderComponents(QList<TsExpression*> const& levels, AudioFile const* file, bool trim)
{
    QStringList components;
    for (TsExpression const* level : levels)
        components += pathComponents(levelText(level, file, true, trim));
    return components;
}

// The levels are joined directly and validated as one name. The length is left to filePath, which
// knows how much the suffix needs.
QString NamingPatternPath::fileBaseName(QList<TsExpression*> const& levels, AudioFile const* file, bool trim)
{
    QString name;
    for (TsExpression const* level : levels)
        name += levelText(level, file, false, trim);
    return validName(name);
}

// A level that is a concatenation is split into its operands, so that fittedName can shorten them
// separately; any other expression is one piece.
QStringList NamingPatternPath::levelPieces(TsExpression const* level, AudioFile const* file)
{
    QList<TsExpression*> parts;
    auto const* operation = qobject_cast<TsOperation const*>(level);
    if (operation && operation->op() == TsOperation::Concatenation)
        parts = operation->nestedExpressions();
    QStringList pieces;
    if (parts.isEmpty()) {
        pieces.append(TsExpression::displayText(level->evaluate(file, TsExpression::FileNameContext)));
    } else {
        for (TsExpression const* part : parts)
            pieces.append(TsExpression::displayText(part->evaluate(file, TsExpression::FileNameContext)));
    }
    for (QString& piece : pieces)
        piece.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return pieces;
}

QString NamingPatternPath::fittedName(QStringList const& pieces, bool trim, bool isPath, int reservedBytes, bool* cut,
                                      QString* whole)
{
    auto const made = [trim, isPath](QString const& text) {
        return validName(trim ? TsExpression::trimmed(text, isPath) : text);
    };
    QString const name = made(pieces.join(QString()));
    if (whole)
        *whole = name;
    if (cut)
        *cut = false;
    // Stays at least 1 even when the reserved bytes exceed the maximum.
    int const budget = qMax(1, maximumNameBytes - reservedBytes);
    if (utf8Size(name) <= budget)
        return name;
    if (cut)
        *cut = true;
    // The highest level that every piece may keep so that they fit together: the pieces above
    // it are cut to it, the others stay.
    QVector<int> sizes;
    int longest = 0;
    for (QString const& piece : pieces) {
        sizes.append(utf8Size(piece));
        longest = qMax(longest, sizes.last());
    }
    auto const total = [&sizes](int level) {
        int sum = 0;
        for (int size : sizes)
            sum += qMin(size, level);
        return sum;
    };
    // Binary search for that level. Level 0 fits, so low is a fitting level throughout; middle is
    // rounded up because otherwise low could stop advancing when high is low + 1. For sizes 10, 50
    // and 90 and a budget of 100 the result is 45: 10 + 45 + 45.
    int low = 0;
    int high = longest;
    while (low < high) {
        int const middle = (low + high + 1) / 2;
        if (total(middle) <= budget)
            low = middle;
        else
            high = middle - 1;
    }
    QString text;
    for (int i = 0; i < pieces.size(); ++i)
        text += sizes.at(i) > low ? leadingBytes(pieces.at(i), low) : pieces.at(i);
    // A cut can leave a separator or a dot at the end, so trimming and validation run again.
    QString result = made(text);
    // Trimming and validation only drop characters; a name that still does not fit is cut at its end.
    if (utf8Size(result) > budget)
        result = validName(leadingBytes(result, budget));
    return result;
}

// whole gets an entry exactly when components does, so the names appended in one call correspond
// by index; it is not cleared first.
QStringList NamingPatternPath::fittedFolderComponents(QList<TsExpression*> const& levels, AudioFile const* file,
                                                      bool trim, bool* cut, QStringList* whole)
{
    QStringList components;
    if (cut)
        *cut = false;
    for (TsExpression const* level : levels) {
        QStringList const pieces = levelPieces(level, file);
        QString const text = pieces.join(QString());
        if (!text.contains(QLatin1Char('/'))) {
            // A flag of its own per level, because fittedName resets the flag it is given and
            // would erase the cut of an earlier level.
            bool levelCut = false;
            QString wholeName;
            QString const name = fittedName(pieces, trim, true, 0, &levelCut, &wholeName);
            if (!name.isEmpty()) {
                components.append(name);
                if (whole)
                    whole->append(wholeName);
                if (cut && levelCut)
                    *cut = true;
            }
            continue;
        }
        // A level that makes several folders: each is cut at its end.
        QString slashed = trim ? TsExpression::trimmed(text, true) : text;
        for (QString const& part : slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            QString const name = limitedName(part);
            if (name.isEmpty())
                continue;
            components.append(name);
            if (whole)
                whole->append(validName(part));
            // limitedName validates before it measures, so a difference from validName means that
            // the part was shortened.
            if (cut && name != validName(part))
                *cut = true;
        }
    }
    return components;
}

QString NamingPatternPath::filePath(QString const& root, QString const& subfolderPath,
                                    QList<TsExpression*> const& folderLevels, QList<TsExpression*> const& fileLevels,
                                    AudioFile const* file)
{
    bool const trim = trimSeparators();
    QStringList components = pathComponents(subfolderPath) + folderComponents(folderLevels, file, trim);

    // Without a file the current name and the suffix are empty, and the "_" below can become the
    // name.
    QString const currentName = file ? QFileInfo(file->path()).fileName() : QString();
    QString const suffix = FileSystem::fileSuffix(currentName);
    QString name = fileLevels.isEmpty() ? QString() : fileBaseName(fileLevels, file, trim);
    if (!name.isEmpty()) {
        QString const dottedSuffix = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
        // The suffix is reserved before cutting, so a long name loses its own end and keeps the
        // suffix: ".flac" sets 5 bytes aside.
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
    // The prefix test below needs base to end in a slash: with "/music/" a path in "/music2" does
    // not pass.
    QString const base = FileSystem::slashPath(FileSystem::cleanPath(root));
    for (QString const& component : components) {
        // Each part must be one plain name.
        if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String("..")
            || component != validName(component))
            return QString();
    }
    QString const path = FileSystem::cleanPath(base + components.join(QLatin1Char('/')));
    // The size test also refuses a path that is the root itself.
    if (!path.startsWith(base) || path.size() <= base.size())
        return QString();
    return path;
}

// The leading :: selects the function at the top of the file; without it this method would call
// itself.
QString NamingPatternPath::validName(QString const& name)
{
    return ::validName(name);
}

// Cuts between whole characters and validates again, since the new end may be a dot.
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
