#pragma once

#include "app/library/LibraryRelocationThread.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

class MusicLibrary;

// The record of a relocation in progress, a small file beside the settings file: which library,
// from which root to which, the way chosen and how far it got. A relocation writes it before it
// changes anything and drops it once the settings file names the new root (or everything is back
// in the old one). A process killed in between leaves it behind, and the next start finishes what
// it names, or puts it back where nothing moved yet, so that the library's root always names the
// folder that holds its files.
//
// The record is read back as input: it is acted on only where it is one a relocation of this
// library could have written, and only while both of its folders are there. Anything else moves
// nothing and keeps the record, and the finding says what was found, for the user to decide.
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
        // The folders the file systems of the two roots were mounted on when the relocation
        // started (the outermost folder of the same device above each root); empty in records of
        // older versions. A root whose mount folder holds no file system of its own any more lies
        // on a drive that is away.
        QString oldMount;
        QString newMount;
        // The entry-by-entry way: the new root was there when the record was written (it existed
        // before, or the run has made it), so that a new root missing later is missing, not yet
        // to be made.
        bool newRootMade = false;

        bool isOf(QString const& oldRoot, QString const& newRoot) const;
    };

    // What the start found in the journal, and what it did.
    enum class Verdict {
        // No journal.
        None,
        // Finished or put back; the journal is gone.
        Settled,
        // Taken up, but it stopped half-way (logged): the journal stays for the next start.
        NotFinished,
        // A folder it names, or the drive it lies on, is not there: nothing moved, the journal stays.
        FolderMissing,
        // Refused, nothing moved, the journal stays: it cannot be read ...
        Unreadable,
        // ... it names a library that does not exist ...
        NoLibrary,
        // ... its two roots are one folder ...
        SameFolder,
        // ... the library's root is not the root it moves from ...
        ForeignRoot,
        // ... its temporary folder is not one the relocation makes ...
        ForeignDetour,
        // ... its way does not fit its roots (the nested way without a new root inside the old
        // one, or another way with one) ...
        WrongWay,
        // ... or it says that everything moved while the old root still holds files.
        NotMoved,
    };

    // What the user may choose for a journal the start did not settle.
    enum class Choice { Finish, PutBack, Discard };

    struct Finding
    {
        Verdict verdict = Verdict::None;
        Record record;
        QString journalPath;
        QString libraryName;
        // The library's root in the settings.
        QString libraryRoot;
        // The folder that is missing (FolderMissing).
        QString missingFolder;
        // The message of the finding (logged when made): id and arguments.
        unsigned int messageId = 0;
        QList<QVariant> arguments;

        // Whether the user is to be asked about the journal.
        bool needsDecision() const { return verdict != Verdict::None && verdict != Verdict::Settled; }
        // Which of the choices can be carried out: finishing and putting back only for a record
        // whose form is one the relocation writes and whose folders are there.
        bool canFinish() const;
        bool canPutBack() const;
        // The message in the user's language.
        QString message() const;
    };

    // The journal's file beside the settings file ("relocation.xml" in its folder).
    static QString pathBeside(QString const& settingsFile);
    // Replaces the file as a whole; fails with journalWriteFailedId.
    static void write_E(QString const& path, Record const& record);
    // False when there is no file or it cannot be read.
    static bool read(QString const& path, Record& record);
    static void remove(QString const& path);
    // The folder the file system that holds the path (or its nearest existing folder) is mounted
    // on: the outermost folder above it on the same device.
    static QString mountFolderOf(QString const& path);

    // The library's root becomes root, and only its root is written to the settings; then the
    // settings file is saved. False when that failed (logged).
    static bool storeRoot(MusicLibrary* library, QString const& root, QString const& settingsFile);
    // After a completed relocation: the library's root becomes newRoot, its root is written to
    // the settings and the settings file saved; then the journal goes. False when the settings
    // file could not be saved (logged): the journal stays for the next start.
    static bool storeNewRoot(MusicLibrary* library, QString const& newRoot, QString const& settingsFile,
                             QString const& journalPath);

    // At start-up, with the settings loaded: a journal of this program for one of its libraries
    // whose folders are there is finished or rolled back, the root that holds the files stored,
    // the settings file saved and the journal dropped; what was done is logged. Any other journal
    // is kept, nothing is moved, and the finding (logged) says why.
    static Finding recoverInterrupted(QString const& settingsFile);
    // Carries out the user's choice for the finding of recoverInterrupted: a choice it cannot
    // carry out changes nothing. The finding after it (Settled when the journal is gone).
    static Finding settle(QString const& settingsFile, Finding const& finding, Choice choice);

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
    static constexpr unsigned int unreadableId = 0xf6003930;
    static constexpr unsigned int saveFailedId = 0xf5566bfc;
    static constexpr unsigned int noLibraryId = 0x1f6e7193;
    static constexpr unsigned int sameFolderId = 0xa56036eb;
    static constexpr unsigned int foreignRootId = 0xbb2af087;
    static constexpr unsigned int foreignDetourId = 0xf6dc711f;
    static constexpr unsigned int wrongWayId = 0x8c6d99a3;
    static constexpr unsigned int notMovedId = 0xe4f51b5e;
    static constexpr unsigned int folderMissingId = 0x645ead8c;
    static constexpr unsigned int discardedId = 0xed1c2d34;
};
