/*
 * Loads and stores the ID3v1 write options under a settings prefix; both directions must use the
 * same key, or a stored choice is lost.
 */
#include "quillkit/formats/id3v1/Id3v1TagIoOptions.h"

#include "basalkit/xml/Settings.h"

Id3v1TagIoOptions Id3v1TagIoOptions::readFromSettings(QString const& prefix)
{
    Id3v1TagIoOptions options;
    options.textEncoding = Settings::intValue(prefix + QStringLiteral("/textEncoding"));
    return options;
}

void Id3v1TagIoOptions::writeToSettings(Id3v1TagIoOptions const& options, QString const& prefix)
{
    Settings::setValue(prefix + QStringLiteral("/textEncoding"), options.textEncoding);
}
