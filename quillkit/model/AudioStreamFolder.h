#pragma once

#include <QtCore/QString>

class AudioTag;
class IoStream;

// The folder of an audio stream's file, worked out once per file path, and the rule that the
// pictures a tag links to lie inside it.
class AudioStreamFolder
{
public:
    // The folder of the file, absolute and cleaned; empty for an empty path.
    QString path(QString const& filePath) const;
    // Drops the linked pictures of the tag whose file lies outside the folder of the stream's
    // file, and with dropEmpty those whose file could not be read.
    void dropUnsafeLinkedArtwork(AudioTag* tag, bool dropEmpty, IoStream const* stream) const;

private:
    // path() and the file path it was worked out for.
    mutable QString _folder;
    mutable QString _folderOf;
};
