#pragma once

#include <QtCore/QString>

// The write options of the ASF container, one block of AudioTaggingOptions. The class AsfStreamIo
// names it AsfStreamIo::Options.
struct AsfStreamIoOptions
{
    int preferredPaddingSize = 2048; // bytes
    int maximumPaddingSize = 8192; // bytes
    bool writeTrackAndDiscCountSeparately = false;

    // The block read from the keys under prefix (the path of the block's settings element); each
    // field the settings hold is replaced as read, without a range check.
    static AsfStreamIoOptions readFromSettings(QString const& prefix);
    static void writeToSettings(AsfStreamIoOptions const& options, QString const& prefix);
};
