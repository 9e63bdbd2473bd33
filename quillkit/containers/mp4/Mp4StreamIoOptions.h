#pragma once

#include <QtCore/QString>

// The write options of the MP4 container, one block of AudioTaggingOptions. The class Mp4StreamIo
// names it Mp4StreamIo::Options.
struct Mp4StreamIoOptions
{
    int preferredPaddingSize = 2048; // bytes
    int maximumPaddingSize = 8192; // bytes

    // The block read from the keys under prefix (the path of the block's settings element); each
    // field the settings hold is replaced as read, without a range check.
    static Mp4StreamIoOptions readFromSettings(QString const& prefix);
    static void writeToSettings(Mp4StreamIoOptions const& options, QString const& prefix);
};
