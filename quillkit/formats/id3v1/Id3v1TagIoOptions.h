#pragma once

#include <QtCore/QString>

// The write options of the ID3v1 format, one block of AudioTaggingOptions. The class Id3v1TagIo
// names it Id3v1TagIo::Options.
struct Id3v1TagIoOptions
{
    // An Id3v1TextEncoding. Latin-1, with "?" for the letters it lacks, is what other programs
    // read ID3v1 as; UTF-8 there reads as other letters to them.
    int textEncoding = 0;

    // The block read from the keys under prefix (the path of the block's settings element); each
    // field the settings hold is replaced as read, without a range check.
    static Id3v1TagIoOptions readFromSettings(QString const& prefix);
    static void writeToSettings(Id3v1TagIoOptions const& options, QString const& prefix);
};
