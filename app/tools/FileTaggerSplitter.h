#pragma once

#include "quillkit/model/TagItemType.h"

#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

class RegExpMatcher;

// How the file name tagger cuts file and folder names into cells. A file's source strings are its
// base name (the name without its last suffix), then its folder's name, the folder's parent's
// name and so on up to the first component of the path. A row of cells reads from the farthest
// level used to the base name.
class FileTaggerSplitter
{
public:
    FileTaggerSplitter() = delete;

    // The base name, then the names of the folders above it, nearest first.
    static QStringList sourceStrings(QString const& path);

    // The character class that splits at any of the characters: "[" + the characters escaped + "]".
    static QString characterClassPattern(QString const& characters);
    // The case-sensitive, unanchored expression the tagger matches with.
    static QRegularExpression createRegex(QString const& pattern);
    // The cells of the base name and up to three folder names, each split at every match of the
    // expression (empty pieces kept); with an empty pattern or an invalid expression every level
    // stays whole.
    static QStringList splitRow(QStringList const& sources, QRegularExpression const& regex);
    // The same with the expression compiled once for all rows.
    static QStringList splitRow(QStringList const& sources, RegExpMatcher& matcher);

    // A format pattern ("%artist% - %title%", "/" or "\" between path levels) as one expression
    // per level (the outermost first) and the tag item type of each capturing group in order.
    // Placeholders that name no tag field match any text without giving a cell.
    struct FormatPattern
    {
        QStringList parts;
        QList<TagItemType> columnTypes;
    };
    static FormatPattern parseFormatPattern(QString const& text);
    // A regular-expression pattern cut into its path levels: "/" at bracket depth 0, or a pair of
    // backslashes at depth 0, separates levels.
    static QStringList splitRegexPattern(QString const& text);
    // The expressions of the parts, in the same order.
    static QList<QRegularExpression> createRegexes(QStringList const& parts);
    // The captured texts of each level's expression matched against the level (the last one
    // against the base name); a level that does not match gives no cells.
    static QStringList matchRow(QStringList const& sources, QList<QRegularExpression> const& regexes);
};
