#pragma once

#include "basalkit/io/FileIdentity.h"

#include <QtCore/QString>

#include <functional>

class StagedStream;

// Puts the content of a StagedStream into the file of its base so that a kill of the process at
// any moment leaves either the old file or the new one, except where said below:
// - a change that takes one step goes in place: one run of new bytes written over or past the old
//   ones with one write (a tag rewritten in its padding, a tag added at the end; bytes written
//   again as they were do not count), or the end cut off; the room past the end is reserved first
//   with the size kept where the file system can;
// - a change of self-contained blocks (see Blocks) that leaves the file no shorter goes in place
//   as well, one write per block, the blocks past the old end first. A kill between two writes
//   leaves a valid file in which each block is whole, either old or new: a title saved in both
//   tags of an MP3 file can be new in its ID3v2 tag and old in its ID3v1 tag;
// - otherwise, and when no byte of the old file stays, the new content is written to a hidden
//   file beside the old one, under a short name of fixed length (".brindletune-XXXXXXXXXXXX.saving",
//   WorkFiles) that fits wherever the file's own name fits, created with the old file's permissions and,
//   first, its owner and group, given its extended attributes (its access control list among
//   them), its full size allocated, flushed to disk and renamed over the old file;
// - only when that copy cannot be made or cannot keep what the old file has (the file has more
//   than one hard link, its folder is not writable or refuses the rename, there is no room for a
//   copy, its owner, group or extended attributes cannot be given to a new file) the content is
//   moved in place with the room reserved first, and the bytes the move overwrites are kept in
//   a journal first (SaveJournal): a kill while bytes move is rolled back by the next save in the
//   folder or the next start. Where no journal fits, the save fails with the file as it was.
// The log says which way a save went and why. One write is what the system does in one call: a
// kill can still cut a long run short while the system copies its bytes. Only the replaced file
// survives a crash of the system as well.
// Before the first byte is written, and again right before the rename, the commit checks that the
// path still names the file it was built from and that the file did not change since (size and
// modification time); otherwise it fails and removes its copy.
// A save that fails before a byte of the old file changed throws with the file as it was. Every
// save in a folder removes the hidden files of killed saves there (of this user, held by no
// running save) and rolls back their journals; a process lists each folder once, at its first
// save there. The start of the program does the same in the folders where processes that were
// killed made hidden files.
class StagedFileCommit
{
public:
    enum class Method {
        Unchanged,
        InPlace,
        Replaced,
        MovedInPlace,
    };

    // What the caller knows of the runs of new bytes.
    enum class Blocks {
        // They may depend on one another or on bytes elsewhere (a header that gives the size of
        // what follows).
        Linked,
        // Each is a whole block that no other byte refers to and that is read on its own: the
        // tags around a bare audio stream (an ID3v2 tag at the head, an ID3v1 tag at the end).
        SelfContained,
    };

    // The base of the staged stream must be open for reading and writing; a base that is no file of
    // the system is written in place. A valid identity is what the file must still be (the file as
    // its content was read). Where saved is given, it gets the identity of the file as the commit
    // leaves it (invalid where it does not tell: nothing written, or no file of the system).
    static Method commit_E(StagedStream* staged, Blocks blocks = Blocks::Linked,
                           FileIdentity const& expected = FileIdentity(), FileIdentity* saved = nullptr);

    // Removes the leftovers of killed saves in the folder and rolls back their journals, and those
    // of the per-user folder, once per process and folder.
    static void tidyFolder(QString const& folder);
    // Rolls back the journals of the per-user folder, and tidies the folders where processes that
    // ended without finishing their saves made hidden files (at start-up, and before a job that
    // writes many folders).
    static void recoverInterruptedSaves();

    // For tests: called with the path once the save is built, before the commit checks the file,
    // and again once the copy is written, before it takes the old file's place.
    enum class Step { Built, Copied };
    static void setStepHookForTests(std::function<void(Step, QString const&)> hook);
};
