#pragma once

#include <QtCore/QString>

// The write options of the Speex stream in Ogg, one block of AudioTaggingOptions. The class
// SpeexStreamIo names it SpeexStreamIo::Options.
struct SpeexStreamIoOptions
{
    int coverArtType = 1; // a VorbisCommentCoverArtType

    // The block read from the keys under prefix (the path of the block's settings element); each
    // field the settings hold is replaced as read, without a range check.
    static SpeexStreamIoOptions readFromSettings(QString const& prefix);
    static void writeToSettings(SpeexStreamIoOptions const& options, QString const& prefix);
};
