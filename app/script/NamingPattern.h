#pragma once

#include "app/script/BasicNamingPattern.h"

// The complete naming of a destination folder: a fixed subfolder below its root, the folder
// levels and the file name.
struct NamingPattern
{
    QString subfolderPath;
    BasicNamingPattern folder;
    BasicNamingPattern file;

    inline static QString const subfolderPathSetting = QStringLiteral("subfolderPath");
    inline static QString const folderSetting = QStringLiteral("folder");
    inline static QString const fileSetting = QStringLiteral("file");

    static NamingPattern readFromSettings(QString const& key);
    // Replaces the key's children by the pattern.
    static void writeToSettings(NamingPattern const& pattern, QString const& key);

    bool operator==(NamingPattern const& other) const
    {
        return subfolderPath == other.subfolderPath && folder == other.folder && file == other.file;
    }
    bool operator!=(NamingPattern const& other) const { return !(*this == other); }
};
