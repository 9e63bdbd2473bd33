#pragma once

#include <QtCore/QList>

class AudioFile;
class BufferedLogger;
class QWidget;

// The step before a command that moves or renames files on disk: files with unsaved changes are
// saved first, or the command does not start.
class ModifiedFilesSaver
{
public:
    ModifiedFilesSaver() = delete;

    // Asks over parent (titled with its window's title, or the main window's without a parent)
    // whether to save those of the files that have unsaved changes, and saves them: false when
    // the user declines or the save fails (the messages of the logger shown), so the caller stops.
    // True at once when none of them has unsaved changes. The question is a counted text with
    // the number of those files; by default it speaks of the files the user selected.
    static bool saveModifiedFilesFirst(QWidget* parent, QList<AudioFile const*> const& files, BufferedLogger& logger,
                                       unsigned int question = questionId);

    // "You have selected %1 audio file(s) with unsaved changes...", a counted text.
    inline static unsigned int const questionId = 0x70679716;
};
