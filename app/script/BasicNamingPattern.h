#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>

// How one name or one path of folders is made from a file's tags: levels of script parts. The
// parts of a level joined with nothing between them are one tag script; in a folder pattern the
// levels are successive folders (the outermost first), a file-name pattern has one level.
struct BasicNamingPattern
{
    // Which editor the pattern belongs to: the simple one (parts from the data-type catalogue) or
    // the advanced one (free tag scripts).
    bool isSimple = true;
    QList<QStringList> levels;

    inline static QString const isSimpleSetting = QStringLiteral("isSimple");
    inline static QString const levelSetting = QStringLiteral("level");
    inline static QString const partSetting = QStringLiteral("part");

    // The script of one level: its parts joined.
    static QString levelScript(QStringList const& parts) { return parts.join(QString()); }

    // The pattern stored under the key; {simple, no levels} when the settings hold nothing there.
    // A key the user's settings hold is read from them alone, so that a pattern saved with fewer
    // levels than the defaults reads back as saved. An empty part reads as one blank.
    static BasicNamingPattern readFromSettings(QString const& key);
    // Replaces the key's children by the pattern; a level without parts is left out.
    static void writeToSettings(BasicNamingPattern const& pattern, QString const& key);

    bool operator==(BasicNamingPattern const& other) const
    {
        return isSimple == other.isSimple && levels == other.levels;
    }
    bool operator!=(BasicNamingPattern const& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(BasicNamingPattern)
