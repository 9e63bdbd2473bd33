#pragma once

#include <QtCore/QString>

// The write options of the Opus stream in Ogg, one block of AudioTaggingOptions. The class
// OpusStreamIo names it OpusStreamIo::Options.
struct OpusStreamIoOptions
{
    int preferredPaddingSize = 2048; // bytes
    int maximumPaddingSize = 8192; // bytes

    // The block read from the keys under prefix (the path of the block's settings element); each
    // field the settings hold is replaced as read, without a range check.
    static OpusStreamIoOptions readFromSettings(QString const& prefix);
    static void writeToSettings(OpusStreamIoOptions const& options, QString const& prefix);
};
