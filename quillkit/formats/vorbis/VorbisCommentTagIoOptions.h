#pragma once

#include <QtCore/QString>

// How a picture is stored in a Vorbis comment.
enum class VorbisCommentCoverArtType : int {
    None = 0,
    MetadataBlockPicture = 1, // "METADATA_BLOCK_PICTURE"
    CoverArt = 2,             // "COVERART"
};

// The write options of the Vorbis comment format, one block of AudioTaggingOptions. The class
// VorbisCommentTagIo names it VorbisCommentTagIo::Options.
struct VorbisCommentTagIoOptions
{
    VorbisCommentCoverArtType coverArtType = VorbisCommentCoverArtType::MetadataBlockPicture;

    // The block read from the keys under prefix (the path of the block's settings element); each
    // field the settings hold is replaced as read, without a range check.
    static VorbisCommentTagIoOptions readFromSettings(QString const& prefix);
    static void writeToSettings(VorbisCommentTagIoOptions const& options, QString const& prefix);
};
