#pragma once

#include <QtCore/QString>

// The write options of the Vorbis stream in Ogg, one block of AudioTaggingOptions. The class
// VorbisStreamIo names it VorbisStreamIo::Options.
struct VorbisStreamIoOptions
{
    int coverArtType = 1; // a VorbisCommentCoverArtType

    // The block read from the keys under prefix (the path of the block's settings element); each
    // field the settings hold is replaced as read, without a range check.
    static VorbisStreamIoOptions readFromSettings(QString const& prefix);
    static void writeToSettings(VorbisStreamIoOptions const& options, QString const& prefix);
};
