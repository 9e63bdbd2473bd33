#pragma once

#include <QtCore/QString>

// The write options of the RIFF container, one block of AudioTaggingOptions. The class
// RiffStreamIo names it RiffStreamIo::Options.
struct RiffStreamIoOptions
{
    int maximumPaddingSize = 8192; // bytes
    int id3Version = 3; // ID3v2 major version of the embedded ID3 chunk
    int id3TextEncoding = 6; // Id3v2TextEncoding of the embedded ID3 chunk

    // The block read from the keys under prefix (the path of the block's settings element); each
    // field the settings hold is replaced as read, without a range check.
    static RiffStreamIoOptions readFromSettings(QString const& prefix);
    static void writeToSettings(RiffStreamIoOptions const& options, QString const& prefix);
};
