#pragma once

#include <QtCore/QString>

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
//   file beside the old one (".NAME.XXXXXX.saving", its full size allocated first), given the old
//   file's permissions and, where the process may set them, its owner and group, flushed to disk
//   and renamed over the old file;
// - only when that copy cannot be made (the file has more than one hard link, its folder is not
//   writable, there is no room for a copy) the content is moved in place with the room reserved
//   first and the new bytes past the old end written before those inside it, and the log says
//   why: a kill while bytes move leaves a mix.
// One write is what the system does in one call: a kill can still cut a long run short while the
// system copies its bytes. Only the replaced file survives a crash of the system as well.
// A save that fails before a byte of the old file changed throws with the file as it was. The
// hidden file of a save that was killed is removed by the next save of the same file (a process
// lists each folder for them once, at its first save there: only a killed process leaves one).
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
    // the system is written in place.
    static Method commit_E(StagedStream* staged, Blocks blocks = Blocks::Linked);

    // The hidden names that saves of the file use beside it.
    static bool isSaveLeftoverOf(QString const& leftoverName, QString const& fileName);
};
