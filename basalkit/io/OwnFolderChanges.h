#pragma once

#include <QtCore/QString>

// The changes this process itself made to folders: the hidden copies a save creates, renames over
// the old file and removes. A cache of what a folder holds (the cover files of an album folder)
// tells by them that a folder whose time changed since it was listed changed only by these saves,
// which touch no other file, and need not list it again for every file saved there.
//
// Each change is recorded with the folder's stamp right before and right after it; a folder went
// from one stamp to another by the process's own changes only when a chain of recorded changes
// leads from the one to the other. A change by another program between two of ours breaks the
// chain. The last changes of the last folders are kept. Thread-safe.
class OwnFolderChanges
{
public:
    // What tells a folder (or file) apart from its earlier states.
    struct Stamp
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds since the epoch
        qint64 changed = 0;

        bool operator==(Stamp const& other) const
        {
            return exists == other.exists && device == other.device && inode == other.inode && size == other.size
                   && modified == other.modified && changed == other.changed;
        }
        bool operator!=(Stamp const& other) const { return !(*this == other); }

        // The stamp of the path as it is (a link followed); not existing when it cannot be read.
        static Stamp of(QString const& path);
    };

    // Records a change of the folder (absolute and cleaned) by this process.
    static void record(QString const& folder, Stamp const& before, Stamp const& after);
    // Whether recorded changes of this process lead the folder from the one stamp to the other
    // (true for equal stamps).
    static bool leadsFrom(QString const& folder, Stamp const& from, Stamp const& to);
    // Forgets every change (for tests).
    static void clear();

    // How many changes of how many folders are kept.
    static constexpr int maxChanges = 256;
    static constexpr int maxFolders = 8;
};

// Records the change a step makes to a folder: the folder's stamp is taken right before and right
// after it.
template <typename Step>
auto recordingFolderChange(QString const& folder, Step step)
{
    OwnFolderChanges::Stamp const before = OwnFolderChanges::Stamp::of(folder);
    auto result = step();
    OwnFolderChanges::record(folder, before, OwnFolderChanges::Stamp::of(folder));
    return result;
}
