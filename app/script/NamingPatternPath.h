#pragma once

#include "app/script/BasicNamingPattern.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class AudioFile;
class QObject;
class TsExpression;

// Turns naming patterns into the path of one file below a root folder: the one place where the
// rename, copy and move tools and the music library make target paths from tag values. Whatever
// the tags hold, the path stays below the root: every component is a valid name, "." and ".."
// never occur, and the name of the file is never empty.
class NamingPatternPath
{
public:
    NamingPatternPath() = delete;

    // The longest name of a file or folder, in UTF-8 bytes, that file systems take.
    static constexpr int maximumNameBytes = 255;

    // Parses every level of the pattern (its parts joined) once; the roots are children of parent.
    // Throws the parse error of the first level that fails.
    static QList<TsExpression*> parseLevels_E(BasicNamingPattern const& pattern, QObject* parent);

    // Whether "fileNaming/trimSeparators" is on. A caller naming many files reads it once and
    // passes it on as trim.
    static bool trimSeparators();
    // The folder names the levels give for a file: each level evaluated in file-name context,
    // "\" made "/", trimmed as a path with trim, cut at "/"; every part validated as a name, empty
    // ones (".", ".." and the like included) dropped.
    static QStringList folderComponents(QList<TsExpression*> const& levels, AudioFile const* file, bool trim);
    // The file name (without suffix) the levels give, evaluated (trimmed with trim) and validated
    // as one name; empty when they give nothing usable.
    static QString fileBaseName(QList<TsExpression*> const& levels, AudioFile const* file, bool trim);
    // A fixed relative path such as a library's subfolder, validated component by component.
    static QStringList pathComponents(QString const& path);

    // The target path of the file: the root, the subfolder, the folder levels, then the file
    // name from the file levels with the file's own suffix; without file levels, or when they give
    // nothing usable, the file keeps its name. Empty when no path below the root results.
    static QString filePath(QString const& root, QString const& subfolderPath, QList<TsExpression*> const& folderLevels,
                            QList<TsExpression*> const& fileLevels, AudioFile const* file);

    // The texts of a level's pieces for a file, evaluated in file-name context with "\" made "/":
    // the parts of a concatenation (a simple pattern's parts) one by one, else the whole level.
    // Joined they are the level's text.
    static QStringList levelPieces(TsExpression const* level, AudioFile const* file);
    // One name made of pieces, trimmed (as a path with isPath) with trim and validated. A name
    // longer than maximumNameBytes less reservedBytes is cut within its longest pieces first, each
    // keeping its start and ending at a code point, so that the short pieces (a track number, a
    // title) stay whole; cut tells whether it was cut. whole, when given, receives the name as it
    // is before any cut.
    static QString fittedName(QStringList const& pieces, bool trim, bool isPath, int reservedBytes,
                              bool* cut = nullptr, QString* whole = nullptr);
    // The folder names the levels give for a file, as folderComponents gives them, each cut as
    // fittedName cuts; whole, when given, receives them before any cut.
    static QStringList fittedFolderComponents(QList<TsExpression*> const& levels, AudioFile const* file, bool trim,
                                              bool* cut = nullptr, QStringList* whole = nullptr);

    // The root and the components joined and cleaned; empty unless the result lies below the root.
    static QString pathBelowRoot(QString const& root, QStringList const& components);
    // The name validated (FileSystem::validateName until nothing changes), not cut.
    static QString validName(QString const& name);
    // The name cut to maximumNameBytes of UTF-8 (reserving room for a suffix), never inside a
    // code point, and validated again.
    static QString limitedName(QString const& name, int reservedBytes = 0);
};
