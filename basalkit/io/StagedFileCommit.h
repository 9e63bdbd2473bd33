#pragma once

#include <QtCore/QString>

class StagedStream;

// Puts the content of a StagedStream into the file of its base so that a failure or a kill at
// any moment leaves either the old file or the new one, never a mix:
// - when every byte of the old file that stays keeps its offset (a tag rewritten in its padding,
//   a tag cut from or added to the end), the changed bytes are written in place, the room of a
//   longer file reserved first;
// - otherwise the new content is written to a hidden file beside the old one (".NAME.XXXXXX.saving",
//   its full size allocated first), given the old file's permissions and, where the process may
//   set them, its owner and group, flushed to disk and renamed over the old file;
// - only when that copy cannot be made (the file has more than one hard link, its folder is not
//   writable, there is no room for a copy) the content is moved in place with the room reserved
//   first, and the log says why.
// A save that fails before anything moved throws with the file as it was. The hidden file of a save
// that was killed is removed by the next save of the same file (a process lists each folder for
// them once, at its first save there: only a killed process leaves one).
class StagedFileCommit
{
public:
    enum class Method {
        Unchanged,
        InPlace,
        Replaced,
        MovedInPlace,
    };

    // The base of the staged stream must be open for reading and writing; a base that is no file of
    // the system is written in place.
    static Method commit_E(StagedStream* staged);

    // The hidden names that saves of the file use beside it.
    static bool isSaveLeftoverOf(QString const& leftoverName, QString const& fileName);
};
