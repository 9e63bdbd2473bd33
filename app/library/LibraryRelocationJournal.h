#pragma once

#include "app/library/LibraryRelocationThread.h"

#include <QtCore/QString>

#include <functional>

class MusicLibrary;

// The record of a relocation in progress, a small file beside the settings file: which library,
// from which root to which, the way chosen and how far it got. A relocation writes it before it
// changes anything and drops it once the settings file names the new root (or everything is back
// in the old one). A process killed in between leaves it behind, and the next start finishes what
// it names, or puts it back where nothing moved yet, so that the library's root always names the
// folder that holds its files.
class LibraryRelocationJournal
{
public:
    LibraryRelocationJournal() = delete;

    enum class Step {
        // Nothing, or some of the content, has moved.
        Moving,
        // The nested way: the content lies in the detour folder beside the old root.
        Detoured,
        // The nested way after a failure: the content is on its way back from the detour folder.
        Restoring,
        // Everything lies below the new root; the settings may still name the old one.
        Moved,
    };

    struct Record
    {
        int libraryId = -1;
        // Clean absolute paths without a trailing '/'.
        QString oldRoot;
        QString newRoot;
        LibraryRelocationThread::Strategy strategy = LibraryRelocationThread::Strategy::None;
        // The nested way's temporary folder beside the old root.
        QString detour;
        Step step = Step::Moving;

        bool isOf(QString const& oldRoot, QString const& newRoot) const;
    };

    // The journal's file beside the settings file ("relocation.xml" in its folder).
    static QString pathBeside(QString const& settingsFile);
    // Replaces the file as a whole; fails with journalWriteFailedId.
    static void write_E(QString const& path, Record const& record);
    // False when there is no file or it cannot be read.
    static bool read(QString const& path, Record& record);
    static void remove(QString const& path);

    // After a completed relocation: the library's root becomes newRoot, its entry is written and
    // the settings file saved; then the journal goes. False when the settings file could not be
    // saved (logged): the journal stays for the next start.
    static bool storeNewRoot(MusicLibrary* library, QString const& newRoot, QString const& settingsFile,
                             QString const& journalPath);

    // At start-up, with the settings loaded: finishes or rolls back the relocation the journal
    // beside the settings file names, stores the root that holds the files, saves the settings
    // file and drops the journal; what was done is logged. A relocation that cannot be finished
    // keeps its journal for the next start.
    static void recoverInterrupted(QString const& settingsFile);

    // Called at each step of a relocation and of its storing ("recorded", "detoured",
    // "parentMade", "transferred", "flushed", "sourceRemoved", "moved", "settingsSaved"), with
    // the file's index where there is one; for tests that stop a process there.
    inline static std::function<void(char const*, int)> stepHookForTests;
    static void step(char const* name, int index = -1)
    {
        if (stepHookForTests)
            stepHookForTests(name, index);
    }

    static constexpr unsigned int journalWriteFailedId = 0xc3fd2342;
    static constexpr unsigned int completedId = 0x810441f4;
    static constexpr unsigned int nothingMovedId = 0xde5d1fb4;
    static constexpr unsigned int putBackId = 0x76f61c5d;
    static constexpr unsigned int notCompletedId = 0xc12f0c6c;
    static constexpr unsigned int staleId = 0xe3e1eae2;
    static constexpr unsigned int unreadableId = 0xf6003930;
    static constexpr unsigned int saveFailedId = 0xf5566bfc;
};
