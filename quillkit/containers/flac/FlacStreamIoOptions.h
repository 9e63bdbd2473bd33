#pragma once

#include <QtCore/QString>

// The write options of the FLAC container, one block of AudioTaggingOptions. The class
// FlacStreamIo names it FlacStreamIo::Options.
struct FlacStreamIoOptions
{
    int preferredPaddingSize = 2048; // bytes
    int maximumPaddingSize = 8192; // bytes

    // The block read from the keys under prefix (the path of the block's settings element); each
    // field the settings hold is replaced as read, without a range check.
    static FlacStreamIoOptions readFromSettings(QString const& prefix);
    static void writeToSettings(FlacStreamIoOptions const& options, QString const& prefix);
};
