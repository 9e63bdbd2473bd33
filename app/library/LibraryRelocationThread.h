#pragma once

#include "basalkit/progress/ProgressThread.h"

#include <QtCore/QString>

// Moves the content of a library's root folder to a new root folder: a new root inside the old
// one by a detour through a temporary folder beside it, a new root on the same file system that
// does not exist yet by one rename, anything else entry by entry (merging into an existing
// folder, after a test that no file would be replaced). The job leaves the content whole in one
// place: every failure, and a cancel of the entry-by-entry move, puts back what was moved. With a
// journal path it keeps the record of its steps there (LibraryRelocationJournal), so that the
// next start finishes a run that was killed; while that record holds another relocation, it
// refuses to start.
class LibraryRelocationThread : public ProgressThread
{
    Q_OBJECT

public:
    LibraryRelocationThread(QObject* parent, QString const& oldRootPath, QString const& newRootPath);
    ~LibraryRelocationThread() override;

    QString oldRootPath;
    QString newRootPath;
    // Where the run keeps its journal (none when empty), and the library it relocates.
    QString journalPath;
    int libraryId = -1;

    enum class Strategy { None, Nested, WholeFolder, EntryByEntry };
    // The way the run chose; None before a run and when the roots are one folder.
    Strategy strategy() const { return _strategy; }
    // Whether the content now lies below the new root (the run completed and moved something).
    bool relocated() const { return _relocated; }
    // The new root path a file below the old root now has; empty for other paths.
    QString relocatedPath(QString const& path) const;

    // Makes the entry-by-entry move stop with a failure before the file of the index; for tests.
    int failBeforeFileForTests = -1;
    // Cancels the job's progress, as the user's cancel does, after the file of the index; for tests.
    int cancelAfterFileForTests = -1;
    // Makes the nested move fail after the detour rename; for tests.
    bool failAfterDetourForTests = false;

    static constexpr unsigned int relocatingId = 0xec0d2585;
    static constexpr unsigned int renameFailedId = 0xad76986d;
    static constexpr unsigned int conflictId = 0x61e0cfc0;
    static constexpr unsigned int restoreFailedId = 0x2b8e63d1;
    static constexpr unsigned int rolledBackId = 0x7f41c02e;
    static constexpr unsigned int injectedFailureId = 0x93d5a7f0;
    // Error: the journal holds a relocation that is not finished.
    static constexpr unsigned int unfinishedRecordId = 0x1409242f;

protected:
    void run() override;

private:
    void runNested_E(QString const& oldRoot, QString const& newRoot);
    void runWholeFolder_E(QString const& oldRoot, QString const& newRoot);
    // False when canceled (everything is back then).
    bool runEntryByEntry_E(QString const& oldRoot, QString const& newRoot);
    static Strategy chooseStrategy(QString const& oldRoot, QString const& newRoot);
    // Throws unfinishedRecordId while the journal holds another relocation, or this one in a way
    // that cannot be taken up again.
    void checkNoOtherRecord_E(Strategy strategy) const;
    void recordMoved();
    // The journal of the run: written at each step when there is one.
    void record_E(int step, QString const& detour = QString());
    void dropRecord();

    Strategy _strategy = Strategy::None;
    bool _relocated = false;
    bool _newRootExisted = false;
    QString _fromRoot;
    QString _toRoot;
    class LinearProgressObject* _progress = nullptr;

    static constexpr unsigned int jobFailedId = 0x6c4f2a1d;
};
