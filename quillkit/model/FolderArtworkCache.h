#pragma once

#include "quillkit/model/ArtworkTagItem.h"

#include "basalkit/image/CodedImage.h"

#include <QtCore/QList>
#include <QtCore/QString>

// The cover files of a folder, as the audio stream links them into the combined tag of each of its
// files: the folder's entries whose names end in a readable image format's suffix (compared in lower
// case), each with the picture type its name gives and its picture as read, front covers first and
// by name within one type.
//
// A folder of an album is asked once per audio file. The answer is kept for the most recently asked
// folders and given again while the folder and every listed image file keep their modification time,
// change time and size (and the folder its identity); a cover file that appears, goes or changes is
// therefore seen by the next ask. A folder changed only by this process's own saves there (their
// hidden copies made, renamed over the old files and removed: OwnFolderChanges) counts as unchanged.
// A listing made while the folder's or a picture's stamps were too recent to tell a later change in
// the same tick of the file system's clock apart (changed within the last seconds, as after a copy
// into the folder) is given again while the stamps hold and made once more when they have settled.
// A folder with an entry that could not be read as a picture is listed again at every ask.
//
// Thread-safe: the reader threads of the program ask at once. Bounded: at most maxFolders folders and
// maxBytes picture bytes are kept; the least recently asked folder goes first.
class FolderArtworkCache
{
public:
    struct Picture
    {
        QString fileName; // relative to the folder
        ArtworkTagType type = ArtworkTagType::FrontCover;
        CodedImage image;
    };

    static constexpr int maxFolders = 8;
    static constexpr qint64 maxBytes = 64 * 1024 * 1024;
    // Folders with more entries than this (as QDir counts them) link no cover files.
    static constexpr int maxEntries = 100;

    // The pictures of the folder (absolute and cleaned) in the order they are linked; empty for a
    // folder of more than maxEntries entries. Throws Exception when the folder cannot be listed.
    static QList<Picture> pictures_E(QString const& folder);

    // The picture type a cover file's name gives: back cover, front cover, media, else front cover.
    static ArtworkTagType pictureType(QString const& fileName);

    // Forgets every folder.
    static void clear();
    // The image files read so far by the whole process (for tests and benchmarks).
    static quint64 filesRead();
};
