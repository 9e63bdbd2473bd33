/*
 * Turns a file path into a row of text cells, cut from its file and folder names. The path first
 * becomes a list of segments with the file name at index 0 and the farthest folder last, and both
 * ways of building a row rely on that order. One way cuts the segments wherever a separator
 * expression matches; the other pairs them with one expression per folder level and collects the
 * capture groups. Either way the row reads like the path, with farther folders to the left and
 * file name cells at the right. No state is kept between calls.
 */
#include "app/tools/FileTaggerSplitter.h"

#include "app/model/ModelDataType.h"
#include "app/script/RegExpMatcher.h"
#include "app/script/TsVariable.h"
#include "basalkit/common/RegexUtil.h"
#include "quillkit/model/TagItem.h"

#include <algorithm>

namespace {

// The code points of the text, a surrogate pair as one string of two units.
QStringList splitterCodePoints(QString const& text)
{
    QStringList points;
    for (int i = 0; i < text.size(); ++i) {
        // A lone surrogate fails this test and stays a string of one unit.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            points.append(text.mid(i, 2));
            ++i;
        } else {
            points.append(QString(text.at(i)));
        }
    }
    return points;
}

} // namespace

QStringList FileTaggerSplitter::sourceStrings(QString const& path)
{
    // Skipping empty parts drops the leading slash and doubled slashes, so
    // "/Music/Artist/01.Song.mp3" ends as "01.Song", "Artist", "Music".
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!parts.isEmpty()) {
        QString const name = parts.last();
        // Only the text from the last dot on is cut, and only in the file name; dots in folder
        // names stay.
        int const dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            parts.last() = name.left(dot);
    }
    std::reverse(parts.begin(), parts.end());
    return parts;
}

QString FileTaggerSplitter::characterClassPattern(QString const& characters)
{
    QString escaped = characters;
    // Backslashes must be doubled first, or the ones added by the later replacements would be
    // doubled too. The characters "-]" give "[\-\]]".
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    escaped.replace(QLatin1String("-"), QLatin1String("\\-"));
    escaped.replace(QLatin1String("^"), QLatin1String("\\^"));
    escaped.replace(QLatin1String("["), QLatin1String("\\["));
    escaped.replace(QLatin1String("]"), QLatin1String("\\]"));
    return QStringLiteral("[%1]").arg(escaped);
}

QRegularExpression FileTaggerSplitter::createRegex(QString const& pattern)
{
    return RegexUtil::createRegex(pattern, Qt::CaseSensitive, RegexUtil::RegularExpression, false);
}

QStringList FileTaggerSplitter::splitRow(QStringList const& sources, QRegularExpression const& regex)
{
    RegExpMatcher matcher(regex);
    return splitRow(sources, matcher);
}

QStringList FileTaggerSplitter::splitRow(QStringList const& sources, RegExpMatcher& matcher)
{
    // With an empty or invalid expression each segment becomes one uncut cell.
    bool const usable = !matcher.expression().pattern().isEmpty() && matcher.isValid();
    QStringList row;
    // At most four segments are used: the file name and its three nearest folders. Counting down
    // puts the file name's cells last.
    for (int level = std::min<int>(sources.size(), 4) - 1; level >= 0; --level) {
        QString const& source = sources.at(level);
        if (!usable) {
            row.append(source);
            continue;
        }
        // As QString::split with the expression, keeping empty parts.
        int start = 0;
        for (bool found = matcher.match(source); found; found = matcher.nextMatch(source)) {
            int const end = matcher.capturedStart(0);
            row.append(source.mid(start, end - start));
            start = end + matcher.capturedLength(0);
        }
        // The rest after the last match, or the whole segment if nothing matched, so each segment
        // yields at least one cell. Cutting "a--b" at "-" gives "a", "" and "b".
        row.append(source.mid(start));
    }
    return row;
}

FileTaggerSplitter::FormatPattern FileTaggerSplitter::parseFormatPattern(QString const& text)
{
    FormatPattern result;
    QString part;
    QString name;
    bool inPlaceholder = false;
    // Going by code points keeps a surrogate pair together when it is escaped below; escaping its
    // halves separately would put a backslash between them.
    for (QString const& c : splitterCodePoints(text)) {
        if (c == QLatin1String("%")) {
            if (!inPlaceholder) {
                inPlaceholder = true;
                name.clear();
                continue;
            }
            inPlaceholder = false;
            ModelDataType const type = TsVariable::modelDataTypeFromName(name);
            if (type.category != ModelDataTypeCategory::TagItemTypeCategory) {
                // A name that is no tag field matches any text without a capture group, so the
                // column types stay in step with the groups.
                part += QLatin1String(".*");
            } else {
                auto const itemType = TagItemType(type.type);
                result.columnTypes.append(itemType);
                part += TagItem::dataType(itemType) == TagItemDataType::Integer ? QLatin1String("(\\d*)")
                                                                                 : QLatin1String("(.*)");
            }
        } else if (inPlaceholder) {
            name += c;
        } else if (c == QLatin1String("/") || c == QLatin1String("\\")) {
            // A slash or backslash outside a placeholder ends a folder level; inside one it
            // belongs to the name.
            result.parts.append(part);
            part.clear();
        } else {
            part += QRegularExpression::escape(c);
        }
    }
    result.parts.append(part);
    return result;
}

QStringList FileTaggerSplitter::splitRegexPattern(QString const& text)
{
    QStringList parts;
    QString part;
    int depth = 0;
    bool escaped = false;
    for (QString const& c : splitterCodePoints(text)) {
        if (escaped) {
            escaped = false;
            // Outside brackets an escaped backslash separates levels just as "/" does; any other
            // escape is kept whole, so an escaped bracket does not change the depth.
            if (c == QLatin1String("\\") && depth == 0) {
                parts.append(part);
                part.clear();
            } else {
                part += QLatin1Char('\\') + c;
            }
            continue;
        }
        if (c == QLatin1String("(") || c == QLatin1String("[") || c == QLatin1String("{")) {
            ++depth;
            part += c;
        } else if (c == QLatin1String(")") || c == QLatin1String("]") || c == QLatin1String("}")) {
            // Keeps a stray closing bracket from making the depth negative, which would stop later
            // slashes from separating.
            if (depth > 0)
                --depth;
            // Slashes within brackets do not separate: "(a/b)/(\d+)" gives "(a/b)" and "(\d+)".
            part += c;
        } else if (c == QLatin1String("/") && depth == 0) {
            parts.append(part);
            part.clear();
        } else if (c == QLatin1String("\\")) {
            escaped = true;
        } else {
            part += c;
        }
    }
    parts.append(part);
    return parts;
}

QList<QRegularExpression> FileTaggerSplitter::createRegexes(QStringList const& parts)
{
    QList<QRegularExpression> regexes;
    // Empty parts get an expression too, because the position in the list decides which folder
    // level it is matched with.
    for (QString const& part : parts)
        regexes.append(createRegex(part));
    return regexes;
}

QStringList FileTaggerSplitter::matchRow(QStringList const& sources, QList<QRegularExpression> const& regexes)
{
    QStringList row;
    int const levels = std::min(regexes.size(), sources.size());
    for (int j = 0; j < levels; ++j) {
        // Pairs from the end: the last expression goes with the file name, the one before it with
        // the nearest folder. With two expressions and three segments the farthest folder is
        // ignored.
        QRegularExpression const& regex = regexes.at(regexes.size() - 1 - j);
        QRegularExpressionMatch const match = regex.match(sources.at(j));
        if (!match.hasMatch())
            continue;
        QStringList cells;
        // Going by the expression's own group count gives a group that took no part in the match
        // an empty cell, so later cells keep their places.
        for (int group = 1; group <= regex.captureCount(); ++group)
            cells.append(match.captured(group));
        // Levels are visited from the file name outwards, so each one's cells go in front.
        row = cells + row;
    }
    return row;
}
