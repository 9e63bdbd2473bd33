#pragma once

#include <QtCore/QString>

// The write options of the ID3v2 format, one block of AudioTaggingOptions. The class Id3v2TagIo
// names it Id3v2TagIo::Options.
struct Id3v2TagIoOptions
{
    int version = 3; // major version: 2, 3 or 4
    int textEncoding = 6; // an Id3v2TextEncoding
    bool useUnsync = false;
    bool useIncompatibleItunesTags = false;
    int preferredPaddingSize = 2048; // bytes
    int maximumPaddingSize = 8192; // bytes

    // The block read from the keys under prefix (the path of the block's settings element); each
    // field the settings hold is replaced as read, without a range check.
    static Id3v2TagIoOptions readFromSettings(QString const& prefix);
    static void writeToSettings(Id3v2TagIoOptions const& options, QString const& prefix);
};
