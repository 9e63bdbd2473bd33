#pragma once

#include <QtCore/QString>

// The write options of the ID3v1 format, one block of AudioTaggingOptions. The class Id3v1TagIo
// names it Id3v1TagIo::Options.
struct Id3v1TagIoOptions
{
    int textEncoding = 2; // an Id3v1TextEncoding

    // The block read from the keys under prefix (the path of the block's settings element); each
    // field the settings hold is replaced as read, without a range check.
    static Id3v1TagIoOptions readFromSettings(QString const& prefix);
    static void writeToSettings(Id3v1TagIoOptions const& options, QString const& prefix);
};
