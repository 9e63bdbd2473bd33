#pragma once

class IMainWindowServices;
class LibraryRelocationThread;

// After a library was relocated: every loaded file that lay below the old root is replaced in the
// file list by the same file at its new place, and the undo history, which names the old paths,
// is cleared.
class LibraryRelocationFollower
{
public:
    LibraryRelocationFollower() = delete;

    // The number of rows that follow; nothing happens when the job moved nothing.
    static int followRelocation(LibraryRelocationThread const& job, IMainWindowServices* window);
};
